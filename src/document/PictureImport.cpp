#include "document/PictureImport.h"

#include <memory>

#include "document/Document.h"
#include "model/Level.h"
#include "model/Reporting.h"
#include "scenario/BitmapImport.h"
#include "scenario/Scenario.h"

namespace vask {

bool ImportBitmap(Document& document, const std::string& path, MessageSink* sink) {
    auto picture = ReadPicture(path, sink);
    if (!picture) {
        if (sink) sink->Message(bitmap::kPictureFailed);
        return false;
    }
    auto colours = ReadColours(path, sink);
    if (!colours) {
        if (sink) sink->Message(bitmap::kColoursFailed);
        return false;
    }

    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > 63) name.resize(63);

    Scenario imported;
    Level& level = imported.AddLevel();
    DirectoryEntry& entry = imported.entries.back();
    const Scenario& into = document.GetScenario();
    entry.index = into.entries.empty() ? 0 : int16_t(into.entries.back().index + 1);
    entry.SetLevelName(name);
    entry.nameExtension = DirectoryEntry::kImageMarker;
    level.missionInfo.SetLevelName(name);
    level.picture = std::make_unique<LevelImage>(std::move(*picture));
    level.pictureColours = std::make_unique<LevelPalette>(std::move(*colours));
    // The game offers every entry with entry points as a level to play.
    const bool playable = entry.entryPointFlags != 0;
    document.AppendLevels(imported, "Import Bitmap");
    if (playable && sink) sink->Message(bitmap::kPlayableWarning);
    return true;
}

}  // namespace vask

/*
 * Reads a bitmap into a scratch scenario and then moves its level into the document, so a failed
 * read changes nothing there.
 */
#include "document/PictureImport.h"

#include <memory>

#include "document/Document.h"
#include "model/Level.h"
#include "model/Reporting.h"
#include "scenario/BitmapImport.h"
#include "scenario/Scenario.h"

namespace vask {

bool ImportBitmap(Document& document, const std::string& path, MessageSink* sink) {
    const Scenario& into = document.GetScenario();
    // One above the last entry's stored number, so 4 gives 5; in an empty scenario the number is
    // 0.
    const int16_t index = into.entries.empty() ? 0 : int16_t(into.entries.back().index + 1);
    Scenario imported;
    bool playable = false;
    if (!ReadPictureLevel(path, index, sink, imported, playable)) return false;
    document.AppendLevels(imported, "Import Bitmap");
    if (playable && sink) sink->Message(bitmap::kPlayableWarning);
    return true;
}

}  // namespace vask

#include "editing/FragmentBytes.h"

#include <cstring>

#include "editing/LevelFragment.h"
#include "model/LevelCopy.h"
#include "model/Reporting.h"
#include "scenario/ByteReader.h"
#include "scenario/LevelCodec.h"
#include "scenario/LevelJson.h"

namespace vask {

namespace {

constexpr char kMagic[8] = {'v', 'a', 's', 'k', 'c', 'o', 'p', 'y'};
constexpr uint16_t kVersion = 1;

EditorSettings CodecSettings() {
    EditorSettings s = EditorSettings::Defaults();
    s.preserve = 0;  // a chunk we did not write is not kept
    s.epnt = 0;
    return s;
}

// The first sign of damage the decoder gave. Our own bytes give none, but
// for how platforms pair with their polygons, which the decoder settles as
// the engine does (a copied platform polygon may have had no platform).
class FirstDamage : public ReportSink {
public:
    void ReportLine(const std::string& text, bool) override {
        if (line.empty() && text.rfind("Platform polygons", 0) != 0) line = text;
    }
    std::string line;
};

class IgnoreLines : public ReportSink {
public:
    void ReportLine(const std::string&, bool) override {}
};

}  // namespace

bool EncodeFragment(const Level& fragment, FragmentForms& out, std::string& error) {
    out = {};
    // Encoding derives the stored fields in place; the caller's fragment stays as it was.
    auto copy = CloneLevel(fragment);
    IgnoreLines report;
    std::vector<uint8_t> chunks;
    if (!EncodeLevel(*copy, DirectoryEntry{}, CodecSettings(), report, chunks, error)) return false;
    ByteWriter w;
    w.Bytes(kMagic, sizeof kMagic);
    w.U16(kVersion);
    w.U16(0);
    w.U32(uint32_t(chunks.size()));
    w.Bytes(chunks);
    out.bytes = w.Take();
    // The text tells what the bytes hold, as they will be read back.
    Level stored;
    IgnoreLines quiet;
    DecodeLevel(chunks.data(), chunks.size(), DirectoryEntry{}, stored, CodecSettings(), quiet);
    out.json = LevelToJson(stored).Dump();
    return true;
}

std::unique_ptr<Level> DecodeFragment(const uint8_t* data, size_t size, std::string& error) {
    if (!data) size = 0;
    ByteReader r(data, size);
    char magic[sizeof kMagic];
    if (!r.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) {
        error = "The clipboard does not hold a copy made by vask.";
        return nullptr;
    }
    const uint16_t version = r.U16();
    r.U16();
    const uint32_t length = r.U32();
    if (r.Failed()) {
        error = "The copy on the clipboard is cut short.";
        return nullptr;
    }
    if (version != kVersion) {
        error = "The copy on the clipboard was made by another version of vask (format " +
                std::to_string(version) + ").";
        return nullptr;
    }
    if (length > kMaxFragmentBytes || length != r.Remaining()) {
        error = length > r.Remaining() ? "The copy on the clipboard is cut short."
                                       : "The copy on the clipboard has bytes it does not account for.";
        return nullptr;
    }
    auto level = std::make_unique<Level>();
    FirstDamage report;
    const bool read = DecodeLevel(r.Here(), length, DirectoryEntry{}, *level, CodecSettings(), report);
    if (!read || !report.line.empty()) {
        error =
            "The copy on the clipboard is damaged" + (report.line.empty() ? "" : ": " + report.line) + ".";
        return nullptr;
    }
    if (std::string problem = FragmentProblem(*level); !problem.empty()) {
        error = "The copy on the clipboard is damaged: " + problem + ".";
        return nullptr;
    }
    return level;
}

}  // namespace vask

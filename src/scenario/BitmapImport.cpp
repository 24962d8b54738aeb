/*
 * Decodes 8-bit bitmaps into a picture and a palette, and adds the pair to a scenario as a new
 * entry. The overloads taking a path load the file and hand its bytes to the overloads taking a
 * span, which both start from ReadLayout. ReadPictureLevel runs both decoders before it touches
 * the scenario, so a failure in either leaves nothing half added.
 */
#include "scenario/BitmapImport.h"

#include <cstdlib>
#include <memory>

#include "model/Level.h"
#include "model/Reporting.h"
#include "scenario/ByteReader.h"
#include "scenario/SafeFile.h"
#include "scenario/Scenario.h"

namespace vask {

namespace {

// The information header starts here, and the colour table follows at this offset plus the
// header's size, 14 + 40 = 54 for the shortest one.
constexpr size_t kFileHeader = 14;

// Values as the file states them. ReadLayout checks the format, but the readers must still hold
// the offsets and sizes against the bytes present.
struct Layout {
    int32_t width = 0;
    int32_t height = 0;  // negative: rows stored top-down
    uint32_t dataOffset = 0;
    uint32_t headerSize = 0;
};

void Tell(MessageSink* sink, const char* text) {
    if (sink) sink->Message(text);
}

// The headers of an 8-bit uncompressed bitmap, or nothing.
std::optional<Layout> ReadLayout(std::span<const uint8_t> bytes) {
    ByteReader r(bytes.data(), bytes.size(), Endian::Little);
    // The length is tested first, so the two signature bytes are read only when they exist. The
    // fields read below end at byte 34, well within these 54.
    if (bytes.size() < kFileHeader + 40 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
    r.Seek(2);
    const uint32_t fileSize = r.U32();
    // Passes over four bytes that are not used; from here the fields follow each other without
    // gaps, so the order of the reads matters.
    r.Seek(10);
    Layout l;
    l.dataOffset = r.U32();
    l.headerSize = r.U32();
    l.width = r.I32();
    l.height = r.I32();
    const uint16_t planes = r.U16();
    const uint16_t bits = r.U16();
    const uint32_t compression = r.U32();
    if (r.Failed()) return std::nullopt;
    // A file shorter than its header says has been cut off.
    if (fileSize > bytes.size()) return std::nullopt;
    // The fields read above lie at the same places in all three header sizes.
    if (l.headerSize != 40 && l.headerSize != 108 && l.headerSize != 124) return std::nullopt;
    if (planes != 1 || bits != 8 || compression != 0) return std::nullopt;
    return l;
}

}  // namespace

std::optional<LevelImage> ReadPicture(std::span<const uint8_t> bytes, MessageSink* sink) {
    const auto l = ReadLayout(bytes);
    // Only the low 16 bits of the sizes count; the picture keeps 16-bit sizes.
    const int width = l ? int(int16_t(l->width & 0xFFFF)) : 0;
    // A height of -200 becomes 200 rows, its sign being looked at again below. A width of 70000
    // would count as 4464, and one of 40000 turns negative and is refused.
    const int height = l ? std::abs(int(int16_t(l->height & 0xFFFF))) : 0;
    if (!l || width <= 0 || height <= 0) {
        Tell(sink, bitmap::kNotEightBit);
        return std::nullopt;
    }
    // Stored rows are padded to a multiple of 4 bytes: a width of 5 takes 8.
    const size_t stride = (size_t(width) + 3) & ~size_t(3);
    // The offset is compared first so that the subtraction cannot wrap below zero.
    if (l->dataOffset > bytes.size() || stride * size_t(height) > bytes.size() - l->dataOffset) {
        Tell(sink, bitmap::kNotEightBit);
        return std::nullopt;
    }
    LevelImage image;
    image.width = int16_t(width);
    image.height = int16_t(height);
    image.bitsPerPixel = 8;
    image.pixels.resize(size_t(width) * size_t(height));
    const bool bottomUp = int16_t(l->height & 0xFFFF) > 0;
    for (int row = 0; row < height; ++row) {
        // With 3 rows stored bottom-up, picture row 0 comes from stored row 2. The copy takes
        // width bytes and leaves the padding behind.
        const int stored = bottomUp ? height - 1 - row : row;
        const uint8_t* from = bytes.data() + l->dataOffset + stride * size_t(stored);
        std::copy(from, from + width, image.pixels.begin() + ptrdiff_t(row) * width);
    }
    return image;
}

// Does not look at the width or height, so it can succeed on a file whose picture is refused.
std::optional<LevelPalette> ReadColours(std::span<const uint8_t> bytes, MessageSink* sink) {
    const auto l = ReadLayout(bytes);
    if (!l) {
        Tell(sink, bitmap::kNotEightBit);
        return std::nullopt;
    }
    // The colour table follows the information header, up to the pixels.
    const size_t table = kFileHeader + l->headerSize;
    // The number of colours is derived from the gap before the pixels: (1078 - 54) / 4 = 256. An
    // incomplete last entry is dropped, and no gap gives an empty palette, not a failure.
    size_t count = l->dataOffset > table ? (l->dataOffset - table) / 4 : 0;
    if (count > 256) count = 256;
    if (table + 4 * count > bytes.size()) {
        Tell(sink, bitmap::kNotEightBit);
        return std::nullopt;
    }
    LevelPalette palette;
    palette.colourCount = int16_t(count);
    palette.colours.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = bytes.data() + table + 4 * i;  // blue, green, red, unused
        // Multiplying by 257 spreads 0..255 over the full 16 bits, so 255 becomes 65535. The bytes
        // are taken in reverse to give red, green, blue.
        palette.colours[i] = {uint16_t(e[2] * 257), uint16_t(e[1] * 257), uint16_t(e[0] * 257)};
    }
    return palette;
}

namespace {

// The detail in error is dropped; every failure to read gives the same message.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, MessageSink* sink) {
    std::string error;
    if (ReadWholeFile(path, bitmap::kMaxFileSize, bytes, error)) return true;
    Tell(sink, bitmap::kCannotOpen);
    return false;
}

}  // namespace

std::optional<LevelImage> ReadPicture(const std::string& path, MessageSink* sink) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes, sink)) return std::nullopt;
    return ReadPicture(std::span<const uint8_t>(bytes), sink);
}

std::optional<LevelPalette> ReadColours(const std::string& path, MessageSink* sink) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes, sink)) return std::nullopt;
    return ReadColours(std::span<const uint8_t>(bytes), sink);
}

// The file is read twice, once for each decoder. On failure playable keeps the value the caller
// gave it.
bool ReadPictureLevel(const std::string& path, int16_t entryIndex, MessageSink* sink, Scenario& into,
                      bool& playable) {
    auto picture = ReadPicture(path, sink);
    if (!picture) {
        // Follows the message ReadPicture has already sent, so the sink gets the cause first and
        // then this summary.
        Tell(sink, bitmap::kPictureFailed);
        return false;
    }
    auto colours = ReadColours(path, sink);
    if (!colours) {
        Tell(sink, bitmap::kColoursFailed);
        return false;
    }
    // Either kind of slash ends the folder part; a path without one is the name as a whole.
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > 63) name.resize(63);

    Level& level = into.AddLevel();
    // Relies on AddLevel having put the new level's entry last, so nothing may be added between
    // these two lines.
    DirectoryEntry& entry = into.entries.back();
    entry.index = entryIndex;
    entry.SetLevelName(name);
    entry.nameExtension = DirectoryEntry::kImageMarker;
    level.missionInfo.SetLevelName(name);
    level.picture = std::make_unique<LevelImage>(std::move(*picture));
    level.pictureColours = std::make_unique<LevelPalette>(std::move(*colours));
    // The game offers every entry with entry points as a level to play.
    playable = entry.entryPointFlags != 0;
    return true;
}

}  // namespace vask

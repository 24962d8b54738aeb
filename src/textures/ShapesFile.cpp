/*
 * Turns collection and bitmap numbers into texture pixels and colours by following big-endian
 * offsets through a shapes file, held either in memory or as an open stream. LocateCollection
 * finds a collection's tables, LocateBitmap builds on it to find one bitmap's pixels, and
 * ReadTexture and ReadPalette copy the data out. Their reads go through ReadAt, which checks the
 * range against size_. The const methods still move the shared stream's position, so calls on one
 * opened object must not overlap between threads.
 */
#include "textures/ShapesFile.h"

#include <cmath>
#include <cstring>
#include <filesystem>

namespace vask {

namespace {
constexpr uint32_t kAbsent = 0xFFFFFFFFu;
// Width, height, bytes per row, flags, bit depth and eight reserved words;
// the row address table follows.
constexpr uint64_t kBitmapHeaderSize = 26;
}  // namespace

// bytes_ is declared before size_ and so is initialised first, which lets size_ count the bytes
// after the move.
ShapesFile::ShapesFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)), size_(bytes_.size()) {}

std::unique_ptr<ShapesFile> ShapesFile::Open(const std::string& path) {
    // Opening a FIFO or a device would wait for a writer, or never end.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    // The default constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<ShapesFile> file(new ShapesFile());
    file->stream_.open(path, std::ios::binary);
    if (!file->stream_) return nullptr;
    file->stream_.seekg(0, std::ios::end);
    std::streamoff end = file->stream_.tellg();
    // tellg gives -1 on failure; cast to unsigned, that would become a huge size and disable the
    // range check in ReadAt.
    if (end < 0) return nullptr;
    file->size_ = uint64_t(end);
    file->inMemory_ = false;
    return file;
}

bool ShapesFile::ReadAt(uint64_t offset, void* out, size_t n) const {
    // Written as a subtraction because offset + n could wrap around; the first test keeps size_ -
    // offset from going below zero.
    if (offset > size_ || n > size_ - offset) return false;
    if (inMemory_) {
        if (n) std::memcpy(out, bytes_.data() + offset, n);
        return true;
    }
    // An earlier short read leaves the stream's fail bit set, and reads would go on failing until
    // it is cleared.
    stream_.clear();
    stream_.seekg(std::streamoff(offset));
    stream_.read(static_cast<char*>(out), std::streamsize(n));
    return stream_.gcount() == std::streamsize(n);
}

bool ShapesFile::ReadU16(uint64_t offset, uint16_t& v) const {
    uint8_t b[2];
    if (!ReadAt(offset, b, 2)) return false;
    v = uint16_t((b[0] << 8) | b[1]);
    return true;
}

bool ShapesFile::ReadU32(uint64_t offset, uint32_t& v) const {
    uint8_t b[4];
    if (!ReadAt(offset, b, 4)) return false;
    v = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
    return true;
}

std::optional<ShapesFile::Collection> ShapesFile::LocateCollection(int collection) const {
    if (collection < 0) return std::nullopt;
    Collection c;
    // Headers lie back to back from the start of the file: collection 2 has its header at 64 and
    // its data offset at 68.
    uint64_t header = uint64_t(kCollectionHeaderSize) * uint64_t(collection);
    if (!ReadU32(header + 4, c.dataOffset) || c.dataOffset == kAbsent) return std::nullopt;
    uint8_t def[kCollectionDefinitionSize];
    if (!ReadAt(c.dataOffset, def, sizeof def)) return std::nullopt;
    auto u16 = [&](int at) { return uint16_t((def[at] << 8) | def[at + 1]); };
    auto u32 = [&](int at) { return (uint32_t(u16(at)) << 16) | u16(at + 2); };
    c.colourCount = u32(4);
    c.colourTableOffset = u32(10);
    c.bitmapCount = u16(26);
    c.bitmapTableOffset = u32(28);
    return c;
}

std::optional<ShapesFile::Bitmap> ShapesFile::LocateBitmap(int collection, int index) const {
    auto c = LocateCollection(collection);
    if (!c || index < 0 || index >= c->bitmapCount) return std::nullopt;
    uint32_t relative = 0;
    // The table holds one 4-byte offset per bitmap, relative to the collection's definition. The
    // sums are done in 64 bits so that large offsets cannot wrap.
    if (!ReadU32(uint64_t(c->dataOffset) + c->bitmapTableOffset + 4ull * uint64_t(index), relative))
        return std::nullopt;
    uint64_t at = uint64_t(c->dataOffset) + relative;
    uint8_t h[kBitmapHeaderSize];
    if (!ReadAt(at, h, sizeof h)) return std::nullopt;
    auto i16 = [&](int o) { return int16_t(uint16_t((h[o] << 8) | h[o + 1])); };
    Bitmap b;
    b.width = i16(0);
    b.height = i16(2);
    b.bytesPerRow = i16(4);
    b.flags = uint16_t(i16(6));
    b.bitDepth = i16(8);
    // Textures are stored column by column, so there is one address per
    // column, plus the one the definition itself ends with.
    int columns = b.width > 0 ? b.width : 0;
    // For a width of 128 the pixels start 26 + 4 x 129 = 542 bytes after the definition.
    b.pixelOffset = at + kBitmapHeaderSize + 4ull * uint64_t(columns + 1);
    return b;
}

bool ShapesFile::ReadTexture(int collection, int index, uint8_t* out) const {
    auto b = LocateBitmap(collection, index);
    if (!b || b->bytesPerRow < 0) return false;  // -1: compressed
    if (b->width < kTextureSize || b->height < kTextureSize || b->bytesPerRow < kTextureSize) return false;
    const uint64_t stride = uint64_t(b->bytesPerRow);
    // The last column needs only its first 128 bytes, not a whole stride: at 256 bytes per row
    // this is 256 x 127 + 128 = 32640. Checking the whole range first keeps a truncated bitmap
    // from filling part of `out`.
    const uint64_t needed = stride * (kTextureSize - 1) + kTextureSize;
    if (b->pixelOffset > size_ || needed > size_ - b->pixelOffset) return false;
    for (int column = 0; column < kTextureSize; ++column)
        if (!ReadAt(b->pixelOffset + stride * uint64_t(column), out + kTextureSize * column, kTextureSize))
            return false;
    return true;
}

int ShapesFile::ReadPalette(int collection, PaletteEntry* entries, bool raw) const {
    auto c = LocateCollection(collection);
    if (!c) return 0;
    uint32_t count = c->colourCount < uint32_t(kMaxColours) ? c->colourCount : uint32_t(kMaxColours);
    uint64_t table = uint64_t(c->dataOffset) + c->colourTableOffset;
    int filled = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t e[kColourEntrySize];
        // A table cut off by the end of the file still yields the entries before the cut.
        if (!ReadAt(table + uint64_t(kColourEntrySize) * i, e, sizeof e)) break;
        PaletteEntry& p = entries[filled++];
        p.red = raw ? e[2] : CurveComponent(e[2]);
        p.green = raw ? e[4] : CurveComponent(e[4]);
        p.blue = raw ? e[6] : CurveComponent(e[6]);
        p.flags = 0;
    }
    return filled;
}

uint8_t ShapesFile::CurveComponent(uint8_t high) {
    // Single precision throughout, as the editor's palette has always been
    // computed; in double precision 255 would come out as 253.
    static const float k = 254.0f / (std::log10(137.5f) - 1.0f);
    const float v = (std::log10(float(high) * 0.5f + 10.0f) - 1.0f) * k;
    // The curve maps 0 to 0 and 128 to 193, dropping the fraction. The two limits keep the cast
    // within the range of a byte.
    if (v <= 0) return 0;
    if (v >= 255) return 255;
    return uint8_t(v);
}

}  // namespace vask

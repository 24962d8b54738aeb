// Reads wall textures and colour tables out of the game's shapes file
// (".shp2", big-endian). Only the 8-bit collection data is looked at; shape
// animations and 16-bit data are ignored. The file comes from outside, so
// every read is checked against the file's size: a broken file makes a
// collection or a bitmap absent, never a read past the end.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vask {

struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
};

class ShapesFile {
public:
    // The editor's palette has room for this many colours; larger colour
    // tables are read only this far.
    static constexpr int kMaxColours = 231;
    static constexpr int kTextureSize = 128;
    static constexpr int kCollectionHeaderSize = 32;
    static constexpr int kCollectionDefinitionSize = 38;
    static constexpr int kColourEntrySize = 8;

    // A collection's definition, located at `dataOffset` from the start of the
    // file; the other offsets are relative to it.
    struct Collection {
        uint32_t dataOffset = 0;
        uint32_t colourCount = 0;
        uint32_t colourTableOffset = 0;
        uint16_t bitmapCount = 0;
        uint32_t bitmapTableOffset = 0;
    };

    struct Bitmap {
        int16_t width = 0;
        int16_t height = 0;
        int16_t bytesPerRow = 0;  // -1: stored compressed
        uint16_t flags = 0;
        int16_t bitDepth = 0;
        uint64_t pixelOffset = 0;  // from the start of the file
    };

    // The whole file in memory (used by tests and small files).
    explicit ShapesFile(std::vector<uint8_t> bytes);
    // Opens a file for reading; nullptr when it cannot be opened.
    static std::unique_ptr<ShapesFile> Open(const std::string& path);

    uint64_t Size() const { return size_; }

    // The collection's definition, or nothing when the collection is absent:
    // its header or definition lies outside the file or its data offset is -1.
    std::optional<Collection> LocateCollection(int collection) const;
    // Bitmap `index` of a collection, or nothing when the index is beyond the
    // collection's bitmap count or the definition lies outside the file.
    std::optional<Bitmap> LocateBitmap(int collection, int index) const;
    // Copies the top-left 128 x 128 pixels of a column-order texture into
    // `out` (column by column, 128 bytes each). False, leaving `out` alone,
    // when the bitmap is absent, compressed, smaller than 128 x 128 or its
    // pixels run past the end of the file.
    bool ReadTexture(int collection, int index, uint8_t* out) const;

    // Reads the first colour table of a collection into `entries` (room for
    // kMaxColours): the high byte of each component, raw or through the
    // curve of CurveComponent. Returns how many entries were filled; 0 when
    // the collection is absent. Entries past the count are left alone.
    int ReadPalette(int collection, PaletteEntry* entries, bool raw) const;

    // The editor's brightening curve for a colour component's high byte.
    static uint8_t CurveComponent(uint8_t high);

private:
    ShapesFile() = default;
    bool ReadAt(uint64_t offset, void* out, size_t n) const;
    bool ReadU16(uint64_t offset, uint16_t& v) const;
    bool ReadU32(uint64_t offset, uint32_t& v) const;

    std::vector<uint8_t> bytes_;
    mutable std::ifstream stream_;
    bool inMemory_ = true;
    uint64_t size_ = 0;
};

}  // namespace vask

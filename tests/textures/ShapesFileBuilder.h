// Writes small shapes files for tests: a 32-entry collection header table,
// then each collection's definition, colour table, bitmap offset table and
// bitmaps (definition, column addresses, pixels column by column).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace vask::test {

struct TestColour {
    uint8_t red = 0, green = 0, blue = 0;
};

struct TestBitmap {
    int16_t width = 128;
    int16_t height = 128;
    int16_t bytesPerRow = 128;    // -1 marks a compressed bitmap
    std::vector<uint8_t> pixels;  // column by column; zero-filled when short
};

struct TestCollection {
    std::vector<TestColour> colours;
    std::vector<TestBitmap> bitmaps;
    // When set, stored instead of the real values.
    int64_t colourCountOverride = -1;
    int64_t dataOffsetOverride = -1;  // e.g. 0xFFFFFFFF for an absent collection
    uint32_t placeAt = 0;             // put the definition at this offset (0: next free)
};

// A 128 x 128 texture whose pixel at (column, row) is f(column, row).
template <class F>
TestBitmap MakeTexture(F f) {
    TestBitmap b;
    b.pixels.resize(128 * 128);
    for (int c = 0; c < 128; ++c)
        for (int r = 0; r < 128; ++r) b.pixels[size_t(128 * c + r)] = uint8_t(f(c, r));
    return b;
}

inline void PutU16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    if (v.size() < at + 2) v.resize(at + 2);
    v[at] = uint8_t(x >> 8);
    v[at + 1] = uint8_t(x);
}
inline void PutU32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    PutU16(v, at, x >> 16);
    PutU16(v, at + 2, x & 0xFFFF);
}

// Offsets of what was written, for tests that look at the layout.
struct BuiltShapes {
    std::vector<uint8_t> bytes;
    std::map<int, uint32_t> dataOffset;                 // per collection
    std::map<int, std::vector<uint32_t>> bitmapOffset;  // absolute, per bitmap
};

inline BuiltShapes BuildShapes(const std::map<int, TestCollection>& collections) {
    BuiltShapes out;
    std::vector<uint8_t>& f = out.bytes;
    f.assign(32 * 32, 0);
    for (int c = 0; c < 32; ++c) PutU32(f, size_t(32 * c + 4), 0xFFFFFFFFu);
    for (const auto& [number, col] : collections) {
        size_t d = col.placeAt ? col.placeAt : f.size();
        if (f.size() < d) f.resize(d, 0);
        out.dataOffset[number] = uint32_t(d);
        const size_t colourTable = 38;
        const size_t bitmapTable = colourTable + 8 * col.colours.size();
        size_t next = bitmapTable + 4 * col.bitmaps.size();
        PutU32(f, size_t(32 * number + 4),
               col.dataOffsetOverride >= 0 ? uint32_t(col.dataOffsetOverride) : uint32_t(d));
        PutU16(f, d + 0, 3);  // version
        PutU32(
            f, d + 4,
            col.colourCountOverride >= 0 ? uint32_t(col.colourCountOverride) : uint32_t(col.colours.size()));
        PutU16(f, d + 8, 1);
        PutU32(f, d + 10, uint32_t(colourTable));
        PutU16(f, d + 26, uint32_t(col.bitmaps.size()));
        PutU32(f, d + 28, uint32_t(bitmapTable));
        PutU32(f, d + 34, 0);
        for (size_t i = 0; i < col.colours.size(); ++i) {
            size_t e = d + colourTable + 8 * i;
            PutU16(f, e, uint32_t(i));  // flags, value
            PutU16(f, e + 2, uint32_t(col.colours[i].red) << 8 | 0x55);
            PutU16(f, e + 4, uint32_t(col.colours[i].green) << 8 | 0x55);
            PutU16(f, e + 6, uint32_t(col.colours[i].blue) << 8 | 0x55);
        }
        for (size_t i = 0; i < col.bitmaps.size(); ++i) {
            const TestBitmap& b = col.bitmaps[i];
            PutU32(f, d + bitmapTable + 4 * i, uint32_t(next));
            size_t at = d + next;
            out.bitmapOffset[number].push_back(uint32_t(at));
            PutU16(f, at + 0, uint16_t(b.width));
            PutU16(f, at + 2, uint16_t(b.height));
            PutU16(f, at + 4, uint16_t(b.bytesPerRow));
            PutU16(f, at + 6, 0x8000);  // column order
            PutU16(f, at + 8, 8);
            // 26 header bytes, then width + 1 column addresses, then pixels.
            size_t pixels = at + 26 + 4 * size_t(b.width + 1);
            size_t length = b.bytesPerRow > 0 ? size_t(b.width) * size_t(b.bytesPerRow) : b.pixels.size();
            if (f.size() < pixels + length) f.resize(pixels + length, 0);
            for (size_t k = 0; k < b.pixels.size() && k < length; ++k) f[pixels + k] = b.pixels[k];
            next = pixels + length - d;
        }
        if (f.size() < d + next) f.resize(d + next, 0);
    }
    return out;
}

}  // namespace vask::test

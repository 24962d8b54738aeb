// Windows bitmap files built in code for the import tests.
#pragma once

#include <cstdint>
#include <vector>

namespace vask::test {

struct BitmapSpec {
    int32_t width = 3;
    int32_t height = 2;  // negative: rows stored top-down
    uint32_t headerSize = 40;
    uint16_t bits = 8;
    uint32_t compression = 0;
    int colours = 256;
    int32_t fileSizeDelta = 0;  // added to the true size in the header
};

inline void PutLE(std::vector<uint8_t>& v, size_t at, uint32_t x, int n) {
    for (int i = 0; i < n; ++i) v[at + size_t(i)] = uint8_t(x >> (8 * i));
}

// Pixel (x, y) from the top is 10 * y + x; colour i is (red i, green 255 - i,
// blue i / 2).
inline std::vector<uint8_t> MakeBitmap(const BitmapSpec& s) {
    const int w = s.width, h = s.height < 0 ? -s.height : s.height;
    const size_t stride = (size_t(w) + 3) & ~size_t(3);
    const size_t table = 14 + s.headerSize, data = table + 4 * size_t(s.colours);
    std::vector<uint8_t> v(data + stride * size_t(h), 0);
    v[0] = 'B', v[1] = 'M';
    PutLE(v, 2, uint32_t(int64_t(v.size()) + s.fileSizeDelta), 4);
    PutLE(v, 10, uint32_t(data), 4);
    PutLE(v, 14, s.headerSize, 4);
    PutLE(v, 18, uint32_t(s.width), 4);
    PutLE(v, 22, uint32_t(s.height), 4);
    PutLE(v, 26, 1, 2);
    PutLE(v, 28, s.bits, 2);
    PutLE(v, 30, s.compression, 4);
    for (int i = 0; i < s.colours; ++i) {
        v[table + 4 * size_t(i)] = uint8_t(i / 2);
        v[table + 4 * size_t(i) + 1] = uint8_t(255 - i);
        v[table + 4 * size_t(i) + 2] = uint8_t(i);
    }
    for (int y = 0; y < h; ++y) {
        const int stored = s.height > 0 ? h - 1 - y : y;
        for (int x = 0; x < w; ++x) v[data + stride * size_t(stored) + size_t(x)] = uint8_t(10 * y + x);
    }
    return v;
}

}  // namespace vask::test

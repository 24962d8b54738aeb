#pragma once

#include <cstdint>
#include <vector>

namespace vask {

// An 8-bit picture kept in a scenario entry instead of a level.
struct LevelImage {
    int16_t top = 0;
    int16_t left = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t bitsPerPixel = 8;
    std::vector<uint8_t> pixels;  // width x height, rows top to bottom
};

struct PaletteColour {
    uint16_t red = 0;  // 8-bit value v stored as v * 257
    uint16_t green = 0;
    uint16_t blue = 0;
};

struct LevelPalette {
    int16_t colourCount = 0;
    int16_t reserved = 0;
    int16_t imageEntry = 0;  // set at save
    std::vector<PaletteColour> colours;
};

}  // namespace vask

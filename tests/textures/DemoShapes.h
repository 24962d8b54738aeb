// A shapes file of our own with made-up wall textures (bricks, tiles,
// planks, stone, panels, grating) in seven colour ramps, for pictures of
// the editor and for trying the texture shading without the game's file.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "textures/ShapesFileBuilder.h"

namespace vask::test {

// Puts the same palette in four collections: seven base colours times 33 shades, 231 entries, so a
// pixel is ramp * 33 + shade. Texture t takes pattern t % 6 in ramp (set * 3 + t / 6) % 7. Nothing
// here is random, so each call returns the same bytes.
inline std::vector<uint8_t> BuildDemoShapes() {
    constexpr int kShades = 33;
    const TestColour ramps[7] = {{170, 170, 170}, {150, 100, 60}, {70, 110, 190}, {80, 150, 70},
                                 {180, 70, 60},   {60, 150, 150}, {130, 80, 160}};
    TestCollection base;
    for (const TestColour& r : ramps)
        for (int s = 0; s < kShades; ++s) {
            // The factor runs from 0.35 at shade 0 to 1.25 at shade 32 and passes 1 just after
            // shade 23. The cap keeps a component above 204 from wrapping when it is narrowed to a
            // byte.
            const double f = 0.35 + 0.9 * s / (kShades - 1);
            auto c = [&](int v) { return uint8_t(std::min(255.0, v * f)); };
            base.colours.push_back({c(r.red), c(r.green), c(r.blue)});
        }
    auto noise = [](int x, int y, int seed) {
        uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 982451653u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return int((h ^ (h >> 16)) & 0xFF);
    };
    std::map<int, TestCollection> collections;
    const int numbers[4] = {17, 18, 19, 21};
    for (int set = 0; set < 4; ++set) {
        TestCollection c = base;
        for (int t = 0; t < 30; ++t) {
            const int ramp = (set * 3 + t / 6) % 7;
            const int kind = t % 6;
            c.bitmaps.push_back(MakeTexture([&](int x, int y) {
                // The noise term is -3 to 3, so the base shade is 13 to 19.
                int shade = 16 + (noise(x, y, t + 31 * set) - 128) / 40;
                switch (kind) {
                    case 0: {  // bricks
                        const int row = y / 16, off = (row % 2) * 16;
                        if (y % 16 < 2 || (x + off) % 32 < 2) shade = 5;
                        break;
                    }
                    case 1:  // tiles
                        if (x % 32 < 2 || y % 32 < 2)
                            shade = 8;
                        else if (((x / 32) + (y / 32)) % 2)
                            shade += 5;
                        break;
                    case 2:  // planks
                        if (x % 21 == 0) shade = 6;
                        shade += int(3 * std::sin(y * 0.3 + x));
                        break;
                    case 3:  // stone
                        // Blocks of 8 x 8 pixels share the coarse term, 0 to 12, and the fine term
                        // adds -2 to 1, so the shade is 8 to 23.
                        shade = 10 + noise(x / 8, y / 8, t) / 20 + (noise(x, y, t) - 128) / 64;
                        break;
                    case 4:  // panels with rivets
                        if (x % 64 < 2 || y % 64 < 2)
                            shade = 6;
                        else if ((x % 64 - 8) * (x % 64 - 8) + (y % 64 - 8) * (y % 64 - 8) < 9)
                            shade = 30;
                        else
                            shade = 18 + (y % 64) / 16;
                        break;
                    default:  // grating
                        shade = ((x % 12 < 3) || (y % 12 < 3)) ? 26 : 6;
                        break;
                }
                // A shade outside 0 to 32 would pick a colour from a neighbouring ramp. The
                // highest pixel value, 6 * 33 + 32 = 230, still fits a byte.
                if (shade < 0) shade = 0;
                if (shade >= kShades) shade = kShades - 1;
                return ramp * kShades + shade;
            }));
        }
        collections[numbers[set]] = c;
    }
    return BuildShapes(collections).bytes;
}

}  // namespace vask::test

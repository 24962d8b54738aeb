// The texture sheet: every wall texture of the four texture sets the editor
// knows, decoded once from the shapes file into one 768 x 2560 true-colour
// image, with the editor's 231-colour palette. Where the file has no usable
// texture the sheet shows a generated placeholder (a grey disc in a red
// frame), so everything that draws textures keeps working without a file.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "textures/ShapesFile.h"

namespace vask {

class TextureSheet {
public:
    static constexpr int kCell = 128;
    static constexpr int kColumns = 6;
    static constexpr int kTexturesPerSet = 30;
    static constexpr int kSets = 4;
    static constexpr int kWidth = kColumns * kCell;                               // 768
    static constexpr int kHeight = kSets * (kTexturesPerSet / kColumns) * kCell;  // 2560
    static constexpr int kPatternCount = kSets * kTexturesPerSet;                 // 120
    // The shapes collection of each band, in band order.
    static constexpr int kCollections[kSets] = {17, 18, 19, 21};
    static constexpr int kPaletteCollection = 17;

    // A sheet showing the placeholder everywhere and a black palette.
    TextureSheet();

    // What a build from a shapes file found.
    struct BuildResult {
        bool usable = false;  // false: no texture could be read; the sheet is all placeholder
        int texturesRead = 0;
        int paletteColours = 0;
    };
    // Rebuilds the sheet and the palette from the file; cells whose bitmap
    // cannot be used keep the placeholder.
    BuildResult Build(const ShapesFile& file);
    void FillPlaceholder();

    // Pixels top row first, 0xFFRRGGBB (the layout of a 32-bit RGB image).
    const std::vector<uint32_t>& Pixels() const { return pixels_; }
    uint32_t Pixel(int x, int y) const { return pixels_[size_t(y) * kWidth + size_t(x)]; }
    const std::array<PaletteEntry, ShapesFile::kMaxColours>& Palette() const { return palette_; }
    int PaletteCount() const { return paletteCount_; }

    // The placeholder's colour at a sheet pixel (x, y from the top).
    static uint32_t PlaceholderPixel(int x, int y);
    // Top-left pixel of texture t (0..29) of band b (0..3).
    static int CellX(int t) { return kCell * (t % kColumns); }
    static int CellY(int band, int t) { return kCell * (5 * band + t / kColumns); }
    // The 8 x 8 pattern of a floor texture: index 30 * row + bitmap, with the
    // row taken from the environment code (0, 1, 2 -> 0, 1, 2; 3, 4 -> 2, 3).
    // -1 for codes outside 0..4 and bitmaps outside 0..29.
    static int PatternIndex(int environment, int bitmap);
    // The sheet band that dialogs and the walkthrough show for an environment
    // code: the code itself for 0..3, 3 for 4; -1 outside 0..4.
    static int BandForEnvironment(int environment);

private:
    void FillPlaceholderCell(int band, int t);

    std::vector<uint32_t> pixels_;
    std::array<PaletteEntry, ShapesFile::kMaxColours> palette_{};
    int paletteCount_ = 0;
};

}  // namespace vask

/*
 * Composes the wall textures into one flat, row-order pixel array, a band of cells for each set,
 * and keeps the palette that colours them. Build reads the palette first, because each texture
 * arrives as colour indexes that are looked up in it. Cells without a readable texture get a
 * placeholder, which is computed once and copied. The environment lookups at the end do not depend
 * on any loaded file.
 */
#include "textures/TextureSheet.h"

#include <algorithm>
#include <cmath>

namespace vask {

TextureSheet::TextureSheet() : pixels_(size_t(kWidth) * kHeight) {
    FillPlaceholder();
}

namespace {

uint32_t ComputePlaceholder(int x, int y) {
    // The pattern is defined on the bottom-up rows of a device-independent
    // bitmap; the sheet keeps its rows top first.
    const int stored = TextureSheet::kHeight - 1 - y;
    const double dx = double((x % TextureSheet::kCell) - 64) / 64.0;
    const double dy = double((stored % TextureSheet::kCell) - 64) / 64.0;
    // The squared distance from the cell's centre, capped at 1, gives the brightness: 0 at the
    // centre, 63 halfway to an edge, 255 in the corners.
    const uint32_t v = uint32_t(std::min(dx * dx + dy * dy, 1.0) * 255.0);
    // Positions 0 to 5 and 123 to 127 of the cell fall outside this range on either axis and keep
    // only red, which draws a red frame around the grey.
    const bool inside = dx >= -0.92 && dx <= 0.92 && dy >= -0.92 && dy <= 0.92;
    const uint32_t gb = inside ? v : 0;
    return 0xFF000000u | (v << 16) | (gb << 8) | gb;
}

// Both sheet sizes are multiples of the cell, so every cell looks the same.
const std::vector<uint32_t>& PlaceholderCell() {
    static const std::vector<uint32_t> cell = [] {
        std::vector<uint32_t> c(size_t(TextureSheet::kCell) * TextureSheet::kCell);
        for (int y = 0; y < TextureSheet::kCell; ++y)
            for (int x = 0; x < TextureSheet::kCell; ++x)
                c[size_t(y) * TextureSheet::kCell + size_t(x)] = ComputePlaceholder(x, y);
        return c;
    }();
    return cell;
}

}  // namespace

// x and y must not be negative, since % would then give a negative index.
uint32_t TextureSheet::PlaceholderPixel(int x, int y) {
    return PlaceholderCell()[size_t(y % kCell) * kCell + size_t(x % kCell)];
}

void TextureSheet::FillPlaceholder() {
    for (int band = 0; band < kSets; ++band)
        for (int t = 0; t < kTexturesPerSet; ++t) FillPlaceholderCell(band, t);
}

void TextureSheet::FillPlaceholderCell(int band, int t) {
    const std::vector<uint32_t>& cell = PlaceholderCell();
    const int x0 = CellX(t), y0 = CellY(band, t);
    for (int row = 0; row < kCell; ++row)
        std::copy_n(cell.begin() + ptrdiff_t(row) * kCell, kCell,
                    pixels_.begin() + ptrdiff_t(y0 + row) * kWidth + x0);
}

TextureSheet::BuildResult TextureSheet::Build(const ShapesFile& file) {
    BuildResult result;
    // ReadPalette leaves entries past its count alone, so colours from an earlier build would
    // remain without this.
    palette_.fill(PaletteEntry{});
    paletteCount_ = file.ReadPalette(kPaletteCollection, palette_.data(), false);
    result.paletteColours = paletteCount_;

    std::vector<uint8_t> texture(size_t(kCell) * kCell);
    for (int band = 0; band < kSets; ++band) {
        for (int t = 0; t < kTexturesPerSet; ++t) {
            if (!file.ReadTexture(kCollections[band], t, texture.data())) {
                FillPlaceholderCell(band, t);
                continue;
            }
            ++result.texturesRead;
            const int x0 = CellX(t), y0 = CellY(band, t);
            for (int column = 0; column < kCell; ++column) {
                for (int row = 0; row < kCell; ++row) {
                    // Indexes beyond the colour table have no colour of their own.
                    const uint8_t index = texture[size_t(kCell) * column + row];
                    PaletteEntry p = index < paletteCount_ ? palette_[index] : PaletteEntry{};
                    // The texture is stored by column and the sheet by row, so the loop
                    // transposes: byte 261 is column 2, row 5, and goes to x0 + 2, y0 + 5.
                    pixels_[size_t(y0 + row) * kWidth + size_t(x0 + column)] =
                        0xFF000000u | (uint32_t(p.red) << 16) | (uint32_t(p.green) << 8) | p.blue;
                }
            }
        }
    }
    // One readable texture is enough; the cells that failed already hold the placeholder. With
    // none, the palette is dropped as well.
    result.usable = result.texturesRead > 0;
    if (!result.usable) {
        FillPlaceholder();
        palette_.fill(PaletteEntry{});
        paletteCount_ = 0;
        result.paletteColours = 0;
    }
    return result;
}

int TextureSheet::PatternIndex(int environment, int bitmap) {
    if (environment < 0 || environment > 4 || bitmap < 0 || bitmap >= kTexturesPerSet) return -1;
    // Codes 2 and 3 share row 2 and code 4 uses row 3, so environment 3 with bitmap 5 gives 65.
    const int row = environment <= 2 ? environment : environment - 1;
    return kTexturesPerSet * row + bitmap;
}

int TextureSheet::BandForEnvironment(int environment) {
    if (environment < 0 || environment > 4) return -1;
    // Here codes 3 and 4 share band 3, unlike the rows in PatternIndex.
    return environment <= 3 ? environment : 3;
}

}  // namespace vask

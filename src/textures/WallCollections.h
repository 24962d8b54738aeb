// Every wall texture of the shapes file: all bitmaps of the five wall
// collections (17 to 21), not only the 30 per set of the texture sheet.
// Each texture is decoded once into 128 x 128 true-colour texels through its
// own collection's colour table. A texture the file lacks (or cannot give)
// is the placeholder, so real levels that use bitmaps far beyond 30 draw.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "textures/ShapesFile.h"

namespace vask {

class WallCollections {
public:
    static constexpr int kFirst = 17;
    static constexpr int kLast = 21;
    static constexpr int kCount = kLast - kFirst + 1;
    static constexpr int kCell = ShapesFile::kTextureSize;
    static constexpr int kCellTexels = kCell * kCell;

    // No textures: every wall texture is the placeholder.
    WallCollections();

    // Reads every bitmap of the wall collections; returns how many could be
    // used. Replaces what was there.
    int Build(const ShapesFile& file);
    void Clear();

    // The wall collection and bitmap a texture value names (collection in
    // bits 8..12, bitmap in the low byte); false for NONE, landscapes and
    // other collections.
    static bool Split(uint16_t texture, int& collection, int& bitmap);

    // Bitmaps the file's collection has (0 without a file).
    int BitmapCount(int collection) const;
    bool Has(int collection, int bitmap) const;
    // 128 x 128 texels, 0xFFRRGGBB, rows top first: the texture, or the
    // placeholder when the collection is a wall collection without it;
    // nullptr for other collections.
    const uint32_t* Texels(int collection, int bitmap) const;
    // The texels a texture value shows (nullptr: no wall texture).
    const uint32_t* TexelsOf(uint16_t texture) const;

private:
    struct Set {
        std::vector<uint32_t> texels;  // kCellTexels per bitmap
        std::vector<bool> present;
    };
    std::array<Set, kCount> sets_;
    std::vector<uint32_t> placeholder_;
};

}  // namespace vask

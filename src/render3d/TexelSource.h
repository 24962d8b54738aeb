// Where the walkthrough takes its texels from. A texture value of a polygon
// or a side resolves to one 128 x 128 cell of 0xFFRRGGBB texels (rows top
// first), or to none, which draws white. Scenes resolve every texture once
// when they prepare a polygon, so rendering never looks a texture up.
#pragma once

#include <cstdint>

namespace vask {

class TextureSheet;
class WallCollections;

struct TexelCell {
    const uint32_t* texels = nullptr;  // nullptr: no texture
    int stride = 0;                    // texels from one row to the next

    uint32_t At(int column, int row) const { return texels[row * stride + column]; }
};

class TexelSource {
public:
    virtual ~TexelSource() = default;
    virtual TexelCell Cell(uint16_t texture, int environment) const = 0;
};

// True when a texture value shows nothing of the wall collections: NONE
// and the landscapes.
bool IsBlankTexture(uint16_t texture);

// The 30-per-set texture sheet: the band of the level's environment code
// and bitmap number texture & 31. Bitmaps 30 and 31 and codes outside 0..4
// are not on the sheet and give no texture.
class SheetTexels : public TexelSource {
public:
    explicit SheetTexels(const TextureSheet& sheet) : sheet_(sheet) {}
    TexelCell Cell(uint16_t texture, int environment) const override;

private:
    const TextureSheet& sheet_;
};

// Every bitmap of the five wall collections: the texture value names its
// collection and bitmap; one the shapes file lacks is the placeholder.
class CollectionTexels : public TexelSource {
public:
    explicit CollectionTexels(const WallCollections& walls) : walls_(walls) {}
    TexelCell Cell(uint16_t texture, int environment) const override;

private:
    const WallCollections& walls_;
};

}  // namespace vask

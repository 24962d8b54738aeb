/*
 * Resolves texture values to texel cells, either by cutting a cell out of the sheet's pixels or by
 * asking the wall collections.
 */
#include "render3d/TexelSource.h"

#include "textures/TextureSheet.h"
#include "textures/WallCollections.h"

namespace vask {

bool IsBlankTexture(uint16_t texture) {
    // 0x0800 is bit 3 of the collection number: set in 27 to 30, clear in 17 to 21.
    return texture == 0xFFFF || (texture & 0x0800) != 0;
}

TexelCell SheetTexels::Cell(uint16_t texture, int environment) const {
    if (IsBlankTexture(texture)) return {};
    const int band = TextureSheet::BandForEnvironment(environment);
    const int bitmap = texture & 31;
    if (band < 0 || bitmap >= TextureSheet::kTexturesPerSet) return {};
    const size_t at = size_t(TextureSheet::CellY(band, bitmap)) * TextureSheet::kWidth +
                      size_t(TextureSheet::CellX(bitmap));
    // The cell points into the sheet's pixels, so the sheet must outlive it.
    return {sheet_.Pixels().data() + at, TextureSheet::kWidth};
}

TexelCell CollectionTexels::Cell(uint16_t texture, int) const {
    const uint32_t* texels = walls_.TexelsOf(texture);
    return texels ? TexelCell{texels, WallCollections::kCell} : TexelCell{};
}

}  // namespace vask

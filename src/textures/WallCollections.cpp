/*
 * Decodes the bitmaps of collections 17 to 21 into one flat texel array per collection and hands
 * out pointers into those arrays. Build fills the sets, and the lookups find a set by its
 * collection number minus kFirst. The placeholder is generated once at construction and is
 * untouched by Clear, so lookups work before a Build. A pointer into a set holds until the next
 * Build or Clear, which replace the arrays.
 */
#include "textures/WallCollections.h"

#include <algorithm>

#include "textures/TextureSheet.h"

namespace vask {

namespace {
// Bitmap numbers are the low byte of a texture value.
constexpr int kMaxBitmaps = 256;
}  // namespace

WallCollections::WallCollections() : placeholder_(kCellTexels) {
    for (int row = 0; row < kCell; ++row)
        for (int column = 0; column < kCell; ++column)
            placeholder_[size_t(row * kCell + column)] = TextureSheet::PlaceholderPixel(column, row);
}

void WallCollections::Clear() {
    for (Set& s : sets_) s = Set{};
}

int WallCollections::Build(const ShapesFile& file) {
    Clear();
    std::array<PaletteEntry, ShapesFile::kMaxColours> fallback{};
    // Read before the loop so that a collection without colours of its own can borrow this table.
    const int fallbackCount = file.ReadPalette(TextureSheet::kPaletteCollection, fallback.data(), false);
    std::vector<uint8_t> indexes(kCellTexels);
    int used = 0;
    for (int c = kFirst; c <= kLast; ++c) {
        auto collection = file.LocateCollection(c);
        if (!collection) continue;
        std::array<PaletteEntry, ShapesFile::kMaxColours> palette{};
        int colours = file.ReadPalette(c, palette.data(), false);
        if (colours == 0) palette = fallback, colours = fallbackCount;

        Set& set = sets_[size_t(c - kFirst)];
        const int count = std::min<int>(collection->bitmapCount, kMaxBitmaps);
        set.texels.assign(size_t(count) * kCellTexels, 0);
        set.present.assign(size_t(count), false);
        for (int b = 0; b < count; ++b) {
            uint32_t* out = set.texels.data() + size_t(b) * kCellTexels;
            if (!file.ReadTexture(c, b, indexes.data())) {
                // The slot gets the placeholder's texels, but present stays false, so Has denies
                // the bitmap and it is not counted as used.
                std::copy(placeholder_.begin(), placeholder_.end(), out);
                continue;
            }
            // The file stores columns; the texels keep rows.
            for (int column = 0; column < kCell; ++column)
                for (int row = 0; row < kCell; ++row) {
                    // This transposes the image: column 2, row 5 is read from index 261 and
                    // written to texel 642.
                    const uint8_t i = indexes[size_t(kCell * column + row)];
                    // Indexes at or past the number of colours read get a default entry instead of
                    // a stale palette slot.
                    const PaletteEntry p = i < colours ? palette[i] : PaletteEntry{};
                    out[row * kCell + column] =
                        0xFF000000u | (uint32_t(p.red) << 16) | (uint32_t(p.green) << 8) | p.blue;
                }
            set.present[size_t(b)] = true;
            ++used;
        }
    }
    return used;
}

bool WallCollections::Split(uint16_t texture, int& collection, int& bitmap) {
    // Bit 11 lies inside the collection field, but 17 to 21 all have it clear, so this test
    // rejects no wall collection. 0x1105 splits into collection 17, bitmap 5.
    if (texture == 0xFFFF || (texture & 0x0800)) return false;
    collection = (texture >> 8) & 0x1F;
    bitmap = texture & 0xFF;
    return collection >= kFirst && collection <= kLast;
}

int WallCollections::BitmapCount(int collection) const {
    if (collection < kFirst || collection > kLast) return 0;
    return int(sets_[size_t(collection - kFirst)].present.size());
}

bool WallCollections::Has(int collection, int bitmap) const {
    return bitmap >= 0 && bitmap < BitmapCount(collection) &&
           sets_[size_t(collection - kFirst)].present[size_t(bitmap)];
}

const uint32_t* WallCollections::Texels(int collection, int bitmap) const {
    if (collection < kFirst || collection > kLast) return nullptr;
    if (!Has(collection, bitmap)) return placeholder_.data();
    return sets_[size_t(collection - kFirst)].texels.data() + size_t(bitmap) * kCellTexels;
}

const uint32_t* WallCollections::TexelsOf(uint16_t texture) const {
    int c = 0, b = 0;
    return Split(texture, c, b) ? Texels(c, b) : nullptr;
}

}  // namespace vask

/*
 * Checks how TextureSheet places wall textures in one 768 x 2560 image. Build() takes a
 * ShapesFile, decodes up to 30 textures for each of four bands, and leaves the placeholder in
 * cells it cannot fill. The tests build files in memory, call Build() and look at single pixels or
 * compare whole cells with PlaceholderPixel(). One test feeds randomly damaged files, and the last
 * checks the lookup tables without a sheet.
 */
#include <gtest/gtest.h>

#include <random>

#include "textures/ShapesFileBuilder.h"
#include "textures/TextureSheet.h"

namespace vask {
namespace {

using test::BuildShapes;
using test::MakeTexture;
using test::TestCollection;

// Packs an opaque pixel as alpha, red, green, blue from the top byte down. The components are not
// masked, so each must be at most 255.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// Curved palette values of the components the builder writes.
constexpr uint32_t kCurvedRed = Rgb(254, 0, 0);
constexpr uint32_t kCurvedGreen = Rgb(0, 254, 0);
constexpr uint32_t kCurvedBlue = Rgb(0, 0, 254);

// Compares all 128 x 128 pixels, since a cell that was only partly overwritten must not pass.
// PlaceholderPixel() is given sheet coordinates, not coordinates within the cell.
bool CellIsPlaceholder(const TextureSheet& s, int band, int t) {
    const int x0 = TextureSheet::CellX(t), y0 = TextureSheet::CellY(band, t);
    for (int y = y0; y < y0 + 128; ++y)
        for (int x = x0; x < x0 + 128; ++x)
            if (s.Pixel(x, y) != TextureSheet::PlaceholderPixel(x, y)) return false;
    return true;
}

// The cells tried include the corners of the sheet: 640 = 5 * 128 is the last column and 2432 = 19
// * 128 the last row.
TEST(TextureSheetTest, PlaceholderCell) {
    TextureSheet s;
    ASSERT_EQ(s.Pixels().size(), 768u * 2560u);
    // Centre of every cell black, left edge pure red, in every cell.
    for (int cellX : {0, 640})
        for (int cellY : {0, 1280, 2432}) {
            EXPECT_EQ(s.Pixel(cellX + 64, cellY + 64), Rgb(0, 0, 0));
            EXPECT_EQ(s.Pixel(cellX + 0, cellY + 64), Rgb(255, 0, 0));
        }
    // Inside the frame the disc is grey; the frame is red.
    const uint32_t grey = s.Pixel(64 + 40, 64);
    EXPECT_EQ((grey >> 16) & 0xFF, (grey >> 8) & 0xFF);
    EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
    EXPECT_GT(grey & 0xFF, 0u);
    EXPECT_EQ(s.Pixel(125, 64) & 0xFFFF, 0u);
    // The shift binds tighter than the mask, so this compares green and blue with red and green.
    // They are equal only when all three components are, so column 122 is still inside the red
    // frame's inner edge.
    EXPECT_EQ(s.Pixel(122, 64) & 0xFFFF, s.Pixel(122, 64) >> 8 & 0xFFFF);
}

// Texture t has one blue pixel at column t, row 2 * t, so a texture in the wrong cell shows. The
// rest is red on the left and green on the right, which would expose swapped axes.
TEST(TextureSheetTest, TexturesLandInTheirCellsThroughTheCollection17Palette) {
    std::map<int, TestCollection> cols;
    TestCollection walls;
    walls.colours = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int t = 0; t < 30; ++t)
        walls.bitmaps.push_back(
            MakeTexture([t](int c, int r) { return c == t && r == 2 * t ? 3 : (c < 64 ? 1 : 2); }));
    cols[17] = walls;
    // Collection 18 has its own colours; the sheet still uses collection 17's.
    TestCollection lava = walls;
    // All four colours are the same dark grey, so band 1 would lose its red, green and blue if it
    // used its own palette.
    lava.colours = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    cols[18] = lava;
    TextureSheet s;
    auto result = s.Build(ShapesFile(BuildShapes(cols).bytes));
    EXPECT_TRUE(result.usable);
    EXPECT_EQ(result.texturesRead, 60);
    EXPECT_EQ(result.paletteColours, 4);

    struct Case {
        int band, t;
    };
    for (Case k : {Case{0, 0}, Case{0, 7}, Case{0, 29}, Case{1, 13}}) {
        SCOPED_TRACE(testing::Message() << "band " << k.band << " texture " << k.t);
        // The cell is worked out here rather than with CellX() and CellY(), so the test does not
        // depend on them. Band 1, texture 13 starts at (128, 896), and its blue pixel is at (141,
        // 922).
        const int x0 = 128 * (k.t % 6), y0 = 128 * (5 * k.band + k.t / 6);
        EXPECT_EQ(s.Pixel(x0 + k.t, y0 + 2 * k.t), kCurvedBlue);
        EXPECT_EQ(s.Pixel(x0 + 10, y0 + 100), kCurvedRed);
        EXPECT_EQ(s.Pixel(x0 + 100, y0 + 10), kCurvedGreen);
    }
    // Bands whose collection is missing keep the placeholder.
    EXPECT_TRUE(CellIsPlaceholder(s, 2, 0));
    EXPECT_TRUE(CellIsPlaceholder(s, 3, 29));
}

// Only the first of three bitmaps can be decoded. The fourth cell checked has no bitmap at all,
// and it must look the same as the two that were refused.
TEST(TextureSheetTest, UnusableCellsKeepThePlaceholder) {
    TestCollection c;
    c.colours = {{0, 0, 0}, {255, 255, 255}};
    c.bitmaps.push_back(MakeTexture([](int, int) { return 1; }));
    auto compressed = MakeTexture([](int, int) { return 1; });
    compressed.bytesPerRow = -1;
    c.bitmaps.push_back(compressed);
    auto small = MakeTexture([](int, int) { return 1; });
    small.width = small.height = 64;
    c.bitmaps.push_back(small);
    TextureSheet s;
    auto result = s.Build(ShapesFile(BuildShapes({{17, c}}).bytes));
    EXPECT_TRUE(result.usable);
    EXPECT_EQ(result.texturesRead, 1);
    EXPECT_FALSE(CellIsPlaceholder(s, 0, 0));
    EXPECT_TRUE(CellIsPlaceholder(s, 0, 1));
    EXPECT_TRUE(CellIsPlaceholder(s, 0, 2));
    EXPECT_TRUE(CellIsPlaceholder(s, 0, 3));
}

TEST(TextureSheetTest, ColourIndexesBeyondThePaletteAreBlack) {
    TestCollection c;
    c.colours = {{255, 255, 255}};
    // The palette has one colour, so index 240 has no entry and must not pick up a leftover value.
    c.bitmaps.push_back(MakeTexture([](int col, int) { return col < 64 ? 0 : 240; }));
    TextureSheet s;
    s.Build(ShapesFile(BuildShapes({{17, c}}).bytes));
    EXPECT_EQ(s.Pixel(0, 0), Rgb(254, 254, 254));
    EXPECT_EQ(s.Pixel(127, 0), Rgb(0, 0, 0));
}

TEST(TextureSheetTest, ANonShapesFileGivesThePlaceholderSheet) {
    TestCollection c;
    c.colours = {{255, 255, 255}};
    c.bitmaps.push_back(MakeTexture([](int, int) { return 0; }));
    TextureSheet s;
    // A good file is loaded first, so the second Build() has to clear the old cells and palette
    // and not just skip what it cannot read.
    ASSERT_TRUE(s.Build(ShapesFile(BuildShapes({{17, c}}).bytes)).usable);
    std::vector<uint8_t> text(100000, 'a');
    auto result = s.Build(ShapesFile(text));
    EXPECT_FALSE(result.usable);
    EXPECT_EQ(s.PaletteCount(), 0);
    for (int band = 0; band < 4; ++band) EXPECT_TRUE(CellIsPlaceholder(s, band, 0));
}

// Damaged files: whatever a byte holds, reading stays inside the file and a
// cell is either decoded or the placeholder.
TEST(TextureSheetTest, DamagedFilesNeverReadOutsideTheFile) {
    std::map<int, TestCollection> cols;
    for (int n : {17, 18, 19, 21}) {
        TestCollection c;
        c.colours = {{10, 20, 30}, {200, 100, 50}};
        for (int t = 0; t < 3; ++t)
            c.bitmaps.push_back(MakeTexture([t](int col, int) { return (col + t) & 1; }));
        cols[n] = c;
    }
    const std::vector<uint8_t> good = BuildShapes(cols).bytes;
    // The fixed seed gives the same damage in each run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    TextureSheet s;
    for (int round = 0; round < 40; ++round) {
        std::vector<uint8_t> bytes = good;
        std::uniform_int_distribution<size_t> where(0, bytes.size() - 1);
        for (int k = 0; k < 6; ++k) {
            // Damage headers and definitions more often than pixels.
            size_t at = (k % 2) ? where(rng) % 2048 : where(rng);
            bytes[at] = uint8_t(rng());
        }
        // One round in five is also cut to a random length, possibly 0, after the bytes were
        // changed.
        if (round % 5 == 0) bytes.resize(where(rng));
        ShapesFile file(bytes);
        auto result = s.Build(file);
        std::vector<uint8_t> px(128 * 128);
        int readable = 0;
        for (int band = 0; band < 4; ++band)
            for (int t = 0; t < 4; ++t) {
                // Texture 3 does not exist in the undamaged file, but a damaged bitmap count can
                // bring it into range.
                const bool read = file.ReadTexture(TextureSheet::kCollections[band], t, px.data());
                readable += read;
                if (!read) {
                    EXPECT_TRUE(CellIsPlaceholder(s, band, t)) << round;
                }
            }
        // The loop tries only four textures per band, while a damaged count may let Build() read a
        // later one; texturesRead covers that case.
        EXPECT_EQ(result.usable, readable > 0 || result.texturesRead > 0);
    }
}

// A pattern index is 30 * row + bitmap. Environment 3 shares row 2, so bitmap 5 gives 65, and
// environment 4 uses row 3, so bitmap 29 gives 119. The bands differ at environment 3, which has
// band 3 together with environment 4. Anything out of range gives -1.
TEST(TextureSheetTest, PatternAndBandLookup) {
    struct Case {
        int environment, bitmap, pattern;
    };
    const Case patterns[] = {{0, 0, 0},  {1, 5, 35},  {2, 29, 89}, {3, 5, 65}, {4, 29, 119},
                             {5, 0, -1}, {-1, 0, -1}, {0, 30, -1}, {0, -1, -1}};
    for (Case k : patterns)
        EXPECT_EQ(TextureSheet::PatternIndex(k.environment, k.bitmap), k.pattern)
            << k.environment << "/" << k.bitmap;
    const std::pair<int, int> bands[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, -1}, {-1, -1}};
    for (auto [environment, band] : bands) EXPECT_EQ(TextureSheet::BandForEnvironment(environment), band);
}

}  // namespace
}  // namespace vask

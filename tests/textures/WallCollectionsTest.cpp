/*
 * Builds a shapes file in memory, loads it into a WallCollections and checks which bitmaps come
 * back as texels and which as the placeholder. Shapes() feeds the first two tests, so their
 * expected counts and colours hang on its contents. Build has to run before Has, BitmapCount and
 * Texels can give anything from the file. The last test needs no file: it splits 16-bit texture
 * values into a collection and a bitmap.
 */
#include <gtest/gtest.h>

#include "textures/ShapesFileBuilder.h"
#include "textures/TextureSheet.h"
#include "textures/WallCollections.h"

namespace vask {
namespace {

using test::BuildShapes;
using test::MakeTexture;
using test::TestCollection;

// Texels are 0xAARRGGBB with full alpha; a channel given as 255 in Shapes() is expected back as
// 0xFE.
constexpr uint32_t kRed = 0xFFFE0000, kGreen = 0xFF00FE00, kBlue = 0xFF0000FE;

bool IsPlaceholder(const uint32_t* texels) {
    for (int row = 0; row < 128; ++row)
        for (int column = 0; column < 128; ++column)
            if (texels[row * 128 + column] != TextureSheet::PlaceholderPixel(column, row)) return false;
    return true;
}

// Collection 17: 140 bitmaps, bitmap b red where column < b % 128 and green
// elsewhere; collection 20 its own colour table (blue first); collection 21
// a compressed bitmap 1; collection 19 absent.
std::vector<uint8_t> Shapes() {
    std::map<int, TestCollection> c;
    c[17].colours = {{255, 0, 0}, {0, 255, 0}};
    // The width of the red part follows the bitmap number, so texels can be tied to their bitmap:
    // 0 is all green, 136 is red in columns 0 to 7.
    for (int b = 0; b < 140; ++b)
        c[17].bitmaps.push_back(MakeTexture([b](int column, int) { return column < b % 128 ? 0 : 1; }));
    c[20].colours = {{0, 0, 255}};
    c[20].bitmaps.push_back(MakeTexture([](int, int) { return 0; }));
    c[21].colours = {{0, 255, 0}};
    // Index 5 lies past the one-colour table, so the rows from 64 on ask for a colour the file
    // does not define.
    c[21].bitmaps.push_back(MakeTexture([](int, int row) { return row < 64 ? 0 : 5; }));
    c[21].bitmaps.push_back(MakeTexture([](int, int) { return 0; }));
    c[21].bitmaps.back().bytesPerRow = -1;
    return BuildShapes(c).bytes;
}

TEST(WallCollections, EveryBitmapOfEveryWallCollectionIsKept) {
    const ShapesFile file(Shapes());
    WallCollections walls;
    // The terms stand for collections 17, 20 and 21. Collection 21 has two bitmaps, but its
    // compressed one is not counted.
    EXPECT_EQ(walls.Build(file), 140 + 1 + 1);
    EXPECT_EQ(walls.BitmapCount(17), 140);
    EXPECT_EQ(walls.BitmapCount(19), 0);
    for (int b : {0, 29, 30, 31, 100, 136, 139}) {
        ASSERT_TRUE(walls.Has(17, b)) << b;
        const uint32_t* t = walls.Texels(17, b);
        // Columns of the file become columns of the texels; rows stay rows.
        for (int column : {0, 5, 64, 127})
            EXPECT_EQ(t[40 * 128 + column], column < b % 128 ? kRed : kGreen) << b << ", column " << column;
    }
    // Each collection takes its own colours; indexes beyond them are black.
    EXPECT_EQ(walls.Texels(20, 0)[0], kBlue);
    EXPECT_EQ(walls.Texels(21, 0)[10 * 128 + 3], kGreen);
    EXPECT_EQ(walls.Texels(21, 0)[100 * 128 + 3], 0xFF000000u);
}

TEST(WallCollections, WhatTheFileLacksIsThePlaceholder) {
    const ShapesFile file(Shapes());
    WallCollections walls;
    walls.Build(file);
    struct Case {
        int collection, bitmap;
    };
    // 17/140 is one past the last bitmap, and 18, like 19, was never put into the file.
    for (const Case c : {Case{17, 140}, Case{17, 255}, Case{19, 0}, Case{21, 1}, Case{18, 3}}) {
        EXPECT_FALSE(walls.Has(c.collection, c.bitmap));
        ASSERT_NE(walls.Texels(c.collection, c.bitmap), nullptr);
        EXPECT_TRUE(IsPlaceholder(walls.Texels(c.collection, c.bitmap))) << c.collection << "/" << c.bitmap;
    }
    // Null marks a collection outside 17 to 21, whereas a bitmap missing inside that range still
    // yields texels to draw.
    EXPECT_EQ(walls.Texels(16, 0), nullptr);
    EXPECT_EQ(walls.Texels(22, 0), nullptr);
    // Without a file everything is the placeholder.
    const WallCollections none;
    EXPECT_TRUE(IsPlaceholder(none.Texels(21, 202)));
    // A file that is no shapes file keeps nothing.
    WallCollections junk;
    EXPECT_EQ(junk.Build(ShapesFile(std::vector<uint8_t>(100, 0xFF))), 0);
    EXPECT_EQ(junk.BitmapCount(17), 0);
}

TEST(WallCollections, TextureValuesNameCollectionAndBitmap) {
    struct Case {
        uint16_t texture;
        bool wall;
        int collection, bitmap;
    };
    // The low byte is the bitmap and the five bits above it the collection: 0x1188 gives 0x11 = 17
    // and 0x88 = 136. Bit 13 is ignored, so 0x3105 is still collection 17, while 0xFFFF gives 31,
    // which is no wall.
    for (const Case c : {Case{0x1188, true, 17, 136}, Case{0x15CA, true, 21, 202}, Case{0x1400, true, 20, 0},
                         Case{0x3105, true, 17, 5}, Case{0x1005, false, 16, 5}, Case{0x1605, false, 22, 5},
                         Case{0x0005, false, 0, 5}, Case{0x1B02, false, 0, 0}, Case{0xFFFF, false, 0, 0}}) {
        int collection = -1, bitmap = -1;
        EXPECT_EQ(WallCollections::Split(c.texture, collection, bitmap), c.wall) << std::hex << c.texture;
        if (c.wall) {
            EXPECT_EQ(collection, c.collection);
            EXPECT_EQ(bitmap, c.bitmap);
        }
    }
}

}  // namespace
}  // namespace vask

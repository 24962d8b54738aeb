/*
 * Checks how ShapesFile finds and reads collections, bitmaps and palettes, using small files that
 * BuildShapes makes in memory. A test describes a collection, builds it, sometimes patches or cuts
 * the bytes, and then compares what the reader returns with the layout the builder wrote. Input
 * that cannot be used must give an empty result, false or a count of 0. The last test goes through
 * a real file on disk.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "textures/ShapesFile.h"
#include "textures/ShapesFileBuilder.h"

namespace vask {
namespace {

using test::BuildShapes;
using test::MakeTexture;
using test::TestBitmap;
using test::TestCollection;

// Pixel (col, row) holds (col + row) % 3, so values change along both axes and stay within the
// three colours; for instance (1, 1) holds 2.
TestCollection OneTextureCollection() {
    TestCollection c;
    c.colours = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}};
    c.bitmaps.push_back(MakeTexture([](int col, int row) { return (col + row) % 3; }));
    return c;
}

// The distance is 26 header bytes plus 129 column addresses of 4 bytes: 26 + 516 = 542.
TEST(ShapesFileTest, PixelsOfA128WideTextureStart542BytesAfterItsDefinition) {
    auto built = BuildShapes({{17, OneTextureCollection()}});
    // Mark the byte at 542 and its neighbours so a shifted read shows.
    const uint32_t def = built.bitmapOffset[17][0];
    built.bytes[def + 540] = 0xAA;
    built.bytes[def + 541] = 0xBB;
    built.bytes[def + 542] = 7;
    built.bytes[def + 543] = 8;
    built.bytes[def + 544] = 9;
    ShapesFile file(built.bytes);
    auto b = file.LocateBitmap(17, 0);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->pixelOffset, def + 542u);
    std::vector<uint8_t> px(128 * 128);
    ASSERT_TRUE(file.ReadTexture(17, 0, px.data()));
    EXPECT_EQ(px[0], 7);
    EXPECT_EQ(px[1], 8);
    EXPECT_EQ(px[2], 9);
}

// The odd pixel at column 5, row 9 belongs at 128 * 5 + 9. A reader that swapped the axes would
// put it at 128 * 9 + 5, where column 9, row 5 must give 1.
TEST(ShapesFileTest, ReadsColumnOrderPixels) {
    TestCollection c;
    c.colours.resize(4);
    c.bitmaps.push_back(
        MakeTexture([](int col, int row) { return col == 5 && row == 9 ? 3 : (row < 64 ? 1 : 2); }));
    ShapesFile file(BuildShapes({{18, c}}).bytes);
    std::vector<uint8_t> px(128 * 128);
    ASSERT_TRUE(file.ReadTexture(18, 0, px.data()));
    EXPECT_EQ(px[128 * 5 + 9], 3);
    EXPECT_EQ(px[128 * 9 + 5], 1);
    EXPECT_EQ(px[128 * 127 + 127], 2);
}

TEST(ShapesFileTest, CollectionDefinitionIsReadAtTheHeadersDataOffset) {
    TestCollection c = OneTextureCollection();
    // Without this the definition would start at 1024, right after the header table. Offset 1000
    // lies in the last header's 32 bytes, but behind its offset field at 996, so that entry still
    // reads as absent.
    c.placeAt = 1000;
    auto built = BuildShapes({{17, c}});
    ASSERT_EQ(built.dataOffset[17], 1000u);
    ShapesFile file(built.bytes);
    auto located = file.LocateCollection(17);
    ASSERT_TRUE(located);
    EXPECT_EQ(located->dataOffset, 1000u);
    EXPECT_EQ(located->bitmapCount, 1);
    EXPECT_EQ(located->colourCount, 3u);
}

// The header of collection 17 starts at 32 * 17 and its data offset is 4 bytes in. Patching that
// field after the build leaves the rest of the file intact, so the offset alone makes the
// collection absent.
TEST(ShapesFileTest, AbsentCollections) {
    struct Case {
        const char* name;
        int64_t dataOffset;
    };
    const Case cases[] = {
        {"data offset -1", 0xFFFFFFFF},
        {"data offset past the end", 0x7FFFFFF0},
        {"definition runs past the end", -2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestCollection c = OneTextureCollection();
        auto built = BuildShapes({{17, c}});
        // The value -2 is only a marker in this table, which is why the field is 64 bits wide:
        // 0xFFFFFFFF stays positive in it. The definition then starts 20 bytes before the end,
        // less than the 38 bytes that come before its colour table.
        if (k.dataOffset == -2)
            test::PutU32(built.bytes, 32 * 17 + 4, uint32_t(built.bytes.size() - 20));
        else
            test::PutU32(built.bytes, 32 * 17 + 4, uint32_t(k.dataOffset));
        ShapesFile file(built.bytes);
        EXPECT_FALSE(file.LocateCollection(17));
        EXPECT_FALSE(file.LocateBitmap(17, 0));
        std::array<PaletteEntry, ShapesFile::kMaxColours> pal{};
        EXPECT_EQ(file.ReadPalette(17, pal.data(), true), 0);
    }
}

// Such bitmaps can still be located, since their headers lie inside the file; only ReadTexture
// refuses them. It must do so before it writes to the caller's buffer.
TEST(ShapesFileTest, BitmapsThatAreNoPlainTexture) {
    struct Case {
        const char* name;
        TestBitmap bitmap;
    };
    TestBitmap compressed = MakeTexture([](int, int) { return 1; });
    // The builder still stores all 16384 pixel bytes here, so the read is refused because of the
    // -1 and not for lack of data.
    compressed.bytesPerRow = -1;
    TestBitmap narrow = MakeTexture([](int, int) { return 1; });
    narrow.width = 64;
    TestBitmap low = MakeTexture([](int, int) { return 1; });
    low.height = 127;
    TestBitmap thinRows = MakeTexture([](int, int) { return 1; });
    thinRows.bytesPerRow = 100;
    const Case cases[] = {
        {"compressed", compressed}, {"64 wide", narrow}, {"127 high", low}, {"rows of 100 bytes", thinRows}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestCollection c;
        c.colours.resize(2);
        c.bitmaps.push_back(k.bitmap);
        ShapesFile file(BuildShapes({{17, c}}).bytes);
        EXPECT_TRUE(file.LocateBitmap(17, 0));
        // The fill differs from the pixel value 1, so a partial copy would show.
        std::vector<uint8_t> px(128 * 128, 0xEE);
        EXPECT_FALSE(file.ReadTexture(17, 0, px.data()));
        EXPECT_EQ(px[0], 0xEE) << "left alone";
    }
}

TEST(ShapesFileTest, BitmapIndexBeyondTheCountIsAbsent) {
    ShapesFile file(BuildShapes({{17, OneTextureCollection()}}).bytes);
    EXPECT_TRUE(file.LocateBitmap(17, 0));
    EXPECT_FALSE(file.LocateBitmap(17, 1));
    EXPECT_FALSE(file.LocateBitmap(17, -1));
}

TEST(ShapesFileTest, PixelsCutOffByTheEndOfTheFile) {
    auto built = BuildShapes({{17, OneTextureCollection()}});
    // The only bitmap's pixels end the file, so one byte less cuts off its last pixel. The texture
    // is refused as a whole rather than read in part.
    built.bytes.resize(built.bytes.size() - 1);
    ShapesFile file(built.bytes);
    std::vector<uint8_t> px(128 * 128);
    EXPECT_FALSE(file.ReadTexture(17, 0, px.data()));
}

// The input is the high byte of a 16-bit component. Full intensity gives 254 and not 255, which is
// why tests that go through the curved palette expect 254 for white.
TEST(ShapesFileTest, CurvedColourComponents) {
    const std::pair<int, int> cases[] = {{0, 0}, {64, 139}, {128, 193}, {255, 254}};
    for (auto [high, curved] : cases) EXPECT_EQ(ShapesFile::CurveComponent(uint8_t(high)), curved) << high;
}

// The builder puts 0x55 in the low byte of each component. A raw red of 0 therefore also shows
// that the high byte was taken, as the low one would give 85.
TEST(ShapesFileTest, PaletteRawAndCurved) {
    TestCollection c;
    c.colours = {{0, 64, 128}, {255, 10, 20}};
    ShapesFile file(BuildShapes({{17, c}}).bytes);
    std::array<PaletteEntry, ShapesFile::kMaxColours> raw{}, curved{};
    ASSERT_EQ(file.ReadPalette(17, raw.data(), true), 2);
    EXPECT_EQ(raw[0].red, 0);
    EXPECT_EQ(raw[0].green, 64);
    EXPECT_EQ(raw[0].blue, 128);
    EXPECT_EQ(raw[1].red, 255);
    ASSERT_EQ(file.ReadPalette(17, curved.data(), false), 2);
    EXPECT_EQ(curved[0].green, 139);
    EXPECT_EQ(curved[0].blue, 193);
    EXPECT_EQ(curved[1].red, 254);
    EXPECT_EQ(curved[1].flags, 0);
}

TEST(ShapesFileTest, ReadsAtMost231Colours) {
    TestCollection c;
    c.colours.resize(300, {1, 2, 3});
    // Entry 230 is the last one read, so it gets a colour of its own. The buffer has 400 entries,
    // so a read beyond the limit would change entry 231 without leaving the vector.
    c.colours[230] = {9, 9, 9};
    ShapesFile file(BuildShapes({{17, c}}).bytes);
    std::vector<PaletteEntry> pal(400, PaletteEntry{0xEE, 0xEE, 0xEE, 0xEE});
    EXPECT_EQ(file.ReadPalette(17, pal.data(), true), 231);
    EXPECT_EQ(pal[230].red, 9);
    EXPECT_EQ(pal[231].red, 0xEE);
}

// Five colours of 8 bytes follow the 38 bytes of the definition, and there are no bitmaps. The
// claimed 65536 entries must shrink to the (78 - 38) / 8 = 5 that the file holds.
TEST(ShapesFileTest, ColourCountRunningPastTheFileStopsAtItsEnd) {
    TestCollection c;
    c.colours.resize(5, {1, 2, 3});
    c.colourCountOverride = 0x10000;  // a flags word in front of the count
    auto built = BuildShapes({{17, c}});
    ShapesFile file(built.bytes);
    std::array<PaletteEntry, ShapesFile::kMaxColours> pal{};
    const int read = file.ReadPalette(17, pal.data(), true);
    // Table at 38 past the definition; the file ends after the empty bitmap table.
    EXPECT_EQ(read, int((built.bytes.size() - built.dataOffset[17] - 38) / 8));
}

// The first two inputs are too short to reach any of the four headers. The 700 bytes of 0xFF reach
// them, the last offset field being at 676, and give absent offsets. The text gives the offset
// 0x78787878, far past its end.
TEST(ShapesFileTest, FilesThatAreNoShapesFile) {
    const std::vector<std::vector<uint8_t>> files = {
        {}, {1, 2, 3}, std::vector<uint8_t>(700, 0xFF), std::vector<uint8_t>(5000, 'x')};
    for (const auto& bytes : files) {
        ShapesFile file(bytes);
        std::vector<uint8_t> px(128 * 128);
        for (int c : {17, 18, 19, 21}) EXPECT_FALSE(file.ReadTexture(c, 0, px.data())) << bytes.size();
    }
}

TEST(ShapesFileTest, OpensAFileFromDisk) {
    // Unique, since other test runs may share the temp folder.
    const auto path = std::filesystem::temp_directory_path() /
                      ("vask-shapes-test-" + std::to_string(std::random_device{}()) + ".shp2");
    auto built = BuildShapes({{17, OneTextureCollection()}});
    {
        // The inner block closes the stream, so the bytes are on disk before Open reads them.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(built.bytes.data()), std::streamsize(built.bytes.size()));
    }
    auto file = ShapesFile::Open(path.string());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Size(), built.bytes.size());
    std::vector<uint8_t> px(128 * 128);
    ASSERT_TRUE(file->ReadTexture(17, 0, px.data()));
    EXPECT_EQ(px[128 * 1 + 1], 2);
    std::filesystem::remove(path);
    // With the file removed, the same path must give an empty result.
    EXPECT_FALSE(ShapesFile::Open(path.string()));
}

}  // namespace
}  // namespace vask

/*
 * Checks the import of 8-bit bitmap files: ReadPicture() gives the pixels, ReadColours() the
 * palette, and a refusal returns nothing and sends one message to the sink. The input is built in
 * memory by MakeBitmap() and, for the refusals, cut short or patched at fixed header offsets. The
 * last test puts both results into a level, encodes the scenario, loads it back and compares.
 */
#include <gtest/gtest.h>

#include "common/BitmapFile.h"
#include "common/Settings.h"
#include "model/Reporting.h"
#include "scenario/BitmapImport.h"
#include "scenario/Scenario.h"

namespace vask::test {
namespace {

// Keeps the texts in order, so that comparing the whole list catches a missing message as well as
// a second one.
struct Messages : MessageSink {
    std::vector<std::string> texts;
    void Message(const std::string& text) override { texts.push_back(text); }
};

TEST(BitmapImport, PicturesComeTopRowFirstWithoutPadding) {
    struct Case {
        int32_t width, height;
        uint32_t header;
    };
    // A negative height marks a file whose rows are stored top first; the image has the same row
    // order and a positive height either way. File rows are padded to 4 bytes, so width 3 takes 4,
    // 17 takes 20, and 4 needs no padding.
    for (const Case c : {Case{3, 2, 40}, Case{3, -2, 40}, Case{1, 1, 40}, Case{4, 3, 108}, Case{5, -5, 124},
                         Case{17, 2, 124}, Case{300, 7, 40}}) {
        Messages m;
        const auto bytes = MakeBitmap({.width = c.width, .height = c.height, .headerSize = c.header});
        const auto image = ReadPicture(std::span<const uint8_t>(bytes), &m);
        ASSERT_TRUE(image) << c.width << " x " << c.height << ", header " << c.header;
        const int h = std::abs(c.height);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, h);
        EXPECT_EQ(image->bitsPerPixel, 8);
        EXPECT_EQ(image->top, 0);
        EXPECT_EQ(image->left, 0);
        ASSERT_EQ(image->pixels.size(), size_t(c.width * h));
        // The expected value depends on row and column, so a flipped picture or leftover padding
        // shows up. In the 300 wide case it wraps at 256.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(image->pixels[size_t(y * c.width + x)], uint8_t(10 * y + x)) << x << ", " << y;
        EXPECT_TRUE(m.texts.empty());
    }
}

TEST(BitmapImport, ColoursFollowTheHeaderUpToThePixels) {
    struct Case {
        uint32_t header;
        int colours;
    };
    for (const Case c : {Case{40, 256}, Case{108, 256}, Case{124, 16}, Case{40, 0}, Case{40, 2}}) {
        const auto bytes = MakeBitmap({.headerSize = c.header, .colours = c.colours});
        const auto palette = ReadColours(std::span<const uint8_t>(bytes), nullptr);
        ASSERT_TRUE(palette) << c.header << "/" << c.colours;
        EXPECT_EQ(palette->colourCount, c.colours);
        ASSERT_EQ(palette->colours.size(), size_t(c.colours));
        for (int i = 0; i < c.colours; ++i) {
            // Each 8-bit channel is widened by 257, so that 255 becomes 65535. The three channels
            // differ, which shows a swap: entry 10 is 2570, 62965 and 1285.
            EXPECT_EQ(palette->colours[size_t(i)].red, i * 257);
            EXPECT_EQ(palette->colours[size_t(i)].green, (255 - i) * 257);
            EXPECT_EQ(palette->colours[size_t(i)].blue, (i / 2) * 257);
        }
    }
}

TEST(BitmapImport, AnythingElseIsRefusedWithTheMessage) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    auto cut = [](std::vector<uint8_t> v, size_t n) {
        v.resize(n);
        return v;
    };
    // Writes four bytes, low byte first, into a copy, so good stays whole for the next case.
    auto poke = [](std::vector<uint8_t> v, size_t at, uint32_t x) {
        PutLE(v, at, x, 4);
        return v;
    };
    const auto good = MakeBitmap({.width = 6, .height = 4});
    // Offsets 2, 10, 18 and 22 hold the file size, the start of the pixels, the width and the
    // height. With the size field corrected, the cut file can be refused only for its missing
    // pixels. 0x4142 is stored as 42 41, so that file begins with BA. A pixel start of 0xFFFFFFF0
    // would wrap past zero in 32 bits once the 32 bytes of pixels were added.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"only the file header", cut(good, 14)},
        {"pixels cut off", cut(good, good.size() - 3)},
        {"cut off, header size fixed", poke(cut(good, good.size() - 3), 2, uint32_t(good.size() - 3))},
        {"24 bits", MakeBitmap({.bits = 24, .colours = 0})},
        {"4 bits", MakeBitmap({.bits = 4, .colours = 16})},
        {"run-length coded", MakeBitmap({.compression = 1})},
        {"bit fields", MakeBitmap({.headerSize = 124, .compression = 3})},
        {"core header", MakeBitmap({.headerSize = 12})},
        {"header of 64", MakeBitmap({.headerSize = 64})},
        {"not BM", poke(good, 0, 0x4142)},
        {"file size beyond the bytes", MakeBitmap({.fileSizeDelta = 1})},
        {"no width", MakeBitmap({.width = 0})},
        {"negative width", poke(good, 18, uint32_t(-6))},
        {"no height", poke(good, 22, 0)},
        {"absurd size", poke(poke(good, 18, 0x7FFF), 22, 0x7FFF)},
        {"pixels beyond the end", poke(good, 10, 0xFFFFFFF0)},
    };
    for (const Case& c : cases) {
        Messages m;
        EXPECT_FALSE(ReadPicture(std::span<const uint8_t>(c.bytes), &m)) << c.what;
        EXPECT_EQ(m.texts, std::vector<std::string>{bitmap::kNotEightBit}) << c.what;
    }
    // The colours need only the headers and the table.
    for (size_t i : {0u, 1u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u}) {
        // The numbers are places in the list above, so a case put in the middle shifts them. Cases
        // 2 and 3 are left out because they lack only pixels, as are those with a wrong width,
        // height or pixel start.
        Messages m;
        EXPECT_FALSE(ReadColours(std::span<const uint8_t>(cases[i].bytes), &m)) << cases[i].what;
        EXPECT_EQ(m.texts, std::vector<std::string>{bitmap::kNotEightBit}) << cases[i].what;
    }
    Messages m;
    EXPECT_FALSE(ReadPicture("/nonexistent/vask/picture.bmp", &m));
    EXPECT_EQ(m.texts, std::vector<std::string>{bitmap::kCannotOpen});
}

TEST(BitmapImport, APictureEntrySavesAndLoadsBackEqual) {
    const auto bytes = MakeBitmap({.width = 3, .height = 2});
    auto image = ReadPicture(std::span<const uint8_t>(bytes), nullptr);
    auto palette = ReadColours(std::span<const uint8_t>(bytes), nullptr);
    ASSERT_TRUE(image && palette);
    Scenario s;
    s.AddLevel();
    Level& picture = s.AddLevel();
    s.entries.back().nameExtension = DirectoryEntry::kImageMarker;
    s.entries.back().SetLevelName("sky.bmp");
    picture.missionInfo.SetLevelName("sky.bmp");
    // Level 1 gets copies, so image and palette remain for the comparison after loading.
    picture.picture = std::make_unique<LevelImage>(*image);
    picture.pictureColours = std::make_unique<LevelPalette>(*palette);

    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(s.Encode(RepairsOff(), {}, file, error)) << error;
    Scenario back;
    ASSERT_TRUE(back.LoadBytes(file.data(), file.size(), "", RepairsOff(), {}, error)) << error;
    ASSERT_EQ(back.levels.size(), 2u);
    EXPECT_EQ(back.entries[1].nameExtension, DirectoryEntry::kImageMarker);
    EXPECT_EQ(back.entries[1].LevelName(), "sky.bmp");
    const Level& l = *back.levels[1];
    ASSERT_TRUE(l.picture && l.pictureColours);
    EXPECT_EQ(l.picture->width, 3);
    EXPECT_EQ(l.picture->height, 2);
    EXPECT_EQ(l.picture->bitsPerPixel, 8);
    EXPECT_EQ(l.picture->pixels, image->pixels);
    EXPECT_EQ(l.pictureColours->colourCount, 256);
    ASSERT_EQ(l.pictureColours->colours.size(), 256u);
    for (size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(l.pictureColours->colours[i].red, palette->colours[i].red);
        EXPECT_EQ(l.pictureColours->colours[i].green, palette->colours[i].green);
        EXPECT_EQ(l.pictureColours->colours[i].blue, palette->colours[i].blue);
    }
    // The test never sets this field; after the round trip it holds the index of the picture's own
    // directory entry.
    EXPECT_EQ(l.pictureColours->imageEntry, 1) << "refreshed at save";
    EXPECT_FALSE(back.levels[0]->picture);
}

}  // namespace
}  // namespace vask::test

/*
 * Imports small bitmaps, written to a temporary folder, into a document that already has one
 * level. A successful import must add a level, its directory entry and its picture as a single
 * undoable step, while a failed one must leave the document as it was and explain itself through
 * the message sink.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/BitmapFile.h"
#include "document/DocumentSupport.h"
#include "document/PictureImport.h"
#include "model/Reporting.h"
#include "scenario/BitmapImport.h"
#include "scenario/Scenario.h"

namespace vask::test {
namespace {

struct Messages : MessageSink {
    std::vector<std::string> texts;
    void Message(const std::string& text) override { texts.push_back(text); }
};

struct ImportFixture : ::testing::Test {
    // The test's name is part of the folder name, so tests of this fixture do not share files.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("vask-import-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Document document;
    Messages messages;

    ImportFixture() {
        std::filesystem::create_directories(dir);
        // Gives the document its first level, so an import lands at index 1 and undoing it returns
        // to index 0.
        document.AddNewLevel();
    }
    ~ImportFixture() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const auto path = dir / name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }
};

TEST_F(ImportFixture, ABitmapBecomesTheCurrentPictureEntryInOneStep) {
    const std::string path = Write("sunset.bmp", MakeBitmap({.width = 3, .height = 2}));
    RecordingObserver observer(document);
    const size_t steps = document.GetHistory().StepNames().size();
    ASSERT_TRUE(ImportBitmap(document, path, &messages));

    EXPECT_EQ(document.LevelCount(), 2);
    EXPECT_EQ(document.CurrentLevelIndex(), 1);
    const DirectoryEntry* entry = document.CurrentEntry();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->nameExtension, DirectoryEntry::kImageMarker);
    EXPECT_EQ(entry->LevelName(), "sunset.bmp");
    EXPECT_EQ(entry->index, document.GetScenario().entries[0].index + 1);
    const Level* level = document.CurrentLevel();
    EXPECT_EQ(level->missionInfo.LevelName(), "sunset.bmp");
    ASSERT_TRUE(level->picture && level->pictureColours);
    // Two rows of three pixels. A BMP file pads each row to four bytes; the picture holds the six
    // pixels without that padding.
    EXPECT_EQ(level->picture->pixels, (std::vector<uint8_t>{0, 1, 2, 10, 11, 12}));
    EXPECT_EQ(level->pictureColours->colours.size(), 256u);
    // Level, entry and picture arrive together, with one notice and one history step.
    EXPECT_EQ(observer.notices.size(), 1u);
    EXPECT_EQ(document.GetHistory().StepNames().size(), steps + 1);
    EXPECT_EQ(document.GetHistory().UndoName(), "Import Bitmap");
    // The new entry has entry points, so the game would try to play it.
    EXPECT_EQ(messages.texts, std::vector<std::string>{bitmap::kPlayableWarning});

    document.GetHistory().Undo();
    EXPECT_EQ(document.LevelCount(), 1);
    EXPECT_EQ(document.CurrentLevelIndex(), 0);
}

TEST_F(ImportFixture, LongFileNamesAreCutTo63Characters) {
    // 70 letters and the extension make 74 characters. Cutting at 63 leaves letters alone, so the
    // extension is lost too.
    const std::string name = std::string(70, 'p') + ".bmp";
    // The sink may be null; the import then succeeds without reporting.
    ASSERT_TRUE(ImportBitmap(document, Write(name, MakeBitmap({})), nullptr));
    EXPECT_EQ(document.CurrentEntry()->LevelName(), name.substr(0, 63));
    EXPECT_EQ(document.CurrentLevel()->missionInfo.LevelName(), name.substr(0, 63));
}

TEST_F(ImportFixture, AFailedImportSaysWhyAndChangesNothing) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"24 bits", MakeBitmap({.bits = 24, .colours = 0}), {bitmap::kNotEightBit, bitmap::kPictureFailed}},
        {"run-length coded", MakeBitmap({.compression = 1}), {bitmap::kNotEightBit, bitmap::kPictureFailed}},
        {"truncated", MakeBitmap({.fileSizeDelta = 100}), {bitmap::kNotEightBit, bitmap::kPictureFailed}},
    };
    // Taken before the failing imports, to show afterwards that neither the level nor the history
    // changed.
    const auto before = EncodedBytes(*document.CurrentLevel());
    const size_t steps = document.GetHistory().StepNames().size();
    for (const Case& c : cases) {
        // The sink appends, so messages of the previous case have to go first.
        messages.texts.clear();
        EXPECT_FALSE(ImportBitmap(document, Write("bad.bmp", c.bytes), &messages)) << c.what;
        // Each failure gives two messages in order: the cause, then the general one that the
        // picture failed.
        EXPECT_EQ(messages.texts, c.texts) << c.what;
    }
    messages.texts.clear();
    EXPECT_FALSE(ImportBitmap(document, (dir / "absent.bmp").string(), &messages));
    EXPECT_EQ(messages.texts, (std::vector<std::string>{bitmap::kCannotOpen, bitmap::kPictureFailed}));

    EXPECT_EQ(document.LevelCount(), 1);
    EXPECT_EQ(document.GetHistory().StepNames().size(), steps);
    EXPECT_EQ(EncodedBytes(*document.CurrentLevel()), before);
}

}  // namespace
}  // namespace vask::test

/*
 * Saves small scenarios through SaveScenario into temporary folders and compares the files left
 * behind byte by byte. A successful save moves the replaced file into a numbered backup, and a
 * refused one must leave the file, its backups and the folder as they were. The format limits are
 * checked from three sides: the direct search for breaches, the level check's report and the save
 * itself must give the same text. Room and Save build the input and run the save for the tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "checker/LevelChecker.h"
#include "checker/ReportTarget.h"
#include "document/Backups.h"
#include "document/ScenarioFiles.h"
#include "editing/Editing.h"
#include "model/DefaultRecords.h"
#include "model/FormatLimits.h"
#include "scenario/Scenario.h"
#include "scenario/TempDir.h"

namespace vask::test {
namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a missing file shows up as a mismatch with saved contents.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A scenario of one room whose level name tells the saves apart.
std::unique_ptr<Scenario> Room(const std::string& name) {
    auto s = std::make_unique<Scenario>(false);
    Level& level = s->AddLevel();
    s->entries[0].SetLevelName(name);
    Edit edit(level);
    LevelBuilder(edit).Room(0, 0, 1024, 1024);
    return s;
}

// One object serves as both sinks, so a single instance can be handed to the save and to the level
// check.
struct Sink : ReportSink, MessageSink {
    void ReportLine(const std::string& line, bool) override { lines.push_back(line); }
    void Message(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> lines, messages;
};

// What the sinks collect is dropped on return; the callers judge a save by its result, its error
// text and the files.
bool Save(Scenario& s, const std::string& path, int backups, std::string& error) {
    Sink sink;
    ScenarioSinks sinks;
    sinks.report = &sink;
    sinks.messages = &sink;
    return SaveScenario(s, path, EditorSettings::Defaults(), sinks, error, SaveOptions{backups});
}

// With keep 3 and five saves, the file holds save 5 and the backups 1 to 3 hold saves 4, 3 and 2.
// The closing 0 checks that no fourth backup exists, and save 1 is gone.
struct RotationCase {
    int keep;
    int saves;
    // What NAME.1, NAME.2, ... hold afterwards: the save number whose file
    // it is, 0 for none.
    std::vector<int> expected;
};

class BackupRotationTest : public ::testing::TestWithParam<RotationCase> {};

TEST_P(BackupRotationTest, KeepsTheNewestReplacedFilesInOrder) {
    const RotationCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("map.sce2");
    // Starts with an empty entry, so that saved[k] is the file of save k. For k = 1 the comparison
    // below then checks that the first file is not empty.
    std::vector<std::string> saved(1);  // the file of save k, 1-based
    for (int k = 1; k <= c.saves; ++k) {
        std::string error;
        ASSERT_TRUE(Save(*Room("save " + std::to_string(k)), path, c.keep, error)) << error;
        saved.push_back(ReadFile(path));
        // Two saves with equal bytes would make a wrong rotation look right.
        ASSERT_NE(saved[k], saved[k - 1]);
    }
    EXPECT_EQ(ReadFile(path), saved[c.saves]);
    for (size_t i = 0; i < c.expected.size(); ++i) {
        // Backup numbers start at 1, while the expected list is indexed from 0.
        const std::string backup = BackupPath(path, int(i) + 1);
        if (c.expected[i] == 0)
            EXPECT_FALSE(std::filesystem::exists(backup)) << backup;
        else
            EXPECT_EQ(ReadFile(backup), saved[c.expected[i]]) << backup;
    }
    // Nothing else is left beside the file but its side file.
    for (const std::string& name : dir.Listing())
        EXPECT_TRUE(name.rfind("map.sce2", 0) == 0 || name == "map.m2i") << name;
}

INSTANTIATE_TEST_SUITE_P(Counts, BackupRotationTest,
                         ::testing::Values(RotationCase{0, 3, {0}},           // off
                                           RotationCase{3, 1, {0}},           // a new file has no past
                                           RotationCase{3, 2, {1, 0}},        //
                                           RotationCase{3, 5, {4, 3, 2, 0}},  // the oldest go
                                           RotationCase{1, 4, {3, 0}}));      //

TEST(BackupRotation, AFailedSaveLeavesTheFileAndItsBackupsAsTheyWere) {
    TempDir dir;
    const std::string path = dir.File("map.sce2");
    std::string error;
    ASSERT_TRUE(Save(*Room("one"), path, 3, error)) << error;
    ASSERT_TRUE(Save(*Room("two"), path, 3, error)) << error;
    const std::string file = ReadFile(path), backup = ReadFile(BackupPath(path, 1));
    // The listing is compared at the end as well, which would reveal a stray temporary file or a
    // shifted backup that the contents alone do not show.
    const auto listing = dir.Listing();

    auto broken = Room("three");
    // The level in memory can hold 40000, but the file stops at 32767, so the save has to refuse.
    broken->levels[0]->points[0]->x = 40000;
    EXPECT_FALSE(Save(*broken, path, 3, error));
    EXPECT_NE(error.find("Point 0"), std::string::npos) << error;

    EXPECT_EQ(ReadFile(path), file);
    EXPECT_EQ(ReadFile(BackupPath(path, 1)), backup);
    EXPECT_EQ(dir.Listing(), listing);
}

TEST(BackupRotation, ALinkKeepsPointingAtTheSavedFileAndBackupsSitBesideTheLink) {
    TempDir dir;
    const std::string real = dir.File("real.sce2"), link = dir.File("link.sce2");
    std::string error;
    ASSERT_TRUE(Save(*Room("one"), real, 0, error)) << error;
    const std::string first = ReadFile(real);
    // The link is made after the first save. The second save goes through it and must replace the
    // target's contents, not the link itself.
    std::filesystem::create_symlink(real, link);
    ASSERT_TRUE(Save(*Room("two"), link, 2, error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_NE(ReadFile(real), first);
    // The backup is named after the path given to the save, so it is looked for under the link's
    // name although its bytes come from the real file.
    EXPECT_EQ(ReadFile(BackupPath(link, 1)), first);
}

// What a level holds that the file cannot, and the report line naming it.
struct LimitCase {
    // The name becomes part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // A plain function pointer: the lambdas in the table convert to it because they capture
    // nothing.
    void (*breakIt)(Level&);
    const char* line;
};

class FormatLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FormatLimitTest, IsNamedByTheCheckAndRefusedBeforeAnythingIsWritten) {
    const LimitCase& c = GetParam();
    auto s = Room("limits");
    Level& level = *s->levels[0];
    c.breakIt(level);

    const std::vector<LimitBreach> breaches = FindLimitBreaches(level);
    // Each case must break exactly one limit, or the text compared next could belong to another
    // breach.
    ASSERT_EQ(breaches.size(), 1u);
    EXPECT_EQ(breaches[0].text, c.line);

    // The level check reports it as an error that leads to the element.
    Sink report;
    const CheckCounts counts = CheckLevelCounts(level, EditorSettings::Defaults(), report, false, false);
    EXPECT_GE(counts.found, 1);
    bool named = false;
    // The line must match in full and also be one that FindReportTarget can resolve, so that the
    // report can lead to the element.
    for (const std::string& line : report.lines)
        if (line == c.line) named = FindReportTarget(line).has_value();
    EXPECT_TRUE(named);

    // The save refuses and the old file stays.
    TempDir dir;
    const std::string path = dir.File("map.sce2");
    WriteFile(path, "the old file");
    std::string error;
    EXPECT_FALSE(Save(*s, path, 3, error));
    EXPECT_NE(error.find(c.line), std::string::npos) << error;
    EXPECT_EQ(ReadFile(path), "the old file");
    // A refused save must not have started the rotation either.
    EXPECT_FALSE(std::filesystem::exists(BackupPath(path, 1)));
}

// Each case goes just or well past a limit. Point 2 is the room's corner at (1024, 1024), so
// moving x to 32768 gives the coordinates in the message, one past the largest value. The polygon
// case repeats the last of its four corners until there are nine.
INSTANTIATE_TEST_SUITE_P(
    Limits, FormatLimitTest,
    ::testing::Values(LimitCase{"PointOutside", [](Level& l) { l.points[2]->x = 32768; },
                                "Point 2: lies at (32768, 1024), outside the map's -32768 to 32767"},
                      LimitCase{"ObjectOutside",
                                [](Level& l) {
                                    auto o = NewFromDefault<MapObject>();
                                    o->Location().x = 10;
                                    o->Location().y = -40000;
                                    l.Add(std::move(o));
                                },
                                "Object 0: lies at (10, -40000), outside the map's -32768 to 32767"},
                      LimitCase{"NineVertices",
                                [](Level& l) {
                                    MapPolygon& p = *l.polygons[0];
                                    while (p.VertexCount() < 9) p.points.push_back(p.points.back());
                                },
                                "Polygon 0: has 9 vertices; a polygon can hold at most 8"}),
    [](const ::testing::TestParamInfo<LimitCase>& p) { return std::string(p.param.name); });

// The generators themselves stop short of the limit, so the extra polygon is
// added by hand: 32,768 triangles over one room's corners.
TEST(FormatLimit, ALevelOfOneTooManyPolygonsIsRefusedAndTheFileStays) {
    auto s = Room("big");
    Level& level = *s->levels[0];
    // The reference stays valid while the list grows, because the list holds pointers and the
    // polygon itself does not move.
    const MapPolygon& room = *level.polygons[0];
    // The room is the first polygon, so the loop adds 32,767 triangles and stops at 32,768, one
    // more than a level can hold.
    while (level.polygons.size() < 32768) {
        auto p = NewFromDefault<MapPolygon>();
        p->points = {room.points[0], room.points[1], room.points[2]};
        level.Add(std::move(p));
    }

    TempDir dir;
    const std::string path = dir.File("big.sce2");
    WriteFile(path, "the old file");
    std::string error;
    EXPECT_FALSE(Save(*s, path, 3, error));
    EXPECT_NE(error.find("The level has 32768 polygons; a level can hold at most 32767"), std::string::npos)
        << error;
    EXPECT_EQ(ReadFile(path), "the old file");
}

}  // namespace
}  // namespace vask::test

// What the load and save repairs changed, as the report counts it.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Corpus.h"
#include "common/LinkedPolygon.h"
#include "document/RepairChanges.h"
#include "document/ScenarioFiles.h"
#include "model/DefaultRecords.h"
#include "scenario/Scenario.h"

using namespace vask;

namespace {

// A square room with lines and no sides, and a side that belongs to nothing.
std::unique_ptr<Level> RoomWithoutSides() {
    // The four corners are added in order round the square, so the point indexes 0 to 3 given
    // below trace its outline.
    auto level = std::make_unique<Level>();
    for (auto [x, y] : {std::pair{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}}) {
        auto p = std::make_unique<MapPoint>();
        p->x = int16_t(x);
        p->y = int16_t(y);
        level->Add(std::move(p));
    }
    test::AddLinkedPolygon(*level, {0, 1, 2, 3});
    // This is the one side the repair tests expect to be removed, while the four lines without
    // sides account for the four added.
    level->Add(NewFromDefault<MapSide>());
    return level;
}

// Gives an empty string when nothing was reported, because calling back() on an empty vector is
// undefined.
std::string LastLine(const CollectingSink& sink) {
    return sink.lines.empty() ? std::string() : sink.lines.back().text;
}

}  // namespace

TEST(RepairChanges, CountsEachKindOfChange) {
    auto level = RoomWithoutSides();
    for (int i = 0; i < 3; ++i) {
        auto side = NewFromDefault<MapSide>();
        side->line = level->lines[size_t(i)].get();
        level->Add(std::move(side));
    }
    // The snapshot must be taken before the changes. Comparing it at once shows that an untouched
    // level yields no differences.
    const RepairSnapshot before(*level);
    EXPECT_FALSE(before.Compare(*level).Any());

    level->sides.erase(level->sides.begin());              // removed
    level->Add(NewFromDefault<MapSide>());                 // added
    level->sides[0]->type = SideHigh;                      // retyped
    level->sides[1]->line = level->lines[3].get();         // a link
    level->lines[0]->flags ^= LineFlags::Solid;            // line flags
    level->lines[1]->highestAdjacentFloor = 100;           // a field
    level->polygons[0]->floorHeight = 7;                   // a field
    level->polygons[0]->lines[1] = level->lines[2].get();  // a link
    const RepairChanges c = before.Compare(*level);
    EXPECT_EQ(c.sidesRemoved, 1);
    EXPECT_EQ(c.sidesAdded, 1);
    EXPECT_EQ(c.sidesRetyped, 1);
    EXPECT_EQ(c.lineFlagsChanged, 1);
    // The four are the side's line, the line's adjacent floor, the polygon's floor height and the
    // polygon's line link. The new side type and the line flags have counters of their own and are
    // not counted again.
    EXPECT_EQ(c.otherFields, 4);
    EXPECT_EQ(c.Describe(), "1 sides removed, 1 added, 1 retyped; flags of 1 lines; 4 other fields changed");
}

TEST(RepairChanges, TheLoadAndSaveRepairsReportWhatTheyChanged) {
    struct Case {
        const char* name;
        bool load;
        int fixload, fixsave;
        const char* line;  // the report's last line; empty for none of ours
    };
    const Case cases[] = {
        {"load", true, 1, 1, "*** Repairs upon loading: 1 sides removed, 4 added,"},
        {"save", false, 1, 1, "*** Repairs upon saving: 1 sides removed, 4 added,"},
        {"load without fixload", true, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorSettings settings = EditorSettings::Defaults();
        settings.fixload = c.fixload;
        settings.fixsave = c.fixsave;
        auto level = RoomWithoutSides();
        CollectingSink sink;
        // Built after the two switches are set, since the policy takes its settings here.
        RepairPolicy policy(settings);
        if (c.load)
            policy.AfterDecode(*level, sink);
        else
            policy.BeforeEncode(*level, sink);
        if (*c.line) {
            // Only the start of the line is compared, which leaves the counts after the added
            // sides open.
            EXPECT_EQ(LastLine(sink).rfind(c.line, 0), 0u) << LastLine(sink);
            // The check's own tally counts faults, not these changes.
            bool tally = false;
            for (const auto& l : sink.lines) tally = tally || l.text == "*** 1 errors fixed";
            EXPECT_TRUE(tally);
        } else {
            // With the load repair off, AfterDecode must be silent, not merely report that nothing
            // changed.
            EXPECT_TRUE(sink.lines.empty());
        }
    }
}

TEST(RepairChanges, ARealLevelLoadedTwiceChangesNothingTheSecondTime) {
    const std::string dir = test::CorpusDir();
    if (dir.empty()) GTEST_SKIP() << "corpus not found (set VASK_CORPUS_DIR to ../shared/corpus)";
    const std::string path = (std::filesystem::path(dir) / "c13.sceA").string();
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "corpus file c13.sceA is missing";
    CollectingSink sink;
    ScenarioSinks sinks;
    sinks.report = &sink;
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(OpenScenario(scenario, path, EditorSettings::Defaults(), sinks, error)) << error;
    // The first load must have run the repair and reported it, or the silence of a second run
    // would say nothing.
    ASSERT_EQ(LastLine(sink).rfind("*** Repairs upon loading: ", 0), 0u) << LastLine(sink);
    // What the repair leaves needs no repair: a second run changes nothing.
    sink.lines.clear();
    // The second run works on the level already in memory; the file is not read again.
    RepairPolicy(EditorSettings::Defaults()).AfterDecode(*scenario.levels[0], sink);
    EXPECT_EQ(LastLine(sink), "*** Repairs upon loading: nothing changed");
}

// The level check on the real levels of the corpus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "checker/LevelChecker.h"
#include "common/Corpus.h"
#include "common/Settings.h"
#include "model/LineSides.h"
#include "scenario/LevelCodec.h"
#include "scenario/Scenario.h"

namespace vask {
namespace {

// Repairs are off, so the bytes show the level as it stands and no save-time fix hides or adds a
// change. The function returns a value, which rules out ASSERT_TRUE, so a failed encode is only
// recorded.
std::vector<uint8_t> Encoded(Level& level, const DirectoryEntry& entry) {
    NullSink quiet;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodeLevel(level, entry, test::RepairsOff(), quiet, bytes, error)) << error;
    return bytes;
}

class CheckLevelCorpus : public ::testing::Test {
protected:
    void SetUp() override {
        files_ = test::CorpusFiles();
        if (files_.empty()) {
            // Skipping, not failing, lets the suite run on a machine without the corpus.
            const char* dir = std::getenv("VASK_CORPUS_DIR");
            GTEST_SKIP() << "corpus not found (VASK_CORPUS_DIR=" << (dir ? dir : "unset") << ")";
        }
    }

    // Calls `each` for every level of every file that loads.
    template <class F>
    int ForEachLevel(F each) {
        // The count is returned so that a test can demand more than zero; otherwise a corpus with
        // no loaded level would pass without a check.
        int loaded = 0;
        for (const auto& path : files_) {
            Scenario scenario;
            NullSink quiet;
            ScenarioSinks sinks{nullptr, &quiet, &quiet, nullptr};
            std::string error;
            EXPECT_TRUE(scenario.Load(path, test::RepairsOff(), sinks, error)) << error;
            for (size_t i = 0; i < scenario.levels.size(); ++i) {
                SCOPED_TRACE(test::FileName(path) + " level " + std::to_string(i));
                each(*scenario.levels[i], scenario.entries[i]);
                ++loaded;
            }
        }
        return loaded;
    }

    std::vector<std::string> files_;
};

TEST_F(CheckLevelCorpus, DetectChangesNothingAndRepeatsItself) {
    const int levels = ForEachLevel([](Level& level, const DirectoryEntry& entry) {
        const std::vector<uint8_t> before = Encoded(level, entry);
        CollectingSink first, second;
        CheckLevel(level, test::RepairsOff(), first, false, true);
        CheckLevel(level, test::RepairsOff(), second, false, true);
        EXPECT_EQ(Encoded(level, entry), before);
        // The loop indexes both lists, so equal length is a must. A failure here leaves the lambda
        // only, and the next level is still checked.
        ASSERT_EQ(first.lines.size(), second.lines.size());
        for (size_t i = 0; i < first.lines.size(); ++i) EXPECT_EQ(first.lines[i].text, second.lines[i].text);
    });
    EXPECT_GT(levels, 0);
}

// Grates, windows and switches survive the repair, and what was impassable
// stays impassable.
TEST_F(CheckLevelCorpus, RepairKeepsContentSidesAndSolidLines) {
    const int levels = ForEachLevel([](Level& level, const DirectoryEntry&) {
        std::vector<const MapSide*> content;
        for (const auto& s : level.sides)
            if (s->HasTransparentTexture() || s->IsControlPanel()) content.push_back(s.get());
        // Solid lines with a polygon on neither side are left out.
        std::vector<const MapLine*> solid;
        for (const auto& l : level.lines)
            if ((l->flags & LineFlags::Solid) && (l->cwPolygon || l->ccwPolygon)) solid.push_back(l.get());

        NullSink quiet;
        CheckLevel(level, test::RepairsOff(), quiet, true, false);

        int lostSides = 0, openedLines = 0;
        // IndexOf gives a negative number for a side that has left the level.
        for (const MapSide* s : content) lostSides += level.IndexOf(s) < 0;
        for (const MapLine* l : solid) {
            // Solidity is worked out anew from the line plus forceSolid, not read from the old
            // flag. The line pointers are followed after the repair, so this needs every line to
            // survive it.
            const uint16_t stored = ComputeLineFlags(*l) | (l->forceSolid ? LineFlags::Solid : 0);
            openedLines += (stored & LineFlags::Solid) == 0;
        }
        EXPECT_EQ(lostSides, 0) << "of " << content.size();
        EXPECT_EQ(openedLines, 0) << "of " << solid.size();
    });
    EXPECT_GT(levels, 0);
}

}  // namespace
}  // namespace vask

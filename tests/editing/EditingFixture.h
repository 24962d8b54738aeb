// Shared helpers of the editing tests: levels built through LevelBuilder and
// a check of every link in a level.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/LevelBuilder.h"
#include "model/DefaultRecords.h"
#include "model/Level.h"

namespace vask::testing {

// Every broken link or slot of the level, one line each; empty when the
// links are consistent: every link points into the level's lists, a polygon
// has 3 to 8 distinct vertices whose line k joins point k and k + 1 and is
// owned by the polygon on the face of that direction, and lines, sides and
// polygon slots agree about sides.
std::vector<std::string> LinkProblems(const Level& level);

// Fails the current test with the problems listed.
#define EXPECT_LINKS_CONSISTENT(level)                                         \
    do {                                                                       \
        auto problems_ = ::vask::testing::LinkProblems(level);                 \
        EXPECT_TRUE(problems_.empty()) << ::testing::PrintToString(problems_); \
    } while (0)

// Resets the process-wide defaults and the current layer for each test.
class EditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDefaults();
        SetCurrentLayer(1);
    }
    void TearDown() override { ResetDefaults(); }

    Level level;
    Edit edit{level};
    LevelBuilder build{edit};

    MapPoint* PointNear(int32_t x, int32_t y) const;
    // The line joining the points at two positions, or nullptr.
    MapLine* LineBetween(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
};

}  // namespace vask::testing

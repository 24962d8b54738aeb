/*
 * Checks how merging the selected points reshapes a level: where the merged point lands, which
 * polygons, lines and sides survive, and when a merge is refused. A test builds geometry, selects
 * points, calls MergeSelectedPoints and then compares list sizes and links. The points to merge
 * are passed as the current selection, so anything left selected by building has to be cleared
 * first. Refusals arrive as messages in a CollectingSink, and an empty sink stands for a merge
 * that was not refused.
 */
#include "EditingFixture.h"
#include "editing/PointMerging.h"
#include "editing/PolygonConstruction.h"
#include "editing/Selection.h"

namespace vask::testing {
namespace {

class PointMergingTest : public EditingTest {
protected:
    // Finds each point by position, then merges the whole selection in one call. A failed ASSERT
    // returns from this helper alone: the merge is skipped and the calling test runs on to its own
    // checks.
    void Merge(std::initializer_list<std::pair<int32_t, int32_t>> at) {
        DeselectAll(edit);
        for (auto [x, y] : at) {
            MapPoint* p = PointNear(x, y);
            ASSERT_NE(p, nullptr) << x << "," << y;
            p->Select();
        }
        MergeSelectedPoints(edit, sink);
    }
    // A polygon on points of its own, even where other points lie already.
    MapPolygon* LoosePolygon(std::initializer_list<std::pair<int32_t, int32_t>> corners) {
        PolygonConstruction c(edit);
        bool first = true;
        for (auto [x, y] : corners) {
            // Points go straight into the level because the builder reuses a point already at the
            // same position, and two rooms would then be joined before any merge.
            MapPoint& p = *level.Add(std::make_unique<MapPoint>(x, y));
            if (first)
                c.StartPolygon(p);
            else
                c.AddPolygonPoint(p);
            first = false;
        }
        c.FinishPolygon();
        DeselectAll(edit);
        return c.Finished();
    }
    CollectingSink sink;
};

TEST_F(PointMergingTest, MergedPointLiesAtTheTruncatedMean) {
    // Each axis is averaged, cut towards zero and held to the 16-bit range. For y in the first
    // case, -3 / 2 gives -1, where rounding down would give -2. In the third, (32767 + 40000) / 2
    // = 36383 is limited to 32767, while 5 / 2 becomes 2.
    const struct {
        int32_t x0, y0, x1, y1, x, y;
    } cases[] = {
        {0, 0, 3, -3, 1, -1},
        {-3, 0, 0, 0, -1, 0},
        {32767, 0, 40000, 5, 32767, 2},  // a point off the map pulls the mean out of range
        {-40000, -40000, -32768, -32768, -32768, -32768},
    };
    for (auto k : cases) {
        SCOPED_TRACE(::testing::Message() << k.x0 << "," << k.y0 << " + " << k.x1 << "," << k.y1);
        Level lvl;
        Edit lvlEdit(lvl);
        lvl.Add(std::make_unique<MapPoint>(k.x0, k.y0))->Select();
        lvl.Add(std::make_unique<MapPoint>(k.x1, k.y1))->Select();
        lvl.Add(std::make_unique<MapPoint>(7, 7));
        MergeSelectedPoints(lvlEdit, sink);
        ASSERT_EQ(lvl.points.size(), 2u);
        // The bystander at (7, 7) was added last but is now first: both merged points left the
        // list and their replacement was appended.
        EXPECT_EQ(lvl.points[0]->x, 7);
        EXPECT_EQ(lvl.points[1]->x, k.x);
        EXPECT_EQ(lvl.points[1]->y, k.y);
    }
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(PointMergingTest, CollapsingAWallRemovesItAndTheTriangleBeyond) {
    MapPolygon* square = build.Room(0, 0, 1024, 1024);
    build.Polygon({{1024, 0}, {2048, 512}, {1024, 1024}});
    ASSERT_EQ(level.polygons.size(), 2u);
    // Both corners move to (1024, 512). The triangle is left with two distinct corners and goes,
    // while the square lives on with three.
    Merge({{1024, 0}, {1024, 1024}});
    ASSERT_EQ(level.polygons.size(), 1u);
    EXPECT_EQ(level.polygons[0].get(), square);
    EXPECT_EQ(square->VertexCount(), 3);
    EXPECT_NE(PointNear(1024, 512), nullptr);
    EXPECT_EQ(PointNear(2048, 512), nullptr);
    // Of five points, two become one and the triangle's far point, now unused, is removed: 5 - 2 +
    // 1 - 1 = 3.
    EXPECT_EQ(level.points.size(), 3u);
    EXPECT_EQ(level.lines.size(), 3u);
    EXPECT_EQ(level.sides.size(), 3u);
    for (auto& side : level.sides) EXPECT_EQ(side->polygon, square);
    EXPECT_LINKS_CONSISTENT(level);
}

TEST_F(PointMergingTest, DiagonalOfASquareIsRefusedButATriangleMerges) {
    build.Room(0, 0, 1024, 1024);
    const size_t points = level.points.size(), lines = level.lines.size();
    // No line joins opposite corners of a square, so one shared point would pinch the room. The
    // refusal must leave the level as it was, which the saved counts verify.
    Merge({{0, 0}, {1024, 1024}});
    EXPECT_EQ(sink.messages,
              std::vector<std::string>{"Non-adjacent points within a polygon cannot be merged"});
    EXPECT_EQ(level.points.size(), points);
    EXPECT_EQ(level.lines.size(), lines);
    EXPECT_EQ(level.polygons[0]->VertexCount(), 4);
    EXPECT_NE(PointNear(0, 0), nullptr);

    Level lvl;
    Edit lvlEdit(lvl);
    LevelBuilder b(lvlEdit);
    b.Polygon({{0, 0}, {1024, 0}, {1024, 1024}});
    // In a triangle every pair of corners is adjacent, so it does not matter which two are picked.
    // Two distinct corners are too few for a polygon, and its lines go with it.
    lvl.points[0]->Select();
    lvl.points[2]->Select();
    CollectingSink quiet;
    MergeSelectedPoints(lvlEdit, quiet);
    EXPECT_TRUE(quiet.messages.empty());
    EXPECT_TRUE(lvl.polygons.empty());
    EXPECT_TRUE(lvl.lines.empty());
}

TEST_F(PointMergingTest, SquaresMergedAcrossAGapShareOneLine) {
    MapPolygon* a = build.Room(0, 0, 1000, 1000);
    MapPolygon* b = build.Room(1010, 0, 2010, 1000);
    MapLine* oldA = LineBetween(1000, 0, 1000, 1000);
    MapLine* oldB = LineBetween(1010, 0, 1010, 1000);
    // This moves one end of each wall to (1005, 0). Their other ends still differ, so all 8 lines
    // stay.
    Merge({{1000, 0}, {1010, 0}});
    EXPECT_EQ(level.lines.size(), 8u);
    // Now both walls have the same two ends. One new line replaces them, 8 - 2 + 1 = 7, and
    // neither old line is kept.
    Merge({{1000, 1000}, {1010, 1000}});
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(level.points.size(), 6u);
    ASSERT_EQ(level.lines.size(), 7u);
    EXPECT_EQ(level.IndexOf(oldA), -1);
    EXPECT_EQ(level.IndexOf(oldB), -1);
    MapLine* wall = LineBetween(1005, 0, 1005, 1000);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->cwPolygon, a);
    EXPECT_EQ(wall->ccwPolygon, b);
    EXPECT_EQ(wall->cwSide, nullptr);  // equal heights: an open passage
    EXPECT_EQ(wall->ccwSide, nullptr);
    EXPECT_EQ(level.sides.size(), 6u);
    EXPECT_LINKS_CONSISTENT(level);
}

TEST_F(PointMergingTest, OverlappingCornersMergedPairwiseJoinTwoRooms) {
    MapPolygon* a = LoosePolygon({{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}});
    MapPolygon* b = LoosePolygon({{1024, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}});
    SelectOverlappingPoints(edit);
    int selected = 0;
    for (auto& p : level.points) selected += p->IsSelected();
    EXPECT_EQ(selected, 4);
    // Merging takes the whole selection, so each stack is selected and merged by itself. Merge()
    // would not do here, since a lookup by position yields one point of a stack and not both.
    for (auto pair : {std::pair{0, 1}, std::pair{2, 3}}) {
        DeselectAll(edit);
        const int32_t y = pair.first == 0 ? 0 : 1024;
        for (auto& p : level.points)
            if (p->x == 1024 && p->y == y) p->Select();
        MergeSelectedPoints(edit, sink);
    }
    EXPECT_TRUE(sink.messages.empty());
    MapLine* wall = LineBetween(1024, 0, 1024, 1024);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->cwPolygon, a);
    EXPECT_EQ(wall->ccwPolygon, b);
    EXPECT_EQ(level.points.size(), 6u);
    EXPECT_EQ(level.lines.size(), 7u);
    EXPECT_LINKS_CONSISTENT(level);
}

TEST_F(PointMergingTest, SelectOverlappingPointsFindsEveryPointOfAStack) {
    for (int i = 0; i < 3; ++i) level.Add(std::make_unique<MapPoint>(50, 60));
    // One unit of difference in y is enough: only equal positions count as overlapping.
    level.Add(std::make_unique<MapPoint>(50, 61));
    level.Add(std::make_unique<MapPoint>(-5, -5));
    level.Add(std::make_unique<MapPoint>(-5, -5));
    level.Add(std::make_unique<MapPoint>(0, 0));
    SelectOverlappingPoints(edit);
    std::vector<bool> selected;
    for (auto& p : level.points) selected.push_back(p->IsSelected());
    EXPECT_EQ(selected, (std::vector<bool>{true, true, true, false, true, true, false}));
}

TEST_F(PointMergingTest, OneSelectedPointStaysWhereItIs) {
    build.Room(0, 0, 1024, 1024);
    MapPoint* p = PointNear(0, 0);
    // A single point leaves nothing to merge, so the same object must remain, and this is not
    // reported as an error.
    Merge({{0, 0}});
    EXPECT_EQ(PointNear(0, 0), p);
    EXPECT_EQ(level.points.size(), 4u);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(PointMergingTest, MergingAnUnusedPointIntoACornerKeepsTheRoom) {
    MapPolygon* room = build.Room(0, 0, 1024, 1024);
    level.Add(std::make_unique<MapPoint>(10, 10));
    Merge({{0, 0}, {10, 10}});
    ASSERT_EQ(level.polygons.size(), 1u);
    EXPECT_EQ(room->VertexCount(), 4);
    // The mean of (0, 0) and (10, 10) takes over slot 0 of the room's corners.
    EXPECT_EQ(room->points[0]->x, 5);
    EXPECT_EQ(room->points[0]->y, 5);
    EXPECT_EQ(level.points.size(), 4u);
    EXPECT_LINKS_CONSISTENT(level);
}

}  // namespace
}  // namespace vask::testing

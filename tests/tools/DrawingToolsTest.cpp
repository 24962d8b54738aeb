// The polygon, point and object tools on small levels.
#include "ToolFixture.h"
#include "editing/PolygonConstruction.h"
#include "editing/Selection.h"
#include "tools/PointTool.h"
#include "tools/PolygonTool.h"

namespace vask::testing {
namespace {

// Drives a PolygonTool through whole clicks and reads the outcome from the host: its level, the
// names of the finished undo steps and the count of edits still open.
class PolygonToolTest : public ToolTest {
protected:
    PolygonTool tool{host};
    void Clicks(std::initializer_list<std::pair<int32_t, int32_t>> at) {
        for (auto [x, y] : at) Click(tool, x, y);
    }
};

TEST_F(PolygonToolTest, ClickingTheFirstVertexAgainCompletesThePolygon) {
    const auto before = host.Bytes();
    // The second and third clicks are off the grid on purpose; 1000 goes to 1024, which is why the
    // next click at (1024, 0) meets an existing vertex.
    Clicks({{0, 0}, {1000, 30}, {1030, 1000}});
    Click(tool, 1024, 0);  // on the second vertex: nothing more
    EXPECT_EQ(tool.VertexCount(), 3);
    EXPECT_TRUE(level().polygons.empty()) << "not in the level while drawn";
    // Closing needs a click near the first vertex, not exactly on it: (20, -20) is enough.
    Click(tool, 20, -20);
    ASSERT_EQ(level().polygons.size(), 1u);
    const MapPolygon& p = *level().polygons[0];
    EXPECT_EQ(p.VertexCount(), 3);
    EXPECT_EQ(p.points[1]->x, 1024) << "a new vertex goes to the grid";
    EXPECT_EQ(level().lines.size(), 3u);
    EXPECT_TRUE(p.IsSelected());
    EXPECT_EQ(tool.busy, 0);
    EXPECT_EQ(host.steps, std::vector<std::string>{"Polygon"});
    EXPECT_TRUE(StructuralFindings().empty());
    ASSERT_TRUE(host.document.GetHistory().Undo());
    // The bytes were taken before the first click, so one undo has to remove the points and lines
    // made along the way as well as the polygon.
    EXPECT_EQ(host.Bytes(), before) << "undo gives back the level byte for byte";
}

TEST_F(PolygonToolTest, TheEighthVertexCompletesAtOnce) {
    Clicks({{0, 0}, {1024, 0}, {2048, 1024}, {2048, 2048}, {1024, 3072}, {0, 3072}, {-1024, 2048}});
    EXPECT_TRUE(level().polygons.empty());
    // This click is on a new place, not on the first vertex, so it is the count of eight that
    // closes the polygon.
    Click(tool, -1024, 1024);
    ASSERT_EQ(level().polygons.size(), 1u);
    EXPECT_EQ(level().polygons[0]->VertexCount(), 8);
    EXPECT_EQ(host.steps.size(), 1u);
}

TEST_F(PolygonToolTest, TwoRoomsDrawnSideBySideShareTheirWall) {
    Clicks({{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}, {0, 0}});
    // Both rooms are drawn in the same direction, so they run along the common wall in opposite
    // directions and end up on its two sides. The second room adds just two points and three
    // lines, giving 6 and 7 instead of 8 and 8.
    Clicks({{1024, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}, {1024, 0}});
    ASSERT_EQ(level().polygons.size(), 2u);
    EXPECT_EQ(level().points.size(), 6u);
    EXPECT_EQ(level().lines.size(), 7u) << "the wall between is one line";
    MapLine* wall = FindLine(level(), PointAt(1024, 0), PointAt(1024, 1024));
    ASSERT_TRUE(wall);
    EXPECT_TRUE(wall->cwPolygon && wall->ccwPolygon);
    EXPECT_EQ(host.steps.size(), 2u);
    EXPECT_TRUE(StructuralFindings().empty());
}

TEST_F(PolygonToolTest, CancelLeavesNothingButThePointsThatWereThere) {
    level().Add(std::make_unique<MapPoint>(0, 0));
    const auto before = host.Bytes();
    Clicks({{0, 0}, {1024, 0}});
    // The first click reuses the point already at (0, 0) and the second makes one. Cancel may take
    // away only the one the tool made.
    EXPECT_EQ(level().points.size(), 2u);
    tool.Cancel();
    EXPECT_EQ(level().points.size(), 1u);
    EXPECT_TRUE(PointAt(0, 0));
    EXPECT_EQ(host.Bytes(), before);
    EXPECT_TRUE(host.steps.empty());
    EXPECT_EQ(host.open, 0);
    EXPECT_TRUE(tool.GetOverlay().Empty());
}

TEST_F(PolygonToolTest, FinishCompletesFromThreeVerticesAndDiscardsBelow) {
    struct Case {
        int clicks;
        size_t polygons;
    };
    // Five clicks never return to the first vertex, so Finish itself must close the polygon. With
    // two or one there is no polygon to close, and the points made so far have to go too.
    for (Case c : {Case{5, 1}, Case{2, 0}, Case{1, 0}}) {
        SCOPED_TRACE(c.clicks);
        // Each case gets its own host and tool, as the counts below are totals for the level; the
        // view is copied so that the clicks are read at the same scale.
        TestHost h;
        h.view = host.view;
        PolygonTool t(h);
        const std::pair<int32_t, int32_t> at[] = {{0, 0}, {1024, 0}, {2048, 1024}, {1024, 2048}, {0, 1024}};
        for (int i = 0; i < c.clicks; ++i) {
            ToolInput in;
            in.view = h.view;
            in.x = at[i].first;
            in.y = at[i].second;
            t.LButtonDown(in);
            t.LButtonUp(in);
        }
        t.Finish();
        EXPECT_EQ(h.level().polygons.size(), c.polygons);
        EXPECT_EQ(h.level().points.size(), c.polygons ? size_t(c.clicks) : 0u);
        EXPECT_EQ(h.steps.size(), c.polygons);
        EXPECT_EQ(t.busy, 0);
    }
}

TEST_F(PolygonToolTest, APlatformPolygonBringsItsPlatformAndTakesItAway) {
    Defaults().polygon.type = PolygonPlatform;
    Clicks({{0, 0}, {1024, 0}});
    EXPECT_EQ(level().platforms.size(), 1u) << "made at the first click";
    tool.Cancel();
    EXPECT_TRUE(level().platforms.empty());
    Clicks({{0, 0}, {1024, 0}, {1024, 1024}});
    // The third click leaves the polygon open; the right button then closes it without another
    // click on the first vertex.
    tool.RButtonDown(At(0, 0, KeyFlags::Right));
    tool.RButtonUp(At(0, 0));
    ASSERT_EQ(level().polygons.size(), 1u) << "the right button completes";
    ASSERT_EQ(level().platforms.size(), 1u);
    // The platform was made before the polygon was in the level, so its link must lead to the
    // polygon that was finally added.
    EXPECT_EQ(level().platforms[0]->polygon, level().polygons[0].get());
}

TEST_F(PolygonToolTest, ANearbyPointIsUsedWhereverTheGridIs) {
    MapPoint* off = level().Add(std::make_unique<MapPoint>(300, 310));
    // The grid would take (350, 350) to (0, 0), but the point at (300, 310) is only 50 and 40
    // units away and wins over the grid.
    Clicks({{350, 350}, {1024, 0}, {1024, 1024}, {350, 350}});
    ASSERT_EQ(level().polygons.size(), 1u);
    EXPECT_EQ(level().polygons[0]->points[0], off);
}

TEST_F(PolygonToolTest, GridPointsBeyondTheMapAreTakenToItsEdge) {
    // The nearest grid line to 32700 is 32 x 1024 = 32768, one more than a signed 16-bit
    // coordinate can hold. The last click still closes the polygon, being 67 units from the
    // clamped vertex.
    Clicks({{32700, 0}, {32700, 1024}, {31744, 1024}, {32700, 0}});
    ASSERT_EQ(level().polygons.size(), 1u);
    EXPECT_EQ(level().polygons[0]->points[0]->x, 32767) << "32768 would not fit";
}

// Each test starts with one square room of 2048 units, four points and nothing selected, so later
// counts and Selected() show what the tool did.
class PointToolTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        room = LevelBuilder(setup()).Room(0, 0, 2048, 2048);
        DeselectAll(setup());
    }
    PointTool tool{host};
    MapPolygon* room = nullptr;
};

TEST_F(PointToolTest, AClickNearALinesMiddleSplitsIt) {
    // The top line's middle is (1024, 0). The click is 24 and 40 units off, a squared distance of
    // 2176 against a limit of about 461,000.
    Click(tool, 1000, 40);
    EXPECT_EQ(room->VertexCount(), 5);
    EXPECT_EQ(level().points.size(), 5u);
    EXPECT_EQ(host.steps, std::vector<std::string>{"Add Point"});
    EXPECT_TRUE(StructuralFindings().empty());
}

TEST_F(PointToolTest, ClicksAwayFromAMiddleChangeNothing) {
    // 0.11 x 2048^2: a click more than 679 units from the middle misses.
    for (auto [x, y] : {std::pair{300, 0}, std::pair{5000, 5000}, std::pair{1024, 1024}}) {
        Click(tool, x, y);
        EXPECT_EQ(room->VertexCount(), 4) << x << "," << y;
    }
    EXPECT_TRUE(host.steps.empty());
}

TEST_F(PointToolTest, DraggingAPointOntoAnotherMergesThem) {
    LevelBuilder(setup()).Room(2048, 0, 4096, 2048);
    DeselectAll(setup());
    // The count is taken after the second room is built, so the check does not depend on how many
    // corners the two rooms share.
    const size_t points = level().points.size();
    tool.LButtonDown(At(2048, 2048, KeyFlags::Left));
    tool.MouseMove(At(3000, 2000, KeyFlags::Left));
    const Overlay o = tool.GetOverlay();
    // Over empty map there is no merge candidate, and the drag shows as a single shape in the
    // selected-point pen.
    ASSERT_EQ(o.shapes.size(), 1u);
    EXPECT_EQ(o.shapes[0].pen, OverlayPen::PointSel);
    tool.MouseMove(At(4090, 2040, KeyFlags::Left));
    EXPECT_EQ(Selected().size(), 2u) << "the merge candidate is shown selected";
    // The release is 6 and 8 units from the corner (4096, 2048), close enough to merge with it.
    tool.LButtonUp(At(4090, 2040));
    EXPECT_EQ(level().points.size(), points - 1);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(host.steps, std::vector<std::string>{"Merge Points"});
    EXPECT_EQ(host.open, 0);
}

TEST_F(PointToolTest, DraggingAPointOntoEmptyMapChangesNothing) {
    tool.LButtonDown(At(2048, 2048, KeyFlags::Left));
    tool.MouseMove(At(5000, 5000, KeyFlags::Left));
    // No point is near the release. The tool merges points but does not move them, so the dragged
    // one must still be at (2048, 2048).
    tool.LButtonUp(At(5000, 5000));
    EXPECT_EQ(level().points.size(), 4u);
    EXPECT_EQ(PointAt(2048, 2048) != nullptr, true);
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(host.steps.empty());
}

TEST_F(PointToolTest, HiddenPointsAreFoundToo) {
    LevelBuilder(setup()).Room(2048, 0, 4096, 2048);
    DeselectAll(setup());
    // Picking ignores the display flags at both ends of the drag. There is no MouseMove here
    // either, so the release alone has to find the merge target.
    host.view.displayFlags &= ~0x10u;
    tool.LButtonDown(At(2048, 2048, KeyFlags::Left));
    tool.LButtonUp(At(4096, 2048));
    EXPECT_EQ(host.steps, std::vector<std::string>{"Merge Points"});
}

class ObjectToolTest : public ToolTest {
protected:
    ObjectTool tool{host};
};

TEST_F(ObjectToolTest, EachKindLandsOnTheGridInItsPolygonAndIsCounted) {
    MapPolygon* room = LevelBuilder(setup()).Room(0, -2048, 2048, 2048);
    struct Case {
        int16_t type, index;
        int entry;  // placement entry recounted, -1 none
    };
    // Items are counted at their own index and monsters 64 entries further on, so monster 3 is
    // entry 67. The other kinds have no entry to check.
    const Case cases[] = {{ObjectMonster, 3, 67}, {ObjectItem, 5, 5},  {ObjectScenery, 2, -1},
                          {ObjectPlayer, 0, -1},  {ObjectGoal, 1, -1}, {ObjectSound, 4, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Defaults().object.type = c.type;
        Defaults().object.index = c.index;
        // The clicks go to the nearest grid position: 700 up to 1024 and -300 to 0. Clicking twice
        // shows that the count adds up and that a second object may stand on the first.
        for (int k = 0; k < 2; ++k) Click(tool, 700, -300);
        MapObject& o = *level().objects.back();
        EXPECT_EQ(o.type, c.type);
        EXPECT_EQ(o.Location().x, 1024);
        EXPECT_EQ(o.Location().y, 0);
        EXPECT_EQ(o.polygon, room);
        EXPECT_FALSE(o.IsSelected());
        if (c.entry >= 0) {
            EXPECT_EQ(level().itemPlacement[size_t(c.entry)].initialCount, 2);
        }
    }
    // Six kinds with two clicks each, every object being an undo step of its own.
    EXPECT_EQ(host.steps.size(), 12u);
    Click(tool, 40000 - 7000, 0);
    EXPECT_EQ(level().objects.back()->Location().x, 32767);
}

}  // namespace
}  // namespace vask::testing

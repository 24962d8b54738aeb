/*
 * Runs the ellipse and stair generators and compares the resulting points, polygons, heights and
 * links with values worked out by hand. A generator receives an edit object for the level, the
 * geometry, its settings and a sink for messages. The refusal tests expect a false result and a
 * level left as it was, so limits have to be checked before anything is added. Tables of cases use
 * a separate level for each row, which keeps list positions and counts independent of earlier
 * rows. The order of the points matters, because polygons are compared by perimeter index.
 */
#include <set>

#include "EditingFixture.h"
#include "editing/Generators.h"

namespace vask::testing {
namespace {

class GeneratorsTest : public EditingTest {
protected:
    std::vector<int> VertexCounts() const {
        std::vector<int> out;
        for (auto& q : level.polygons) out.push_back(q->VertexCount());
        return out;
    }
    // The positions of a polygon's vertices as perimeter indexes (-1 = centre).
    std::vector<int> Indexes(const MapPolygon& q, const MapPoint* centre,
                             const std::vector<MapPoint*>& perimeter) {
        std::vector<int> out;
        for (const MapPoint* p : q.points) {
            if (p == centre) {
                out.push_back(-1);
                continue;
            }
            // A point that is not on the perimeter makes find return end and so yields
            // perimeter.size(). With 8 points that is 8, an index no expected list contains, so
            // the comparison fails as it should.
            out.push_back(int(std::find(perimeter.begin(), perimeter.end(), p) - perimeter.begin()));
        }
        return out;
    }
    // The test framework creates a new fixture object for each test, so the messages start empty.
    CollectingSink sink;
};

using Generator = bool (*)(Edit&, MapRect, int32_t, MessageSink&);

TEST_F(GeneratorsTest, EllipseShapesMakeTheirPolygons) {
    struct Case {
        const char* name;
        Generator generate;
        int32_t n;
        bool centre;
        std::vector<std::vector<int>> polygons;  // perimeter indexes, -1 for the centre
    };
    // A split repeats the two ends of its cut: 14 points plus 2 make 16 corners, two polygons of
    // 8. A fan wedge of 6 edges has 7 perimeter points and the centre, again 8 corners. For 15
    // points that gives three wedges of 6, 4 and 5 edges, and for 24 points four wedges of 6. The
    // last polygon of a split or fan closes the ring by returning to point 0.
    const Case cases[] = {
        {"split 8", AddEllipseSplit, 8, false, {{0, 1, 2, 3, 4, 5, 6, 7}}},
        {"split 9", AddEllipseSplit, 9, false, {{0, 1, 2, 3, 4}, {4, 5, 6, 7, 8, 0}}},
        {"split 14", AddEllipseSplit, 14, false, {{0, 1, 2, 3, 4, 5, 6, 7}, {7, 8, 9, 10, 11, 12, 13, 0}}},
        {"fan 15",
         AddEllipseFan,
         15,
         true,
         {{0, 1, 2, 3, 4, 5, 6, -1}, {6, 7, 8, 9, 10, -1}, {10, 11, 12, 13, 14, 0, -1}}},
        {"fan 24",
         AddEllipseFan,
         24,
         true,
         {{0, 1, 2, 3, 4, 5, 6, -1},
          {6, 7, 8, 9, 10, 11, 12, -1},
          {12, 13, 14, 15, 16, 17, 18, -1},
          {18, 19, 20, 21, 22, 23, 0, -1}}},
        {"rayed 3", AddEllipseRayed, 3, true, {{0, 1, -1}, {1, 2, -1}, {2, 0, -1}}},
        {"points 5", AddEllipsePoints, 5, true, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Level lvl;
        CollectingSink quiet;
        Edit lvlEdit(lvl);
        ASSERT_TRUE(k.generate(lvlEdit, {0, 0, 2000, 1500}, k.n, quiet));
        EXPECT_TRUE(quiet.messages.empty());
        // The centre comes first when there is one, then the perimeter.
        ASSERT_EQ(lvl.points.size(), size_t(k.n) + (k.centre ? 1 : 0));
        MapPoint* centre = k.centre ? lvl.points[0].get() : nullptr;
        std::vector<MapPoint*> perimeter;
        for (size_t i = k.centre ? 1 : 0; i < lvl.points.size(); ++i)
            perimeter.push_back(lvl.points[i].get());
        ASSERT_EQ(lvl.polygons.size(), k.polygons.size());
        for (size_t i = 0; i < k.polygons.size(); ++i)
            EXPECT_EQ(Indexes(*lvl.polygons[i], centre, perimeter), k.polygons[i]) << "polygon " << i;
        // Ellipse polygons are left unselected, whereas the steps made by AddStairs come out
        // selected.
        for (auto& q : lvl.polygons) EXPECT_FALSE(q->IsSelected());
        EXPECT_TRUE(LinkProblems(lvl).empty()) << ::testing::PrintToString(LinkProblems(lvl));
    }
}

TEST_F(GeneratorsTest, PerimeterStartsAtTheTopAndRunsClockwise) {
    ASSERT_TRUE(AddEllipsePoints(edit, {1000, 1000, 0, 0}, 4, sink));  // corners given in reverse
    std::vector<std::pair<int32_t, int32_t>> at;
    for (auto& p : level.points) at.push_back({p->x, p->y});
    // The centre is the first entry. y grows downwards, so (500, 0) is the top and going on to
    // (1000, 500) is clockwise on screen. The reversed corners must not change this order.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {500, 500}, {500, 0}, {1000, 500}, {500, 1000}, {0, 500}};
    EXPECT_EQ(at, expected);
}

TEST_F(GeneratorsTest, RayedTrianglesShareTheirSpokes) {
    ASSERT_TRUE(AddEllipseRayed(edit, {0, 0, 1000, 1000}, 3, sink));
    MapPoint* centre = level.points[0].get();
    // Three outer edges and three spokes. Triangles with spokes of their own would need 9 lines.
    EXPECT_EQ(level.lines.size(), 6u);
    int spokes = 0;
    for (auto& l : level.lines) {
        if (l->Start() != centre && l->End() != centre) continue;
        ++spokes;
        // A spoke lies between two triangles, so both of its polygon slots must be filled.
        EXPECT_NE(l->cwPolygon, nullptr);
        EXPECT_NE(l->ccwPolygon, nullptr);
    }
    EXPECT_EQ(spokes, 3);
    EXPECT_LINKS_CONSISTENT(level);
}

TEST_F(GeneratorsTest, EllipseIsRefusedWhenPointsWouldCoincide) {
    // Points are whole units, so they can merge after rounding. With a height of 0 or 1 there are
    // at most two y values for 24 points, and the two halves fall onto each other. A circle 60
    // across is about 188 units round, too short for 512 points. One 130 across is about 408
    // round, which leaves some 51 units between 8 points.
    const struct {
        const char* name;
        MapRect rect;
        int32_t n;
        bool made;
    } cases[] = {
        {"flat drag", {0, 0, 1000, 0}, 24, false},
        {"one unit high", {0, 0, 1000, 1}, 24, false},
        {"many points on a small circle", {0, 0, 60, 60}, 512, false},
        {"small but roomy enough", {0, 0, 130, 130}, 8, true},
    };
    for (auto k : cases) {
        SCOPED_TRACE(k.name);
        // One generator builds polygons and the other only points; the same limit has to hold for
        // both.
        for (Generator g : {AddEllipseRayed, AddEllipsePoints}) {
            Level lvl;
            Edit lvlEdit(lvl);
            CollectingSink messages;
            EXPECT_EQ(g(lvlEdit, k.rect, k.n, messages), k.made);
            if (k.made) {
                EXPECT_TRUE(messages.messages.empty());
                // The set drops repeated positions, so equal sizes mean that no two points
                // coincide, the centre included.
                std::set<std::pair<int32_t, int32_t>> distinct;
                for (auto& p : lvl.points) distinct.insert({p->x, p->y});
                EXPECT_EQ(distinct.size(), lvl.points.size());
            } else {
                EXPECT_EQ(messages.messages,
                          std::vector<std::string>{
                              "The shape is too small or too flat for that many perimeter points"});
                // The refusal must come before the first point is added, otherwise loose points
                // would remain.
                EXPECT_TRUE(lvl.points.empty());
                EXPECT_TRUE(lvl.polygons.empty());
            }
        }
    }
}

TEST_F(GeneratorsTest, EllipseStaysInsideTheMap) {
    ASSERT_TRUE(AddEllipseFan(edit, {-40000, -40000, 40000, 40000}, 32, sink));
    for (auto& p : level.points) {
        EXPECT_GE(p->x, -32768);
        EXPECT_LE(p->x, 32767);
        EXPECT_GE(p->y, -32768);
        EXPECT_LE(p->y, 32767);
    }
    // Clipped to -32768 to 32767, the rectangle has its middle at y = -0.5, and the left end is
    // expected at -1.
    EXPECT_NE(PointNear(-32768, -1), nullptr);  // the left end of the kept rectangle
    EXPECT_LINKS_CONSISTENT(level);
}

TEST_F(GeneratorsTest, EllipseRefusesToOverfillTheLists) {
    // The 8 new points would make 32768, one more than the limit. The filler points lie at y 0 to
    // 32, well away from the ellipse at y 2000 to 3000.
    for (int i = 0; i < 32760; ++i) level.points.push_back(std::make_unique<MapPoint>(i % 1000, i / 1000));
    EXPECT_FALSE(AddEllipseSplit(edit, {0, 2000, 1000, 3000}, 8, sink));
    EXPECT_EQ(sink.messages,
              std::vector<std::string>{"That would make more than 32767 elements of one kind"});
    EXPECT_EQ(level.points.size(), 32760u);
}

TEST_F(GeneratorsTest, PlatformPolygonsGetPlatformsFromEllipsesNotFromStairs) {
    Defaults().polygon.type = PolygonPlatform;
    ASSERT_TRUE(AddEllipseSplit(edit, {0, 0, 1000, 1000}, 9, sink));
    // Nine perimeter points are split into two polygons, and each needs a platform of its own that
    // points back at it.
    ASSERT_EQ(level.platforms.size(), 2u);
    for (auto& q : level.polygons) {
        ASSERT_NE(q->platform, nullptr);
        EXPECT_EQ(q->platform->polygon, q.get());
    }
    ASSERT_TRUE(AddStairs(edit, 0, 5000, 2000, 5000, StairSettings{}, sink));
    // Still the two from the ellipse: stairs add no platforms, even while the default polygon type
    // asks for them.
    EXPECT_EQ(level.platforms.size(), 2u);
}

TEST_F(GeneratorsTest, DispatcherPicksTheGeneratorBySettings) {
    const struct {
        int32_t shape, n;
        size_t polygons, points;
    } cases[] = {{0, 14, 2, 14}, {0, 15, 3, 16}, {1, 10, 10, 11}, {2, 10, 0, 11}, {7, 10, 0, 0}};
    for (auto k : cases) {
        SCOPED_TRACE(::testing::Message() << "shape " << k.shape << " n " << k.n);
        Level lvl;
        Edit lvlEdit(lvl);
        AddEllipse(lvlEdit, {0, 0, 3000, 3000}, {k.shape, k.n}, sink);
        EXPECT_EQ(lvl.polygons.size(), k.polygons);
        EXPECT_EQ(lvl.points.size(), k.points);
    }
    // Settings passed as an argument must not overwrite the current ones.
    EXPECT_EQ(CurrentShapeSettings().shape, 0);
    EXPECT_EQ(CurrentShapeSettings().perimeterPoints, 24);
}

TEST_F(GeneratorsTest, StairsWithTheInitialSettings) {
    StairSettings st = CurrentStairSettings();
    // Only whole steps are built: 2000 / 512 gives 3, so the stairs end at x = 1536 and the last
    // 464 units of the drag stay empty.
    auto corners = AddStairs(edit, 0, 0, 2000, 0, st, sink);
    ASSERT_TRUE(corners);
    ASSERT_EQ(level.polygons.size(), 3u);
    const int16_t floors[3] = {0, 128, 256};
    const int16_t ceilings[3] = {1024, 1152, 1280};
    for (int i = 0; i < 3; ++i) {
        const MapPolygon& step = *level.polygons[size_t(i)];
        EXPECT_EQ(step.floorHeight, floors[i]);
        EXPECT_EQ(step.ceilingHeight, ceilings[i]);
        EXPECT_TRUE(step.IsSelected());
        // The starting values lie far outside the map's range, so the first point replaces all
        // four.
        int32_t minX = 1 << 30, maxX = -(1 << 30), minY = minX, maxY = maxX;
        for (const MapPoint* p : step.points) {
            minX = std::min(minX, p->x);
            maxX = std::max(maxX, p->x);
            minY = std::min(minY, p->y);
            maxY = std::max(maxY, p->y);
        }
        EXPECT_EQ(minX, 512 * i);
        EXPECT_EQ(maxX, 512 * (i + 1));
        EXPECT_EQ(minY, -512);
        EXPECT_EQ(maxY, 512);
    }
    // The A corners are at y = 512 and the B corners at -512 for this run to the right. The last
    // pair is the far edge of the third step, 3 * 512 = 1536.
    EXPECT_EQ(corners->firstA->x, 0);
    EXPECT_EQ(corners->firstA->y, 512);
    EXPECT_EQ(corners->firstB->y, -512);
    EXPECT_EQ(corners->lastA->x, 1536);
    EXPECT_EQ(corners->lastB->x, 1536);
    // Three steps have 4 cross edges of 2 points each, which makes 8 points. Those 4 edges plus 3
    // * 2 long edges make 10 lines.
    EXPECT_EQ(level.points.size(), 8u);
    EXPECT_EQ(level.lines.size(), 10u);
    // Between two steps the lower one sees a low wall, the higher one a high wall.
    MapLine* riser = LineBetween(512, -512, 512, 512);
    ASSERT_NE(riser, nullptr);
    ASSERT_NE(riser->cwSide, nullptr);
    ASSERT_NE(riser->ccwSide, nullptr);
    EXPECT_EQ(riser->cwSide->polygon, level.polygons[0].get());
    // From the lower step the floor rises from 0 to 128. From the higher one the ceiling falls
    // from 1152 to 1024, which leaves a wall at the top.
    EXPECT_EQ(riser->cwSide->type, SideLow);
    EXPECT_EQ(riser->ccwSide->type, SideHigh);
    EXPECT_LINKS_CONSISTENT(level);
}

TEST_F(GeneratorsTest, StairsWithALastHeightEndExactlyThere) {
    // Count and last heights are given instead of a length and a rise per step, so the 900 units
    // are divided into 3 steps of 300.
    StairSettings st;
    st.lengthGiven = false;
    st.countGiven = true;
    st.stepCount = 3;
    st.floorLastGiven = true;
    st.floorEachGiven = false;
    st.lastFloor = 300;
    st.ceilingLastGiven = true;
    st.ceilingEachGiven = false;
    st.firstCeiling = 2000;
    st.lastCeiling = 2001;
    ASSERT_TRUE(AddStairs(edit, 0, 0, 900, 0, st, sink));
    ASSERT_EQ(level.polygons.size(), 3u);
    EXPECT_EQ(level.polygons[0]->floorHeight, 0);
    // The rise is 300 divided by the 3 steps, so the middle step is at 100, not at 150. The last
    // step is then set to exactly 300 and takes up the remaining 200.
    EXPECT_EQ(level.polygons[1]->floorHeight, 100);
    EXPECT_EQ(level.polygons[2]->floorHeight, 300);
    EXPECT_EQ(level.polygons[2]->ceilingHeight, 2001);
    // The last riser was rebuilt for the last step's final height.
    MapLine* riser = LineBetween(600, -512, 600, 512);
    ASSERT_NE(riser, nullptr);
    EXPECT_EQ(riser->highestAdjacentFloor, 300);
    // The ceiling difference of 1 over 3 steps is rounded down to 0, so the middle step stays at
    // 2000 and only the last one reaches 2001. That single unit is enough to give the last step a
    // high side.
    EXPECT_EQ(riser->lowestAdjacentCeiling, 2000);
    ASSERT_NE(riser->ccwSide, nullptr);
    EXPECT_EQ(riser->ccwSide->type, SideHigh);
    EXPECT_LINKS_CONSISTENT(level);
}

TEST_F(GeneratorsTest, StairsRefuseWhatWouldBreakTheLevel) {
    struct Case {
        const char* name;
        StairSettings settings;
        int32_t x0, y0, x1, y1;
        const char* message;  // nullptr: refused silently
    };
    StairSettings zeroLength;
    zeroLength.stepLength = 0;
    // A given step count does not excuse a bad length; the length is still rejected.
    StairSettings negativeLength;
    negativeLength.stepLength = -5;
    negativeLength.countGiven = true;
    StairSettings tooMany;
    // A drag of 30000 with steps of 1 asks for 30000 steps, and with 2 points on each of 30001
    // edges that is 60002 points.
    tooMany.stepLength = 1;
    StairSettings tooManyCounted;
    tooManyCounted.lengthGiven = false;
    tooManyCounted.countGiven = true;
    tooManyCounted.stepCount = 32767;
    StairSettings noWidth;
    noWidth.firstWidth = 0;
    // 100 units divided into 200 steps leaves half a unit per step, so neighbouring edges round to
    // the same position.
    StairSettings shortSteps;
    shortSteps.lengthGiven = false;
    shortSteps.stepCount = 200;
    // The edge case starts at y = 32500 and adds half the initial width: 32500 + 512 = 33012,
    // beyond 32767. The zero-length drag has no direction to build along and is dropped without a
    // message.
    const Case cases[] = {
        {"zero step length", zeroLength, 0, 0, 2000, 0, "The length of each step must be greater than 0"},
        {"negative step length", negativeLength, 0, 0, 2000, 0,
         "The length of each step must be greater than 0"},
        {"thirty thousand steps", tooMany, 0, 0, 30000, 0,
         "That would make more than 32767 elements of one kind"},
        {"32767 counted steps", tooManyCounted, 0, 0, 2000, 0,
         "That would make more than 32767 elements of one kind"},
        {"first step without width", noWidth, 0, 0, 2000, 0,
         "Two corners of a step would fall on the same spot; check the step widths and length"},
        {"steps shorter than a unit", shortSteps, 0, 0, 100, 0,
         "Two corners of a step would fall on the same spot; check the step widths and length"},
        {"beyond the map's edge", StairSettings{}, 0, 32500, 2000, 32500,
         "That would place points outside the map (-32768 to 32767)"},
        {"zero-length drag", StairSettings{}, 10, 10, 10, 10, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Level lvl;
        Edit lvlEdit(lvl);
        CollectingSink messages;
        EXPECT_FALSE(AddStairs(lvlEdit, k.x0, k.y0, k.x1, k.y1, k.settings, messages));
        if (k.message)
            EXPECT_EQ(messages.messages, std::vector<std::string>{k.message});
        else
            EXPECT_TRUE(messages.messages.empty());
        // All checks must be finished before the level is changed, so a refused call leaves no
        // partial stairs behind.
        EXPECT_TRUE(lvl.points.empty());
        EXPECT_TRUE(lvl.polygons.empty());
    }
}

TEST_F(GeneratorsTest, StairsWithoutAGivenLengthFollowTheDragAndSkew) {
    StairSettings st;
    st.lengthGiven = false;
    st.stepCount = 4;
    st.firstWidth = 400;
    st.lastWidth = 800;
    st.lastSkew = 45;
    // The 1000 units are divided into 4 steps of 250, so the last edge is centred on (0, 1000).
    ASSERT_TRUE(AddStairs(edit, 0, 0, 0, 1000, st, sink));  // a run downwards
    ASSERT_EQ(level.polygons.size(), 4u);
    // U = (0, 1); turned by 90 degrees it points to -x.
    EXPECT_NE(PointNear(-200, 0), nullptr);
    // Half of the first width of 400 lies on either side of the start, giving x = -200 and 200.
    EXPECT_NE(PointNear(200, 0), nullptr);
    // Last edge: half width 400 turned by 135 degrees from (0, 1).
    EXPECT_NE(PointNear(-283, 717), nullptr);
    // The skew of 45 is added to the right angle. 400 * 0.7071 is about 283, so the corners are (0
    // - 283, 1000 - 283) and (0 + 283, 1000 + 283).
    EXPECT_NE(PointNear(283, 1283), nullptr);
    EXPECT_LINKS_CONSISTENT(level);
}

}  // namespace
}  // namespace vask::testing

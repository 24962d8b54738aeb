/*
 * Checks the drawing of polygons point by point, the search for the line nearest a click, and the
 * splitting of lines. A construction runs from StartPolygon through AddPolygonPoint until it is
 * finished, by clicking the first point again, by the eighth point or by FinishPolygon, or until
 * it is abandoned; the same object can then start another polygon. The polygon joins the level on
 * finishing, along with the lines and sides made or reused for it. New records take their values
 * from the shared Defaults(), so a test changes those before it draws.
 */
#include "EditingFixture.h"
#include "editing/PolygonConstruction.h"
#include "editing/Selection.h"

namespace vask::testing {
namespace {

class PolygonConstructionTest : public EditingTest {
protected:
    // The builder hands back the point already at (x, y), or adds one there. Naming the same
    // coordinates twice gives the same point, which is how a test clicks the first corner again to
    // close a polygon.
    MapPoint& P(int32_t x, int32_t y) { return build.PointAt(x, y); }

    // Clicks the points in order with the polygon tool's steps.
    PolygonConstruction::Step Draw(PolygonConstruction& c, std::initializer_list<MapPoint*> clicks) {
        // The list needs at least one point, because the first one starts the polygon. Only the
        // result of the last click is returned, so a test that cares about earlier steps must call
        // AddPolygonPoint itself.
        auto it = clicks.begin();
        c.StartPolygon(**it);
        PolygonConstruction::Step last = PolygonConstruction::Step::Added;
        for (++it; it != clicks.end(); ++it) last = c.AddPolygonPoint(**it);
        return last;
    }
};

TEST_F(PolygonConstructionTest, ClosingOnTheFirstPointMakesOneSolidRoom) {
    PolygonConstruction c(edit);
    MapPoint *a = &P(0, 0), *b = &P(1024, 0), *d = &P(1024, 1024), *e = &P(0, 1024);
    // The fifth click is the first point again: it closes the outline without adding a corner, so
    // the room ends up with 4.
    EXPECT_EQ(Draw(c, {a, b, d, e, a}), PolygonConstruction::Step::Finished);
    ASSERT_EQ(level.polygons.size(), 1u);
    MapPolygon& room = *level.polygons[0];
    EXPECT_EQ(c.Finished(), &room);
    EXPECT_EQ(room.VertexCount(), 4);
    EXPECT_EQ(room.vertexCount, 4);
    EXPECT_TRUE(room.IsSelected());
    ASSERT_EQ(level.lines.size(), 4u);
    ASSERT_EQ(level.sides.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const MapLine& line = *room.lines[k];
        // The corners run clockwise with y growing downwards, which puts the room on the clockwise
        // face of each line. Nothing lies on the other face, hence a full side and a solid line.
        EXPECT_EQ(line.cwPolygon, &room);
        EXPECT_EQ(line.ccwPolygon, nullptr);
        ASSERT_NE(line.cwSide, nullptr);
        EXPECT_EQ(line.cwSide->type, SideFull);
        // The room and the line must name the same side, with the room's sides in the same slots
        // as its lines.
        EXPECT_EQ(room.sides[k], line.cwSide);
        EXPECT_EQ(line.flags, LineFlags::Solid | LineFlags::Elevation);
    }
    EXPECT_LINKS_CONSISTENT(level);
}

// Two rooms over the edge x = 1024; the second draws it top to bottom
// (same direction as the first) or bottom to top (the opposite one).
TEST_F(PolygonConstructionTest, SharedEdgeIsReusedOnlyInTheOppositeDirection) {
    struct Case {
        const char* name;
        bool opposite;
        size_t lines;
        bool shared;
    };
    const Case cases[] = {{"opposite direction", true, 7, true}, {"same direction", false, 8, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Level lvl;
        Edit lvlEdit(lvl);
        LevelBuilder b(lvlEdit);
        PolygonConstruction c(lvlEdit);
        MapPoint *p0 = &b.PointAt(0, 0), *p1 = &b.PointAt(1024, 0), *p2 = &b.PointAt(1024, 1024),
                 *p3 = &b.PointAt(0, 1024), *p4 = &b.PointAt(2048, 0), *p5 = &b.PointAt(2048, 1024);
        c.StartPolygon(*p0);
        for (MapPoint* p : {p1, p2, p3}) c.AddPolygonPoint(*p);
        c.FinishPolygon();
        MapPolygon* first = c.Finished();
        // lines[k] joins corner k to the next one, so lines[1] runs from p1 (1024, 0) to p2 (1024,
        // 1024).
        MapLine* edge = first->lines[1];
        // The order p1, p4, p5, p2 closes from p2 back to p1, against the first room's direction.
        // The order p1, p2, p5, p4 begins along p1 to p2, where the existing line's clockwise face
        // is already taken by the first room.
        if (k.opposite) {
            c.StartPolygon(*p1);
            for (MapPoint* p : {p4, p5, p2}) c.AddPolygonPoint(*p);
        } else {
            c.StartPolygon(*p1);
            for (MapPoint* p : {p2, p5, p4}) c.AddPolygonPoint(*p);
        }
        c.FinishPolygon();
        MapPolygon* second = c.Finished();
        ASSERT_NE(second, nullptr);
        // With the edge shared the second room adds three lines, 4 + 3 = 7. Otherwise it brings
        // four of its own, and two separate lines lie over the same edge.
        EXPECT_EQ(lvl.lines.size(), k.lines);
        EXPECT_EQ(edge->cwPolygon, first);
        if (k.shared) {
            EXPECT_EQ(edge->ccwPolygon, second);
            // Equal heights on both faces: no wall either way.
            EXPECT_EQ(edge->cwSide, nullptr);
            EXPECT_EQ(edge->ccwSide, nullptr);
            EXPECT_EQ(edge->flags, LineFlags::Transparent);
            // The first room gives up its side on the opened edge and the second adds three: 4 - 1
            // + 3 = 6.
            EXPECT_EQ(lvl.sides.size(), 6u);
        } else {
            EXPECT_EQ(edge->ccwPolygon, nullptr);
            EXPECT_NE(second->lines[0], edge);
            EXPECT_EQ(lvl.sides.size(), 8u);
        }
        EXPECT_TRUE(LinkProblems(lvl).empty()) << ::testing::PrintToString(LinkProblems(lvl));
    }
}

TEST_F(PolygonConstructionTest, TheEighthPointFinishesThePolygon) {
    PolygonConstruction c(edit);
    const int32_t xy[8][2] = {{0, 0},     {100, -50}, {200, 0}, {250, 100},
                              {200, 200}, {100, 250}, {0, 200}, {-50, 100}};
    c.StartPolygon(P(xy[0][0], xy[0][1]));
    // StartPolygon counts as the first point, so these six clicks bring the outline to seven
    // corners, still open.
    for (int i = 1; i < 7; ++i)
        EXPECT_EQ(c.AddPolygonPoint(P(xy[i][0], xy[i][1])), PolygonConstruction::Step::Added);
    // Eight is the most a polygon can hold, so this click finishes it without a return to the
    // first point.
    EXPECT_EQ(c.AddPolygonPoint(P(xy[7][0], xy[7][1])), PolygonConstruction::Step::Finished);
    EXPECT_FALSE(c.IsActive());
    ASSERT_EQ(level.polygons.size(), 1u);
    EXPECT_EQ(level.polygons[0]->VertexCount(), 8);
    EXPECT_LINKS_CONSISTENT(level);
}

TEST_F(PolygonConstructionTest, ClickingAnotherPointOfThePolygonAddsNothing) {
    PolygonConstruction c(edit);
    MapPoint *a = &P(0, 0), *b = &P(512, 0), *d = &P(512, 512);
    c.StartPolygon(*a);
    c.AddPolygonPoint(*b);
    c.AddPolygonPoint(*d);
    // b is a corner but not the first one, so the click neither closes the outline nor repeats the
    // corner. The construction stays open, and its polygon is reached through Polygon() because
    // the level does not hold it yet.
    EXPECT_EQ(c.AddPolygonPoint(*b), PolygonConstruction::Step::Ignored);
    EXPECT_EQ(c.Polygon()->VertexCount(), 3);
    EXPECT_TRUE(level.polygons.empty());
}

TEST_F(PolygonConstructionTest, FinishingWithTwoPointsRemovesOnlyThePointsMadeForIt) {
    build.Room(0, 0, 1024, 1024);
    // Counted before P() runs below. The corner already exists and the other point is new, so only
    // the new one has to vanish for the counts to match.
    const size_t before = level.points.size();
    PolygonConstruction c(edit);
    MapPoint& corner = P(1024, 1024);  // used by the room's walls
    MapPoint& fresh = P(3000, 3000);
    c.StartPolygon(corner);
    c.AddPolygonPoint(fresh);
    // Two points enclose no area, so finishing turns into abandoning. The cleanup must spare a
    // point that other lines still use, or the room would lose its corner.
    EXPECT_EQ(c.FinishPolygon(), PolygonConstruction::Step::Abandoned);
    EXPECT_FALSE(c.IsActive());
    EXPECT_EQ(level.points.size(), before);
    EXPECT_NE(PointNear(1024, 1024), nullptr);
    EXPECT_EQ(PointNear(3000, 3000), nullptr);
    EXPECT_EQ(level.polygons.size(), 1u);
}

TEST_F(PolygonConstructionTest, StartingDeselectsEverythingElse) {
    MapPolygon* old = build.Room(0, 0, 1024, 1024);
    SelectWithVertices(edit, *old);
    PolygonConstruction c(edit);
    c.StartPolygon(P(2000, 0));
    // Starting replaces the old selection, vertices included, with the new polygon and its first
    // point.
    EXPECT_FALSE(old->IsSelected());
    EXPECT_FALSE(old->points[0]->IsSelected());
    EXPECT_TRUE(c.Polygon()->IsSelected());
    EXPECT_TRUE(PointNear(2000, 0)->IsSelected());
}

TEST_F(PolygonConstructionTest, PlatformPolygonGetsItsOwnPlatform) {
    // Type and heights are set before drawing because the new polygon takes them over. Its
    // platform in turn gets its lowest and highest positions from that floor and ceiling, -256 and
    // 768.
    Defaults().polygon.type = PolygonPlatform;
    Defaults().polygon.floorHeight = -256;
    Defaults().polygon.ceilingHeight = 768;
    PolygonConstruction c(edit);
    EXPECT_EQ(Draw(c, {&P(0, 0), &P(512, 0), &P(512, 512), &P(0, 0)}), PolygonConstruction::Step::Finished);
    MapPolygon* a = c.Finished();
    // The same construction draws again, and the second polygon must not inherit the first one's
    // platform.
    EXPECT_EQ(Draw(c, {&P(1024, 0), &P(1536, 0), &P(1536, 512), &P(1024, 0)}),
              PolygonConstruction::Step::Finished);
    MapPolygon* b = c.Finished();
    ASSERT_EQ(level.platforms.size(), 2u);
    for (MapPolygon* q : {a, b}) {
        ASSERT_NE(q->platform, nullptr);
        EXPECT_EQ(q->platform->polygon, q);
        EXPECT_EQ(q->platform->minimumHeight, -256);
        EXPECT_EQ(q->platform->maximumHeight, 768);
        EXPECT_EQ(q->platform->staticFlags, 0x0400E08Au);
    }
    EXPECT_NE(a->platform, b->platform);
}

TEST_F(PolygonConstructionTest, AbandonedPlatformPolygonLeavesItsPlatformUnlinked) {
    Defaults().polygon.type = PolygonPlatform;
    {
        // The platform joins the level while the polygon is still being drawn. Abandoning keeps
        // that record in the list but clears its link, which would otherwise lead to a polygon
        // that is gone. The inner block also ends the construction's lifetime before the checks.
        PolygonConstruction c(edit);
        c.StartPolygon(P(0, 0));
        c.AddPolygonPoint(P(100, 0));
        c.AbandonPolygon();
    }
    ASSERT_EQ(level.platforms.size(), 1u);
    EXPECT_EQ(level.platforms[0]->polygon, nullptr);
    EXPECT_TRUE(level.points.empty());
}

TEST_F(PolygonConstructionTest, AddPolygonRefusesWhatNoPolygonCanHold) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> corners;
    };
    const Case cases[] = {
        {"two points", {{0, 0}, {10, 0}}},
        {"nine points", {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 3}, {-1, 1}}},
        {"a point twice", {{0, 0}, {10, 0}, {0, 0}, {0, 10}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The polygon starts outside the level and is handed over by the move, so the test does
        // not touch it again after a refusal.
        auto q = NewPolygon(edit);
        for (auto [x, y] : k.corners) q->points.push_back(&P(x, y));
        EXPECT_EQ(AddPolygon(edit, std::move(q)), nullptr);
        // A refusal has to come before any line is left in the level, since such lines would
        // belong to no polygon.
        EXPECT_TRUE(level.polygons.empty());
        EXPECT_TRUE(level.lines.empty());
    }
}

TEST_F(PolygonConstructionTest, FindNearestLineUsesPerpendicularDistanceWithinTheLine) {
    build.Room(0, 0, 1000, 1000);
    // A zero-length line never competes, whatever the click.
    auto degenerate = NewFromDefault<MapLine>();
    degenerate->points = {&P(500, 520), &P(500, 520)};
    level.Add(std::move(degenerate));
    EXPECT_EQ(FindNearestLine(level, 500, 10), LineBetween(0, 0, 1000, 0));
    // The right wall is 20 away from this click, and the top and bottom walls are 500 away.
    EXPECT_EQ(FindNearestLine(level, 980, 500), LineBetween(1000, 0, 1000, 1000));
    // The bottom wall is 490 away, the left and right walls 500 and the top 510. The zero-length
    // line at (500, 520) is only 10 away and would win if it took part.
    EXPECT_EQ(FindNearestLine(level, 500, 510), LineBetween(1000, 1000, 0, 1000));
    // Beyond the ends of every line: no foot of a perpendicular anywhere.
    EXPECT_EQ(FindNearestLine(level, 2000, 2000), nullptr);
}

TEST_F(PolygonConstructionTest, SplitKeepsTheNewPointBetweenTenAndNinetyPercent) {
    // The click is projected onto the line and then held between 10% and 90% of its length. On a
    // line of 1000, 50 becomes 100, 950 becomes 900 and 400 stays; -300, before the start, is also
    // held at 100.
    const struct {
        int32_t clickX;
        int32_t expectX;
    } cases[] = {{50, 100}, {950, 900}, {-300, 100}, {400, 400}};
    for (auto k : cases) {
        SCOPED_TRACE(k.clickX);
        Level lvl;
        Edit lvlEdit(lvl);
        LevelBuilder b(lvlEdit);
        b.Room(0, 0, 1000, 1000);
        MapLine* top = lvl.lines[0].get();
        CollectingSink sink;
        // The click lies 37 units off the line, yet the new point must have y = 0, or the wall
        // would bend.
        MapPoint* p = SplitLine(lvlEdit, *top, k.clickX, 37, sink);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->x, k.expectX);
        EXPECT_EQ(p->y, 0);
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_EQ(lvl.polygons[0]->VertexCount(), 5);
        EXPECT_TRUE(LinkProblems(lvl).empty()) << ::testing::PrintToString(LinkProblems(lvl));
    }
}

TEST_F(PolygonConstructionTest, SplittingASharedLineThreadsThePointIntoBothPolygons) {
    // The last two arguments are floor and ceiling. With floors of 0 and 128 the shared line
    // carries a side on the left room's face only, and a split has to give the new half one as
    // well.
    MapPolygon* left = build.Room(0, 0, 1024, 1024, 0, 1024);
    MapPolygon* right = build.Room(1024, 0, 2048, 1024, 128, 1024);
    MapLine* shared = LineBetween(1024, 0, 1024, 1024);
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(shared->cwSide, nullptr);  // the step up into the right room
    ASSERT_EQ(shared->ccwSide, nullptr);
    CollectingSink sink;
    // The click projects to (1024, 256), a quarter of the way along the line and so within the 10%
    // to 90% range.
    MapPoint* p = SplitLine(edit, *shared, 1030, 256, sink);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->x, 1024);
    EXPECT_EQ(p->y, 256);
    EXPECT_EQ(left->VertexCount(), 5);
    EXPECT_EQ(right->VertexCount(), 5);
    EXPECT_NE(left->IndexOfPoint(p), -1);
    EXPECT_NE(right->IndexOfPoint(p), -1);
    // The new half must keep the left room on its clockwise face and the right room on the other,
    // just as the whole line had them.
    MapLine* second = LineBetween(1024, 256, 1024, 1024);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->cwPolygon, left);
    EXPECT_EQ(second->ccwPolygon, right);
    ASSERT_NE(second->cwSide, nullptr);
    EXPECT_EQ(second->cwSide->type, SideLow);
    EXPECT_EQ(second->cwSide->polygon, left);
    EXPECT_EQ(second->ccwSide, nullptr);
    EXPECT_LINKS_CONSISTENT(level);
}

TEST_F(PolygonConstructionTest, SplitRefusesAFullPolygonWithTheEightPointMessage) {
    MapPolygon* full = build.Polygon(
        {{0, 0}, {100, -50}, {200, 0}, {250, 100}, {200, 200}, {100, 250}, {0, 200}, {-50, 100}});
    ASSERT_NE(full, nullptr);
    const size_t points = level.points.size(), lines = level.lines.size(), sides = level.sides.size();
    CollectingSink sink;
    // The click is the exact middle of the line from (0, 0) to (100, -50), so the refusal comes
    // from the corner count and not from the position. The counts saved above show that nothing
    // was changed halfway.
    EXPECT_EQ(SplitLine(edit, *full->lines[0], 50, -25, sink), nullptr);
    EXPECT_EQ(sink.messages,
              std::vector<std::string>{"A maximum of eight points is\nallowed in each polygon"});
    EXPECT_EQ(level.points.size(), points);
    EXPECT_EQ(level.lines.size(), lines);
    EXPECT_EQ(level.sides.size(), sides);
    EXPECT_EQ(full->VertexCount(), 8);
}

TEST_F(PolygonConstructionTest, SplitRefusesLinesTooShortToHoldAPoint) {
    // A new point that would land on an end of the line would make a
    // zero-length wall.
    const struct {
        int32_t length;
        int32_t click;
    } cases[] = {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 2}};
    // Lengths 0 and 1 have no whole coordinate between their ends. On a length of 2 the limits of
    // 10% and 90% are 0.2 and 1.8, whose nearest whole coordinates are the ends 0 and 2. The line
    // belongs to no polygon, so the limit of eight corners plays no part.
    for (auto k : cases) {
        SCOPED_TRACE(::testing::Message() << "length " << k.length << " click " << k.click);
        Level lvl;
        Edit lvlEdit(lvl);
        auto line = NewFromDefault<MapLine>();
        MapPoint* a = lvl.Add(std::make_unique<MapPoint>(0, 0));
        MapPoint* b = lvl.Add(std::make_unique<MapPoint>(k.length, 0));
        line->points = {a, b};
        MapLine* l = lvl.Add(std::move(line));
        CollectingSink sink;
        EXPECT_EQ(SplitLine(lvlEdit, *l, k.click, 0, sink), nullptr);
        EXPECT_EQ(lvl.points.size(), 2u);
        EXPECT_EQ(lvl.lines.size(), 1u);
    }
}

// Surfaces the editor makes from the default records draw from the level's
// wall collection; a default that already names a collection is kept.
TEST_F(PolygonConstructionTest, NewSurfacesTakeTheEnvironmentsWallCollection) {
    // In the expected values the high byte is 0x11 plus the environment and the low byte comes
    // from the default: environment 2 with floor 6 gives 0x1306. The default 0x1503 already has a
    // high byte, so it stays as it is under environment 2, while ceiling and wall still become
    // 0x130B and 0x130C.
    struct Case {
        int16_t environment;
        uint16_t defaultFloor;
        uint16_t floor, ceiling, wall;
    } cases[] = {
        {0, 6, 0x1106, 0x110B, 0x110C},
        {1, 6, 0x1206, 0x120B, 0x120C},
        {2, 6, 0x1306, 0x130B, 0x130C},
        {3, 6, 0x1406, 0x140B, 0x140C},
        {4, 6, 0x1506, 0x150B, 0x150C},
        {9, 6, 0x1106, 0x110B, 0x110C},       // a code the game does not know: the first set
        {2, 0x1503, 0x1503, 0x130B, 0x130C},  // "Set AS default" chose a full descriptor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "environment " << c.environment);
        // Fresh defaults supply the ceiling and wall textures that the expected values rest on;
        // only the floor is then replaced.
        ResetDefaults();
        Defaults().polygon.floorTexture = c.defaultFloor;
        Level drawn;
        // The environment has to be in place before drawing, because the textures are settled as
        // the polygon and its sides are made.
        drawn.missionInfo.environment = c.environment;
        MapPoint* a = drawn.Add(std::make_unique<MapPoint>(0, 0));
        MapPoint* b = drawn.Add(std::make_unique<MapPoint>(1024, 0));
        MapPoint* d = drawn.Add(std::make_unique<MapPoint>(1024, 1024));
        Edit drawnEdit(drawn);
        PolygonConstruction construction(drawnEdit);
        ASSERT_EQ(Draw(construction, {a, b, d, a}), PolygonConstruction::Step::Finished);
        ASSERT_EQ(drawn.polygons.size(), 1u);
        EXPECT_EQ(drawn.polygons[0]->floorTexture, c.floor);
        EXPECT_EQ(drawn.polygons[0]->ceilingTexture, c.ceiling);
        ASSERT_EQ(drawn.sides.size(), 3u);
        for (const auto& side : drawn.sides) {
            EXPECT_EQ(side->primary.texture, c.wall);
            EXPECT_EQ(side->secondary.texture, c.wall);
            // NO_TEXTURE marks an empty layer and must come through unchanged, without a
            // collection being put into it.
            EXPECT_EQ(side->transparent.texture, NO_TEXTURE);
        }
    }
}

}  // namespace
}  // namespace vask::testing

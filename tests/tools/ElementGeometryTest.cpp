/*
 * Checks the geometry the tools use for picking: whether an element is visible, whether a position
 * hits it, how far away it counts as being, and its bounds. FindElementAt brings these together by
 * taking the nearest element among the visible ones that are hit. Distances are compared across
 * kinds, so a change to one kind's formula can alter which element a click picks. Most tests share
 * one HitContext, which fixes the marker size and object scale behind the expected numbers. The
 * later tests cover shape checks, selection, layers and saved locations.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editing/Selection.h"
#include "tools/ElementGeometry.h"
#include "view/TestLevel.h"

namespace vask {
namespace {

using test::TestLevel;

// Scale 256 on a 96 dpi surface: MarkerSize 12; "bmscale" 32: H = 128.
const HitContext kCtx = HitContext::Make(MarkerSize{12, 12}, 32);

// Gives each test an empty level with defaults reset, so element indexes such as P(0) count from
// that test's own first element.
class ElementGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDefaults(); }
    TestLevel t;
};

TEST_F(ElementGeometryTest, Visibility) {
    MapPoint* p = t.Point(0, 0);
    struct Case {
        int32_t layer;
        bool selected;
        uint32_t flags;
        bool visible;
    };
    // An element needs both its kind's flag and its layer's bit, unless it is selected. The two
    // rows for layer 8 differ in the layer bit alone, and layer 42, which has no bit, is treated
    // like layer 0.
    const Case cases[] = {
        {1, false, Display::Initial, true},
        {1, false, Display::Initial & ~Display::Points, false},
        {3, false, Display::Initial & ~Display::LayerBit(3), false},
        {3, true, (Display::Initial & ~Display::LayerBit(3)) & ~Display::Points, true},  // selected: always
        {0, false, Display::Points, true},  // layer 0: any layers
        {8, false, Display::Points | 0x800000, true},
        {8, false, Display::Points | 0x400000, false},
        {42, false, Display::Points, true},  // no such layer
    };
    for (const Case& c : cases) {
        p->layer = c.layer;
        p->selected = c.selected;
        EXPECT_EQ(IsVisible(*p, c.flags), c.visible)
            << c.layer << " " << c.selected << " " << std::hex << c.flags;
    }
    // Each kind has its own flag; objects and annotations share one.
    MapPolygon* poly = t.Square(0, 0, 1024);
    MapObject* o = t.Object(10, 10);
    Annotation* a = t.Note(0, 0, "x");
    const uint32_t layers = Display::AllLayers;
    EXPECT_FALSE(IsVisible(*t.level.lines[0], Display::Initial));  // lines are off at first
    EXPECT_TRUE(IsVisible(*t.level.lines[0], layers | Display::Lines));
    EXPECT_TRUE(IsVisible(*t.level.sides[0], layers | Display::Sides));
    EXPECT_FALSE(IsVisible(*t.level.sides[0], layers | Display::Lines));
    EXPECT_TRUE(IsVisible(*poly, layers | Display::Polygons));
    EXPECT_TRUE(IsVisible(*o, layers | Display::Objects));
    EXPECT_TRUE(IsVisible(*a, layers | Display::Objects));
    // With the flags of the four other kinds on and Objects off, the annotation is hidden, so no
    // other flag can stand in for the shared one.
    EXPECT_FALSE(
        IsVisible(*a, layers | Display::Points | Display::Lines | Display::Sides | Display::Polygons));
}

TEST_F(ElementGeometryTest, PointTolerance) {
    MapPoint* p = t.Point(1000, -1000);
    // 64 x 12 x 12 = 9216: 95 units away hits, 97 does not, in any direction.
    for (auto [dx, dy] : {std::pair{95, 0}, {0, -95}, {-67, 67}})
        EXPECT_TRUE(HitTest(*p, 1000 + dx, -1000 + dy, kCtx));
    for (auto [dx, dy] : {std::pair{97, 0}, {0, 97}, {-69, -69}})
        EXPECT_FALSE(HitTest(*p, 1000 + dx, -1000 + dy, kCtx));
    // Distance is squared too: 3 and 4 units off give 9 + 16 = 25.
    EXPECT_DOUBLE_EQ(Distance(*p, 1003, -996, kCtx), 25.0);
}

TEST_F(ElementGeometryTest, LineTolerance) {
    t.Point(0, 0);
    t.Point(600, 800);  // length 1000, midpoint (300, 400)
    MapLine* l = t.LineBetween(t.P(0), t.P(1));
    // The reach is measured from the midpoint and grows with the line: 0.11 x 1000^2 = 110000, or
    // about 331.7 units. So 330 hits and 335 misses, whatever the direction, even along the line.
    for (auto [dx, dy] : {std::pair{330, 0}, {0, -330}, {-233, 233}})
        EXPECT_TRUE(HitTest(*l, 300 + dx, 400 + dy, kCtx));
    for (auto [dx, dy] : {std::pair{335, 0}, {0, 335}, {-237, -237}})
        EXPECT_FALSE(HitTest(*l, 300 + dx, 400 + dy, kCtx));
    EXPECT_DOUBLE_EQ(Distance(*l, 303, 404, kCtx), 25.0);
    MapLine broken;
    // A line with one end has no midpoint. It must neither hit nor have a distance that could win
    // a search.
    broken.points = {t.P(0)};
    EXPECT_FALSE(HitTest(broken, 0, 0, kCtx));
    EXPECT_EQ(Distance(broken, 0, 0, kCtx), kFarAway);
}

TEST_F(ElementGeometryTest, SideHitsOnlyInsideItsPolygonAndAlongItsLine) {
    t.Square(0, 0, 1024);
    MapSide* top = t.level.sides[0].get();  // the edge (0,0)-(1024,0)
    ASSERT_EQ(top->points[0]->y, 0);
    ASSERT_EQ(top->points[1]->y, 0);
    // 0.11 x 1024^2: perpendicular distance below about 339.6.
    EXPECT_TRUE(HitTest(*top, 500, 10, kCtx));
    EXPECT_TRUE(HitTest(*top, 500, 339, kCtx));
    EXPECT_FALSE(HitTest(*top, 500, 341, kCtx));
    // (500, -10) is as near to the line as (500, 10); it is the polygon that rules it out.
    EXPECT_FALSE(HitTest(*top, 500, -10, kCtx)) << "on the line's other side, outside the polygon";
    // The same side without a polygon: the far side of the line hits too.
    top->polygon = nullptr;
    EXPECT_TRUE(HitTest(*top, 500, -10, kCtx));
    EXPECT_FALSE(HitTest(*top, -5, 3, kCtx)) << "projects before the segment";
    EXPECT_FALSE(HitTest(*top, 1030, 3, kCtx)) << "projects past the segment";
    // Distance: the nearer of the points at one and two thirds of the line.
    EXPECT_NEAR(Distance(*top, 341, 0, kCtx), std::pow(341 - 1024.0 / 3, 2), 1e-6);
    // x = 1000 is measured from the point at two thirds, 682.7, so the result is about 317 squared
    // although the position is on the side itself.
    EXPECT_NEAR(Distance(*top, 1000, 0, kCtx), std::pow(1000 - 2048.0 / 3, 2), 1e-6);
    // Without its line a side has nothing to measure against, so it fails like the one-ended line
    // above.
    top->line = nullptr;
    EXPECT_FALSE(HitTest(*top, 500, 10, kCtx));
    EXPECT_EQ(Distance(*top, 500, 10, kCtx), kFarAway);
}

TEST_F(ElementGeometryTest, PolygonArea) {
    // An L-shaped room: the notch at the bottom right lies in the vertices'
    // box but outside the area.
    for (auto [x, y] : {std::pair{0, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}, {1024, 2048}, {0, 2048}})
        t.Point(x, y);
    MapPolygon* l = t.Polygon({0, 1, 2, 3, 4, 5});
    struct Case {
        int32_t x, y;
        bool hit;
    };
    // Positions on the outline count as inside, as (0, 500), (2000, 500) next to the edge and
    // their neighbours one unit out show. At y = 1500 the room ends at x = 1024, so 1023 hits and
    // 1025 does not.
    const Case cases[] = {{100, 100, true},    {2000, 500, true},  {500, 2000, true}, {1500, 1500, false},
                          {-1, 500, false},    {2049, 500, false}, {0, 500, true},    {1023, 1500, true},
                          {1025, 1500, false}, {500, 2049, false}};
    for (const Case& c : cases) EXPECT_EQ(HitTest(*l, c.x, c.y, kCtx), c.hit) << c.x << "," << c.y;
    int32_t cx, cy;
    l->Centroid(cx, cy);
    // A polygon's distance is a tenth of the squared distance to its centroid plus a fixed 18432,
    // here 10 + 18432. The fixed part lets points, sides and objects close to the cursor win over
    // the room around them.
    EXPECT_DOUBLE_EQ(Distance(*l, cx + 10, cy, kCtx), 0.1 * 100 + 128.0 * 144);
    MapPolygon empty;
    EXPECT_FALSE(HitTest(empty, 0, 0, kCtx));
    EXPECT_EQ(Distance(empty, 0, 0, kCtx), 2147483647.0);
}

TEST_F(ElementGeometryTest, PolygonOfCrossingEdges) {
    // A bow-tie: the left and right triangles are inside, the top and
    // bottom ones (inside the vertices' box) are not.
    for (auto [x, y] : {std::pair{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}}) t.Point(x, y);
    MapPolygon* bow = t.Polygon({0, 1, 2, 3});
    // At y = 500 only the left edge is to the left of x = 100, an odd count, so it is inside. At y
    // = 100 the edges stand at x = 0, 100, 900 and 1000, which leaves two on each side of 500, so
    // it is outside.
    EXPECT_TRUE(HitTest(*bow, 100, 500, kCtx));
    EXPECT_TRUE(HitTest(*bow, 900, 500, kCtx));
    EXPECT_FALSE(HitTest(*bow, 500, 100, kCtx));
    EXPECT_FALSE(HitTest(*bow, 500, 900, kCtx));
}

TEST_F(ElementGeometryTest, ObjectTolerance) {
    MapObject* o = t.Object(0, 0);
    EXPECT_TRUE(HitTest(*o, 383, 0, kCtx));  // 3 x H = 384
    // The limit itself is excluded, and (300, 300) fails because it is about 424 units away, so
    // the reach is round.
    EXPECT_FALSE(HitTest(*o, 384, 0, kCtx));
    EXPECT_FALSE(HitTest(*o, 300, 300, kCtx));
    // The box is H = 128 to each side of the location, with one added on the right and bottom
    // because those edges are exclusive.
    EXPECT_EQ(Bounds(*o, kCtx), (MapRect{-128, -128, 129, 129}));
    HitContext big = HitContext::Make(kCtx.marker, 128);
    // The reach follows the bmscale: at four times the scale 1500 units still hit, far beyond the
    // 384 above.
    EXPECT_TRUE(HitTest(*o, 1500, 0, big));
}

TEST_F(ElementGeometryTest, AnnotationBox) {
    Annotation* a = t.Note(100, 1000, "");
    // Never measured: 18 characters of 505 map units for an empty text.
    EXPECT_EQ(Bounds(*a, kCtx), (MapRect{100, 780, 100 + 18 * 505, 1220}));
    a->SetText("abc");
    // Once there is text its length counts, so three characters make a narrower box than the 18
    // assumed for an empty one.
    EXPECT_EQ(Bounds(*a, kCtx).right, 100 + 3 * 505);
    // Measured: the drawn width in logical units.
    const HitContext measured =
        HitContext::Make(kCtx.marker, 32, [](const Annotation&) { return int32_t(200); });
    // The measured width is converted to map units: 200 logical units become 800 in this context,
    // and 100 + 800 = 900.
    EXPECT_EQ(Bounds(*a, measured).right, 900);
    EXPECT_TRUE(HitTest(*a, 100, 780, measured));
    EXPECT_FALSE(HitTest(*a, 900, 800, measured)) << "right edge excluded";
    EXPECT_FALSE(HitTest(*a, 500, 1220, measured)) << "bottom edge excluded";
    // Inside the box the distance is 100 although the position is 400 units from the annotation's
    // location; outside the box it is kFarAway.
    EXPECT_EQ(Distance(*a, 500, 1000, measured), 100.0);
    EXPECT_EQ(Distance(*a, 5000, 1000, measured), kFarAway);
}

TEST_F(ElementGeometryTest, BoundsOfLinesAndPolygons) {
    MapPolygon* sq = t.Square(-100, 50, 200);
    // The square reaches x = 100 and y = 250, and the exclusive right and bottom make that 101 and
    // 251. A vertical line is thus one unit wide and a point one by one, never empty.
    EXPECT_EQ(Bounds(*sq, kCtx), (MapRect{-100, 50, 101, 251}));
    EXPECT_EQ(Bounds(*t.level.lines[1], kCtx), (MapRect{100, 50, 101, 251}));
    EXPECT_EQ(Bounds(*t.level.points[0], kCtx), (MapRect{-100, 50, -99, 51}));
}

TEST_F(ElementGeometryTest, InsideRect) {
    MapPolygon* sq = t.Square(0, 0, 100);
    // The rectangle has to reach one past the last vertex: with right at 100 the corners at x =
    // 100 fall out.
    EXPECT_TRUE(IsInsideRect(*sq, {0, 0, 101, 101}, kCtx));
    EXPECT_FALSE(IsInsideRect(*sq, {0, 0, 100, 101}, kCtx)) << "right edge excluded";
    EXPECT_FALSE(IsInsideRect(*sq, {1, 0, 101, 101}, kCtx));
    Annotation* a = t.Note(0, 1000, "ab");
    // An annotation is judged by its whole text box, here 2 x 505 = 1010 units wide, and not by
    // its location alone.
    EXPECT_TRUE(IsInsideRect(*a, {0, 780, 1010, 1220}, kCtx));
    EXPECT_FALSE(IsInsideRect(*a, {0, 780, 1009, 1220}, kCtx));
    MapLine none;
    EXPECT_TRUE(IsInsideRect(none, {0, 0, 1, 1}, kCtx)) << "no points counts as inside";
}

TEST_F(ElementGeometryTest, WellFormed) {
    MapPoint* a = t.Point(0, 0);
    MapPoint* b = t.Point(0, 0);
    MapPoint* c = t.Point(5, 0);
    MapLine l;
    l.points = {a, c};
    EXPECT_TRUE(IsWellFormed(l));
    l.points = {a, a};
    EXPECT_FALSE(IsWellFormed(l));
    l.points = {a, b};
    // Comparing the pointers is not enough, since such a line would still have no length.
    EXPECT_FALSE(IsWellFormed(l)) << "different points at one position";
    l.points = {a};
    EXPECT_FALSE(IsWellFormed(l));
    MapPolygon p;
    p.points = {a, c};
    EXPECT_FALSE(IsWellFormed(p));
    p.points = {a, b, c};
    // A polygon needs three vertices, but a and b sharing a position does not fail it here.
    EXPECT_TRUE(IsWellFormed(p));
}

TEST_F(ElementGeometryTest, ConvexityTest) {
    MapPolygon* cw = t.Square(0, 0, 100);
    EXPECT_TRUE(PassesConvexityTest(*cw));
    MapPolygon reversed;
    reversed.points.assign(cw->points.rbegin(), cw->points.rend());
    // The same square listed the other way round fails, so the test depends on the direction of
    // the vertices as well as on the shape.
    EXPECT_FALSE(PassesConvexityTest(reversed));
    // A straight run (three collinear vertices) still passes; a dent fails.
    for (auto [x, y] : {std::pair{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}}) t.Point(x, y);
    EXPECT_TRUE(PassesConvexityTest(*t.Polygon({4, 5, 6, 7, 8})));
    for (auto [x, y] : {std::pair{0, 0}, {50, 40}, {100, 0}, {100, 100}, {0, 100}}) t.Point(x, y);
    // (50, 40) pushes the top edge into the room, so the turn there goes against the others. The
    // indexes start at 9 because the square and the straight run took 0 to 8.
    EXPECT_FALSE(PassesConvexityTest(*t.Polygon({9, 10, 11, 12, 13})));
    MapPolygon two;
    two.points = {t.P(0), t.P(1)};
    // Two vertices make no turn, so nothing can fail.
    EXPECT_TRUE(PassesConvexityTest(two));
}

TEST_F(ElementGeometryTest, FindElementAtPicksTheNearestVisible) {
    MapPolygon* room = t.Square(0, 0, 1024);
    MapObject* o = t.Object(200, 200);
    // Near the object, in the room and near two of its sides: the object's
    // squared distance (200) beats them all.
    EXPECT_EQ(FindElementAt(t.level, 210, 210, Display::Initial, kCtx), o);
    // Far from the object and the sides: the polygon.
    EXPECT_EQ(FindElementAt(t.level, 600, 500, Display::Initial, kCtx), room);
    // Near the right side, which is nearer than the polygon's centre.
    EXPECT_EQ(FindElementAt(t.level, 900, 200, Display::Initial, kCtx), t.level.sides[1].get());
    // Near a corner point: the point's distance is smallest.
    EXPECT_EQ(FindElementAt(t.level, 1020, 1020, Display::Initial, kCtx), t.P(2));
    // Hidden kinds are no candidates.
    const uint32_t noPoints = Display::Initial & ~Display::Points;
    EXPECT_NE(FindElementAt(t.level, 1020, 1020, noPoints, kCtx), t.P(2));
    EXPECT_EQ(FindElementAt(t.level, 5000, 5000, Display::Initial, kCtx), nullptr);
    // The search must not leave the level's guard held, or it would still be held when the next
    // edit starts.
    EXPECT_FALSE(t.level.Guard().IsHeld());
}

TEST_F(ElementGeometryTest, FindElementAtTiesGoToTheEarlierListAndIndex) {
    t.Point(0, 0);
    t.Point(0, 0);
    // Both points are at squared distance 25, so only their order in the list decides.
    EXPECT_EQ(FindElementAt(t.level, 3, 4, Display::Initial, kCtx), t.P(0));
    // Two annotations at one place have equal distance: the first wins, and
    // an object at distance 100 does not replace an earlier-found annotation
    // either, but one strictly nearer does.
    Annotation* first = t.Note(0, 2000, "a");
    t.Note(0, 2000, "b");
    EXPECT_EQ(FindElementAt(t.level, 100, 2000, Display::Initial, kCtx), first);
    MapObject* o = t.Object(100, 2009);
    EXPECT_EQ(FindElementAt(t.level, 100, 2000, Display::Initial, kCtx), o);  // 81 < 100
}

TEST_F(ElementGeometryTest, SelectionAndLayersCascade) {
    MapPolygon* sq = t.Square(0, 0, 100);
    Edit edit(t.level);
    // Only the polygon's points follow its selection; its lines stay unselected.
    SelectWithVertices(edit, *sq);
    for (MapPoint* p : sq->points) EXPECT_TRUE(p->IsSelected());
    EXPECT_FALSE(t.level.lines[0]->IsSelected());
    DeselectWithVertices(edit, *sq);
    for (MapPoint* p : sq->points) EXPECT_FALSE(p->IsSelected());
    // A polygon passes its layer to its lines and sides but not to its points, which other
    // polygons may share. A side passes its layer to its line but not up to the polygon, which
    // therefore stays at 5.
    SetElementLayer(*sq, 5);
    for (auto& l : t.level.lines) EXPECT_EQ(l->layer, 5);
    for (auto& s : t.level.sides) EXPECT_EQ(s->layer, 5);
    EXPECT_NE(t.level.points[0]->layer, 5);
    SetElementLayer(*t.level.sides[2], 7);
    EXPECT_EQ(t.level.lines[2]->layer, 7);
    EXPECT_EQ(sq->layer, 5);
}

TEST_F(ElementGeometryTest, FirstSelectedOrderAndSelectedBounds) {
    MapPolygon* sq = t.Square(0, 0, 100);
    MapObject* o = t.Object(1000, 1000);
    EXPECT_EQ(FirstSelectedWithPoints(t.level), nullptr);
    t.level.points[0]->Select();
    EXPECT_EQ(FirstSelectedWithPoints(t.level), nullptr) << "points do not count";
    // Elements are selected from the last in precedence to the first, so each newcomer has to take
    // over: a side goes before a polygon and a polygon before an object.
    o->Select();
    EXPECT_EQ(FirstSelectedWithPoints(t.level), o);
    sq->Select();
    EXPECT_EQ(FirstSelectedWithPoints(t.level), sq);
    t.level.sides[3]->Select();
    EXPECT_EQ(FirstSelectedWithPoints(t.level), t.level.sides[3].get());
    // The union runs from the square's corner to the object's box, whose far edge is 1000 + 129 =
    // 1129.
    EXPECT_EQ(SelectedBounds(t.level, kCtx), (MapRect{0, 0, 1129, 1129}));
}

TEST_F(ElementGeometryTest, LocationMovesAndSwaps) {
    MapObject* o = t.Object(10, 20);
    SaveLocation(*o);
    MoveLocation(*o, 5, -5);
    EXPECT_EQ(o->Location().x, 15);
    EXPECT_EQ(o->Location().y, 15);
    // The swap trades the two places: the object returns to (10, 20) and 15 goes into the saved
    // slot. SaveLocation has to come first, or the swap would bring in an older place.
    SwapLocation(*o);
    EXPECT_EQ(o->Location().x, 10);
    EXPECT_EQ(o->Location().y, 20);
    EXPECT_EQ(o->savedLocation[0], 15);
    MapPoint* p = t.Point(1, 1);
    MoveLocation(*p, 5, 5);
    EXPECT_EQ(p->x, 1) << "points move through the level, not by themselves";
}

}  // namespace
}  // namespace vask

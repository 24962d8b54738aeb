/*
 * Checks the plane geometry helpers on whole-number map coordinates: point in polygon, squared
 * distance to a segment, centroid and rectangles. The main concern is the borders: who owns a
 * point on an edge, what happens at the ends of a segment, which way division rounds, and what
 * happens at the 32-bit limits. Input that has no answer gives false or an empty optional.
 */
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "model/Geometry.h"
#include "model/MapPolygon.h"

namespace vask {
namespace {

// A polygon over its own points, vertices in the order given.
struct Outline {
    // The polygon holds plain pointers, so the points are owned here. Each is allocated by itself,
    // so its address stays the same when the vector grows.
    std::vector<std::unique_ptr<MapPoint>> owned;
    MapPolygon polygon;

    Outline(std::initializer_list<std::pair<int32_t, int32_t>> vertices) {
        for (auto [x, y] : vertices) {
            owned.push_back(std::make_unique<MapPoint>(x, y));
            polygon.points.push_back(owned.back().get());
        }
    }
};

TEST(Geometry, PointInPolygonNamesHowTheOutlineCounts) {
    // Clockwise on screen (y grows downward), as the editor draws rooms.
    Outline square({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    // The slanted edge is x + y = 1000, so 499,500 lies just inside, 500,500 on it and 501,500
    // just outside.
    Outline triangle({{0, 0}, {1000, 0}, {0, 1000}});
    struct Case {
        const MapPolygon* polygon;
        int32_t x, y;
        bool outlineInside;
        // HalfOpen counts the left and top edges as inside and the right and bottom ones as
        // outside. A corner on either excluded edge is out, as 100,0 shows.
        bool halfOpen;
    };
    const Case cases[] = {
        {&square.polygon, 50, 50, true, true},       // inside
        {&square.polygon, 150, 50, false, false},    // outside
        {&square.polygon, 0, 50, true, true},        // left edge
        {&square.polygon, 100, 50, true, false},     // right edge
        {&square.polygon, 50, 0, true, true},        // top edge
        {&square.polygon, 50, 100, true, false},     // bottom edge
        {&square.polygon, 0, 0, true, true},         // top-left corner
        {&square.polygon, 100, 100, true, false},    // bottom-right corner
        {&square.polygon, 100, 0, true, false},      // top-right corner
        {&square.polygon, -1, 50, false, false},     // just left of it
        {&triangle.polygon, 500, 500, true, false},  // on the slanted edge
        {&triangle.polygon, 499, 500, true, true},   {&triangle.polygon, 501, 500, false, false},
        {&triangle.polygon, 1000, 0, true, false},   {&triangle.polygon, 1001, 0, false, false},
        {&triangle.polygon, 999, 999, false, false}, {&triangle.polygon, 100, -1, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointInPolygon(*c.polygon, c.x, c.y, EdgeRule::OutlineInside), c.outlineInside)
            << c.x << "," << c.y;
        EXPECT_EQ(PointInPolygon(*c.polygon, c.x, c.y, EdgeRule::HalfOpen), c.halfOpen) << c.x << "," << c.y;
    }
}

TEST(Geometry, HalfOpenGivesASharedEdgeToExactlyOneNeighbour) {
    Outline left({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    Outline right({{100, 0}, {200, 0}, {200, 100}, {100, 100}});
    // y stops short of 100, because there the point is on the bottom edge of both squares and
    // neither would count it.
    for (int32_t y = 0; y < 100; y += 7) {
        // x = 100 is the right edge of one square and the left edge of the other, so HalfOpen must
        // choose the second.
        const bool l = PointInPolygon(left.polygon, 100, y, EdgeRule::HalfOpen);
        const bool r = PointInPolygon(right.polygon, 100, y, EdgeRule::HalfOpen);
        EXPECT_NE(l, r) << y;
        EXPECT_TRUE(PointInPolygon(left.polygon, 100, y, EdgeRule::OutlineInside));
        EXPECT_TRUE(PointInPolygon(right.polygon, 100, y, EdgeRule::OutlineInside));
    }
}

TEST(Geometry, PointInPolygonRefusesBrokenOutlinesAndSurvivesTheCoordinateEdges) {
    for (EdgeRule rule : {EdgeRule::OutlineInside, EdgeRule::HalfOpen}) {
        MapPolygon empty;
        EXPECT_FALSE(PointInPolygon(empty, 0, 0, rule));
        // 5,0 lies on the line between the two points, yet fewer than three points never count as
        // an outline here, even under OutlineInside.
        Outline two({{0, 0}, {10, 0}});
        EXPECT_FALSE(PointInPolygon(two.polygon, 5, 0, rule));
        Outline missing({{0, 0}, {100, 0}, {100, 100}});
        missing.polygon.points.push_back(nullptr);
        // 60,30 is inside the triangle of the three real points, so the null entry alone causes
        // the refusal.
        EXPECT_FALSE(PointInPolygon(missing.polygon, 60, 30, rule));
        // Products of differences of 32-bit extremes overflow 64 bits.
        Outline huge(
            {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}});
        EXPECT_TRUE(PointInPolygon(huge.polygon, 0, 0, rule));
        // One unit in from a corner, where a rounded product could put the point on the wrong
        // side.
        EXPECT_TRUE(PointInPolygon(huge.polygon, INT32_MIN + 1, INT32_MAX - 1, rule));
    }
}

TEST(Geometry, SegmentDistanceOnlyWhereThePointProjectsOntoTheSegment) {
    const MapPoint a(0, 0), b(1000, 0);
    struct Case {
        int32_t x, y;
        std::optional<double> d2;
    };
    // The distances are squared: 30 off the segment gives 900. Both ends belong to it, while -1,0
    // lies on the same line but before a and gets no distance.
    const Case cases[] = {
        {500, 30, 900.0}, {0, -40, 1600.0},      {1000, 10, 100.0},
        {300, 0, 0.0},    {-1, 0, std::nullopt}, {1001, 5, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SegmentDistanceSquared(a, b, c.x, c.y), c.d2) << c.x << "," << c.y;
    // Slanted: (0,0)-(300,400) has length 500; (400,-300) is 500 off it at a.
    EXPECT_DOUBLE_EQ(*SegmentDistanceSquared(MapPoint(0, 0), MapPoint(300, 400), 400, -300), 250000.0);
    // A segment of no length has no direction to project onto, so even its own point gets no
    // distance.
    EXPECT_EQ(SegmentDistanceSquared(a, a, 0, 0), std::nullopt);
}

// The result is the mean of the points, not the centre of the area. For q and r the y sum is -3,
// and -3/2 becomes -1, not -2. Two points at INT32_MAX sum past 32 bits, so the sum needs a wider
// type.
TEST(Geometry, CentroidTruncatesTowardZeroAndNeedsEveryPoint) {
    MapPoint p(0, 0), q(1, -1), r(1, -2), far(INT32_MAX, INT32_MAX);
    struct Case {
        std::vector<MapPoint*> points;
        bool ok;
        int32_t x, y;
    };
    const Case cases[] = {
        {{&p, &q, &r}, true, 0, -1},  // 2/3 and -3/3
        {{&q, &r}, true, 1, -1},      // -3/2
        {{&far, &far}, true, INT32_MAX, INT32_MAX},
        {{}, false, 7, 7},
        {{&p, nullptr}, false, 7, 7},
    };
    for (const Case& c : cases) {
        // The outputs start at 7 so that the failing cases can show they are left untouched.
        int32_t x = 7, y = 7;
        EXPECT_EQ(Centroid(c.points, x, y), c.ok);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST(Geometry, RectangleUnionSkipsEmptiesAndGrowingSaturates) {
    // empty has equal left and right, so it has no width and counts as empty despite its height.
    const MapRect a{0, 0, 10, 10}, b{5, -5, 20, 3}, empty{4, 4, 4, 9};
    EXPECT_EQ(a.United(b), (MapRect{0, -5, 20, 10}));
    EXPECT_EQ(a.United(empty), a);
    // Counting the empty rectangle would stretch the result to 4,-5,20,9.
    EXPECT_EQ(empty.United(b), b);
    // Growing by 5 would pass both limits, so each side stops at its limit instead of wrapping
    // round.
    EXPECT_EQ((MapRect{INT32_MIN + 1, 0, INT32_MAX - 1, 1}).Grown(5, 0),
              (MapRect{INT32_MIN, 0, INT32_MAX, 1}));
    EXPECT_TRUE(a.Contains(0, 0));
    // The right edge is outside, so rectangles that only share x = 10 do not intersect either.
    EXPECT_FALSE(a.Contains(10, 5));
    EXPECT_FALSE(a.Intersects(MapRect{10, 0, 20, 10}));
}

}  // namespace
}  // namespace vask

/*
 * Draws rooms, a corridor, a door, a free polygon and objects through LevelBuilder and checks how
 * each one is joined to what is already in the level. Corners and edges that coincide are shared,
 * a corner on an existing wall splits that wall, and an object is linked to the polygon under it.
 * The remaining cases cover a polygon that is refused and corners outside the map.
 */
#include "EditingFixture.h"
#include "editing/LevelBuilder.h"

namespace vask::testing {
namespace {

using LevelBuilderTest = EditingTest;

TEST_F(LevelBuilderTest, RoomsDrawnEdgeToEdgeShareTheirWall) {
    MapPolygon* a = build.Room(0, 0, 1024, 1024, 0, 1024);
    MapPolygon* b = build.Room(1024, 0, 2048, 1024, 0, 1024);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Two squares have eight corners and eight edges; sharing a wall saves two points and one
    // line, which leaves 6 and 7.
    EXPECT_EQ(level.points.size(), 6u);
    EXPECT_EQ(level.lines.size(), 7u);
    MapLine* wall = LineBetween(1024, 0, 1024, 1024);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->cwPolygon, a);
    EXPECT_EQ(wall->ccwPolygon, b);
    EXPECT_EQ(level.sides.size(), 6u);  // the shared wall has none at equal heights
    EXPECT_LINKS_CONSISTENT(level);
}

// A narrow corridor against the middle of a room's wall splits that wall, in
// whichever order the two are drawn.
TEST_F(LevelBuilderTest, CorridorAgainstAWallJoinsIt) {
    for (bool roomFirst : {true, false}) {
        SCOPED_TRACE(roomFirst ? "room first" : "corridor first");
        // Each order needs a level of its own, or the second pass would draw on top of the first.
        Level lvl;
        Edit lvlEdit(lvl);
        LevelBuilder b(lvlEdit);
        MapPolygon *room = nullptr, *corridor = nullptr;
        if (roomFirst) {
            room = b.Room(0, 0, 1024, 1024);
            corridor = b.Corridor(1024, 384, 2048, 640, 0, 768);
        } else {
            corridor = b.Corridor(1024, 384, 2048, 640, 0, 768);
            room = b.Room(0, 0, 1024, 1024);
        }
        ASSERT_NE(room, nullptr);
        ASSERT_NE(corridor, nullptr);
        // The corridor's end, from y 384 to 640, puts two more points into the room's right wall,
        // so the room grows from 4 to 6 vertices while the corridor keeps 4.
        EXPECT_EQ(room->VertexCount(), 6);
        EXPECT_EQ(corridor->VertexCount(), 4);
        int sharedLines = 0;
        for (MapLine* l : room->lines)
            if (l && (l->cwPolygon == corridor || l->ccwPolygon == corridor)) ++sharedLines;
        EXPECT_EQ(sharedLines, 1);
        EXPECT_TRUE(LinkProblems(lvl).empty()) << ::testing::PrintToString(LinkProblems(lvl));
    }
}

TEST_F(LevelBuilderTest, DoorIsAPlatformPolygonSpanningItsHeights) {
    build.Room(0, 0, 1024, 1024);
    MapPolygon* door = build.Door(1024, 384, 1152, 640, 0, 768);
    build.Room(1152, 0, 2176, 1024);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->type, PolygonPlatform);
    ASSERT_NE(door->platform, nullptr);
    // The link has to hold in both directions, from the polygon to its platform and back.
    EXPECT_EQ(door->platform->polygon, door);
    EXPECT_EQ(door->platform->minimumHeight, 0);
    EXPECT_EQ(door->platform->maximumHeight, 768);
    EXPECT_EQ(level.platforms.size(), 1u);
    EXPECT_FALSE(door->IsSelected());
    EXPECT_LINKS_CONSISTENT(level);
}

TEST_F(LevelBuilderTest, PolygonWithMoreThanEightVerticesIsRefused) {
    build.Room(0, 0, 1024, 1024);
    // The corners of the row of rooms lie on its top edge: nine vertices.
    for (int32_t x = 0; x < 1024; x += 256) build.Room(x, 1024, x + 256, 1280);
    // Counted just before the attempt: a refusal must leave neither the polygon nor its corner
    // points behind. Five room corners lie on the edge at y 1280, at x 0, 256, 512, 768 and 1024,
    // and with the polygon's own four they make nine.
    const size_t points = level.points.size();
    const size_t polygons = level.polygons.size();
    EXPECT_EQ(build.Polygon({{-100, 1280}, {1100, 1280}, {1100, 1500}, {-100, 1500}}), nullptr);
    ASSERT_FALSE(build.Messages().empty());
    EXPECT_EQ(build.Messages().back(), "A maximum of eight points is\nallowed in each polygon");
    EXPECT_EQ(level.polygons.size(), polygons);
    EXPECT_EQ(level.points.size(), points);
}

TEST_F(LevelBuilderTest, CornersBeyondTheMapAreKeptAtItsEdge) {
    MapPolygon* room = build.Room(-40000, 0, -30000, 40000);
    ASSERT_NE(room, nullptr);
    // Coordinates are held to the 16-bit range: -40000 becomes -32768 and 40000 becomes 32767,
    // while -30000 is kept.
    EXPECT_NE(PointNear(-32768, 0), nullptr);
    EXPECT_NE(PointNear(-30000, 32767), nullptr);
    EXPECT_NE(PointNear(-32768, 32767), nullptr);
}

TEST_F(LevelBuilderTest, PlacedObjectKnowsItsPolygon) {
    MapPolygon* room = build.Room(0, 0, 1024, 1024);
    MapObject* inside = build.PlaceObject(ObjectMonster, 3, 500, 500);
    // No polygon covers x 5000. The object is still placed, with a null polygon.
    MapObject* outside = build.PlaceObject(ObjectItem, 1, 5000, 500);
    EXPECT_EQ(inside->polygon, room);
    EXPECT_EQ(inside->Location().x, 500);
    EXPECT_EQ(inside->type, ObjectMonster);
    EXPECT_EQ(outside->polygon, nullptr);
}

}  // namespace
}  // namespace vask::testing

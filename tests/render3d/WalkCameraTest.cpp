/*
 * Checks how the walk camera picks its start, moves, turns and finds its polygon, on a map of two
 * square rooms that touch. Rooms builds the level, prepares the scene and puts the camera at the
 * centre of polygon 0, facing +x; the tests then drive the camera directly and render nothing.
 * Start() reads the level, while Move() and Locate() work on the prepared scene, so heights that
 * matter to a step are set before Prepare().
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render3d/WalkFixture.h"

namespace vask::test {
namespace {

// Room 0 (0..2048 square) with room 1 east of it, sharing x = 2048; room 1's
// floor and ceiling are set by the test.
struct Rooms : Walk {
    Rooms(int16_t floor = 0, int16_t ceiling = 2048) {
        for (auto [x, y] : {std::pair{0, 0}, {2048, 0}, {4096, 0}, {4096, 2048}, {2048, 2048}, {0, 2048}})
            t.Point(x, y);
        MapPolygon* west = t.Polygon({0, 1, 4, 5});
        MapPolygon* east = t.Polygon({1, 2, 3, 4});
        west->ceilingHeight = 2048;
        east->floorHeight = floor;
        east->ceilingHeight = ceiling;
        Prepare();
        camera.x = 1024, camera.y = 1024, camera.z = 512, camera.polygon = 0;
    }
};

TEST(WalkCamera, StartsInTheSelectedPolygonElseThePlayersElseTheFirst) {
    enum class Pick { Selected, Player, PlayerElsewhere, None };
    for (Pick pick : {Pick::Selected, Pick::Player, Pick::PlayerElsewhere, Pick::None}) {
        Rooms r;
        MapPolygon* east = r.t.level.polygons[1].get();
        // Set after Prepare(), which is enough because Start() takes the level itself; the start
        // height there becomes 100 + 512 = 612.
        east->floorHeight = 100;
        if (pick == Pick::Selected) east->Select();
        if (pick == Pick::Player || pick == Pick::PlayerElsewhere) {
            MapObject* o = r.t.Object(3000, 1000, 3);
            // Index 7 names no polygon of this level, so the start falls back to polygon 0.
            o->polygonIndex = pick == Pick::Player ? 1 : 7;
        }
        ASSERT_TRUE(r.camera.Start(r.t.level));
        const bool east_ = pick == Pick::Selected || pick == Pick::Player;
        EXPECT_EQ(r.camera.polygon, east_ ? 1 : 0) << int(pick);
        EXPECT_EQ(r.camera.x, east_ ? 3072 : 1024);
        EXPECT_EQ(r.camera.y, 1024);
        EXPECT_EQ(r.camera.z, east_ ? 612 : 512);
    }
    TestLevel empty;
    WalkCamera c;
    EXPECT_FALSE(c.Start(empty.level));
}

TEST(WalkCamera, ContainsTellsInsideFromOutside) {
    Rooms r;
    struct Case {
        float x, y;
        bool in;
    };
    for (const Case c :
         {Case{1024, 1024, true}, Case{10, 10, true}, Case{2040, 1024, true}, Case{-10, 1024, false},
          Case{1024, -10, false}, Case{2060, 1024, false}, Case{1024, 2060, false}})
        EXPECT_EQ(r.scene.Contains(0, c.x, c.y), c.in) << c.x << ", " << c.y;
    EXPECT_FALSE(r.scene.Contains(5, 1024, 1024)) << "no such polygon";
}

TEST(WalkCamera, WalkingIntoAWallWithNothingBehindIsRefused) {
    Rooms r;
    r.camera.Face(float(M_PI));  // west, towards the outer wall
    for (int i = 0; i < 10; ++i) r.camera.Move(r.scene, WalkCamera::kMoveStep, 0, 0);
    // Ten steps of 96 lead from 1024 to 64. An eleventh would end at -32, behind the wall at x =
    // 0, so it is refused and leaves the position alone.
    EXPECT_NEAR(r.camera.x, 1024 - 10 * 96, 0.01);
    EXPECT_FALSE(r.camera.Move(r.scene, WalkCamera::kMoveStep, 0, 0));
    EXPECT_NEAR(r.camera.x, 64, 0.01);
    EXPECT_EQ(r.camera.polygon, 0);
}

TEST(WalkCamera, SteppingIntoANeighbourKeepsOrResetsTheEye) {
    struct Case {
        int16_t floor, ceiling;
        float z;
    };
    // 300 higher: standing height there; 200: kept; a room 200 high: half-way;
    // a low ceiling: 128 below it.
    for (const Case c : {Case{300, 2048, 812}, Case{200, 2048, 512}, Case{-300, 2048, 212}, Case{0, 200, 100},
                         Case{0, 600, 472}}) {
        Rooms r(c.floor, c.ceiling);
        // One step goes from 2000 to 2096, across the shared line at 2048. The drop to -300 resets
        // the eye to -300 + 512 = 212.
        r.camera.x = 2000;
        EXPECT_TRUE(r.camera.Move(r.scene, WalkCamera::kMoveStep, 0, 0));
        EXPECT_EQ(r.camera.polygon, 1);
        EXPECT_FLOAT_EQ(r.camera.z, c.z) << c.floor << ".." << c.ceiling;
    }
}

TEST(WalkCamera, MovesFollowTheOrientation) {
    Rooms r;
    for (int i = 0; i < 12; ++i) r.camera.Turn(WalkCamera::kTurnStep);  // 90 degrees right: south
    EXPECT_NEAR(r.camera.m[0][0], 0, 1e-5);
    EXPECT_NEAR(r.camera.m[0][1], 1, 1e-5);
    // Row 0 of m is the forward direction, and Move() takes forward, right and up distances. As y
    // grows to the south, y goes from 1024 to 1120.
    r.camera.Move(r.scene, 96, 0, 0);
    EXPECT_NEAR(r.camera.y, 1120, 0.01);
    r.camera.Move(r.scene, 0, 96, 0);  // right of south is west
    EXPECT_NEAR(r.camera.x, 928, 0.01);
    r.camera.Move(r.scene, 0, 0, 96);
    EXPECT_NEAR(r.camera.z, 608, 0.01);
    r.camera.Turn(-float(M_PI) / 2);
    EXPECT_NEAR(r.camera.m[0][0], 1, 1e-5);
    EXPECT_NEAR(r.camera.m[1][1], 1, 1e-5);
}

TEST(WalkCamera, LocateFindsThePolygonOfAPosition) {
    Rooms r;
    r.camera.x = 3000;
    // The camera still holds polygon 0 from the fixture, so the 1 must come from the search.
    EXPECT_TRUE(r.camera.Locate(r.scene));
    EXPECT_EQ(r.camera.polygon, 1);
    r.camera.x = 9000;
    EXPECT_FALSE(r.camera.Locate(r.scene));
}

}  // namespace
}  // namespace vask::test

/*
 * Renders small pictures of built levels and compares their pixels, often with colours worked out
 * from the geometry. The structs lay out one or two rooms and place the camera; a test edits the
 * level, calls Prepare() to carry it into the scene, then Render() to fill the frame and the
 * statistics. An unpainted texture is one colour that holds its own number, so a pixel tells which
 * surface its ray hit. Later tests hand over degenerate levels, cameras and frames and expect
 * fixed fill colours and counters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "editing/Change.h"
#include "render3d/WalkFixture.h"
#include "textures/TextureSheet.h"

namespace vask::test {
namespace {

// Half the vertical view: at 1024 units the picture reaches 1024 * 0.577 = 591 up and down, so an
// eye 512 above the floor still sees some floor before a wall at that distance.
constexpr float kTanV = 0.57735027f;  // tan 30 degrees

// A 2048 square room, floor 0, ceiling 1024, walls 0x100 + edge, floor
// 0x200, ceiling 0x300; the camera at its centre, 512 up, facing +x.
struct RoomWalk : Walk {
    MapPolygon* room = nullptr;
    RoomWalk() {
        room = t.Square(0, 0, 2048);
        room->ceilingHeight = 1024;
        room->floorTexture = 0x200;
        room->ceilingTexture = 0x300;
        Walls(room, 0x100);
        camera.x = 1024, camera.y = 1024, camera.z = 512;
        camera.polygon = 0;
    }
};

// The vertical direction of row y (from the bottom) of an h-row picture.
float RowSlope(int y, int h) {
    // Row 0 looks down at -kTanV, row h / 2 is level, and the top row stays one step short of
    // +kTanV.
    return -kTanV + float(y) * (kTanV / (float(h) / 2));
}

TEST(WalkRenderer, SquareRoomShowsFloorWallAndCeilingWhereTheGeometrySays) {
    RoomWalk w;
    w.Prepare();
    w.Render(64, 48);
    int floors = 0, ceilings = 0;
    for (int y = 0; y < 48; ++y) {
        // Every ray of a column meets the wall ahead 1024 units away.
        const float z = 512 + 1024 * RowSlope(y, 48);
        uint32_t expected;
        // Rows that meet the wall within 4 units of the floor or ceiling are skipped, as rounding
        // could put them on either surface. Rows lie about 25 units apart at the wall: row 3 gives
        // z = -5 and is floor, row 45 gives 1029 and is ceiling.
        if (z < -4) {
            expected = Colour(0x200), ++floors;
        } else if (z > 1028) {
            expected = Colour(0x300), ++ceilings;
        } else if (z > 4 && z < 1020) {
            expected = Colour(0x101);
        } else {
            continue;
        }
        // Column 0 looks 45 degrees to the left, straight into the corner of two walls, and is
        // left out.
        for (int x = 1; x < 64; ++x) ASSERT_EQ(w.At(x, y), expected) << "pixel " << x << ", " << y;
    }
    EXPECT_GT(floors, 0);
    EXPECT_GT(ceilings, 0);
    EXPECT_EQ(w.stats.longestChain, 1);
    EXPECT_EQ(w.stats.failedSearches, 0);
}

TEST(WalkRenderer, WallsStandAtTheColumnsTheirDirectionGives) {
    struct Case {
        float degrees;
        int left, right;  // the edge seen left and right of the middle column
    };
    // The view spans 45 degrees to either side, so from the centre a wall faced squarely fills the
    // picture. At a heading of 45 the corner stands in the middle, with edge 1 to its left and
    // edge 2 to its right.
    for (const Case c : {Case{0, 1, 1}, Case{90, 2, 2}, Case{180, 3, 3}, Case{270, 0, 0}, Case{45, 1, 2},
                         Case{135, 2, 3}, Case{-45, 0, 1}}) {
        RoomWalk w;
        w.camera.Face(c.degrees * float(M_PI) / 180);
        w.Prepare();
        w.Render(64, 48);
        for (int x = 1; x < 64; ++x) {
            if (x == 32) continue;  // a corner may sit on the middle column
            const int edge = x < 32 ? c.left : c.right;
            EXPECT_EQ(w.At(x, 24), Colour(uint16_t(0x100 + edge))) << c.degrees << " degrees, column " << x;
        }
    }
}

TEST(WalkRenderer, TexelsFollowTheMapOnWallsAndFloors) {
    RoomWalk w;
    w.texels.Paint(0x101);
    w.texels.Paint(0x200);
    w.room->floorOriginX = 100;
    w.room->floorOriginY = 40;
    w.Prepare();
    w.Render(64, 48);
    auto column = [](uint32_t c) { return int((c >> 8) & 0xFF); };
    auto row = [](uint32_t c) { return int(c & 0xFF); };
    for (int x : {8, 20, 40, 56}) {
        const float a = -1 + float(x) * (2.0f / 64);
        // The wall ahead: the hit is 1024 - 1024 a from the edge's end.
        const float u = 1024 - 1024 * a;
        const float z = 512 + 1024 * RowSlope(24, 48);
        const uint32_t wall = w.At(x, 24);
        // A texel covers 8 units, and the 128 of a cell repeat every 1024. For x = 8, a is -0.75
        // and u is 1792; -1792 & 1023 is 256, which is column 32. The tolerance of 1 takes up
        // rounding at a texel's border.
        EXPECT_NEAR(column(wall), ((-int(u)) & 1023) / 8, 1) << "column " << x;
        EXPECT_NEAR(row(wall), (int(1024 - z) & 1023) / 8, 1) << "column " << x;
        // The floor: the ray of the bottom row falls 512 units.
        const float b = RowSlope(0, 48), t = -512 / b;
        const float hx = 1024 + t, hy = 1024 + t * a;
        const uint32_t floor = w.At(x, 0);
        EXPECT_NEAR(column(floor), ((100 + int(hx)) & 1023) / 8, 1) << "column " << x;
        // Floor rows run against y. For x = 8 the ray lands at y = 358, and (40 + 358) / 8 = 49
        // gives row 127 - 49 = 78.
        EXPECT_NEAR(row(floor), 127 - ((40 + int(hy)) & 1023) / 8, 1) << "column " << x;
    }
}

TEST(WalkRenderer, BlankTexturesDrawWhite) {
    for (uint16_t texture : {uint16_t(NO_TEXTURE), uint16_t(0x0805), uint16_t(0x1B00)}) {
        RoomWalk w;
        w.room->floorTexture = texture;
        w.Prepare();
        w.Render(32, 24);
        // TestTexels returns an empty cell for a blank texture. Row 0 shows floor in each column,
        // since its rays fall 512 within 887 units, before the wall at 1024.
        for (int x = 0; x < 32; ++x) EXPECT_EQ(w.At(x, 0), WalkRenderer::kBlank) << std::hex << texture;
    }
}

// Two rooms side by side sharing the line x = 2048; the camera in the left
// one looks at the right one.
struct TwoRooms : Walk {
    MapLine* shared = nullptr;
    TwoRooms() {
        for (auto [x, y] : {std::pair{0, 0}, {2048, 0}, {4096, 0}, {4096, 2048}, {2048, 2048}, {0, 2048}})
            t.Point(x, y);
        MapPolygon* left = t.Polygon({0, 1, 4, 5});
        MapPolygon* right = t.Polygon({1, 2, 3, 4});
        for (MapPolygon* p : {left, right}) {
            p->ceilingHeight = 1024;
            Walls(p, p == left ? 0x100 : 0x200);
        }
        shared = left->lines[1];
        camera.x = 1024, camera.y = 1024, camera.z = 512;
        camera.polygon = 0;
    }
};

TEST(WalkRenderer, ALineWithoutASideLetsTheRayIntoTheNeighbour) {
    TwoRooms w;
    w.Prepare();
    w.Render(64, 48);
    EXPECT_EQ(w.At(32, 24), Colour(0x101)) << "the left room's side on the shared line";

    // Without a side the line no longer stops the ray, which goes on into the polygon behind it
    // and makes that the second in the chain.
    w.shared->cwSide = nullptr;
    w.shared->ccwSide = nullptr;
    w.Prepare();
    w.Render(64, 48);
    EXPECT_EQ(w.At(32, 24), Colour(0x201)) << "the right room's far wall";
    EXPECT_EQ(w.stats.longestChain, 2);
}

TEST(WalkRenderer, OpeningsShowTheWallsAboveAndBelow) {
    TwoRooms w;
    MapPolygon* right = w.t.level.polygons[1].get();
    right->floorHeight = 256;
    right->ceilingHeight = 768;
    MapSide* side = w.shared->cwSide;
    side->type = SideSplit;
    side->primary.texture = 0x150;
    side->secondary.texture = 0x160;
    w.Prepare();
    w.Render(64, 48);
    // The opening reaches from 256 to 768. With rows about 25 units apart at the shared line, ten
    // meet the wall above it, ten the wall below and 21 pass through.
    int upper = 0, lower = 0, through = 0;
    for (int y = 0; y < 48; ++y) {
        const float z = 512 + 1024 * RowSlope(y, 48);
        if (z > 772 && z < 1020) {
            EXPECT_EQ(w.At(32, y), Colour(0x150)) << y;
            ++upper;
        }
        if (z > 4 && z < 252) {
            EXPECT_EQ(w.At(32, y), Colour(0x160)) << y;
            ++lower;
        }
        if (z > 260 && z < 764) ++through;
    }
    EXPECT_GT(upper + lower, 0);
    EXPECT_GT(through, 0);
    // A low side shows its primary texture below the opening.
    side->type = SideLow;
    w.Prepare();
    w.Render(64, 48);
    for (int y = 0; y < 48; ++y) {
        const float z = 512 + 1024 * RowSlope(y, 48);
        if (z > 4 && z < 252) {
            EXPECT_EQ(w.At(32, y), Colour(0x150)) << y;
        }
    }
}

TEST(WalkRenderer, PreparingAnAreaAgainMatchesPreparingAll) {
    struct Edit {
        const char* what;
        void (*apply)(TwoRooms&);
        MapRect area;
    };
    // Each area covers what its edit changes. The far floor's lies inside the right room and
    // touches none of its corners or lines; the moved corner's takes in both its old x of 4096 and
    // its new one of 3500.
    const Edit edits[] = {
        {"far floor", [](TwoRooms& w) { w.t.level.polygons[1]->floorHeight = 300; }, {3000, 500, 3100, 600}},
        {"far wall",
         [](TwoRooms& w) { w.t.level.polygons[1]->sides[1]->primary.texture = 0x333; },
         {4090, 0, 4100, 2048}},
        {"shared side", [](TwoRooms& w) { w.shared->cwSide = nullptr; }, {2040, 0, 2050, 2048}},
        {"moved corner", [](TwoRooms& w) { w.t.P(3)->x = 3500; }, {3400, 2000, 4096, 2048}},
    };
    for (const Edit& e : edits) {
        TwoRooms refreshed, fresh;
        // A low side on the open line shows the far floor's height.
        for (TwoRooms* r : {&refreshed, &fresh}) r->shared->cwSide->type = SideLow;
        // One scene is prepared before the edit and brought up to date by Follow(), the other is
        // prepared only after it; equal pictures mean that nothing stale is left in view.
        refreshed.Prepare();
        e.apply(refreshed);
        e.apply(fresh);
        Change change;
        change.kinds = ChangeKind::Polygons;
        change.hasBounds = true;
        change.bounds = e.area;
        EXPECT_TRUE(refreshed.scene.Follow(change, refreshed.t.level, refreshed.texels));
        fresh.Prepare();
        refreshed.Render(48, 36);
        fresh.Render(48, 36);
        EXPECT_EQ(refreshed.frame.pixels, fresh.frame.pixels) << e.what;
    }
    // Notices of other levels or of what the scene does not show.
    TwoRooms w;
    w.Prepare();
    Change selection;
    selection.kinds = ChangeKind::Selection;
    EXPECT_FALSE(w.scene.Follow(selection, w.t.level, w.texels));
    TestLevel other;
    Change elsewhere;
    elsewhere.kinds = ChangeKind::Polygons;
    elsewhere.level = &other.level;
    EXPECT_FALSE(w.scene.Follow(elsewhere, w.t.level, w.texels));
}

TEST(WalkRenderer, TheVoidIsRed) {
    enum class Cut { Side, Line };
    // At an edge with no line, or at a line with no side and no polygon behind it, the ray has
    // nothing to hit and nowhere to go on. The floor is met after 887 units, before that edge.
    for (Cut cut : {Cut::Side, Cut::Line}) {
        RoomWalk w;
        if (cut == Cut::Side)
            w.room->lines[1]->cwSide = nullptr;
        else
            w.room->lines[1] = nullptr;
        w.Prepare();
        w.Render(64, 48);
        EXPECT_EQ(w.At(32, 24), WalkRenderer::kVoid) << (cut == Cut::Side ? "no side" : "no line");
        EXPECT_EQ(w.At(32, 0), Colour(0x200)) << "the floor still shows";
    }
}

TEST(WalkRenderer, BigBlocksRepeatTheRayAtTheirBottomLeftAndClipAtTheTopAndRight) {
    RoomWalk fine, coarse;
    for (Walk* w : {static_cast<Walk*>(&fine), static_cast<Walk*>(&coarse)}) {
        w->camera.Face(float(M_PI) / 4);
        w->Prepare();
    }
    fine.Render(40, 40, 1);
    coarse.Render(40, 40, 16);
    std::set<uint32_t> colours;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // Blocks start at 0, 16 and 32, so pixel (37, 20) shows the ray of (32, 16). The last
            // block has room for only 8 of its 16 pixels in each direction.
            ASSERT_EQ(coarse.At(x, y), fine.At(x / 16 * 16, y / 16 * 16)) << x << ", " << y;
            colours.insert(coarse.At(x, y));
        }
    EXPECT_GE(colours.size(), 3u) << "floor, walls and ceiling";
    // The fixture fills the frame with 0x12345678 before rendering, so one left over would be a
    // pixel that no block covered.
    EXPECT_EQ(std::count(coarse.frame.pixels.begin(), coarse.frame.pixels.end(), 0x12345678u), 0);
}

TEST(WalkRenderer, TextureOffsetsRepeatEvery1024Units) {
    struct Case {
        int16_t x, y, floorX;
        bool same;
    };
    RoomWalk base;
    base.texels.Paint(0x101);
    base.texels.Paint(0x200);
    base.Prepare();
    base.Render(48, 36);
    // Whole multiples of 1024, negative ones too, bring the pattern back to the same place; 8
    // units move it by one texel and must change the picture.
    for (const Case c : {Case{0, 1024, 0, true}, Case{1024, 0, 0, true}, Case{-1024, 2048, 1024, true},
                         Case{0, 8, 0, false}, Case{8, 0, 0, false}, Case{0, 0, 8, false}}) {
        RoomWalk w;
        w.texels.Paint(0x101);
        w.texels.Paint(0x200);
        w.room->sides[1]->primary.x = c.x;
        w.room->sides[1]->primary.y = c.y;
        w.room->floorOriginX = c.floorX;
        w.Prepare();
        w.Render(48, 36);
        EXPECT_EQ(w.frame.pixels == base.frame.pixels, c.same) << c.x << ", " << c.y << ", " << c.floorX;
    }
}

TEST(WalkRenderer, TheSheetHasNoCellForBitmapsAndCodesBeyondIt) {
    const TextureSheet sheet;
    const SheetTexels texels(sheet);
    struct Case {
        uint16_t texture;
        int environment;
        bool cell;
    };
    // The low byte tells the bitmap: 0x1D is 29 and has a cell, 0x1E is 30 and has none.
    // Environments 5, -1 and 0x7FFF give an empty cell, not an address outside the sheet.
    for (const Case c : {Case{0x1105, 0, true}, Case{0x111D, 4, true}, Case{0x111E, 0, false},
                         Case{0x111F, 2, false}, Case{5, 5, false}, Case{5, -1, false},
                         Case{5, 0x7FFF, false}, Case{NO_TEXTURE, 0, false}, Case{0x0805, 0, false}})
        EXPECT_EQ(texels.Cell(c.texture, c.environment).texels != nullptr, c.cell)
            << std::hex << c.texture << " in " << std::dec << c.environment;
    // Codes 3 and 4 share the last band.
    EXPECT_EQ(texels.Cell(7, 3).texels, texels.Cell(7, 4).texels);
    EXPECT_EQ(
        texels.Cell(7, 3).texels,
        sheet.Pixels().data() + TextureSheet::CellY(3, 7) * TextureSheet::kWidth + TextureSheet::CellX(7));

    // A floor of bitmap 30 on the sheet draws as no texture.
    RoomWalk w;
    w.room->floorTexture = 0x111E;
    w.scene.Prepare(w.t.level, texels);
    w.Render(32, 24);
    EXPECT_EQ(w.At(16, 0), WalkRenderer::kBlank);
}

// The inputs that used to fault: none may crash, divide by zero into an
// index or read outside the level.
TEST(WalkRenderer, HorizontalRaysAtTheCeilingDrawFar) {
    RoomWalk w;
    w.camera.z = 1024;     // not strictly below the ceiling
    w.camera.m[2][2] = 0;  // every ray level
    // Each ray reaches the wall at height 1024, level with the ceiling, and never crosses the
    // ceiling's plane, so there is no distance to a hit. Such pixels count as bad rays.
    w.Prepare();
    w.Render(32, 24);
    for (uint32_t p : w.frame.pixels) ASSERT_EQ(p, WalkRenderer::kFar);
    EXPECT_GT(w.stats.badRays, 0);
}

TEST(WalkRenderer, CoincidentPointsAndFlatPolygonsAreGuarded) {
    {
        // A square whose second corner is there twice.
        Walk w;
        // Points 1 and 2 are the same, so edge 1 has no length and the east wall is edge 2, hence
        // 0x102.
        for (auto [x, y] : {std::pair{0, 0}, {2048, 0}, {2048, 0}, {2048, 2048}, {0, 2048}}) w.t.Point(x, y);
        MapPolygon* p = w.t.Polygon({0, 1, 2, 3, 4});
        p->ceilingHeight = 1024;
        Walls(p, 0x100);
        w.camera.x = 1024, w.camera.y = 1024, w.camera.z = 512, w.camera.polygon = 0;
        w.Prepare();
        w.Render(64, 48);
        EXPECT_EQ(w.At(32, 24), Colour(0x102)) << "the wall after the doubled corner";
    }
    {
        // Behind an open line lies a polygon of three points on one line.
        Walk w;
        for (auto [x, y] : {std::pair{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}, {2048, 1024}})
            w.t.Point(x, y);
        MapPolygon* room = w.t.Polygon({0, 1, 2, 3});
        room->ceilingHeight = 1024;
        room->floorTexture = 0;
        Walls(room, 0x100);
        MapPolygon* flat = w.t.Polygon({1, 4, 2}, PolygonNormal, false);
        // The room's east line gets the flat polygon behind it and loses its side, so rays are led
        // into a polygon without area. That one is not usable, and a ray that enters it ends as
        // kFar.
        room->lines[1]->cwPolygon = room;
        room->lines[1]->ccwPolygon = flat;
        room->lines[1]->cwSide = nullptr;
        w.camera.x = 1024, w.camera.y = 1024, w.camera.z = 512, w.camera.polygon = 0;
        w.Prepare();
        EXPECT_FALSE(w.scene.Usable(1));
        w.Render(64, 48);
        EXPECT_EQ(w.At(32, 24), WalkRenderer::kFar);
        EXPECT_EQ(w.At(32, 0), Colour(0)) << "the floor before it still shows";
    }
    {
        // The camera in a polygon of two points, or in none.
        for (int polygon : {0, 1, -1}) {
            Walk w;
            w.t.Point(0, 0);
            w.t.Point(100, 0);
            w.t.Polygon({0, 1}, PolygonNormal, false);
            w.camera.polygon = polygon;
            w.Prepare();
            w.Render(16, 12);
            for (uint32_t p : w.frame.pixels) ASSERT_EQ(p, WalkRenderer::kFar);
            // Polygon 0 has two points, 1 is past the end and -1 is none. Each gives up the whole
            // picture after one failed search, not one for each column.
            EXPECT_EQ(w.stats.failedSearches, 1);
        }
    }
}

TEST(WalkRenderer, AFailedEdgeSearchDrawsItsColumnFar) {
    RoomWalk w;
    // Standing outside the room, on no line through it.
    w.camera.y = -4000;
    w.camera.Face(float(M_PI));
    w.Prepare();
    w.Render(32, 24);
    EXPECT_EQ(w.stats.failedSearches, 32) << "every column";
    for (uint32_t p : w.frame.pixels) ASSERT_EQ(p, WalkRenderer::kFar);
}

TEST(WalkRenderer, LongSightLinesStopAtTheChainBound) {
    // 300 open strips 16 units wide in a row.
    Walk w;
    constexpr int kStrips = 300;
    for (int i = 0; i <= kStrips; ++i) {
        // Adds points 2i at y = 0 and 2i + 1 at y = 2048, so strips i and i + 1 share points 2i +
        // 2 and 2i + 3.
        w.t.Point(16 * i, 0);
        w.t.Point(16 * i, 2048);
    }
    for (int i = 0; i < kStrips; ++i) {
        MapPolygon* p = w.t.Polygon({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1}, PolygonNormal, false);
        p->ceilingHeight = 1024;
        p->floorTexture = 0;
    }
    w.camera.x = 8, w.camera.y = 1024, w.camera.z = 512, w.camera.polygon = 0;
    w.Prepare();
    w.Render(32, 24);
    // The level ray of row 12 would cross strip after strip, so the bound ends it. The bottom ray
    // falls to the floor after 887 units, in the 56th strip, which is still within the bound.
    EXPECT_EQ(w.stats.longestChain, WalkRenderer::kMaxChain - 1);
    EXPECT_GT(w.stats.longChains, 0);
    EXPECT_EQ(w.At(16, 12), WalkRenderer::kFar) << "the horizon lies beyond the bound";
    EXPECT_EQ(w.At(16, 0), Colour(0)) << "the near floor";
}

TEST(WalkRenderer, EmptyFramesDrawNothing) {
    RoomWalk w;
    w.Prepare();
    w.frame = WalkFrame{};
    w.stats = w.renderer.Render(w.scene, w.camera, 4, 4, w.frame);
    EXPECT_TRUE(w.frame.pixels.empty());
    // Block sizes beyond 1..16 are taken into it.
    w.Render(20, 20, 0);
    RoomWalk one;
    one.Prepare();
    one.Render(20, 20, 1);
    EXPECT_EQ(w.frame.pixels, one.frame.pixels);
}

}  // namespace
}  // namespace vask::test

/*
 * Exercises the rebuilding of a map line's sides and flags from the heights, platforms and texture
 * content of the polygons on its two faces. Most of the tests set up two linked rooms, change
 * heights or links, run UpdateLineSides or UpdatePolygonSides, and check the line, the polygons'
 * side slots and the level's side list together, because a side is named from all three. Tables of
 * cases drive the height, content and flag rules. RebuildLeavesSolid has to be asked before the
 * rebuild, since it predicts the solid bit that the rebuild then sets.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "common/LinkedPolygon.h"
#include "model/DefaultRecords.h"
#include "model/LineSides.h"

namespace vask {
namespace {

constexpr uint16_t kSolid = LineFlags::Solid;
constexpr uint16_t kTransp = LineFlags::Transparent;
constexpr uint16_t kElev = LineFlags::Elevation;
constexpr uint16_t kVarElev = LineFlags::VariableElevation;
constexpr uint16_t kTranspSide = LineFlags::HasTransparentSide;
constexpr int kNoSide = -1;

// Two squares sharing the edge from point 1 to point 2:
//
//   0 ---- 1 ---- 4        polygon A = 0 1 2 3 (clockwise owner of line 1-2)
//   |  A   |   B  |        polygon B = 1 4 5 2 (counterclockwise owner)
//   3 ---- 2 ---- 5
struct TwoRooms {
    Level level;
    MapPolygon* a = nullptr;
    MapPolygon* b = nullptr;
    MapLine* shared = nullptr;

    TwoRooms() {
        const int xy[6][2] = {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}, {2048, 0}, {2048, 1024}};
        for (auto& p : xy) level.Add(std::make_unique<MapPoint>(p[0], p[1]));
        a = test::AddLinkedPolygon(level, {0, 1, 2, 3});
        b = test::AddLinkedPolygon(level, {1, 4, 5, 2});
        // Slot i of a polygon holds the line from its point i to the next, so slot 1 of A is the
        // line from point 1 to point 2.
        shared = a->lines[1];
    }

    MapPoint* P(int i) { return level.points[size_t(i)].get(); }

    // A side made by hand on one face of the shared line.
    MapSide* AddSide(MapPolygon* face, uint16_t type) {
        auto s = NewFromDefault<MapSide>();
        s->type = type;
        s->line = shared;
        s->polygon = face;
        s->points = {shared->Start(), shared->End()};
        // The level owns the side from here on; the line and the polygon hold plain pointers to
        // it, so both have to be set by hand below.
        MapSide* raw = level.Add(std::move(s));
        (face == a ? shared->cwSide : shared->ccwSide) = raw;
        // The same line has a different slot in each room. In A (0 1 2 3) the edge 1-2 is slot 1;
        // in B (1 4 5 2) it is the closing edge from 2 back to 1, slot 3.
        face->sides[face == a ? 1 : 3] = raw;
        return raw;
    }

    // Turns a polygon into a platform by setting both its type and its platform pointer. The
    // level's list owns the record, so the result is read back from the polygon: p is empty once
    // it has been moved into the list.
    Platform* MakePlatform(MapPolygon* poly, uint32_t staticFlags, int16_t minH, int16_t maxH) {
        auto p = std::make_unique<Platform>(Defaults().platform);
        p->staticFlags = staticFlags;
        p->minimumHeight = minH;
        p->maximumHeight = maxH;
        p->polygon = poly;
        poly->platform = p.get();
        poly->type = PolygonPlatform;
        level.platforms.push_back(std::move(p));
        return poly->platform;
    }
};

// A missing side becomes -1, so that presence and type can be checked in one comparison with the
// expected value in a table.
int TypeOf(const MapSide* s) {
    return s ? int(s->type) : kNoSide;
}

// Every link of the level written out by position, to compare whole states.
std::string Dump(const Level& level) {
    std::ostringstream out;
    for (const auto& l : level.lines)
        out << "L " << level.IndexOf(l->cwPolygon) << ' ' << level.IndexOf(l->ccwPolygon) << ' '
            << level.IndexOf(l->cwSide) << ' ' << level.IndexOf(l->ccwSide) << ' ' << l->flags << ' '
            << l->highestAdjacentFloor << ' ' << l->lowestAdjacentCeiling << '\n';
    for (const auto& s : level.sides)
        out << "S " << s->type << ' ' << s->flags << ' ' << s->primary.texture << ' ' << s->secondary.texture
            << ' ' << s->transparent.texture << ' ' << level.IndexOf(s->polygon) << ' '
            << level.IndexOf(s->line) << '\n';
    for (const auto& p : level.polygons) {
        out << "P " << p->vertexCount;
        for (auto* s : p->sides) out << ' ' << level.IndexOf(s);
        out << '\n';
    }
    return out.str();
}

// No line or polygon may name a side that is not in the side list.
void ExpectNoDanglingSides(const Level& level) {
    for (const auto& l : level.lines) {
        EXPECT_TRUE(!l->cwSide || level.IndexOf(l->cwSide) >= 0);
        EXPECT_TRUE(!l->ccwSide || level.IndexOf(l->ccwSide) >= 0);
    }
    for (const auto& p : level.polygons)
        for (auto* s : p->sides) EXPECT_TRUE(!s || level.IndexOf(s) >= 0);
}

class LineSidesTest : public ::testing::Test {
protected:
    // The default records are shared between tests and some tests edit them, so they are reset
    // both before and after each one.
    void SetUp() override { ResetDefaults(); }
    void TearDown() override { ResetDefaults(); }
};

// One row for the shared line: the heights of both rooms, an optional platform in B, the sides
// present at the start, and the expected result. An expected type of kNoSide means the face must
// end up without a side.
struct SharedLineCase {
    const char* name;
    int16_t floorA, ceilA, floorB, ceilB;
    uint32_t platformFlagsB;  // 0: B is no platform
    int16_t platformMin, platformMax;
    int initialTypes;  // -1: no sides yet; otherwise both faces start with a side of this type
    int expectCw, expectCcw;
    uint16_t expectFlags;
};

void PrintTo(const SharedLineCase& c, std::ostream* os) {
    *os << c.name;
}

class SharedLineTest : public LineSidesTest, public ::testing::WithParamInterface<SharedLineCase> {};

// Checks the outcome from every place that records it: the line's two side pointers, the matching
// polygon slots, the line's flags and cached heights, and the length of the side list.
TEST_P(SharedLineTest, SidesAndFlagsFollowTheHeights) {
    const SharedLineCase& c = GetParam();
    TwoRooms r;
    r.a->floorHeight = c.floorA;
    r.a->ceilingHeight = c.ceilA;
    r.b->floorHeight = c.floorB;
    r.b->ceilingHeight = c.ceilB;
    if (c.platformFlagsB) r.MakePlatform(r.b, c.platformFlagsB, c.platformMin, c.platformMax);
    if (c.initialTypes >= 0) {
        r.AddSide(r.a, uint16_t(c.initialTypes));
        r.AddSide(r.b, uint16_t(c.initialTypes));
    }

    const std::string before = Dump(r.level);
    // Asked while the old sides are still in place. After UpdateLineSides the question would be
    // about the finished state, and the comparison below would prove nothing.
    const bool foreseen = RebuildLeavesSolid(*r.shared);
    EXPECT_EQ(Dump(r.level), before) << "foreseeing changes nothing";
    UpdateLineSides(r.level, *r.shared, true);
    EXPECT_EQ(foreseen, (r.shared->flags & kSolid) != 0) << "the rebuild's solid bit, foreseen";

    EXPECT_EQ(TypeOf(r.shared->cwSide), c.expectCw);
    EXPECT_EQ(TypeOf(r.shared->ccwSide), c.expectCcw);
    EXPECT_EQ(r.shared->flags, c.expectFlags) << std::hex << r.shared->flags;
    // The stored heights count, not the range a platform can reach. In platformFromFloor, B can
    // rise to 512 but its floorHeight is 0, so the highest floor stays max(0, 0) = 0.
    EXPECT_EQ(r.shared->highestAdjacentFloor, std::max(c.floorA, c.floorB));
    EXPECT_EQ(r.shared->lowestAdjacentCeiling, std::min(c.ceilA, c.ceilB));
    EXPECT_EQ(r.a->sides[1], r.shared->cwSide);
    EXPECT_EQ(r.b->sides[3], r.shared->ccwSide);
    // Counts the faces that should have a side, so a dropped side left behind in the list, or a
    // side added twice, fails even when the links look right.
    EXPECT_EQ(r.level.sides.size(), size_t(c.expectCw != kNoSide) + size_t(c.expectCcw != kNoSide));
    ExpectNoDanglingSides(r.level);

    // A second run finds nothing to change.
    const std::string once = Dump(r.level);
    UpdateLineSides(r.level, *r.shared, true);
    EXPECT_EQ(Dump(r.level), once);
}

// Bits of a platform's staticFlags. Only the end with its bit set is taken to move.
constexpr uint32_t kFromFloor = 0x40;
constexpr uint32_t kFromCeiling = 0x80;

// A face gets a low side where its floor is below the neighbour's, a high side where its ceiling
// is above it, and a split side for both: in aBoth, -128 < 0 and 2048 > 1024. A platform counts by
// its reach: coming down to 512 under A's ceiling of 1024 gives a high side, but a minimum of 1024
// is not below 1024 and gives none. In the last row the maximum of 2048 is above A's floor, yet no
// low side appears because the floor bit is not set.
INSTANTIATE_TEST_SUITE_P(
    Geometry, SharedLineTest,
    ::testing::Values(
        SharedLineCase{"flush", 0, 1024, 0, 1024, 0, 0, 0, -1, kNoSide, kNoSide, kTransp},
        SharedLineCase{"flushDropsOldSides", 0, 1024, 0, 1024, 0, 0, 0, SideFull, kNoSide, kNoSide, kTransp},
        SharedLineCase{"aLower", -128, 1024, 0, 1024, 0, 0, 0, -1, SideLow, kNoSide, kTransp | kElev},
        SharedLineCase{"bLower", 0, 1024, -128, 1024, 0, 0, 0, -1, kNoSide, SideLow, kTransp | kElev},
        SharedLineCase{"aHigherCeiling", 0, 2048, 0, 1024, 0, 0, 0, -1, SideHigh, kNoSide, kTransp},
        SharedLineCase{"aBoth", -128, 2048, 0, 1024, 0, 0, 0, -1, SideSplit, kNoSide, kTransp | kElev},
        SharedLineCase{"closedDoor", 0, 1024, 0, 0, 0, 0, 0, -1, SideHigh, kNoSide, kSolid},
        SharedLineCase{"closedFlushDropsOldSides", 512, 512, 512, 512, 0, 0, 0, SideFull, kNoSide, kNoSide,
                       kTransp},
        SharedLineCase{"compositeBecomesLow", -128, 1024, 0, 1024, 0, 0, 0, SideComposite, SideLow, kNoSide,
                       kTransp | kElev},
        SharedLineCase{"compositeBecomesSplit", -128, 2048, 0, 1024, 0, 0, 0, SideComposite, SideSplit,
                       kNoSide, kTransp | kElev},
        // B is a platform that comes down from the ceiling below A's ceiling.
        SharedLineCase{"platformFromCeiling", 0, 1024, 0, 1024, kFromCeiling, 512, 1024, -1, SideHigh,
                       kNoSide, kTransp | kVarElev},
        SharedLineCase{"platformFromCeilingNotBelow", 0, 1024, 0, 1024, kFromCeiling, 1024, 1024, -1, kNoSide,
                       kNoSide, kTransp},
        SharedLineCase{"platformFromFloor", 0, 1024, 0, 1024, kFromFloor, 0, 512, -1, SideLow, kNoSide,
                       kTransp | kVarElev},
        SharedLineCase{"platformFloorFlagNeedsFloorBit", 0, 1024, 0, 1024, kFromCeiling, 1024, 2048, -1,
                       kNoSide, kNoSide, kTransp}),
    [](const auto& p) { return std::string(p.param.name); });

// With nobody on the other face there is nothing to look through, so the wall is full and solid,
// and the cached heights are those of A alone. No side is made for the empty face.
TEST_F(LineSidesTest, LineWithOnePolygonGetsAFullSide) {
    TwoRooms r;
    MapLine* outer = r.a->lines[0];  // 0-1, only A
    UpdateLineSides(r.level, *outer, true);
    ASSERT_NE(outer->cwSide, nullptr);
    EXPECT_EQ(outer->cwSide->type, SideFull);
    EXPECT_EQ(outer->ccwSide, nullptr);
    EXPECT_EQ(outer->flags, kSolid | kElev);
    EXPECT_EQ(outer->highestAdjacentFloor, 0);
    EXPECT_EQ(outer->lowestAdjacentCeiling, 1024);
}

// Only the type is rewritten; the control panel flag has to survive, or the switch on the wall
// would be lost.
TEST_F(LineSidesTest, CompositeOnOnePolygonLineBecomesFull) {
    TwoRooms r;
    MapLine* outer = r.a->lines[0];
    auto s = NewFromDefault<MapSide>();
    s->type = SideComposite;
    s->flags = SideFlags::ControlPanel;
    s->line = outer;
    s->polygon = r.a;
    outer->cwSide = r.a->sides[0] = r.level.Add(std::move(s));
    UpdateLineSides(r.level, *outer, true);
    EXPECT_EQ(outer->cwSide->type, SideFull);
    EXPECT_EQ(outer->cwSide->flags, SideFlags::ControlPanel);
}

// The odd flags and height would be overwritten by any recomputation, so finding them unchanged
// shows that the update leaves such a line before deriving anything.
TEST_F(LineSidesTest, LineWithoutPolygonsIsLeftAlone) {
    Level level;
    auto line = NewFromDefault<MapLine>();
    line->flags = 0x1234;
    line->highestAdjacentFloor = 77;
    MapLine* l = level.Add(std::move(line));
    UpdateLineSides(level, *l, true);
    EXPECT_EQ(l->flags, 0x1234);
    EXPECT_EQ(l->highestAdjacentFloor, 77);
    EXPECT_TRUE(level.sides.empty());
}

TEST_F(LineSidesTest, NewSideCopiesTheCurrentDefault) {
    Defaults().side.primary.texture = 0x1105;
    Defaults().side.primaryLightsource = 3;
    SetCurrentLayer(4);
    TwoRooms r;
    // A's floor drops below B's, so its face needs a low side and one has to be made.
    r.a->floorHeight = -256;
    UpdateLineSides(r.level, *r.shared, true);
    // Set back before the first ASSERT, which leaves the function when it fails and would
    // otherwise skip this line.
    SetCurrentLayer(1);
    MapSide* s = r.shared->cwSide;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->primary.texture, 0x1105);
    EXPECT_EQ(s->primaryLightsource, 3);
    EXPECT_EQ(s->layer, 4);
    EXPECT_EQ(s->selected, 0);
    EXPECT_EQ(s->line, r.shared);
    EXPECT_EQ(s->polygon, r.a);
    ASSERT_EQ(s->points.size(), 2u);
    // The points follow the direction of the line, start then end, which for the clockwise face is
    // 1 then 2.
    EXPECT_EQ(s->points[0], r.P(1));
    EXPECT_EQ(s->points[1], r.P(2));
    EXPECT_EQ(r.level.sides.back().get(), s);
}

// The side is retyped in place from full to low, so its address, texture, offsets, light and flags
// must all stay as they were. Replacing it with a new default side would lose them.
TEST_F(LineSidesTest, ExistingSideKeepsItsSettings) {
    TwoRooms r;
    r.a->floorHeight = -256;
    MapSide* s = r.AddSide(r.a, SideFull);
    s->primary = {5, 6, 0x1203};
    s->primaryLightsource = 9;
    s->flags = SideFlags::ItemOptional;
    UpdateLineSides(r.level, *r.shared, true);
    EXPECT_EQ(r.shared->cwSide, s);
    EXPECT_EQ(s->type, SideLow);
    EXPECT_EQ(s->primary.texture, 0x1203);
    EXPECT_EQ(s->primary.x, 5);
    EXPECT_EQ(s->primaryLightsource, 9);
    EXPECT_EQ(s->flags, SideFlags::ItemOptional);
}

// The rooms are flush, so without forceSolid both faces would end up bare. With it each face has a
// split side, and the line is solid although there is open space between floor and ceiling. The
// side made for B has no textures, so nothing is drawn on a face that had none.
TEST_F(LineSidesTest, ForceSolidLineKeepsAndCreatesBlankSplitSides) {
    TwoRooms r;
    r.shared->forceSolid = 1;
    MapSide* kept = r.AddSide(r.a, SideFull);
    UpdateLineSides(r.level, *r.shared, true);
    EXPECT_EQ(r.shared->cwSide, kept);
    EXPECT_EQ(kept->type, SideSplit);
    EXPECT_EQ(kept->primary.texture, 12);  // an existing side keeps its textures
    ASSERT_NE(r.shared->ccwSide, nullptr);
    const MapSide& made = *r.shared->ccwSide;
    EXPECT_EQ(made.type, SideSplit);
    EXPECT_EQ(made.primary.texture, NO_TEXTURE);
    EXPECT_EQ(made.secondary.texture, NO_TEXTURE);
    EXPECT_EQ(made.transparent.texture, NO_TEXTURE);
    EXPECT_EQ(r.b->sides[3], &made);
    EXPECT_TRUE(r.shared->flags & kSolid);
}

// Sides with a grate or window texture, or a switch on them, are what the
// author put there; a flush face keeps them.
struct ContentCase {
    const char* name;
    uint16_t flags;
    uint16_t transparent;
    bool kept;
    uint16_t lineFlags;
    bool closed = false;  // both rooms with floor and ceiling at 512
};

void PrintTo(const ContentCase& c, std::ostream* os) {
    *os << c.name;
}

class ContentSideTest : public LineSidesTest, public ::testing::WithParamInterface<ContentCase> {};

// Only A's face starts with a side. Whether it stays depends on its content; B's face is flush and
// empty, so it must stay bare in every row.
TEST_P(ContentSideTest, FlushFaceKeepsSidesThatCarryContent) {
    const ContentCase& c = GetParam();
    TwoRooms r;
    // Floor and ceiling meet at 512 in both rooms, so they are still flush with each other but the
    // line is closed.
    if (c.closed)
        for (MapPolygon* p : {r.a, r.b}) p->floorHeight = p->ceilingHeight = 512;
    MapSide* s = r.AddSide(r.a, SideFull);
    s->flags = c.flags;
    s->transparent.texture = c.transparent;
    const bool foreseen = RebuildLeavesSolid(*r.shared);
    UpdateLineSides(r.level, *r.shared, true);
    EXPECT_EQ(foreseen, (r.shared->flags & kSolid) != 0) << "the rebuild's solid bit, foreseen";
    if (c.kept) {
        EXPECT_EQ(r.shared->cwSide, s);
        EXPECT_EQ(s->type, SideSplit);
        EXPECT_EQ(r.level.sides.size(), 1u);
        EXPECT_EQ(s->transparent.texture, c.transparent);
    } else {
        EXPECT_EQ(r.shared->cwSide, nullptr);
        EXPECT_TRUE(r.level.sides.empty());
        EXPECT_EQ(r.a->sides[1], nullptr);
    }
    EXPECT_EQ(r.shared->ccwSide, nullptr);
    EXPECT_EQ(r.shared->flags, c.lineFlags) << std::hex << r.shared->flags;
}

// A transparent texture or the control panel flag keeps the side; ItemOptional alone does not. A
// kept side becomes split and adds the elevation bit, and a texture also adds the transparent-side
// bit. When closed, a kept grate makes the line solid and loses both transparent bits, whereas a
// dropped plain side leaves the line merely transparent.
INSTANTIATE_TEST_SUITE_P(
    Mend, ContentSideTest,
    ::testing::Values(ContentCase{"plain", 0, NO_TEXTURE, false, kTransp},
                      ContentCase{"grate", 0, 0x1007, true, kTransp | kElev | kTranspSide},
                      ContentCase{"switch", SideFlags::ControlPanel, NO_TEXTURE, true, kTransp | kElev},
                      ContentCase{"otherFlagsOnly", SideFlags::ItemOptional, NO_TEXTURE, false, kTransp},
                      ContentCase{"grateClosed", 0, 0x1007, true, kSolid | kElev, true},
                      ContentCase{"plainClosed", 0, NO_TEXTURE, false, kTransp, true}),
    [](const auto& p) { return std::string(p.param.name); });

// With the last argument false, a flush face keeps its side and a face without one is given one.
// Passing true on the same rooms would leave neither.
TEST_F(LineSidesTest, RemoveUnneededFalseKeepsAndCreatesSides) {
    TwoRooms r;
    MapSide* s = r.AddSide(r.a, SideFull);
    UpdateLineSides(r.level, *r.shared, false);
    EXPECT_EQ(r.shared->cwSide, s);
    EXPECT_EQ(s->type, SideSplit);
    ASSERT_NE(r.shared->ccwSide, nullptr);
    // 0x110C is 12 in the low byte, the number a side taken straight from the defaults carries,
    // with 0x11 above it.
    EXPECT_EQ(r.shared->ccwSide->primary.texture, 0x110C);  // the default's, in the wall collection
}

// The stray side lives on the stack and the level does not own it, so deleting it would be an
// error. It can only be unhooked, which means clearing the links in both directions.
TEST_F(LineSidesTest, UnneededSideOutsideTheListIsUnlinkedNotDestroyed) {
    TwoRooms r;
    MapSide stray;
    stray.line = r.shared;
    stray.polygon = r.a;
    r.shared->cwSide = &stray;
    r.a->sides[1] = &stray;
    UpdateLineSides(r.level, *r.shared, true);
    EXPECT_EQ(r.shared->cwSide, nullptr);
    EXPECT_EQ(r.a->sides[1], nullptr);
    EXPECT_EQ(stray.line, nullptr);
    EXPECT_EQ(stray.polygon, nullptr);
}

// Input for the flag rule alone: the side type on each face, the type of each polygon, and the
// flags before and after. The transparent texture applies only when there is a clockwise side.
struct FlagsCase {
    const char* name;
    int cwType, ccwType;  // kNoSide for none
    int16_t cwPolyType, ccwPolyType;
    bool closed;
    uint16_t cwTransparent;
    uint16_t before;
    uint16_t expect;
};

void PrintTo(const FlagsCase& c, std::ostream* os) {
    *os << c.name;
}

class ComputeLineFlagsTest : public LineSidesTest, public ::testing::WithParamInterface<FlagsCase> {};

// The line, sides and polygons are plain locals with no level behind them, because the rule reads
// only what the line points to.
TEST_P(ComputeLineFlagsTest, FromSidesPolygonsAndKeptBits) {
    const FlagsCase& c = GetParam();
    MapPolygon cwPoly, ccwPoly;
    cwPoly.type = c.cwPolyType;
    ccwPoly.type = c.ccwPolyType;
    MapSide cwSide, ccwSide;
    MapLine line;
    line.cwPolygon = &cwPoly;
    line.ccwPolygon = &ccwPoly;
    if (c.cwType != kNoSide) {
        cwSide.type = uint16_t(c.cwType);
        cwSide.transparent.texture = c.cwTransparent;
        line.cwSide = &cwSide;
    }
    if (c.ccwType != kNoSide) {
        ccwSide.type = uint16_t(c.ccwType);
        line.ccwSide = &ccwSide;
    }
    line.highestAdjacentFloor = 0;
    // Closed means that the lowest ceiling is no higher than the highest floor, here 0 against 0.
    line.lowestAdjacentCeiling = c.closed ? 0 : 1024;
    line.flags = c.before;
    // ComputeLineFlags returns the new flags and must not store them; the caller decides whether
    // to write them.
    const MapLine copy = line;
    EXPECT_EQ(ComputeLineFlags(line), c.expect) << std::hex << ComputeLineFlags(line);
    EXPECT_EQ(line.flags, copy.flags);
}

constexpr uint16_t kDecorative = LineFlags::Decorative;
constexpr uint16_t kLandscape = LineFlags::Landscape;

// Each face adds its own bits and the results are combined. In facesDisagree the full side gives
// solid and elevation, the low side transparent and elevation, so the line carries all three. A
// low side across from a platform gives variable elevation in place of elevation; it is the
// polygon on the far side of the line that matters, not the side's own. Solid is derived afresh,
// so a stale solid bit goes away when nothing supports it.
INSTANTIATE_TEST_SUITE_P(
    Rule, ComputeLineFlagsTest,
    ::testing::Values(
        FlagsCase{"noSides", kNoSide, kNoSide, 0, 0, false, NO_TEXTURE, 0, kTransp},
        FlagsCase{"noSidesDropsStaleSolid", kNoSide, kNoSide, 0, 0, false, NO_TEXTURE, kSolid | kElev,
                  kTransp},
        FlagsCase{"full", SideFull, kNoSide, 0, 0, false, NO_TEXTURE, 0, kSolid | kElev},
        FlagsCase{"composite", SideComposite, kNoSide, 0, 0, false, NO_TEXTURE, 0, kSolid | kElev},
        FlagsCase{"high", SideHigh, kNoSide, 0, 0, false, NO_TEXTURE, 0, kTransp},
        FlagsCase{"lowClosed", SideLow, kNoSide, 0, 0, true, NO_TEXTURE, 0, kSolid | kElev},
        FlagsCase{"lowTransparentTexture", SideLow, kNoSide, 0, 0, false, 0x1001, 0,
                  kTransp | kElev | kTranspSide},
        FlagsCase{"closedHidesTransparentTexture", SideLow, kNoSide, 0, 0, true, 0x1001, 0, kSolid | kElev},
        FlagsCase{"platformAcrossCw", SideHigh, kNoSide, 0, PolygonPlatform, false, NO_TEXTURE, 0,
                  kTransp | kVarElev},
        FlagsCase{"platformAcrossCcw", kNoSide, SideLow, PolygonPlatform, 0, false, NO_TEXTURE, 0,
                  kTransp | kVarElev},
        FlagsCase{"ccwHigh", kNoSide, SideHigh, 0, 0, false, NO_TEXTURE, 0, kTransp},
        FlagsCase{"ccwClosed", kNoSide, SideSplit, 0, 0, true, NO_TEXTURE, 0, kSolid | kElev},
        FlagsCase{"facesDisagree", SideFull, SideLow, 0, 0, false, NO_TEXTURE, 0, kSolid | kTransp | kElev},
        // Bits the rule does not derive stay as loaded.
        FlagsCase{"keepsDecorative", SideLow, kNoSide, 0, 0, false, NO_TEXTURE, kDecorative | kSolid,
                  kDecorative | kTransp | kElev},
        FlagsCase{"keepsLandscapeWithoutSides", kNoSide, kNoSide, 0, 0, false, NO_TEXTURE,
                  kLandscape | 0x0001, kLandscape | 0x0001 | kTransp}),
    [](const auto& p) { return std::string(p.param.name); });

// The same rule seen through the full update: the flush line loses its old solid bit and keeps the
// decorative one.
TEST_F(LineSidesTest, UpdateKeepsDecorativeBit) {
    TwoRooms r;
    r.shared->flags = kDecorative | kSolid;
    UpdateLineSides(r.level, *r.shared, true);
    EXPECT_EQ(r.shared->flags, kDecorative | kTransp);
}

TEST_F(LineSidesTest, UpdatePolygonSidesSetsVertexCountAndSkipsEmptySlots) {
    TwoRooms r;
    // A wrong count on purpose: the update has to take it from the four points and not trust the
    // stored number.
    r.a->vertexCount = 7;
    r.a->lines[2] = nullptr;  // 2-3 slot lost its line
    UpdatePolygonSides(r.level, *r.a, true);
    EXPECT_EQ(r.a->vertexCount, 4);
    EXPECT_NE(r.a->sides[0], nullptr);
    EXPECT_EQ(r.a->sides[1], nullptr);  // flush with B
    EXPECT_EQ(r.a->sides[2], nullptr);  // no line, nothing made
    EXPECT_NE(r.a->sides[3], nullptr);
    // Slots 0 and 3 are outer walls and get one side each; slots 1 and 2 add nothing.
    EXPECT_EQ(r.level.sides.size(), 2u);
}

TEST_F(LineSidesTest, RemoveSideAtClearsEveryLinkAndRenumbers) {
    TwoRooms r;
    r.a->floorHeight = -256;
    UpdatePolygonSides(r.level, *r.a, true);
    // B's sides are appended after A's, so the victim is not the last one and has a neighbour that
    // must move down into its place.
    UpdatePolygonSides(r.level, *r.b, true);
    ASSERT_GE(r.level.sides.size(), 3u);
    MapSide* victim = r.shared->cwSide;
    ASSERT_NE(victim, nullptr);
    const int at = r.level.IndexOf(victim);
    // Kept as a pointer, since its position changes: after the removal this same side must be
    // found at index at.
    MapSide* next = r.level.sides[size_t(at) + 1].get();
    // A broken level names it from more places than its own line and polygon.
    r.shared->ccwSide = victim;
    r.b->sides[0] = victim;
    r.a->sides[2] = victim;
    // Removing a side must mark the move set as out of date; it is set by hand here so that the
    // change can be seen.
    r.level.moveSet.valid = true;
    const size_t before = r.level.sides.size();

    RemoveSideAt(r.level, at);

    EXPECT_EQ(r.level.sides.size(), before - 1);
    EXPECT_EQ(r.level.sides[size_t(at)].get(), next);
    EXPECT_EQ(r.shared->cwSide, nullptr);
    EXPECT_EQ(r.shared->ccwSide, nullptr);
    EXPECT_EQ(r.a->sides[1], nullptr);
    EXPECT_EQ(r.a->sides[2], nullptr);
    EXPECT_EQ(r.b->sides[0], nullptr);
    EXPECT_FALSE(r.level.moveSet.valid);
    // The level's guard must be released again by the time the call returns.
    EXPECT_FALSE(r.level.Guard().IsHeld());
    ExpectNoDanglingSides(r.level);
}

TEST_F(LineSidesTest, RemoveSideAtOutsideTheListDoesNothing) {
    TwoRooms r;
    UpdatePolygonSides(r.level, *r.a, true);
    const std::string before = Dump(r.level);
    r.level.moveSet.valid = true;
    // Tries one below the first index, one past the last, and a value far outside. None may touch
    // the level, and the move set stays valid because nothing was removed.
    for (int at : {-1, int(r.level.sides.size()), 1 << 20}) RemoveSideAt(r.level, at);
    EXPECT_EQ(Dump(r.level), before);
    EXPECT_TRUE(r.level.moveSet.valid);
}

// Each pass visits the shared line twice, once from A and once from B, so the two visits must
// agree. If one undid the other's work, or a second pass still found something to change, the
// dumps would differ.
TEST_F(LineSidesTest, WholeLevelUpdateIsStableAndLeavesNoDanglingLinks) {
    TwoRooms r;
    r.a->floorHeight = -128;
    r.MakePlatform(r.b, kFromCeiling | kFromFloor, 0, 1024);
    r.b->ceilingHeight = 512;
    for (auto& p : r.level.polygons) UpdatePolygonSides(r.level, *p, true);
    const std::string once = Dump(r.level);
    for (auto& p : r.level.polygons) UpdatePolygonSides(r.level, *p, true);
    EXPECT_EQ(Dump(r.level), once);
    ExpectNoDanglingSides(r.level);
    // A looks past B's lower ceiling and higher floor; B sees nothing to cover.
    EXPECT_EQ(TypeOf(r.shared->cwSide), SideSplit);
    EXPECT_EQ(r.shared->ccwSide, nullptr);
}

}  // namespace
}  // namespace vask

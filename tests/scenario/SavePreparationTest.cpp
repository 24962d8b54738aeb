/*
 * Builds small levels in memory, runs the steps that come before a save, and compares the links,
 * indexes and derived fields they leave behind. Most tests follow one path: edit the level and the
 * settings, let the fixture run the repairs and PrepareLevel, then call PrepareRecord on the
 * record under test. PrepareLevel works on the whole level and resets points, so whatever a test
 * sets on a point's flags must be set after it. PrepareRecord fills one record through a
 * SaveContext, which is built once the level has its final lists. The last test checks the lookup
 * from element to list position by itself, on levels that have been through Encode and Decode.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "document/ScenarioFiles.h"
#include "model/DefaultRecords.h"
#include "scenario/LevelFixture.h"
#include "scenario/SavePreparation.h"

using namespace vask;
using namespace vask::testing;

namespace {

// Holds one level, a builder working on it and the settings. SetUp resets the shared default
// records because NewFromDefault and the exclusion zone test read them, so a change made by an
// earlier test must not carry over.
class SavePreparationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDefaults();
        settings = PlainSettings();
    }

    // As a save runs it: the repairs the settings ask for, then the preparation.
    SaveContext Context() {
        // The repairs read the settings here, so a test must change them before calling Context.
        // The order matters: repairs can unlink a side and PrepareLevel can drop a platform, and
        // the context has to see the lists after both.
        NullSink quiet;
        RepairBeforeSave(level, settings, quiet);
        PrepareLevel(level);
        return SaveContext(level, settings);
    }

    // Makes a chunk of zero bytes whose length field agrees with its data. The sound tests care
    // only about how many whole records fit into that size. The tag parameter has five characters
    // because a four-letter literal ends in a NUL.
    RawChunk Kept(const char (&tag)[5], size_t bytes) {
        RawChunk c;
        c.tag = MakeTag(tag);
        c.bytes.assign(bytes, 0);
        c.length = uint32_t(bytes);
        return c;
    }

    // Must be declared before the builder, which is bound to it in its initializer; members are
    // initialized in the order of declaration.
    Level level;
    LevelBuilder build{level};
    EditorSettings settings;
};

}  // namespace

TEST_F(SavePreparationTest, LineWithOnlyACounterclockwisePolygonIsReversed) {
    MapPolygon* room = build.Square(0, 0, 1024);
    MapLine* line = room->lines[0];  // (0,0) -> (1024,0), room on its clockwise face
    MapSide* side = line->cwSide;
    ASSERT_NE(side, nullptr);
    // Turn it round so that the room lies on its counterclockwise face.
    std::swap(line->points[0], line->points[1]);
    // All four pairs are swapped together, so the level stays consistent and only the line's
    // direction is unusual. The preparation has to undo all of them: a line turned without its
    // side would leave the side's end points running the other way.
    std::swap(side->points[0], side->points[1]);
    std::swap(line->cwPolygon, line->ccwPolygon);
    std::swap(line->cwSide, line->ccwSide);

    SaveContext ctx = Context();
    PrepareRecord(ctx, *line);
    EXPECT_EQ(line->Start(), level.points[0].get());
    EXPECT_EQ(line->End(), level.points[1].get());
    EXPECT_EQ(line->endpointIndexes[0], 0);
    EXPECT_EQ(line->endpointIndexes[1], 1);
    EXPECT_EQ(line->cwPolygon, room);
    EXPECT_EQ(line->ccwPolygon, nullptr);
    EXPECT_EQ(line->cwPolygonOwner, 0);
    EXPECT_EQ(line->ccwPolygonOwner, NONE);
    EXPECT_EQ(line->cwSide, side);
    EXPECT_EQ(line->cwSideIndex, level.IndexOf(side));
    EXPECT_EQ(line->ccwSideIndex, NONE);
    EXPECT_EQ(side->points[0], line->Start());
    EXPECT_EQ(side->points[1], line->End());
}

// The first line runs from (0,0) to (300,400), so its length is the square root of 90000 + 160000,
// exactly 500. It has a polygon on one face only, which makes it solid, and fixsave is on so that
// the flags are derived at all.
TEST_F(SavePreparationTest, LineLengthHeightsAndFlags) {
    MapPolygon* room =
        build.Polygon({build.Point(0, 0), build.Point(300, 400), build.Point(-7, 401)}, 64, 512);
    MapLine* line = room->lines[0];
    line->flags = LineFlags::Decorative;  // not derived: must survive
    settings.fixsave = 1;
    SaveContext ctx = Context();
    PrepareRecord(ctx, *line);
    EXPECT_EQ(line->length, 500);
    EXPECT_EQ(line->flags, LineFlags::Solid | LineFlags::Elevation | LineFlags::Decorative);
    EXPECT_EQ(level.points[0]->highestAdjacentFloor, 64);
    EXPECT_EQ(level.points[0]->lowestAdjacentCeiling, 512);
    // Has to be checked before the third line is prepared below, because that line ends at this
    // point and would give it the room's heights.
    EXPECT_EQ(level.points[2]->highestAdjacentFloor, INT16_MIN) << "a point no prepared line touched";

    PrepareRecord(ctx, *room->lines[2]);  // (-7,401) -> (0,0): 401.06...
    EXPECT_EQ(room->lines[2]->length, 401);
}

TEST_F(SavePreparationTest, LineFlagsAreRecomputedOnlyAfterTheSaveTimeCheck) {
    // Two flush rooms whose shared line still has a full side from an older
    // editor and stored flags that call it solid. Only the save check mends
    // the side, and only then are the flags derived again.
    build.Square(0, 0, 1024);
    build.Square(1024, 0, 1024);
    MapLine* shared = build.LineBetween(level.points[1].get(), level.points[2].get());
    auto side = NewFromDefault<MapSide>();
    side->type = SideFull;
    side->line = shared;
    side->polygon = shared->cwPolygon;
    shared->cwSide = level.Add(std::move(side));
    // Both rounds work on the same level, and 0 must come first: the round with fixsave 1 takes
    // the side off the line, which would leave nothing for the other round to keep.
    for (int fixsave : {0, 1}) {
        SCOPED_TRACE(fixsave);
        settings.fixsave = fixsave;
        // Stored again in each round, so both start from the same stale Solid bit. Decorative is
        // not derived and must come through either way.
        shared->flags = LineFlags::Solid | LineFlags::Decorative;
        SaveContext ctx = Context();
        PrepareRecord(ctx, *shared);
        EXPECT_EQ(shared->cwSide == nullptr, fixsave == 1);
        EXPECT_EQ(shared->flags, fixsave ? LineFlags::Transparent | LineFlags::Decorative
                                         : LineFlags::Solid | LineFlags::Decorative);
    }
}

TEST_F(SavePreparationTest, ForceSolidAddsTheSolidBitToTheComputedFlags) {
    build.Square(0, 0, 1024);
    build.Square(1024, 0, 1024);
    MapLine* shared = build.LineBetween(level.points[1].get(), level.points[2].get());
    ASSERT_NE(shared, nullptr);
    ASSERT_EQ(shared->cwSide, nullptr) << "flush polygons need no wall";
    shared->forceSolid = 1;
    // The forced bit must appear even with fixsave 0, when flags are not derived again. That round
    // goes first because the wall added by the save check stays on the line.
    for (int fixsave : {0, 1}) {
        settings.fixsave = fixsave;
        SaveContext ctx = Context();
        PrepareRecord(ctx, *shared);
        // The save check gives the solid face a wall, which counts as elevation.
        EXPECT_EQ(shared->flags,
                  LineFlags::Solid | LineFlags::Transparent | (fixsave ? LineFlags::Elevation : 0))
            << fixsave;
    }
}

// The squares are 1023 wide, so the first spans -1024 to -1 and the second starts at -1 and shares
// that edge. Odd sizes and negative corners make the rounding visible.
TEST_F(SavePreparationTest, PolygonIndexesCentreAndAdjacency) {
    MapPolygon* a = build.Square(-1024, -1024, 1023);
    MapPolygon* b = build.Square(-1, -1024, 1023);
    SaveContext ctx = Context();
    PrepareRecord(ctx, *a);
    EXPECT_EQ(a->vertexCount, 4);
    // (-1024 - 1 - 1 - 1024) / 4 truncates toward zero.
    EXPECT_EQ(a->centerX, -512);
    // The four coordinates add up to -2050, so the exact centre is -512.5; rounding down would
    // give -513.
    EXPECT_EQ(a->centerY, -512);
    // 1023 * 1023 is 1046529, which is odd. Each of the two triangles becomes 523265, so the
    // stored area is 1046530, one more than the exact one.
    EXPECT_EQ(a->area, 2 * ((1023 * 1023 + 1) / 2)) << "each fan triangle rounds up";
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(a->endpointIndexes[k], level.IndexOfPoint(a->points[size_t(k)]));
        EXPECT_EQ(a->lineIndexes[k], level.IndexOf(a->lines[k]));
        EXPECT_EQ(a->sideIndexes[k], level.IndexOf(a->sides[k]));
    }
    EXPECT_EQ(a->adjacentPolygons[0], NONE);
    // Slot 1 is the edge shared with the second square, whose list position is 1. Seen from the
    // second square the same edge is slot 3, and its neighbour is polygon 0.
    EXPECT_EQ(a->adjacentPolygons[1], 1);
    PrepareRecord(ctx, *b);
    EXPECT_EQ(b->adjacentPolygons[3], 0);
}

TEST_F(SavePreparationTest, AreaOfAHugePolygonIsClampedNotWrapped) {
    // Twice the area of one fan triangle is 65535 * 65535 = 4294836225, already too large for 32
    // signed bits before it is halved. The sum of both triangles is too large as well, so the
    // arithmetic needs a wider type and the clamp comes last.
    MapPolygon* huge = build.Square(-32768, -32768, 65535);
    EXPECT_EQ(PolygonArea(*huge), INT32_MAX);
    MapPolygon* triangle = build.Polygon({build.Point(0, 0), build.Point(3, 0), build.Point(0, 3)});
    EXPECT_EQ(PolygonArea(*triangle), 5) << "(|9| + 1) / 2";
}

TEST_F(SavePreparationTest, PlatformTypePolygonStoresItsPlatformPosition) {
    MapPolygon* p = build.Square(0, 0, 1024);
    level.platforms.push_back(NewFromDefault<Platform>());
    level.platforms.push_back(NewFromDefault<Platform>());
    p->type = PolygonPlatform;
    // The polygon links the second platform. Once the unlinked first one is removed, the linked
    // one moves from position 1 to 0, so a position taken before the removal would store 1 in
    // permutation.
    p->platform = level.platforms[1].get();
    level.platforms[1]->polygon = p;
    SaveContext ctx = Context();
    ASSERT_EQ(level.platforms.size(), 1u) << "the platform no polygon links is gone";
    PrepareRecord(ctx, *p);
    EXPECT_EQ(p->permutation, 0);
    PrepareRecord(ctx, *level.platforms[0]);
    EXPECT_EQ(level.platforms[0]->polygonIndex, 0);
}

// The level owns its platforms, so dropping one while a polygon still points to it would leave a
// dangling pointer. The link has to be cleared in the same pass.
TEST_F(SavePreparationTest, RemovedPlatformLeavesNoLinkBehind) {
    MapPolygon* p = build.Square(0, 0, 1024);
    level.platforms.push_back(NewFromDefault<Platform>());
    p->platform = level.platforms[0].get();  // type is no longer 5
    PrepareLevel(level);
    EXPECT_TRUE(level.platforms.empty());
    EXPECT_EQ(p->platform, nullptr);
}

TEST_F(SavePreparationTest, PointsAreResetAndTakeTheLastPolygonThatUsesThem) {
    build.Square(0, 0, 1024);
    build.Square(1024, 0, 1024);
    MapPoint* lone = build.Point(5000, 5000);
    // Filled with values that the preparation must not keep, so a field it skipped would show up.
    for (auto& p : level.points) {
        p->flags = 0x77;
        p->highestAdjacentFloor = 9;
        p->lowestAdjacentCeiling = 9;
    }
    PrepareLevel(level);
    EXPECT_EQ(level.points[0]->supportingPolygon, 0);
    // Polygons are gone through in list order and each overwrites the one before, so a corner used
    // by polygons 0 and 1 ends with 1.
    EXPECT_EQ(level.points[1]->supportingPolygon, 1) << "shared by both squares";
    EXPECT_EQ(lone->supportingPolygon, NONE);
    for (auto& p : level.points) {
        EXPECT_EQ(p->flags, 4);
        // The heights start at the far ends of the range, so the first line prepared at a point
        // replaces them: a floor of 64 is above INT16_MIN, and a ceiling of 512 is below
        // INT16_MAX.
        EXPECT_EQ(p->highestAdjacentFloor, INT16_MIN);
        EXPECT_EQ(p->lowestAdjacentCeiling, INT16_MAX);
    }
}

TEST_F(SavePreparationTest, FixsoundsClearsOnlySoundsThatNameNoKeptRecord) {
    MapPolygon* p = build.Square(0, 0, 1024);
    level.keptChunks.push_back(Kept("ambi", 2 * 16));
    // One whole record and 7 spare bytes. The remainder does not count as a record, so random
    // sound 0 is valid and 1 is not, while the two ambient records above allow 0 and 1.
    level.keptChunks.push_back(Kept("bonk", 1 * 32 + 7));
    struct Case {
        int16_t ambient, random;
        int fixsounds;
        int16_t wantAmbient, wantRandom;
    };
    // A number is kept when it is NONE or lies from 0 up to, but not including, the record count.
    // With two ambient records and one random record, 2 and 1 are both one too high and are
    // cleared. The last case has the same numbers with fixsounds off and leaves them alone.
    const Case cases[] = {
        {0, 0, 1, 0, 0},          {1, NONE, 1, 1, NONE}, {2, 1, 1, NONE, NONE},
        {-5, 300, 1, NONE, NONE}, {2, 1, 0, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ambient << "/" << c.random << " fixsounds " << c.fixsounds);
        settings.fixsounds = c.fixsounds;
        p->ambientSound = c.ambient;
        p->randomSound = c.random;
        SaveContext ctx = Context();
        PrepareRecord(ctx, *p);
        EXPECT_EQ(p->ambientSound, c.wantAmbient);
        EXPECT_EQ(p->randomSound, c.wantRandom);
    }
}

TEST_F(SavePreparationTest, FixsoundsWithoutKeptSoundChunksClearsEverySound) {
    MapPolygon* p = build.Square(0, 0, 1024);
    settings.fixsounds = 1;
    // Without the chunks the record count is zero, so even sound 0 names nothing and must go.
    p->ambientSound = 0;
    p->randomSound = 0;
    SaveContext ctx = Context();
    PrepareRecord(ctx, *p);
    EXPECT_EQ(p->ambientSound, NONE);
    EXPECT_EQ(p->randomSound, NONE);
}

TEST_F(SavePreparationTest, SideRepairs) {
    build.Square(0, 0, 1024);
    MapSide& s = *level.sides[0];
    struct Case {
        const char* name;
        int fixsideflags, fixsecondary;
        uint16_t type, flags, secondary;
        uint16_t wantFlags, wantSecondary;
    };
    // The mask keeps the low nine bits: 0xFFFF becomes 0x01FF, and 0x0180, its two highest bits,
    // passes unchanged. The secondary texture is filled in only when it is unset and the side is
    // split or composite; it then takes the primary, which is 0x1105 in every case.
    const Case cases[] = {
        {"flags masked to the known ones", 1, 0, SideFull, 0xFFFF, 7, 0x01FF, 7},
        {"optional item and lighted switch kept", 1, 0, SideFull, 0x0180, 7, 0x0180, 7},
        {"flags left alone when off", 0, 0, SideFull, 0xFFFF, 7, 0xFFFF, 7},
        {"split side takes primary as secondary", 0, 1, SideSplit, 0, NO_TEXTURE, 0, 0x1105},
        {"composite side likewise", 0, 1, SideComposite, 0, NO_TEXTURE, 0, 0x1105},
        {"full side needs no secondary", 0, 1, SideFull, 0, NO_TEXTURE, 0, NO_TEXTURE},
        {"set secondary kept", 0, 1, SideSplit, 0, 0x1201, 0, 0x1201},
        {"off leaves it unset", 0, 0, SideSplit, 0, NO_TEXTURE, 0, NO_TEXTURE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.fixsideflags = c.fixsideflags;
        settings.fixsecondary = c.fixsecondary;
        // One side serves all cases, so each round writes every field a case depends on, including
        // the secondary texture that the round before may have filled.
        s.type = c.type;
        s.flags = c.flags;
        s.primary.texture = 0x1105;
        s.secondary.texture = c.secondary;
        SaveContext ctx = Context();
        PrepareRecord(ctx, s);
        EXPECT_EQ(s.flags, c.wantFlags);
        EXPECT_EQ(s.secondary.texture, c.wantSecondary);
    }
}

TEST_F(SavePreparationTest, TexturesAreStoredAsHeld) {
    MapPolygon* p = build.Square(0, 0, 1024);
    // The environment and song are set to something other than zero, so a texture rewrite
    // depending on them would show in the values below.
    level.missionInfo.environment = 2;
    level.missionInfo.songIndex = 2;
    p->floorTexture = 0x1B05;    // a landscape
    p->ceilingTexture = 0x1123;  // bitmap above 29 in another set
    MapSide& s = *level.sides[0];
    s.primary.texture = 0x1523;
    s.transparent.texture = 0x1B07;
    SaveContext ctx = Context();
    PrepareRecord(ctx, *p);
    PrepareRecord(ctx, s);
    EXPECT_EQ(p->floorTexture, 0x1B05);
    EXPECT_EQ(p->ceilingTexture, 0x1123);
    EXPECT_EQ(s.primary.texture, 0x1523);
    EXPECT_EQ(s.transparent.texture, 0x1B07);
}

TEST_F(SavePreparationTest, MediaKeepTheirStoredTypes) {
    level.missionInfo.environment = 2;
    for (int16_t type : {0, 1, 2, 3, 4}) {
        Medium m;
        m.type = type;
        level.media.push_back(m);
    }
    PrepareLevel(level);
    // Types were given in list order, so this also shows that no medium was removed or moved.
    for (int16_t i = 0; i < 5; ++i) EXPECT_EQ(level.media[size_t(i)].type, i);
}

TEST_F(SavePreparationTest, SideEndpointFlags) {
    // Two rooms side by side; the side under test is room A's side on the
    // shared line (A's slot 1) unless it is a wall on the outer edge.
    struct Case {
        const char* name;
        bool sharedLine;
        int16_t acrossType;
        uint16_t sideType;
        uint16_t primary;
        uint16_t before0, before1;
        uint16_t want0, want1;
    };
    const Case cases[] = {
        {"platform across: 4 and 1 become 1", true, PolygonPlatform, SideLow, 5, 4, 1, 1, 1},
        {"platform across: others stay", true, PolygonPlatform, SideLow, 5, 3, 6, 3, 6},
        {"full side with texture", false, 0, SideFull, 5, 4, 6, 3, 3},
        {"full side without texture", false, 0, SideFull, NO_TEXTURE, 4, 6, 4, 6},
        {"high side turns 1 into 6", true, 0, SideHigh, 5, 1, 4, 6, 4},
        {"low side: 6 unless 3", true, 0, SideLow, 5, 3, 1, 3, 6},
        {"split side: 6 unless 3", true, 0, SideSplit, 5, 4, 3, 6, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new level for each case, since preparing a side changes flags on points that other
        // sides use too.
        Level l;
        LevelBuilder b(l);
        MapPolygon* a = b.Square(0, 0, 1024);
        MapPolygon* n = b.Square(1024, 0, 1024, -128);  // lower floor: A's face needs no wall, N's a low one
        MapLine* line = c.sharedLine ? a->lines[1] : a->lines[0];
        n->type = c.acrossType;
        MapSide* s = c.sharedLine ? (line->cwPolygon == a ? line->cwSide : line->ccwSide) : line->cwSide;
        // The lower neighbour leaves room A's face without a wall, so the side is made by hand. It
        // must be linked from the line's face and from the polygon's slot, because the end points
        // are later looked up through that slot.
        if (!s) {
            auto created = NewFromDefault<MapSide>();
            created->line = line;
            created->polygon = a;
            a->sides[1] = l.Add(std::move(created));
            s = a->sides[1];
            (line->cwPolygon == a ? line->cwSide : line->ccwSide) = s;
        }
        s->type = c.sideType;
        s->primary.texture = c.primary;
        s->points.clear();  // taken from the polygon's slot
        PrepareLevel(l);
        SaveContext ctx(l, settings);
        // The side in slot k runs from corner k to corner k + 1, so slot 1 uses corners 1 and 2
        // and slot 0 uses corners 0 and 1.
        MapPoint* p0 = a->points[c.sharedLine ? 1 : 0];
        MapPoint* p1 = a->points[c.sharedLine ? 2 : 1];
        // Set after PrepareLevel, which gives every point the flags value 4 and would wipe out the
        // case's starting values.
        p0->flags = c.before0;
        p1->flags = c.before1;
        PrepareRecord(ctx, *s);
        ASSERT_EQ(s->points.size(), 2u);
        EXPECT_EQ(s->points[0], p0);
        EXPECT_EQ(p0->flags, c.want0);
        EXPECT_EQ(p1->flags, c.want1);
    }
}

TEST_F(SavePreparationTest, ExclusionZonesUseTheGivenAngle) {
    build.Square(0, 0, 1024);
    build.Square(0, 1024, 1024);
    // Sides by hand, one per face of the top edge and the shared edge.
    for (auto& l : level.lines) l->cwSide = l->ccwSide = nullptr;
    for (auto& p : level.polygons)
        for (auto& slot : p->sides) slot = nullptr;
    // The links from lines and polygons are cleared first, because emptying this list destroys the
    // sides they point to.
    level.sides.clear();
    MapLine* top = level.lines[0].get();
    MapLine* shared = build.LineBetween(level.points[2].get(), level.points[3].get());
    ASSERT_NE(shared, nullptr);
    // Sets the side's line and polygon but no link back from either, so the face a side lies on
    // has to be told from its polygon.
    auto add = [&](MapLine* line, MapPolygon* poly) {
        auto s = NewFromDefault<MapSide>();
        s->line = line;
        s->polygon = poly;
        return level.Add(std::move(s));
    };
    MapSide* cw = add(top, top->cwPolygon);
    MapSide* ccw = add(shared, shared->ccwPolygon);
    MapSide* lineless = add(nullptr, nullptr);
    ComputeExclusionZones(level);
    // (0,0) -> (1024,0): the offset is (256 cos a, 256 sin a) with cos a a hair
    // below zero, so x coordinates of 1024 truncate to 1023.
    EXPECT_EQ(cw->exclusion[0].x, 0);
    EXPECT_EQ(cw->exclusion[0].y, 256);
    // Corners 0 and 1 are the line's ends moved by the offset; corners 2 and 3 are the ends
    // themselves. 1024 less a hair is cut to 1023, whereas 0 less a hair is cut to 0, which is why
    // only this corner looks one short.
    EXPECT_EQ(cw->exclusion[1].x, 1023);
    EXPECT_EQ(cw->exclusion[1].y, 256);
    EXPECT_EQ(cw->exclusion[2].x, 0);
    EXPECT_EQ(cw->exclusion[3].x, 1024);
    // The side on the counterclockwise face goes from the line's end to its start.
    const MapPoint* a = shared->End();
    const MapPoint* b = shared->Start();
    EXPECT_EQ(ccw->exclusion[2].x, a->x);
    EXPECT_EQ(ccw->exclusion[2].y, a->y);
    EXPECT_EQ(ccw->exclusion[3].x, b->x);
    // The offset turns with the side's direction: a side heading towards larger x has its zone at
    // 1280, and one heading the other way at 768.
    EXPECT_EQ(ccw->exclusion[0].y, 1024 + (a->x < b->x ? 256 : -256));
    EXPECT_EQ(lineless->exclusion[0].x, Defaults().side.exclusion[0].x) << "left as it was";
}

// Zones and lengths go toward zero and into 16 bits. The offset of a side
// running along y has an x part of exactly 256 and a y part of 256 cos a, a
// hair from zero, so y coordinates land just off whole numbers. A line of no
// length gives a zone without offset.
TEST_F(SavePreparationTest, ZonesAndLengthsTruncateTowardZeroAndClamp) {
    struct Case {
        const char* name;
        int32_t ax, ay, bx, by;
        int16_t length;
        ExclusionPoint near0, near1;
    };
    // For the line going up, the moved end is at y = 1000 less a hair, so 999; going down it is
    // -1000 plus a hair, so -999. At the right edge 32700 + 256 = 32956 is clamped to 32767. The
    // diagonal is 1.41 long, stored as 1, and its offset is 256 * 0.707 = 181.02 on each axis,
    // which puts the second corner at (-180.02, 182.02), stored as (-180, 182).
    const Case cases[] = {
        {"up from the origin", 0, 0, 0, 1000, 1000, {-256, 0}, {-256, 999}},
        {"down at the right edge", 32700, 0, 32700, -1000, 1000, {32767, 0}, {32767, -999}},
        {"up at the left edge", -32700, 0, -32700, 1000, 1000, {-32768, 0}, {-32768, 999}},
        {"longer than 16 bits", -30000, 0, 30000, 0, 32767, {-30000, 256}, {29999, 256}},
        {"a diagonal step", 0, 0, 1, 1, 1, {-181, 181}, {-180, 182}},
        {"no length", 100, 200, 100, 200, 0, {100, 200}, {100, 200}},
        {"corners beyond 16 bits", 40000, -40000, 40000, -39000, 1000, {32767, -32768}, {32767, -32768}},
    };
    // The zone comes from the line's preparation when the side is on one of
    // its faces, else from the side's own; the level-wide pass gives the same.
    enum class Way { FromLine, FromSide, WholeLevel };
    for (const auto& c : cases) {
        for (Way way : {Way::FromLine, Way::FromSide, Way::WholeLevel}) {
            SCOPED_TRACE(std::string(c.name) + ", way " + std::to_string(int(way)));
            // A new level for each way, so that a zone computed by one way cannot stand in for
            // another's result.
            Level one;
            LevelBuilder make{one};
            MapPoint* a = make.Point(c.ax, c.ay);
            MapPoint* b = make.Point(c.bx, c.by);
            auto l = NewFromDefault<MapLine>();
            l->points = {a, b};
            MapLine* line = one.Add(std::move(l));
            auto s = NewFromDefault<MapSide>();
            s->line = line;
            MapSide* side = one.Add(std::move(s));
            // Only this link lets the line's preparation reach the side. In the other two ways the
            // side knows its line but the line does not know the side.
            if (way == Way::FromLine) line->cwSide = side;
            PrepareLevel(one);
            SaveContext ctx(one, settings);
            PrepareRecord(ctx, *line);
            if (way == Way::FromSide) PrepareRecord(ctx, *side);
            if (way == Way::WholeLevel) ComputeExclusionZones(one);
            if (way == Way::FromLine) {
                // Copied out because the next call works on the same array in place.
                const ExclusionPoint fromLine[4] = {side->exclusion[0], side->exclusion[1],
                                                    side->exclusion[2], side->exclusion[3]};
                PrepareRecord(ctx, *side);  // keeps what the line gave
                for (int k = 0; k < 4; ++k) {
                    EXPECT_EQ(side->exclusion[k].x, fromLine[k].x) << k;
                    EXPECT_EQ(side->exclusion[k].y, fromLine[k].y) << k;
                }
            }
            EXPECT_EQ(line->length, c.length);
            EXPECT_EQ(side->exclusion[0].x, c.near0.x);
            EXPECT_EQ(side->exclusion[0].y, c.near0.y);
            EXPECT_EQ(side->exclusion[1].x, c.near1.x);
            EXPECT_EQ(side->exclusion[1].y, c.near1.y);
            // The far corners have no offset, but the points hold 32 bits and the zone 16, so
            // 40000 is stored as 32767.
            EXPECT_EQ(side->exclusion[2].x, std::clamp(c.ax, -32768, 32767));
            EXPECT_EQ(side->exclusion[2].y, std::clamp(c.ay, -32768, 32767));
            EXPECT_EQ(side->exclusion[3].x, std::clamp(c.bx, -32768, 32767));
            EXPECT_EQ(side->exclusion[3].y, std::clamp(c.by, -32768, 32767));
        }
    }
}

// An object takes a polygon holding it; outside every polygon it keeps its
// link, and only without one does the nearest polygon within a grid step
// (1024 here) take it.
TEST_F(SavePreparationTest, ObjectsTakeTheirPolygonFromWhereTheyStand) {
    MapPolygon* left = build.Square(0, 0, 1024);
    MapPolygon* right = build.Square(1024, 0, 1024);
    struct Case {
        const char* name;
        int32_t x, y;
        MapPolygon* linked;
        MapPolygon* want;
        int16_t stored;
    };
    // The two rooms end at x = 2048. The object at 3048 is 1000 from that edge and takes the right
    // room; the one at 3148 is 1100 away, more than the 1024 step, so its link stays empty and
    // only the stored index names a polygon. A point on the shared edge lies in both rooms, so
    // without a link list order decides and the left one wins.
    const Case cases[] = {
        {"inside its polygon", 100, 100, left, left, 0},
        {"on the shared edge keeps its link", 1024, 500, right, right, 1},
        {"moved into the other room", 1500, 100, left, right, 1},
        {"no link: first polygon holding it", 1024, 500, nullptr, left, 0},
        {"outside every polygon keeps its link", 5000, 5000, left, left, 0},
        {"no link, outside: the polygon whose edge is nearest", 1500, -50, nullptr, right, 1},
        {"no link, within one grid step of the last edge", 2048 + 1000, 500, nullptr, right, 1},
        // Left without a polygon (the check reports it), but stored with the
        // nearest: the game refuses a level whose object names none.
        {"no link, beyond one grid step of every edge", 2048 + 1100, 500, nullptr, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = NewFromDefault<MapObject>();
        o->Location().x = c.x;
        o->Location().y = c.y;
        o->polygon = c.linked;
        MapObject* obj = level.Add(std::move(o));
        SaveContext ctx = Context();
        PrepareRecord(ctx, *obj);
        EXPECT_EQ(obj->polygon, c.want);
        EXPECT_EQ(obj->polygonIndex, c.stored);
        // Finding a polygon must not move the object.
        EXPECT_EQ(obj->x, c.x);
        EXPECT_EQ(obj->y, c.y);
    }
}

TEST_F(SavePreparationTest, ObjectInALevelWithoutPolygonsIsStoredWithNoneAndNamed) {
    auto o = NewFromDefault<MapObject>();
    o->Location().x = 5;
    o->Location().y = 6;
    MapObject* obj = level.Add(std::move(o));
    // The steps are run by hand rather than through Context, which builds its context without a
    // sink, and the message is part of what is tested here.
    PrepareLevel(level);
    CollectingSink report;
    SaveContext ctx(level, settings, &report);
    PrepareRecord(ctx, *obj);
    EXPECT_EQ(obj->polygonIndex, NONE);
    ASSERT_EQ(report.lines.size(), 1u);
    EXPECT_EQ(report.lines[0].text,
              "Object 0 at (5, 6) lies in no polygon and the level has none; the game refuses such a level");
    EXPECT_TRUE(report.lines[0].show);
}

TEST_F(SavePreparationTest, ObjectLinkedToAPolygonNoLongerInTheLevelIsRehomed) {
    MapPolygon* room = build.Square(0, 0, 1024);
    // Never added to the level, so it has no position there. A link must be looked up in the
    // level's list before it is trusted; this one counts as no link, and the room around (10, 10)
    // takes the object.
    MapPolygon gone;
    auto o = NewFromDefault<MapObject>();
    o->Location().x = 10;
    o->Location().y = 10;
    o->polygon = &gone;
    MapObject* obj = level.Add(std::move(o));
    SaveContext ctx = Context();
    PrepareRecord(ctx, *obj);
    EXPECT_EQ(obj->polygon, room);
    EXPECT_EQ(obj->polygonIndex, 0);
}

TEST_F(SavePreparationTest, AnnotationsKeepTheirLinkOrFallBackToTheFirstPolygon) {
    MapPolygon* left = build.Square(0, 0, 1024);
    MapPolygon* right = build.Square(1024, 0, 1024);
    struct Case {
        const char* name;
        int32_t x, y;
        MapPolygon* linked;
        MapPolygon* wantLink;
        int16_t wantIndex;
    };
    // Unlike an object, an annotation at (100, 100) stays linked to the right room although it
    // stands in the left one. Far from every polygon it is also linked to the first, where an
    // object's link would stay empty.
    const Case cases[] = {
        {"link kept without a containment test", 100, 100, right, right, 1},
        {"no link: the polygon holding it", 1500, 100, nullptr, right, 1},
        {"no link, outside near an edge: the nearest polygon", 2048 + 50, 100, nullptr, right, 1},
        {"no link, outside: index 0, first polygon", 9000, 9000, nullptr, left, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = NewFromDefault<Annotation>();
        a->Location().x = c.x;
        a->Location().y = c.y;
        a->polygon = c.linked;
        Annotation* note = level.Add(std::move(a));
        SaveContext ctx = Context();
        PrepareRecord(ctx, *note);
        EXPECT_EQ(note->polygon, c.wantLink);
        EXPECT_EQ(note->polygonIndex, c.wantIndex);
    }
}

// A level just read holds its elements back to back, and their positions come
// from their addresses; once a list is reordered or grows, from the numbers
// the elements carry. Either way a position is the element's place in its
// list, and an element of another level has none.
TEST_F(SavePreparationTest, PositionsAreThePlacesInTheLists) {
    build.Square(0, 0, 512);
    build.Square(512, 0, 512);
    build.Square(0, 512, 512);
    const std::vector<uint8_t> bytes = Encode(level);
    // Read from the same bytes, so its elements match those of the level under test in content and
    // place. An element must be told apart by identity; the number it carries would look valid.
    Level other;
    Decode(bytes, other);
    const struct {
        const char* name;
        void (*change)(Level&);
    } cases[] = {
        {"as read", [](Level&) {}},
        {"lines reordered", [](Level& l) { std::swap(l.lines.front(), l.lines.back()); }},
        {"a point added", [](Level& l) { l.points.push_back(std::make_unique<MapPoint>(5, 5)); }},
        {"a polygon removed", [](Level& l) { l.polygons.erase(l.polygons.begin()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Level read;
        Decode(bytes, read);
        c.change(read);
        // Built after the change, since the positions must describe the lists as they stand now.
        // With the first polygon removed, the former second must be found at 0.
        const SavePositions positions(read);
        auto check = [&](const auto& list, const auto& foreign) {
            for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(positions.Of(list[i].get()), int(i));
            EXPECT_EQ(positions.Of(foreign.back().get()), NONE);
            // The cast gives the null pointer the list's element type, so the lookup for that kind
            // of element is the one tested.
            EXPECT_EQ(positions.Of(static_cast<decltype(list[0].get())>(nullptr)), NONE);
        };
        check(read.points, other.points);
        check(read.lines, other.lines);
        check(read.sides, other.sides);
        check(read.polygons, other.polygons);
    }
}

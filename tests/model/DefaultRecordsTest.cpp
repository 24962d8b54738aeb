/*
 * Checks the default records that new map elements are copied from. NewFromDefault makes an
 * element from the stored default of its type, SetDefaultFields copies an edited element's fields
 * into that default, and GetDefaultFields copies them from it into an existing element. For most
 * types tested only some fields take part; lights and media are copied whole. The defaults and the
 * current layer are shared between tests, so the fixture resets them around each one.
 */
#include <gtest/gtest.h>

#include "model/DefaultRecords.h"

using namespace vask;

class DefaultRecordsTest : public ::testing::Test {
protected:
    // The layer is set separately from the defaults, because new elements take it from the current
    // layer.
    void SetUp() override {
        ResetDefaults();
        SetCurrentLayer(1);
    }
    // Only the defaults are restored here; a test that changes the layer sets it back itself.
    void TearDown() override { ResetDefaults(); }
};

TEST_F(DefaultRecordsTest, InitialValuesAfterStart) {
    auto poly = NewFromDefault<MapPolygon>();
    EXPECT_EQ(poly->floorTexture, 6);
    EXPECT_EQ(poly->ceilingTexture, 11);
    EXPECT_EQ(poly->floorHeight, 0);
    EXPECT_EQ(poly->ceilingHeight, 1024);
    EXPECT_EQ(poly->media, NONE);
    EXPECT_EQ(poly->ambientSound, NONE);
    // Index fields do not all start as NONE: this one starts at 0, while sideIndexes starts at
    // NONE.
    EXPECT_EQ(poly->adjacentPolygons[3], 0);
    EXPECT_EQ(poly->sideIndexes[7], NONE);

    auto line = NewFromDefault<MapLine>();
    EXPECT_EQ(line->flags, 0x4000);
    // Agrees with the ceiling height of a new polygon, 1024, as does the platform's maximumHeight
    // below.
    EXPECT_EQ(line->lowestAdjacentCeiling, 1024);
    EXPECT_EQ(line->cwSideIndex, NONE);

    auto platform = NewFromDefault<Platform>();
    EXPECT_EQ(platform->staticFlags, 0x0400E08Au);
    EXPECT_EQ(platform->speed, 100);
    EXPECT_EQ(platform->maximumHeight, 1024);

    auto side = NewFromDefault<MapSide>();
    EXPECT_EQ(side->primary.texture, 12);
    EXPECT_EQ(side->secondary.texture, 12);
    EXPECT_EQ(side->transparent.texture, NO_TEXTURE);
    EXPECT_EQ(side->exclusion[1].y, -32765);

    auto light = NewFromDefault<LightSource>();
    EXPECT_EQ(light->flags, 3);
    EXPECT_EQ(light->functions[2].period, 10);
    EXPECT_EQ(light->functions[0].intensity, 60000);
    EXPECT_EQ(light->functions[3].intensity, 0);

    auto obj = NewFromDefault<MapObject>();
    EXPECT_EQ(obj->type, ObjectItem);
    EXPECT_EQ(obj->index, 2);

    auto mission = NewFromDefault<MissionInfo>();
    EXPECT_EQ(mission->LevelName(), "Untitled Level");
    EXPECT_EQ(mission->physicsModel, 1);
    EXPECT_EQ(mission->entryPointFlags, 5u);

    auto placement = NewFromDefault<ItemPlacement>();
    EXPECT_EQ(placement->maximumCount, 32000);
    EXPECT_EQ(placement->randomCount, 32000);

    auto media = NewFromDefault<Medium>();
    EXPECT_EQ(media->high, 1024);
    EXPECT_EQ(media->texture, NO_TEXTURE);
}

TEST_F(DefaultRecordsTest, NewElementsTakeCurrentLayerAndAreNotSelected) {
    // Marking the default itself as selected shows that the selection is cleared in the new
    // element, not merely absent from the default.
    Defaults().polygon.selected = 1;
    SetCurrentLayer(4);
    auto poly = NewFromDefault<MapPolygon>();
    EXPECT_EQ(poly->layer, 4);
    EXPECT_FALSE(poly->IsSelected());
    SetCurrentLayer(1);
}

TEST_F(DefaultRecordsTest, SetAsDefaultChangesLaterElementsOnly) {
    auto edited = NewFromDefault<MapPolygon>();
    edited->floorHeight = 512;
    edited->floorTexture = 0x1203;
    edited->flags = 0x55;  // not in the copied subset
    SetDefaultFields(*edited);

    auto next = NewFromDefault<MapPolygon>();
    EXPECT_EQ(next->floorHeight, 512);
    EXPECT_EQ(next->floorTexture, 0x1203);
    // The 0x55 set above never reached the default, so the new polygon still has 0.
    EXPECT_EQ(next->flags, 0);
}

TEST_F(DefaultRecordsTest, SideSetToDefaultKeepsType) {
    MapSide edited;
    edited.type = SideLow;
    edited.primary.texture = 0x1105;
    SetDefaultFields(edited);
    // The type does go into the default, so the check on other below shows that it is
    // GetDefaultFields that leaves a side's type alone.
    EXPECT_EQ(Defaults().side.type, SideLow);

    MapSide other;
    other.type = SideHigh;
    GetDefaultFields(other);
    EXPECT_EQ(other.type, SideHigh);
    EXPECT_EQ(other.primary.texture, 0x1105);
}

TEST_F(DefaultRecordsTest, ObjectAndPlatformSubsets) {
    MapObject o;
    o.type = ObjectMonster;
    o.index = 7;
    o.z = 33;
    // The polygon belongs to one placed object, so it must not spread to others through the
    // default.
    o.polygonIndex = 12;
    SetDefaultFields(o);
    // Built directly and not from the default, so the values expected below can only arrive
    // through GetDefaultFields.
    MapObject fresh;
    GetDefaultFields(fresh);
    EXPECT_EQ(fresh.type, ObjectMonster);
    EXPECT_EQ(fresh.index, 7);
    EXPECT_EQ(fresh.z, 33);
    EXPECT_EQ(fresh.polygonIndex, 0);

    Platform p;
    p.staticFlags = 0x3;
    p.polygonIndex = 9;
    SetDefaultFields(p);
    // The same rule seen through NewFromDefault: the flags carry over and the polygon index stays
    // 0.
    auto np = NewFromDefault<Platform>();
    EXPECT_EQ(np->staticFlags, 0x3u);
    EXPECT_EQ(np->polygonIndex, 0);
}

TEST_F(DefaultRecordsTest, LightAndMediaCopyWholeRecord) {
    LightSource l;
    // phase and tag stand for the whole record; neither is left out as polygonIndex is for
    // objects.
    l.phase = 17;
    l.tag = 4;
    SetDefaultFields(l);
    LightSource got;
    GetDefaultFields(got);
    EXPECT_EQ(got.phase, 17);
    EXPECT_EQ(got.tag, 4);

    Medium m;
    m.type = 2;
    m.height = 300;
    SetDefaultFields(m);
    EXPECT_EQ(NewFromDefault<Medium>()->height, 300);
}

/*
 * Runs the selection-wide commands (heights, textures, side alignment, lights and the combined
 * group changes) on two square rooms that share one wall, and compares the fields they leave
 * behind. The fixture draws the rooms afresh for each test, and the test selects polygons or sides
 * before the command, because the commands take their targets from the selection. Most height
 * cases watch the neighbour as well, since moving one room also changes what the shared wall shows
 * from the other. Where a test writes heights straight into a polygon, the cached values of its
 * lines stay old until UpdatePolygonSides runs.
 */
#include "EditingFixture.h"
#include "editing/GroupModification.h"
#include "editing/PolygonConstruction.h"
#include "editing/Selection.h"
#include "model/LineSides.h"

namespace vask::testing {
namespace {

class GroupModificationTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        room = build.Room(0, 0, 1024, 1024);
        neighbour = build.Room(1024, 0, 2048, 1024);
        // The room lies on the clockwise face of this line and the neighbour on the other, so
        // cwSide is the wall as seen from the room and ccwSide as seen from the neighbour. The
        // search has to follow both Room calls, because the line joins corners they create.
        shared = LineBetween(1024, 0, 1024, 1024);
    }
    MapPolygon* room = nullptr;
    MapPolygon* neighbour = nullptr;
    MapLine* shared = nullptr;
};

TEST_F(GroupModificationTest, RaisePolygonMovesBothHeightsAndRebuildsTheSharedWall) {
    SelectWithVertices(edit, *room);
    // At equal heights the opening is complete and the wall has no side, so the sides found
    // further down were made by the command.
    EXPECT_EQ(shared->cwSide, nullptr);
    EXPECT_EQ(RunHeightCommand(edit, HeightCommand::RaisePolygon), "Raised Selected Ceilings and Floors");
    EXPECT_EQ(room->floorHeight, 128);
    EXPECT_EQ(room->ceilingHeight, 1152);
    EXPECT_EQ(neighbour->floorHeight, 0);
    // The neighbour now looks at a step up and a higher ceiling.
    ASSERT_NE(shared->ccwSide, nullptr);
    // The neighbour's floor is 0 and the raised room's is 128, which leaves a step of 128 to be
    // covered at the bottom.
    EXPECT_EQ(shared->ccwSide->type, SideLow);
    ASSERT_NE(shared->cwSide, nullptr);
    // The room's ceiling is now 1152 against 1024 next door, so from inside the room 128 of wall
    // hangs above the opening.
    EXPECT_EQ(shared->cwSide->type, SideHigh);
    // The line keeps the limits of the opening: the higher floor of 128 and 0, and the lower
    // ceiling of 1152 and 1024.
    EXPECT_EQ(shared->highestAdjacentFloor, 128);
    EXPECT_EQ(shared->lowestAdjacentCeiling, 1024);
    EXPECT_LINKS_CONSISTENT(level);
}

TEST_F(GroupModificationTest, HeightCommandsGiveTheirStatusText) {
    const struct {
        HeightCommand command;
        const char* text;
        int16_t floor;
        int16_t ceiling;
    } cases[] = {
        {HeightCommand::RaiseCeiling, "Raised Selected Ceilings", 0, 1152},
        {HeightCommand::RaiseFloor, "Raised Selected Floors", 128, 1024},
        {HeightCommand::RaisePolygon, "Raised Selected Ceilings and Floors", 128, 1152},
        {HeightCommand::LowerFloor, "Lowered Selected Floors", -128, 1024},
        {HeightCommand::LowerCeiling, "Lowered Selected Ceilings", 0, 896},
        {HeightCommand::LowerPolygon, "Lowered Selected Ceilings and Floors", -128, 896},
    };
    SelectWithVertices(edit, *room);
    for (auto k : cases) {
        SCOPED_TRACE(k.text);
        // The commands add to the height they find. Without this reset the second row would start
        // from the ceiling of 1152 left by the first and miss its expected 1024.
        room->floorHeight = 0;
        room->ceilingHeight = 1024;
        EXPECT_EQ(RunHeightCommand(edit, k.command), k.text);
        EXPECT_EQ(room->floorHeight, k.floor);
        EXPECT_EQ(room->ceilingHeight, k.ceiling);
    }
}

// Near the ends of the 16-bit range a polygon stays as it is, while other
// selected polygons still move; nothing wraps around.
TEST_F(GroupModificationTest, RaiseAndLowerStopAtTheLimits) {
    // Each step is 128. A ceiling at 32600 would reach 32728, past 32700, and stays, while 32571
    // reaches 32699 and moves; the floor rows mirror this below zero. Raising a floor from 32700
    // would give 32828, which does not fit in 16 bits. The last row shows that a floor may pass
    // its own ceiling: 1000 becomes 1128 under a ceiling of 1024.
    const struct {
        const char* name;
        HeightCommand command;
        int16_t floor;
        int16_t ceiling;
        int16_t expectFloor;
        int16_t expectCeiling;
        int16_t neighbourFloor;  // the neighbour starts at 0 and 1024
        int16_t neighbourCeiling;
    } cases[] = {
        {"ceiling near 32700", HeightCommand::RaiseCeiling, 0, 32600, 0, 32600, 0, 1152},
        {"ceiling to just below 32700", HeightCommand::RaiseCeiling, 0, 32571, 0, 32699, 0, 1152},
        {"floor near -32700", HeightCommand::LowerFloor, -32600, 0, -32600, 0, -128, 1024},
        {"floor to just above -32700", HeightCommand::LowerFloor, -32571, 0, -32699, 0, -128, 1024},
        {"floor raised past 32767", HeightCommand::RaiseFloor, 32700, 32000, 32700, 32000, 128, 1024},
        {"ceiling lowered past -32768", HeightCommand::LowerCeiling, -32760, -32700, -32760, -32700, 0, 896},
        {"floor raised above its ceiling", HeightCommand::RaiseFloor, 1000, 1024, 1128, 1024, 128, 1024},
    };
    SelectWithVertices(edit, *room);
    SelectWithVertices(edit, *neighbour);
    for (auto k : cases) {
        SCOPED_TRACE(k.name);
        room->floorHeight = k.floor;
        room->ceilingHeight = k.ceiling;
        neighbour->floorHeight = 0;
        neighbour->ceilingHeight = 1024;
        RunHeightCommand(edit, k.command);
        EXPECT_EQ(room->floorHeight, k.expectFloor);
        EXPECT_EQ(room->ceilingHeight, k.expectCeiling);
        EXPECT_EQ(neighbour->floorHeight, k.neighbourFloor);
        EXPECT_EQ(neighbour->ceilingHeight, k.neighbourCeiling);
    }
}

TEST_F(GroupModificationTest, PlatformHeightsFollowThePolygon) {
    const struct {
        const char* name;
        bool setFloor;  // else raise the floor by 128
        int16_t value;
        int16_t expectMin;
        int16_t expectMax;
    } cases[] = {
        {"raise floor under a platform", false, 0, 128, 512},
        {"floor set above the ceiling", true, 2000, 2000, 1024},
    };
    for (auto k : cases) {
        SCOPED_TRACE(k.name);
        room->type = PolygonPlatform;
        room->platform = nullptr;
        AttachNewPlatform(edit, *room);
        room->floorHeight = 0;
        room->ceilingHeight = 1024;
        // The minimum goes with the floor. Raised to 128, the floor takes the minimum along and
        // leaves the maximum of 512 alone; set to 2000, it takes the minimum to 2000 and the
        // maximum ends at the ceiling, 1024.
        room->platform->minimumHeight = 0;
        room->platform->maximumHeight = 512;
        room->platform->staticFlags = 0;
        DeselectAll(edit);
        SelectWithVertices(edit, *room);
        if (k.setFloor)
            SetFloorHeights(edit, k.value);
        else
            AdjustFloors(edit, 128);
        EXPECT_EQ(room->platform->minimumHeight, k.expectMin);
        EXPECT_EQ(room->platform->maximumHeight, k.expectMax);
    }
}

TEST_F(GroupModificationTest, CeilingBelowThePlatformPullsItDown) {
    room->type = PolygonPlatform;
    AttachNewPlatform(edit, *room);
    room->platform->minimumHeight = 800;
    room->platform->maximumHeight = 1024;
    SelectWithVertices(edit, *room);
    SetCeilingHeights(edit, 600);
    EXPECT_EQ(room->ceilingHeight, 600);
    // Both platform heights were above the new ceiling of 600. The maximum comes down to the
    // ceiling, but the minimum of 800 drops all the way to the floor.
    EXPECT_EQ(room->platform->minimumHeight, room->floorHeight);
    EXPECT_EQ(room->platform->maximumHeight, 600);
}

TEST_F(GroupModificationTest, LandscapeTexturesSwitchTheTransferMode) {
    MapSide& side = *room->sides[0];
    MapSide& other = *room->sides[2];  // slot 1 is the shared wall, without a side
    side.Select();
    other.Select();
    other.primaryTransferMode = 4;
    SetPrimaryTextures(edit, 0x1B05);
    EXPECT_EQ(side.primary.texture, 0x1B05);
    // A landscape texture sets mode 9 whatever the mode was before: one side had been given 4 by
    // hand.
    EXPECT_EQ(side.primaryTransferMode, 9);
    EXPECT_EQ(other.primaryTransferMode, 9);
    // One side now has 9 and the other 4, so the next plain texture shows both outcomes: 9 is
    // reset to 0 and 4 is kept.
    other.primaryTransferMode = 4;
    SetPrimaryTextures(edit, 0x1103);
    EXPECT_EQ(side.primaryTransferMode, 0);
    EXPECT_EQ(other.primaryTransferMode, 4);
    SetTransparentTextures(edit, 0x1C00);
    EXPECT_EQ(side.transparentTransferMode, 9);
    EXPECT_EQ(side.primaryTransferMode, 0);
    EXPECT_EQ(room->sides[3]->primary.texture, 0x110C);  // unselected: as it was made
    // No texture is no landscape: a Landscape mode goes back to Normal, another stays.
    SetTransparentTextures(edit, 0xFFFF);
    EXPECT_EQ(side.transparent.texture, 0xFFFF);
    EXPECT_EQ(side.transparentTransferMode, 0);
    other.primaryTransferMode = 4;
    SetPrimaryTextures(edit, 0xFFFF);
    EXPECT_EQ(other.primaryTransferMode, 4);
}

TEST_F(GroupModificationTest, AlignSidesMeasuresFromCeilingAndFloor) {
    // These heights bypass the commands, so the polygon has them at once while the shared values
    // on its lines are still those of the old floor.
    room->ceilingHeight = 1152;
    room->floorHeight = -1;
    SelectWithVertices(edit, *room);
    MapSide& full = *room->sides[0];
    MapSide& panel = *room->sides[2];
    panel.flags |= SideFlags::ControlPanel;
    panel.primary.y = 77;
    full.Select();
    panel.Select();
    AlignSides(edit, 0);
    // The offset 0 less the ceiling of 1152 is -1152; dropping a whole 1024 leaves -128, not the
    // positive 896.
    EXPECT_EQ(full.primary.y, -128);  // -1152 keeps its sign
    EXPECT_EQ(full.secondary.y, 0);   // the line's highest floor is still 0
    EXPECT_EQ(panel.primary.y, 77);
    // Refreshes the highest floor on the lines to -1, so that the secondary offset below becomes 5
    // - (-1) = 6.
    UpdatePolygonSides(level, *room, true);
    AlignSides(edit, 5);
    EXPECT_EQ(full.secondary.y, 6);
}

TEST_F(GroupModificationTest, AlignSidesOnALowSideUsesTheFloor) {
    // Raising the neighbour's floor makes a step seen from the room, but the low side exists only
    // after the update on the next line.
    neighbour->floorHeight = 300;
    UpdatePolygonSides(level, *neighbour, true);
    ASSERT_NE(shared->cwSide, nullptr);
    MapSide& low = *shared->cwSide;
    ASSERT_EQ(low.type, SideLow);
    low.Select();
    AlignSides(edit, 1000);
    // A low side is measured from the top of the step: 1000 - 300 = 700.
    EXPECT_EQ(low.primary.y, 700);
}

TEST_F(GroupModificationTest, LightAssignmentLeavesTransparentAloneByDefault) {
    for (auto& s : level.sides) {
        // Values other than 0, so that a light that was assigned can be told from one that was
        // left alone.
        s->transparentLightsource = 5;
        s->primaryLightsource = 3;
        s->Select();
    }
    room->floorLightsource = room->ceilingLightsource = 3;
    SelectWithVertices(edit, *room);
    ApplyLightAssignment(edit, LightAssignment{});
    EXPECT_EQ(room->floorLightsource, 0);
    EXPECT_EQ(room->ceilingLightsource, 0);
    for (auto& s : level.sides) {
        EXPECT_EQ(s->primaryLightsource, 0);
        EXPECT_EQ(s->transparentLightsource, 5);
    }
    EXPECT_EQ(neighbour->floorLightsource, 0);
}

TEST_F(GroupModificationTest, GroupChangesStartFromTheDefaultsAndApplyOnlyWhatIsOn) {
    GroupChanges c = InitialGroupChanges();
    // The changes start with small numbers: 6 is the low byte of the 0x1106 a new room's floor
    // has, and 12 that of the 0x110C on its walls.
    EXPECT_EQ(c.floorTexture, 6);
    EXPECT_EQ(c.ceilingTexture, 11);
    EXPECT_EQ(c.ceilingHeight, 1024);
    EXPECT_EQ(c.primaryTexture, 12);
    EXPECT_EQ(c.transparentTexture, NO_TEXTURE);
    EXPECT_EQ(c.media, NONE);
    SelectWithVertices(edit, *room);
    room->sides[0]->Select();
    // Each value has its own switch. The ceiling height and floor texture also hold values here,
    // but their switches stay off, so the room must keep its own.
    c.setFloorHeight = true;
    c.floorHeight = 256;
    c.setMedia = true;
    c.media = 2;
    c.setSecondaryTexture = true;
    c.secondaryTexture = 0x1105;
    ApplyGroupChanges(edit, c);
    EXPECT_EQ(room->floorHeight, 256);
    EXPECT_EQ(room->ceilingHeight, 1024);
    EXPECT_EQ(room->media, 2);
    EXPECT_EQ(room->floorTexture, 0x1106);  // not set: as it was made
    EXPECT_EQ(room->sides[0]->secondary.texture, 0x1105);
    EXPECT_EQ(neighbour->media, NONE);
    ASSERT_NE(shared->ccwSide, nullptr);  // the neighbour now has a step up
    EXPECT_LINKS_CONSISTENT(level);
}

}  // namespace
}  // namespace vask::testing

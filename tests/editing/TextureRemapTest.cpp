/*
 * Moves a level's textures, control panels and scenery to the environment and song index held in
 * its mission info. NormalizeTexture works on one value; the three Remap operations go through the
 * level with an Edit and read the target from missionInfo, so that has to be set before the call.
 * Panels and scenery are numbered in blocks, one block per set, and an element keeps its position
 * within the block. A position the target block lacks is lowered to that block's last entry.
 */
#include "EditingFixture.h"
#include "editing/TextureRemap.h"

namespace vask::testing {
namespace {

class TextureRemapTest : public EditingTest {
protected:
    // The base set-up comes first, because build is used right after it.
    void SetUp() override {
        EditingTest::SetUp();
        room = build.Room(0, 0, 1024, 1024);
    }
    // i must name an existing side; the list is indexed without a check.
    MapSide& Side(int i) { return *level.sides[size_t(i)]; }
    MapPolygon* room = nullptr;
};

TEST_F(TextureRemapTest, NormalizeTextureFollowsTheSetAndLandscape) {
    const struct {
        uint16_t texture;
        int16_t environment, song;
        uint16_t expected;
    } cases[] = {
        {0xFFFF, 2, 2, 0xFFFF}, {0x111F, 2, 0, 0x131D},  // bitmap 31 lowered to 29, collection 19
        {0x1123, 2, 0, 0x131D}, {0x1105, 0, 0, 0x1105},
        {0x1205, 4, 0, 0x1505}, {0x1B05, 0, 2, 0x1D00},  // a landscape becomes bitmap 0 of collection 29
        {0x1C07, 1, 0, 0x1B00},
    };
    // In these cases the high byte becomes 0x11 plus the environment, or 0x1B plus the song for a
    // landscape. So 0x1205 with environment 4 gives 0x1505, and 0x1B05 with song 2 gives 0x1D00.
    for (auto k : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << k.texture);
        EXPECT_EQ(NormalizeTexture(k.texture, k.environment, k.song), k.expected);
    }
}

TEST_F(TextureRemapTest, RemapTexturesTouchesSidesAndPolygonsOnly) {
    level.missionInfo.environment = 2;
    level.missionInfo.songIndex = 2;
    Side(0).primary.texture = 0x111F;
    Side(0).secondary.texture = 0x1B00;
    Side(0).transparent.texture = NO_TEXTURE;
    room->floorTexture = 0x1106;
    room->ceilingTexture = 0x1E00;
    Medium water;
    // This value would become 0x1305 on a wall or floor; on a medium it has to stay.
    water.texture = 0x1105;
    level.media.push_back(water);
    RemapTextures(edit);
    EXPECT_EQ(Side(0).primary.texture, 0x131D);
    EXPECT_EQ(Side(0).secondary.texture, 0x1D00);
    EXPECT_EQ(Side(0).transparent.texture, NO_TEXTURE);
    EXPECT_EQ(room->floorTexture, 0x1306);
    EXPECT_EQ(room->ceilingTexture, 0x1D00);
    EXPECT_EQ(level.media[0].texture, 0x1105);
}

TEST_F(TextureRemapTest, ControlPanelsKeepTheirPositionInTheBlock) {
    // The expected values follow from blocks starting at 0, 10, 21 and 32 for codes 0, 1, 2 and 4.
    // Type 36 is position 4 of the block at 32, so code 0 gives 4; type 5 is position 5 of the
    // first block, so code 4 gives 37.
    const struct {
        int16_t environment;
        int16_t type;
        bool panel;
        int16_t expected;
    } cases[] = {
        {2, 12, true, 23},   // code 1 -> 2: position 2
        {2, 12, false, 12},  // not a control panel
        {1, 12, true, 12},   // same set: unchanged
        {4, 5, true, 37},   {0, 36, true, 4},
        {0, 20, true, 9},   // position 10 has no place in the ten-panel block: its last
        {3, 20, true, 9},   // unknown codes use the first block
        {4, 50, true, 42},  // beyond every block: the block's last
    };
    for (auto k : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << k.type << " to code " << k.environment);
        MapSide& s = Side(0);
        s.controlPanelType = k.type;
        // The permutation is set again for each case and must come through unchanged, whether or
        // not the type is rewritten.
        s.controlPanelPermutation = 7;
        s.flags = k.panel ? SideFlags::ControlPanel : 0;
        level.missionInfo.environment = k.environment;
        RemapControlPanels(edit);
        EXPECT_EQ(s.controlPanelType, k.expected);
        EXPECT_EQ(s.controlPanelPermutation, 7);
    }
}

TEST_F(TextureRemapTest, SceneryKeepsItsPositionLoweredToTheBlockEnd) {
    // Here the blocks are 0 to 12 for code 1, 13 to 27 for code 0, 28 to 38 for code 2 and 39 to
    // 49 for code 4. Index 27 is position 14, so code 1 lowers it to 12 and code 2 to 38. Code 3
    // uses the block at 39, unlike the panels, where it falls back to the first: 14 is position 1
    // and gives 40.
    const struct {
        int16_t environment;
        int16_t index;
        int16_t expected;
    } cases[] = {
        {1, 13, 0},  {1, 20, 7},  {1, 27, 12}, {2, 27, 38}, {1, 28, 0},
        {0, 13, 13}, {0, 27, 27}, {4, 0, 39},  {4, 12, 49}, {3, 14, 40},
    };
    MapObject* scenery = build.PlaceObject(ObjectScenery, 0, 100, 100);
    // Index 20 would turn into 7 under code 1 if items were treated as scenery.
    MapObject* item = build.PlaceObject(ObjectItem, 20, 200, 100);
    for (auto k : cases) {
        SCOPED_TRACE(::testing::Message() << "index " << k.index << " to code " << k.environment);
        scenery->index = k.index;
        level.missionInfo.environment = k.environment;
        RemapScenery(edit);
        EXPECT_EQ(scenery->index, k.expected);
        EXPECT_EQ(item->index, 20);
    }
}

}  // namespace
}  // namespace vask::testing

/*
 * Moves texture, control panel and scenery numbers to the environment in the level's MissionInfo.
 * The old environment is not needed: a panel or scenery number itself tells which block it came
 * from, so its position there is worked out and added to the start of the new block. Textures keep
 * their bitmap in the low byte and get a new collection in the high byte.
 */
#include "editing/TextureRemap.h"

#include <algorithm>

namespace vask {

namespace {

constexpr uint16_t kLandscapeBit = 0x0800;
constexpr int kMaxWallBitmap = 29;

struct Block {
    int16_t first;
    int16_t size;
};

// Codes without a case of their own, 3 among them, share the block of environment 0.
Block ControlPanelBlock(int16_t environment) {
    switch (environment) {
        case 1: return {10, 11};
        case 2: return {21, 11};
        case 4: return {32, 11};
        default: return {0, 10};
    }
}

// Here 0 has its own block, and the default serves the codes above 2.
Block SceneryBlock(int16_t environment) {
    switch (environment) {
        case 0: return {13, 15};
        case 1: return {0, 13};
        case 2: return {28, 11};
        default: return {39, 11};
    }
}

// The limits are the block starts from ControlPanelBlock, tested from the highest down: type 25 is
// position 4 of the block at 21. A changed block start has to be changed here too.
int ControlPanelPosition(int t) {
    if (t >= 32) return t - 32;
    if (t >= 21) return t - 21;
    if (t >= 10) return t - 10;
    return t;
}

int SceneryPosition(int s) {
    if (s >= 39) return s - 39;
    if (s >= 28) return s - 28;
    if (s >= 13) return s - 13;
    return s;
}

}  // namespace

// With environment 2, texture 0x1223 has bitmap 35, lowered to 29, and collection 19, giving
// 0x131D. A landscape with song index 1 becomes 0x1C00, collection 28.
uint16_t NormalizeTexture(uint16_t texture, int16_t environment, int16_t songIndex) {
    if (texture == NO_TEXTURE) return texture;
    if (texture & kLandscapeBit) return uint16_t((((songIndex + 2) * 256) | 0x1000) + 0x0900);
    const int bitmap = std::min<int>(texture & 0xFF, kMaxWallBitmap);
    const int collection = ((environment + 1) | 0x10) & 0xFF;
    return uint16_t((collection << 8) | bitmap);
}

// One touch covers both lists, since every side and polygon is rewritten. A level with neither
// records nothing.
void RemapTextures(Edit& edit) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    const int16_t environment = level.missionInfo.environment;
    const int16_t song = level.missionInfo.songIndex;
    if (!level.sides.empty() || !level.polygons.empty())
        edit.TouchEverywhere(ChangeKind::Sides | ChangeKind::Polygons);
    for (auto& side : level.sides) {
        side->primary.texture = NormalizeTexture(side->primary.texture, environment, song);
        side->secondary.texture = NormalizeTexture(side->secondary.texture, environment, song);
        side->transparent.texture = NormalizeTexture(side->transparent.texture, environment, song);
    }
    for (auto& polygon : level.polygons) {
        polygon->floorTexture = NormalizeTexture(polygon->floorTexture, environment, song);
        polygon->ceilingTexture = NormalizeTexture(polygon->ceilingTexture, environment, song);
    }
}

// Type 20 is position 10, which the ten-entry default block lacks, so there it becomes type 9.
void RemapControlPanels(Edit& edit) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    const Block block = ControlPanelBlock(level.missionInfo.environment);
    for (auto& side : level.sides) {
        if (!side->IsControlPanel()) continue;
        edit.TouchAt(ChangeKind::Sides, *side);
        // A panel type beyond the new block would name another set's panel.
        const int position = std::min<int>(ControlPanelPosition(side->controlPanelType), block.size - 1);
        side->controlPanelType = int16_t(block.first + position);
    }
}

// Scenery 27 is position 14; in environment 1, whose block has 13 entries, it becomes 12.
void RemapScenery(Edit& edit) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    const Block block = SceneryBlock(level.missionInfo.environment);
    for (auto& object : level.objects) {
        if (object->type != ObjectScenery) continue;
        edit.TouchAt(ChangeKind::Objects, *object);
        const int position = std::min<int>(SceneryPosition(object->index), block.size - 1);
        object->index = int16_t(block.first + position);
    }
}

}  // namespace vask

// The shapes collections a level's walls and surfaces draw from. A texture
// descriptor holds its bitmap in the low byte and its collection in bits 8 to
// 12 (the top three bits choose a colour table).
#pragma once

#include <cstdint>

#include "model/Level.h"

namespace vask {

inline constexpr int kFirstWallCollection = 17;  // one per environment code 0 to 4
inline constexpr int kWallCollectionCount = 5;
inline constexpr int kFirstLandscapeCollection = 27;  // one per song index 0 to 3
inline constexpr int kLandscapeCollectionCount = 4;

inline int TextureCollection(uint16_t descriptor) {
    return (descriptor >> 8) & 0x1F;
}

// Whether the game can draw the descriptor on a wall or a floor: NONE, or a
// bitmap of a wall or landscape collection.
bool IsWallOrLandscapeTexture(uint16_t descriptor);

// The wall collection of an environment code; codes the game does not know
// take the first one.
int WallCollectionOf(int16_t environment);

// A descriptor the editor makes without a collection (high byte 0, as the
// default records' textures are) takes the level's wall collection, so the
// record holds what the save writes. Every other descriptor, NONE included,
// is kept. Only for textures the editor creates, never for ones read from a
// file.
uint16_t WithEnvironmentCollection(uint16_t descriptor, const Level& level);
void GiveEnvironmentCollection(MapSide& side, const Level& level);
void GiveEnvironmentCollection(MapPolygon& polygon, const Level& level);

}  // namespace vask

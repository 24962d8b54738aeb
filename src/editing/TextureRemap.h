#pragma once

#include <cstdint>

#include "editing/Edit.h"
#include "model/Level.h"

namespace vask {

// Carrying a level's values over to the texture set and landscape that its
// MissionInfo now names. The caller writes the new environment code and song
// index into the MissionInfo first.

// A texture for the given environment and landscape: none stays none; a
// landscape becomes bitmap 0 of collection 27 + song index; any other keeps
// its bitmap index, at most 29, in collection 17 + environment code.
uint16_t NormalizeTexture(uint16_t texture, int16_t environment, int16_t songIndex);

// The side textures, then the polygon floors and ceilings.
void RemapTextures(Edit& edit);
// Control panels keep their position within their environment block.
void RemapControlPanels(Edit& edit);
// Scenery objects keep their position within their environment block,
// lowered to the block's last entry where the new block is shorter.
void RemapScenery(Edit& edit);

}  // namespace vask

// Whole-level copies for undo: a deep clone whose every link points into the
// clone, and an exchange of two levels' contents that keeps both Level
// objects where they are (views hold the live one by address).
#pragma once

#include <cstddef>
#include <memory>

#include "model/Level.h"

namespace vask {

// A clone with every element copied and every link (line and side polygons,
// polygon lines, sides and platform, platform polygons, points lists, the
// private points of objects and annotations, the MoveSet) remapped onto the
// copies. A link to something outside the level becomes nullptr.
std::unique_ptr<Level> CloneLevel(const Level& level);

// Exchanges everything two levels hold except their guards. Element
// addresses move with their lists, so links stay valid on both sides.
void SwapLevelContents(Level& a, Level& b);

// The bytes a level occupies on the heap and in place, near enough to bound
// an undo history.
size_t LevelMemoryUse(const Level& level);

}  // namespace vask

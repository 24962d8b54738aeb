#pragma once

#include "model/Level.h"

namespace vask {

// Selection as the editing operations need it: a polygon's select and
// deselect also reach its vertices; every other kind changes only itself.
// (The map view's SelectElement is the same rule for its own callers.)
void SelectWithVertices(MapElement& element);
void DeselectWithVertices(MapElement& element);

// Deselects every line, side, polygon, object, annotation and point.
void DeselectAll(Level& level);

}  // namespace vask

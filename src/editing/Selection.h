#pragma once

#include "model/Level.h"

namespace vask {

// The one selection rule every caller uses: a polygon's select and deselect
// also reach its vertices; every other kind changes only itself.
void SelectWithVertices(MapElement& element);
void DeselectWithVertices(MapElement& element);

// Deselects every line, side, polygon, object, annotation and point.
void DeselectAll(Level& level);

}  // namespace vask

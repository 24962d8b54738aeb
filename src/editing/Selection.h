#pragma once

#include "model/Level.h"

namespace vask {

// A polygon's select and deselect also reach its vertices; every other kind
// changes only itself.
void SelectElement(MapElement& element);
void DeselectElement(MapElement& element);

// Deselects every line, side, polygon, object, annotation and point.
void DeselectAll(Level& level);

}  // namespace vask

#pragma once

#include "editing/Edit.h"
#include "model/Level.h"

namespace vask {

// The one selection rule every caller uses: a polygon's select and deselect
// also reach its vertices; every other kind changes only itself.
void SelectWithVertices(Edit& edit, MapElement& element);
void DeselectWithVertices(Edit& edit, MapElement& element);

// Deselects every line, side, polygon, object, annotation and point.
void DeselectAll(Edit& edit);

}  // namespace vask

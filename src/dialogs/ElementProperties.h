// "Selection properties...": opens the property dialog of the first selected
// element (a line, side, polygon, object or annotation, else a point) of the
// document's current level.
#pragma once

#include <cstdint>

class QWidget;

namespace vask {

class MapDocument;

// False when nothing is selected, the dialog was cancelled or nothing changed.
// An annotation's polygon is looked for among those visible under `displayFlags`.
bool EditSelectionProperties(QWidget* parent, MapDocument& document, uint32_t displayFlags = ~0u);

}  // namespace vask

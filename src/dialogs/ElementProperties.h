// "Selection properties...": opens the property dialog of the one selected
// element (a line, side, polygon, object or annotation, else a point) of the
// document's current level; with none or several it says so.
#pragma once

#include <cstdint>

class QWidget;

namespace vask {

class Level;
class MapDocument;
class MapElement;

inline constexpr const char* kSingleSelectionMessage =
    "Properties can only be displayed\nfor a single selection";

// The one selected line, side, polygon, object or annotation (a polygon's
// vertices do not count), or with none of those the one selected point;
// nullptr for none or several.
MapElement* SingleSelected(const Level& level);

// False when no single element is selected, the dialog was cancelled or
// nothing changed.
// An annotation's polygon is looked for among those visible under `displayFlags`.
bool EditSelectionProperties(QWidget* parent, MapDocument& document, uint32_t displayFlags = ~0u);

}  // namespace vask

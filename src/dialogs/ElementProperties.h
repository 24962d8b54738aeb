// "Selection properties...": opens the property dialog of the first selected
// element (a line, side, polygon, object or annotation, else a point) of the
// document's current level.
#pragma once

class QWidget;

namespace vask {

class MapDocument;

// False when nothing is selected, the dialog was cancelled or nothing changed.
bool EditSelectionProperties(QWidget* parent, MapDocument& document);

}  // namespace vask

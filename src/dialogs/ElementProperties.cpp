#include "dialogs/ElementProperties.h"

#include "dialogs/PolygonPropertiesDialog.h"
#include "editing/SelectionQueries.h"
#include "model/Level.h"
#include "view/MapDocument.h"

namespace vask {

bool EditSelectionProperties(QWidget* parent, MapDocument& document) {
    const Level* level = document.CurrentLevel();
    if (!level) return false;
    MapElement* e = FirstSelected(*level, ElementKind::Unset);
    if (!e) e = FirstSelected(*level, ElementKind::Point);
    if (!e) return false;
    switch (e->kind) {
        case ElementKind::Polygon:
            return EditPolygon(parent, document, level->IndexOf(static_cast<const MapPolygon*>(e)));
        default: return false;
    }
}

}  // namespace vask

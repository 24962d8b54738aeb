#include "dialogs/ElementProperties.h"

#include "dialogs/AnnotationDialog.h"
#include "dialogs/LinePropertiesDialog.h"
#include "dialogs/ObjectPropertiesDialog.h"
#include "dialogs/PointPropertiesDialog.h"
#include "dialogs/PolygonPropertiesDialog.h"
#include "dialogs/SidePropertiesDialog.h"
#include "editing/SelectionQueries.h"
#include "model/Level.h"
#include "view/MapDocument.h"

namespace vask {

bool EditSelectionProperties(QWidget* parent, MapDocument& document, uint32_t displayFlags) {
    const Level* level = document.CurrentLevel();
    if (!level) return false;
    MapElement* e = FirstSelected(*level, ElementKind::Unset);
    if (!e) e = FirstSelected(*level, ElementKind::Point);
    if (!e) return false;
    switch (e->kind) {
        case ElementKind::Line:
            return EditLine(parent, document, level->IndexOf(static_cast<const MapLine*>(e)));
        case ElementKind::Polygon:
            return EditPolygon(parent, document, level->IndexOf(static_cast<const MapPolygon*>(e)));
        case ElementKind::Side:
            return EditSide(parent, document, level->IndexOf(static_cast<const MapSide*>(e)));
        case ElementKind::Object: {
            int index = -1;
            for (size_t i = 0; i < level->objects.size(); ++i)
                if (level->objects[i].get() == e) index = int(i);
            return EditObject(parent, document, index);
        }
        case ElementKind::Annotation: {
            int index = -1;
            for (size_t i = 0; i < level->annotations.size(); ++i)
                if (level->annotations[i].get() == e) index = int(i);
            return EditAnnotation(parent, document, index, displayFlags);
        }
        case ElementKind::Point:
            return EditPoint(parent, document, level->IndexOfPoint(static_cast<const MapPoint*>(e)));
        default: return false;
    }
}

}  // namespace vask

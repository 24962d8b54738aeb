/*
 * Opens the property dialog that fits the one selected element of the current level. A count over
 * the level's element lists finds that element, its kind picks the editor, and the editor is given
 * the element's index rather than the pointer. The editor's result is returned unchanged.
 */
#include "dialogs/ElementProperties.h"

#include "dialogs/AnnotationDialog.h"
#include "dialogs/LinePropertiesDialog.h"
#include "dialogs/ObjectPropertiesDialog.h"
#include "dialogs/PointPropertiesDialog.h"
#include "dialogs/PolygonPropertiesDialog.h"
#include "dialogs/SidePropertiesDialog.h"
#include "dialogs/UserPrompts.h"
#include "editing/SelectionQueries.h"
#include "model/Level.h"
#include "view/MapDocument.h"

namespace vask {

namespace {

// Adds to n and overwrites found, so calls can be chained over several lists. After them found is
// the last match, which identifies the selection only while n is 1.
template <class List>
void CountSelected(const List& list, int& n, MapElement*& found) {
    for (const auto& e : list)
        if (e->IsSelected()) {
            ++n;
            found = e.get();
        }
}

}  // namespace

MapElement* SingleSelected(const Level& level) {
    // A polygon's vertices are selected with it, so points count only alone.
    int n = 0;
    MapElement* found = nullptr;
    CountSelected(level.lines, n, found);
    CountSelected(level.sides, n, found);
    CountSelected(level.polygons, n, found);
    CountSelected(level.objects, n, found);
    CountSelected(level.annotations, n, found);
    // A selected polygon with four selected vertices arrives here with n at 1 and stays a single
    // selection. With nothing else selected, two points bring n to 2 and the result is nullptr.
    if (n == 0) CountSelected(level.points, n, found);
    return n == 1 ? found : nullptr;
}

bool EditSelectionProperties(QWidget* parent, MapDocument& document, uint32_t displayFlags) {
    const Level* level = document.CurrentLevel();
    if (!level) return false;
    MapElement* e = SingleSelected(*level);
    if (!e) {
        UserPrompts().Message(parent, kSingleSelectionMessage);
        return false;
    }
    // The casts below are unchecked and rely on kind naming the element's real class.
    switch (e->kind) {
        case ElementKind::Line:
            return EditLine(parent, document, level->IndexOf(static_cast<const MapLine*>(e)));
        case ElementKind::Polygon:
            return EditPolygon(parent, document, level->IndexOf(static_cast<const MapPolygon*>(e)));
        case ElementKind::Side:
            return EditSide(parent, document, level->IndexOf(static_cast<const MapSide*>(e)));
        case ElementKind::Object: {
            int index = -1;
            // Found by comparing addresses, which works because e points at an element the level
            // itself owns, not at a copy.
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

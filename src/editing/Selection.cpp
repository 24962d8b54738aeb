/*
 * Changes selection state one element at a time, recording each element with the edit before
 * flipping its flag. A polygon passes the change on to its points, skipping empty slots, and those
 * points are not recorded separately. DeselectAll touches only elements that are selected.
 */
#include "editing/Selection.h"

namespace vask {

void SelectWithVertices(Edit& edit, MapElement& element) {
    edit.TouchAt(ChangeKind::Selection, element);
    element.Select();
    if (element.kind == ElementKind::Polygon)
        for (MapPoint* p : element.points)
            if (p) p->Select();
}

// A vertex shared with another polygon is deselected too, even while that polygon stays selected.
void DeselectWithVertices(Edit& edit, MapElement& element) {
    edit.TouchAt(ChangeKind::Selection, element);
    element.Deselect();
    if (element.kind == ElementKind::Polygon)
        for (MapPoint* p : element.points)
            if (p) p->Deselect();
}

void DeselectAll(Edit& edit) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    auto clear = [&edit](auto& list) {
        for (auto& e : list)
            if (e->IsSelected()) {
                edit.TouchAt(ChangeKind::Selection, *e);
                e->Deselect();
            }
    };
    clear(level.lines);
    clear(level.sides);
    clear(level.polygons);
    clear(level.objects);
    clear(level.annotations);
    clear(level.points);
}

}  // namespace vask

#include "editing/Selection.h"

namespace vask {

void SelectWithVertices(MapElement& element) {
    element.Select();
    if (element.kind == ElementKind::Polygon)
        for (MapPoint* p : element.points)
            if (p) p->Select();
}

void DeselectWithVertices(MapElement& element) {
    element.Deselect();
    if (element.kind == ElementKind::Polygon)
        for (MapPoint* p : element.points)
            if (p) p->Deselect();
}

void DeselectAll(Level& level) {
    LevelGuard::Scope hold(level.Guard());
    for (auto& e : level.lines) e->Deselect();
    for (auto& e : level.sides) e->Deselect();
    for (auto& e : level.polygons) e->Deselect();
    for (auto& e : level.objects) e->Deselect();
    for (auto& e : level.annotations) e->Deselect();
    for (auto& e : level.points) e->Deselect();
}

}  // namespace vask

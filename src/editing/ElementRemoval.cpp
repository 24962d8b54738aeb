#include "editing/ElementRemoval.h"

#include <algorithm>

#include "model/LineSides.h"

namespace vask {

namespace {

bool IsPlatformSwitch(int16_t type) {
    return type == 5 || type == 14 || type == 25 || type == 36;
}

bool TargetsPolygon(int16_t type) {
    return type == PolygonPlatformOnTrigger || type == PolygonPlatformOffTrigger || type == PolygonTeleporter;
}

// Permutations that name polygon positions follow the removal of `removed`.
void RenumberPolygonReferences(Edit& edit, int16_t removed) {
    Level& level = edit.level();
    edit.TouchEverywhere(ChangeKind::Terminals | ChangeKind::Sides | ChangeKind::Polygons);
    for (Terminal& terminal : level.terminals)
        for (TerminalPage& page : terminal.pages) {
            if (page.type != 7) continue;
            if (page.permutation > removed)
                --page.permutation;
            else if (page.permutation == removed)
                page.permutation = 0;
        }
    for (auto& side : level.sides) {
        if (!side->IsControlPanel() || !IsPlatformSwitch(side->controlPanelType)) continue;
        if (side->controlPanelPermutation == removed)
            side->controlPanelPermutation = NONE;
        else if (side->controlPanelPermutation > removed)
            --side->controlPanelPermutation;
    }
    for (auto& polygon : level.polygons) {
        if (!TargetsPolygon(polygon->type)) continue;
        if (polygon->permutation == removed)
            polygon->permutation = NONE;
        else if (polygon->permutation > removed)
            --polygon->permutation;
    }
}

void ForgetPointInMoveSet(MoveSet& moveSet, const MapPoint* point) {
    for (size_t i = 0; i < moveSet.points.size();) {
        if (moveSet.points[i] != point) {
            ++i;
            continue;
        }
        moveSet.points.erase(moveSet.points.begin() + std::ptrdiff_t(i));
        if (i < moveSet.saved.size()) moveSet.saved.erase(moveSet.saved.begin() + std::ptrdiff_t(i));
    }
}

void ForgetElementInMoveSet(MoveSet& moveSet, const MapElement* element) {
    auto& objects = moveSet.objects;
    objects.erase(std::remove(objects.begin(), objects.end(), element), objects.end());
}

// Removes the side on one face of a line when that face has no polygon.
void RemoveOrphanSide(Edit& edit, MapLine& line, MapPolygon* facePolygon, MapSide*& faceSide) {
    Level& level = edit.level();
    if (facePolygon || !faceSide) return;
    edit.TouchAt(ChangeKind::Lines | ChangeKind::Sides, line, true);
    MapSide* side = faceSide;
    faceSide = nullptr;
    int index = level.IndexOf(side);
    if (index >= 0) {
        RemoveSideAt(level, index);
    } else if (side->line == &line) {
        side->line = nullptr;
    }
}

}  // namespace

bool RemoveLineAt(Edit& edit, int position) {
    Level& level = edit.level();
    if (position < 0 || size_t(position) >= level.lines.size()) return false;
    LevelGuard::Scope hold(level.Guard());
    MapLine* line = level.lines[size_t(position)].get();
    edit.TouchAt(ChangeKind::Lines | ChangeKind::Sides | ChangeKind::Polygons, *line, true);
    RemoveOrphanSide(edit, *line, line->cwPolygon, line->cwSide);
    RemoveOrphanSide(edit, *line, line->ccwPolygon, line->ccwSide);
    if (line->cwPolygon || line->ccwPolygon) {
        UpdateLineSides(level, *line, true);
        return false;
    }
    level.moveSet.Drop();
    line->SetVertexScratch(1);
    for (auto& polygon : level.polygons)
        for (MapLine*& slot : polygon->lines)
            if (slot == line) slot = nullptr;
    for (auto& side : level.sides)
        if (side->line == line) side->line = nullptr;
    // The line may have moved if a side removal touched the list; find it again.
    int index = level.IndexOf(line);
    if (index >= 0) level.lines.erase(level.lines.begin() + index);
    return true;
}

void RemovePolygonAt(Edit& edit, int position) {
    Level& level = edit.level();
    if (position < 0 || size_t(position) >= level.polygons.size()) return;
    LevelGuard::Scope hold(level.Guard());
    MapPolygon* polygon = level.polygons[size_t(position)].get();
    edit.TouchAt(kGeometryKinds, *polygon, true);
    RenumberPolygonReferences(edit, int16_t(position));

    // Its own lines first, then any other line that still names it as owner.
    std::vector<MapLine*> owned;
    auto note = [&owned](MapLine* line) {
        if (line && std::find(owned.begin(), owned.end(), line) == owned.end()) owned.push_back(line);
    };
    for (MapLine* line : polygon->lines) note(line);
    for (auto& line : level.lines)
        if (line->cwPolygon == polygon || line->ccwPolygon == polygon) note(line.get());

    for (MapLine* line : owned) {
        if (level.IndexOf(line) < 0) continue;  // not in the level: nothing to release
        if (line->cwPolygon == polygon) {
            line->cwPolygon = nullptr;
            if (line->cwSide) line->cwSide->polygon = nullptr;
        }
        if (line->ccwPolygon == polygon) {
            line->ccwPolygon = nullptr;
            if (line->ccwSide) line->ccwSide->polygon = nullptr;
        }
        RemoveLineAt(edit, level.IndexOf(line));
    }
    for (size_t i = 0; i < level.sides.size();) {
        size_t before = level.sides.size();
        if (level.sides[i]->polygon == polygon) RemoveSideAt(level, int(i));
        if (level.sides.size() == before) ++i;
    }

    polygon->SetVertexScratch(1);
    level.moveSet.Drop();
    for (auto& object : level.objects)
        if (object->polygon == polygon) object->polygon = nullptr;
    for (auto& annotation : level.annotations)
        if (annotation->polygon == polygon) annotation->polygon = nullptr;
    for (auto& platform : level.platforms)
        if (platform->polygon == polygon) platform->polygon = nullptr;
    level.polygons.erase(level.polygons.begin() + level.IndexOf(polygon));
}

void RemoveObjectAt(Edit& edit, int position) {
    Level& level = edit.level();
    if (position < 0 || size_t(position) >= level.objects.size()) return;
    LevelGuard::Scope hold(level.Guard());
    edit.TouchAt(ChangeKind::Objects, *level.objects[size_t(position)], true);
    level.moveSet.Drop();
    ForgetElementInMoveSet(level.moveSet, level.objects[size_t(position)].get());
    level.objects.erase(level.objects.begin() + position);
}

void RemoveAnnotationAt(Edit& edit, int position) {
    Level& level = edit.level();
    if (position < 0 || size_t(position) >= level.annotations.size()) return;
    LevelGuard::Scope hold(level.Guard());
    edit.TouchAt(ChangeKind::Annotations, *level.annotations[size_t(position)], true);
    level.moveSet.Drop();
    ForgetElementInMoveSet(level.moveSet, level.annotations[size_t(position)].get());
    level.annotations.erase(level.annotations.begin() + position);
}

void RemoveMarkedPoints(Edit& edit) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    level.SetVertexScratch(0);
    auto& points = level.points;
    for (size_t i = 0; i < points.size();) {
        if (points[i]->vertexScratch == 0) {
            ++i;
            continue;
        }
        edit.TouchAt(ChangeKind::Points, *points[i], true);
        level.moveSet.Drop();
        ForgetPointInMoveSet(level.moveSet, points[i].get());
        points.erase(points.begin() + std::ptrdiff_t(i));
    }
}

void DeleteSelections(Edit& edit) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    for (auto& p : level.points) p->vertexScratch = p->IsSelected() ? 1 : 0;

    for (size_t i = 0; i < level.lines.size();) {
        MapLine& line = *level.lines[i];
        if (!line.IsSelected()) {
            ++i;
            continue;
        }
        line.SetVertexScratch(1);
        if (!RemoveLineAt(edit, int(i))) ++i;
    }
    for (size_t i = 0; i < level.sides.size();) {
        MapSide& side = *level.sides[i];
        if (!side.IsSelected()) {
            ++i;
            continue;
        }
        side.SetVertexScratch(1);
        edit.TouchAt(ChangeKind::Lines | ChangeKind::Sides | ChangeKind::Polygons, side, true);
        size_t before = level.sides.size();
        RemoveSideAt(level, int(i));
        if (level.sides.size() == before) ++i;
    }
    for (size_t i = 0; i < level.polygons.size();) {
        MapPolygon& polygon = *level.polygons[i];
        if (!polygon.IsSelected()) {
            ++i;
            continue;
        }
        polygon.SetVertexScratch(1);
        size_t before = level.polygons.size();
        RemovePolygonAt(edit, int(i));
        if (level.polygons.size() == before) ++i;
    }
    for (size_t i = 0; i < level.objects.size();) {
        if (level.objects[i]->IsSelected())
            RemoveObjectAt(edit, int(i));
        else
            ++i;
    }
    for (size_t i = 0; i < level.annotations.size();) {
        if (level.annotations[i]->IsSelected())
            RemoveAnnotationAt(edit, int(i));
        else
            ++i;
    }
    RemoveMarkedPoints(edit);
}

}  // namespace vask

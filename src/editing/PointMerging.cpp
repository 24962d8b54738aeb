/*
 * Merges points in passes over the level. MergeSelectedPoints marks the selected points in
 * vertexScratch, refuses if two of them are not neighbours in a larger polygon, then adds the
 * averaged point and swaps it into lines, sides and polygons. RemoveRepeatedPoints closes the gaps
 * in each polygon's slots, the old points and collapsed elements are removed, and JoinSharedEdges
 * gives polygons that now run along the same edge one line. The order matters, as each pass relies
 * on the links the one before left.
 */
#include "editing/PointMerging.h"

#include <algorithm>

#include "editing/ElementRemoval.h"
#include "editing/MapLimits.h"
#include "model/DefaultRecords.h"
#include "model/LineSides.h"

namespace vask {

namespace {

// Clears the polygon's ownership of a line and of the line's side on that face.
void UnlinkLineFromPolygon(MapLine* line, const MapPolygon& polygon) {
    if (!line) return;
    // The faces are tested apart because one polygon can own both. The polygon's own slots still
    // name the line; the caller clears them.
    if (line->cwPolygon == &polygon) {
        line->cwPolygon = nullptr;
        if (line->cwSide) line->cwSide->polygon = nullptr;
    }
    if (line->ccwPolygon == &polygon) {
        line->ccwPolygon = nullptr;
        if (line->ccwSide) line->ccwSide->polygon = nullptr;
    }
}

// The side that a line has on the face of `polygon`, if the polygon owns it.
MapSide* FaceSide(const MapLine* line, const MapPolygon& polygon) {
    if (!line) return nullptr;
    if (line->cwPolygon == &polygon) return line->cwSide;
    if (line->ccwPolygon == &polygon) return line->ccwSide;
    return nullptr;
}

// Every pair of selected vertices of a polygon of 4 or more points must be
// neighbours in its vertex order.
bool SelectedVerticesAreAdjacent(const MapPolygon& polygon) {
    // Reads the marks MergeSelectedPoints sets, so it must run after them. In a triangle every two
    // vertices are neighbours.
    const size_t n = polygon.points.size();
    if (n < 4) return true;
    for (size_t i = 0; i < n; ++i) {
        if (!polygon.points[i]->vertexScratch) continue;
        for (size_t j = i + 1; j < n; ++j) {
            if (!polygon.points[j]->vertexScratch || polygon.points[j] == polygon.points[i]) continue;
            // Vertices 0 and n - 1 are neighbours through the closing edge. In a square, selecting
            // 0 and 3 passes, but 0 and 2 fails, and so does 0, 1 and 2 because of the pair 0 and
            // 2.
            if (j != i + 1 && !(i == 0 && j == n - 1)) return false;
        }
    }
    return true;
}

// Replaces the overlapping lines of slot si of pi (running from -> to) and
// slot sj of pj (running to -> from) by one line owned by both, keeping the
// side each polygon had on its face.
void JoinEdge(Edit& edit, MapPolygon& pi, int si, MapPolygon& pj, int sj, MapPoint* from, MapPoint* to) {
    Level& level = edit.level();
    MapLine* oldI = pi.lines[si];
    MapLine* oldJ = pj.lines[sj];
    MapSide* sideI = FaceSide(oldI, pi);
    MapSide* sideJ = FaceSide(oldJ, pj);
    // One record cannot serve both faces, since it holds a single line and polygon link; pi keeps
    // it.
    if (sideJ == sideI) sideJ = nullptr;

    auto fresh = NewFromDefault<MapLine>();
    fresh->points = {from, to};
    // pi runs in the line's own direction, which makes it the cw owner; pj runs against it and
    // takes ccw.
    fresh->cwPolygon = &pi;
    fresh->ccwPolygon = &pj;
    fresh->cwSide = sideI;
    fresh->ccwSide = sideJ;
    MapLine* joined = level.Add(std::move(fresh));

    for (MapLine* old : {oldI, oldJ}) {
        if (!old) continue;
        // The old lines let go of the sides that the new line has taken before they are removed
        // below. Any other side stays with its line.
        if (old->cwSide && (old->cwSide == sideI || old->cwSide == sideJ)) old->cwSide = nullptr;
        if (old->ccwSide && (old->ccwSide == sideI || old->ccwSide == sideJ)) old->ccwSide = nullptr;
    }
    if (sideI) {
        sideI->line = joined;
        sideI->polygon = &pi;
        sideI->points = {from, to};
    }
    if (sideJ) {
        sideJ->line = joined;
        sideJ->polygon = &pj;
        sideJ->points = {from, to};
    }
    pi.lines[si] = joined;
    pi.sides[si] = sideI;
    pj.lines[sj] = joined;
    pj.sides[sj] = sideJ;

    // The old lines go unless some third polygon still owns one of them.
    for (MapLine* old : {oldI, oldJ == oldI ? nullptr : oldJ}) {
        // If both polygons already shared one line, the second entry is null; otherwise the second
        // round would handle a line the first may have destroyed.
        if (!old) continue;
        if (old->cwPolygon == &pi || old->cwPolygon == &pj) old->cwPolygon = nullptr;
        if (old->ccwPolygon == &pi || old->ccwPolygon == &pj) old->ccwPolygon = nullptr;
        RemoveLineAt(edit, level.IndexOf(old));
    }
    UpdateLineSides(level, *joined, true);
}

void JoinSharedEdges(Edit& edit, MapPoint* merged) {
    Level& level = edit.level();
    for (size_t i = 0; i < level.polygons.size(); ++i) {
        MapPolygon& pi = *level.polygons[i];
        const int a = pi.IndexOfPoint(merged);
        const int ni = pi.VertexCount();
        if (a < 0 || ni < 3 || ni > kMaxPolygonVertices) continue;
        // Each pair is visited once, with the earlier polygon as pi. An edge can be shared when
        // the two run it in opposite directions: pi goes merged -> next, so pj must have next just
        // before merged.
        for (size_t j = i + 1; j < level.polygons.size(); ++j) {
            MapPolygon& pj = *level.polygons[j];
            const int b = pj.IndexOfPoint(merged);
            const int nj = pj.VertexCount();
            if (b < 0 || nj < 3 || nj > kMaxPolygonVertices) continue;
            MapPoint* next = pi.points[size_t((a + 1) % ni)];
            MapPoint* prev = pi.points[size_t((a + ni - 1) % ni)];
            const int c = pj.IndexOfPoint(next);
            if (c >= 0 && c != (b + 1) % nj && c == (b + nj - 1) % nj)
                JoinEdge(edit, pi, a, pj, c, merged, next);
            const int d = pj.IndexOfPoint(prev);
            // The same test for the edge before merged. With a = 0 in pi and b = 2 in pj, both of
            // 4 vertices, prev is vertex 3 of pi and must be vertex 3 of pj; the edge is then slot
            // 3 of pi and slot 2 of pj.
            if (d >= 0 && (d + 1) % nj != b && (d + nj - 1) % nj == b)
                JoinEdge(edit, pi, (a + ni - 1) % ni, pj, b, prev, merged);
        }
    }
}

}  // namespace

bool IsWellFormed(const MapLine& line) {
    if (line.points.size() != 2) return false;
    const MapPoint* a = line.points[0];
    const MapPoint* b = line.points[1];
    return a && b && a != b && (a->x != b->x || a->y != b->y);
}

void ReplaceSelectedPoints(Edit& edit, MapElement& element, MapPoint& replacement) {
    edit.TouchEverywhere(kGeometryKinds, true);
    if (element.kind == ElementKind::Object || element.kind == ElementKind::Annotation) {
        // The location point is owned by the element and must stay its own.
        auto& located = static_cast<LocatedElement&>(element);
        if (located.Location().IsSelected()) {
            located.Location().x = replacement.x;
            located.Location().y = replacement.y;
        }
        return;
    }
    // A line with both ends selected now names the replacement twice, which IsWellFormed rejects.
    // A polygon can hold it several times until RemoveRepeatedPoints runs.
    for (MapPoint*& p : element.points)
        if (p && p->IsSelected()) p = &replacement;
}

void RemoveRepeatedPoints(Edit& edit, MapElement& element) {
    edit.TouchEverywhere(ChangeKind::Points | ChangeKind::Lines | ChangeKind::Polygons, true);
    auto& pts = element.points;
    if (element.kind != ElementKind::Polygon) {
        for (size_t i = 0; i < pts.size(); ++i)
            for (size_t j = i + 1; j < pts.size();) {
                if (pts[j] == pts[i])
                    pts.erase(pts.begin() + std::ptrdiff_t(j));
                else
                    ++j;
            }
        return;
    }
    auto& polygon = static_cast<MapPolygon&>(element);
    // lines[k] and sides[k] belong to the edge from points[k] to the next vertex, so a dropped
    // vertex takes a slot with it. For A M M D the edge M - M is slot 1: slots 2 and 3 move down
    // to 1 and 2, and slot 3 becomes null. After an erase j stays, because the next vertex has
    // moved there.
    for (size_t i = 0; i < pts.size(); ++i) {
        for (size_t j = i + 1; j < pts.size();) {
            if (pts[j] != pts[i]) {
                ++j;
                continue;
            }
            const size_t n = std::min(pts.size(), size_t(kMaxPolygonVertices));
            // First and last vertex are the same, so the collapsed edge is the closing one in slot
            // j and nothing has to shift.
            if (i == 0 && j == pts.size() - 1) {
                if (j < n) {
                    UnlinkLineFromPolygon(polygon.lines[j], polygon);
                    polygon.lines[j] = nullptr;
                    polygon.sides[j] = nullptr;
                }
            } else if (i < n) {
                UnlinkLineFromPolygon(polygon.lines[i], polygon);
                for (size_t k = i; k + 1 < n; ++k) {
                    polygon.lines[k] = polygon.lines[k + 1];
                    polygon.sides[k] = polygon.sides[k + 1];
                }
                polygon.lines[n - 1] = nullptr;
                polygon.sides[n - 1] = nullptr;
            }
            pts.erase(pts.begin() + std::ptrdiff_t(j));
        }
    }
    polygon.vertexCount = int16_t(pts.size());
}

void RemoveDegenerateElements(Edit& edit) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    // Marks left from an earlier pass must go, or RemoveMarkedPoints below would act on them too.
    for (auto& p : level.points) p->vertexScratch = 0;
    RemoveLinesAndPolygons(
        edit, [](const MapLine& line) { return !IsWellFormed(line); },
        [](const MapPolygon& polygon) { return polygon.points.size() < 3; });
    RemoveMarkedPoints(edit);
}

void MergeSelectedPoints(Edit& edit, MessageSink& messages) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    level.moveSet.Drop();

    level.SetVertexScratch(0);
    int64_t sumX = 0, sumY = 0;
    int64_t count = 0;
    for (auto& p : level.points) {
        if (p->IsSelected()) {
            sumX += p->x;
            sumY += p->y;
            p->vertexScratch = 1;
            ++count;
        } else {
            p->vertexScratch = 0;
        }
    }
    // The check comes before anything is rewired, so a refusal leaves points and links as they
    // were.
    for (auto& polygon : level.polygons)
        if (!SelectedVerticesAreAdjacent(*polygon)) {
            messages.Message(kNonAdjacentMergeMessage);
            return;
        }
    if (count < 2) return;
    edit.TouchEverywhere(kGeometryKinds | ChangeKind::Selection, true);

    // Integer division truncates: x values 10 and 13 give 23 / 2 = 11, while -1 and -2 give -1.
    auto fresh = std::make_unique<MapPoint>(ClampCoordinate(sumX / count), ClampCoordinate(sumY / count));
    MapPoint* merged = level.Add(std::move(fresh));

    for (auto& line : level.lines) ReplaceSelectedPoints(edit, *line, *merged);
    for (auto& side : level.sides) ReplaceSelectedPoints(edit, *side, *merged);
    for (auto& polygon : level.polygons) {
        ReplaceSelectedPoints(edit, *polygon, *merged);
        RemoveRepeatedPoints(edit, *polygon);
    }
    for (auto& object : level.objects) ReplaceSelectedPoints(edit, *object, *merged);

    RemoveMarkedPoints(edit);
    RemoveDegenerateElements(edit);
    // A triangle that collapsed is gone by now, and the two neighbours it kept apart can meet
    // along one edge.
    JoinSharedEdges(edit, merged);
}

void SelectOverlappingPoints(Edit& edit) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    std::vector<MapPoint*> sorted;
    sorted.reserve(level.points.size());
    for (auto& p : level.points) sorted.push_back(p.get());
    std::sort(sorted.begin(), sorted.end(),
              [](const MapPoint* a, const MapPoint* b) { return a->x != b->x ? a->x < b->x : a->y < b->y; });
    // Sorting puts equal positions next to each other, so comparing neighbours finds them; a run
    // of three is caught as two pairs. Points selected before stay selected.
    for (size_t i = 0; i + 1 < sorted.size(); ++i)
        if (sorted[i]->x == sorted[i + 1]->x && sorted[i]->y == sorted[i + 1]->y) {
            sorted[i]->Select();
            sorted[i + 1]->Select();
            edit.TouchAt(ChangeKind::Selection, *sorted[i]);
        }
}

}  // namespace vask

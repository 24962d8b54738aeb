// Level queries and changes shared by the tools and the view's keys: picking
// points, selecting inside a rectangle, and moving or turning the selection
// without letting any coordinate leave the map.
#pragma once

#include <vector>

#include "editing/Edit.h"
#include "model/Level.h"
#include "tools/ElementGeometry.h"
#include "tools/Overlay.h"
#include "tools/ToolInput.h"

namespace vask {

HitContext ContextOf(const ToolView& view);

// The first point in list order that is visible and hit.
MapPoint* FindPointAt(Level& level, int32_t x, int32_t y, uint32_t displayFlags, const HitContext& ctx);
// The hit point nearest to (x, y), hidden or not; a later one must be strictly nearer.
MapPoint* NearestPoint(Level& level, int32_t x, int32_t y, const HitContext& ctx);
// Selects every visible element inside the rectangle (lines, sides,
// polygons, objects, annotations, points).
void SelectInRect(Edit& edit, const MapRect& rect, uint32_t displayFlags, const HitContext& ctx);
// The first visible polygon whose area holds (x, y).
MapPolygon* VisiblePolygonAt(Level& level, int32_t x, int32_t y, uint32_t displayFlags);

// Marks (vertex scratch 1) the selected points and every point of a
// selected line, side or polygon; clears the mark on all others.
void MarkMovingPoints(Level& level);
// What a move repaints: polygons with a marked vertex, the marked points
// and the selected objects and annotations.
MapRect MovingBounds(Level& level, const HitContext& ctx);

// What a move of the selection changes, by position in the level's lists:
// the points MarkMovingPoints marks, every line, side and polygon with one
// of them, and the selected objects and annotations. Reads the level only.
struct MovingElements {
    std::vector<size_t> points, lines, sides, polygons, objects, annotations;
};
MovingElements FindMovingElements(const Level& level);

struct MoveDelta {
    int32_t dx = 0;
    int32_t dy = 0;
    bool clamped = false;  // the wanted move would have left the map
};
// The part of (dx, dy) that keeps every moving coordinate inside the map.
MoveDelta ClampMove(Level& level, int32_t dx, int32_t dy);
// Moves the marked points once each and the selected objects' and
// annotations' locations; the caller has clamped the delta.
void MoveSelection(Edit& edit, int32_t dx, int32_t dy);

// Takes, merges into the selection or clears the selection snapshot of
// every element.
void ForEverySnapshot(Edit& edit, void (MapElement::*op)());

// The mean of the moving points and of the selected objects' and
// annotations' locations, truncated; (0, 0) when nothing is selected.
OverlayPoint SelectionCentre(Level& level);
// arg of (x, y): clockwise on the screen, y pointing down.
double Arg(double x, double y);
// Turns the selection by `angle` radians about the centre. Refuses, leaving
// everything as it was, when a point would leave the map.
bool RotateSelection(Edit& edit, OverlayPoint centre, double angle);

}  // namespace vask

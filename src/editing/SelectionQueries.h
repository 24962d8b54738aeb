#pragma once

#include "editing/Edit.h"
#include "model/Level.h"

namespace vask {

// Queries that select elements by what they refer to. They only ever select;
// the commands that run them clear the selection first. Selecting a polygon
// also selects its vertices.

// Platform polygons whose Platform has the tag, and control panels that are
// tag switches with the tag as permutation.
void SelectByTag(Edit& edit, int16_t tag);
// Polygons whose floor, ceiling or media lightsource (each where switched on)
// is `light`; with `sides`, sides using it in any of their three lightsources.
void SelectByLight(Edit& edit, int16_t light, bool floors, bool ceilings, bool sides, bool mediaSurfaces);
// Polygons whose media index equals `medium` (-1: polygons without a medium).
void SelectPolygonsByMedium(Edit& edit, int16_t medium);

struct HeightQuery {
    bool floorBelowOn = false;
    bool floorAboveOn = false;
    int16_t floorBelow = 0;
    int16_t floorAbove = 0;
    bool ceilingBelowOn = false;
    bool ceilingAboveOn = false;
    int16_t ceilingBelow = 0;
    int16_t ceilingAbove = 0;
};
// Polygons for which every switched-on strict comparison holds.
void SelectByHeight(Edit& edit, const HeightQuery& query);

void SelectSidesOfSelectedPolygons(Edit& edit);

// The element at `index` of the list of a point, line, side, polygon or
// object; nothing when the index is outside the list.
void SelectByIndex(Edit& edit, ElementKind kind, int32_t index);

// The entries of the "Object Type" list of the finder dialog, in order.
enum class FinderChoice { None = -1, Polygon, Side, Object, Line, Point, MediaPolygons };
void SelectByFinderChoice(Edit& edit, FinderChoice choice, int32_t index);

// The first selected element of `kind` (Unset: lines, sides, polygons,
// objects, annotations in that order; points only when asked for).
MapElement* FirstSelected(const Level& level, ElementKind kind);

}  // namespace vask

#pragma once

#include <functional>

#include "editing/Edit.h"
#include "model/Level.h"

namespace vask {

// Removing elements. Each removal closes the gap in its list and clears every
// link to the removed element anywhere in the level, so nothing is left
// pointing at a destroyed record. The few fields that hold list positions
// instead of links (teleporter and trigger targets, platform switches,
// teleport pages of terminals) are renumbered when a polygon goes.

// Deletes the selected lines, sides, polygons, objects and annotations, then
// every point that was selected or belonged to a deleted element and that
// nothing uses any more. A line that a polygon still owns stays.
void DeleteSelections(Edit& edit);

// Removes the line at `position` when no polygon owns it (together with its
// sides) and returns true; otherwise only brings its sides up to date and
// returns false. Sides on faces without a polygon are removed either way.
bool RemoveLineAt(Edit& edit, int position);

// Removes the polygon at `position` with the sides facing it and the lines
// that no other polygon owns. Objects and annotations inside it lose their
// polygon link; its Platform stays in the platform list without a polygon.
void RemovePolygonAt(Edit& edit, int position);

// Removes in list order each line for which lineGoes holds (as RemoveLineAt
// does), then each polygon for which polygonGoes holds (as RemovePolygonAt
// does), marking the points of each in their vertex scratch. The same as
// those calls one by one, at the cost of one pass over the level.
void RemoveLinesAndPolygons(Edit& edit, const std::function<bool(const MapLine&)>& lineGoes,
                            const std::function<bool(const MapPolygon&)>& polygonGoes);

void RemoveObjectAt(Edit& edit, int position);
void RemoveAnnotationAt(Edit& edit, int position);

// Removes every point of the point list whose vertex scratch is set and that
// no line, side, polygon, object or annotation uses.
void RemoveMarkedPoints(Edit& edit);

}  // namespace vask

#pragma once

#include "editing/Edit.h"
#include "model/Level.h"
#include "model/Reporting.h"

namespace vask {

inline constexpr char kMergeConfirmText[] = "Merge Selected Points? (no undo)";
inline constexpr char kNonAdjacentMergeMessage[] = "Non-adjacent points within a polygon cannot be merged";

// Replaces all selected points by one new point at their average position
// (truncated toward zero, kept within the 16-bit map), rewires every element
// to it, removes what collapses and gives two polygons that now meet along an
// edge one common line. Refuses with a message, changing nothing, when two of
// the selected points are vertices of a polygon of 4 or more points without
// being neighbours in it. Fewer than two selected points: nothing happens.
void MergeSelectedPoints(Edit& edit, MessageSink& messages);

// Selects every point that lies exactly on another point.
void SelectOverlappingPoints(Edit& edit);

// Every entry of the element's points that is a selected point becomes
// `replacement`. An object or annotation keeps its private location point and
// moves it to the replacement's position instead.
void ReplaceSelectedPoints(Edit& edit, MapElement& element, MapPoint& replacement);

// Drops later repeats of the same point from a polygon's vertices, unlinking
// the line that joined the repeats from the polygon; for other kinds only the
// point list is thinned.
void RemoveRepeatedPoints(Edit& edit, MapElement& element);

// Removes lines that are not well formed (two distinct points at distinct
// positions), polygons with fewer than 3 vertices, and the points that only
// they used.
void RemoveDegenerateElements(Edit& edit);

// A line is well formed when it has two different points at different
// positions.
bool IsWellFormed(const MapLine& line);

}  // namespace vask

// Which wall surfaces (sides) a line carries, and its flags.
//
// A line's sides follow from the polygons on its two faces and their heights:
// a face with no polygon behind it needs a full wall, a face that looks at a
// higher floor or a lower ceiling needs a low or high wall, and a face between
// two polygons that meet flush needs none. Every operation that changes
// polygons, heights or platforms ends by running UpdateLineSides on the lines
// it touched. All functions work on links; stored indexes are left alone.
//
// These functions never remove a side that carries content (a transparent
// texture or a control panel), and never leave a link to a removed side.
#pragma once

#include <cstdint>

#include "model/Level.h"

namespace vask {

// The flag bits ComputeLineFlags derives; every other bit of a line's flags
// (decorative, landscape, ...) is the author's and is kept as it is.
inline constexpr uint16_t kComputedLineFlags = LineFlags::Solid | LineFlags::Transparent |
                                               LineFlags::Elevation | LineFlags::VariableElevation |
                                               LineFlags::HasTransparentSide;

// The line's flags as its sides and polygons make them: the computed bits
// (kComputedLineFlags) from the sides' types, the polygon types across each
// face and whether the line is closed (highest adjacent floor equal to lowest
// adjacent ceiling); the other bits copied from line.flags. A line with no side
// at all is transparent. Does not look at forceSolid; changes nothing.
uint16_t ComputeLineFlags(const MapLine& line);

// Rebuilds one line from its polygons: adjacent heights, the side on each face
// that has a polygon (created from the default side record when missing,
// removed when the face needs no wall), each side's type, and the line's flags
// (ComputeLineFlags, plus the solid bit for a forceSolid line). A line with no
// polygon on either face is left untouched. A face that needs no wall keeps
// its side when removeUnneeded is false, when the line is forceSolid, or when
// the side has a transparent texture or is a control panel; such a kept side
// becomes a split side. Existing sides keep their textures, lights and panel
// settings; only their type changes. Sides of faces without a polygon, and
// links of existing sides, are not repaired here (the level check does that).
void UpdateLineSides(Level& level, MapLine& line, bool removeUnneeded = true);

// For a caller that keeps its own index of who names each side (so that a
// long run of edits need not scan the whole level per side): UpdateLineSides
// reports each side it makes and hands over each side it drops.
class SideRecords {
public:
    virtual ~SideRecords() = default;
    // `side` was appended to the side list, linked from one face of `line`
    // and from the slots of `polygon` that hold `line`.
    virtual void Made(MapSide& side, MapLine& line, MapPolygon& polygon) = 0;
    // Stands in for RemoveSideAt (for a side in the list) or UnlinkSide (for
    // one that is not): every link to `side` must go, and the side with it.
    virtual void Drop(MapSide& side) = 0;
};
void UpdateLineSides(Level& level, MapLine& line, bool removeUnneeded, SideRecords* records);

// Whether UpdateLineSides (removing unneeded sides) would leave the line
// solid if it were not forceSolid, worked out without changing anything.
bool RebuildLeavesSolid(const MapLine& line);

// Sets the polygon's vertex count field to the size of its point list, then
// runs UpdateLineSides on each of its lines (slots without a line are skipped).
void UpdatePolygonSides(Level& level, MapPolygon& polygon, bool removeUnneeded = true);

// Removes the side at `position` of the level's side list and destroys it,
// after clearing every link to it: the line sides and polygon side slots that
// name it. Later sides move down one position. A position outside the list
// does nothing. Drops the level's MoveSet.
void RemoveSideAt(Level& level, int position);

// Clears every link to `side` (line side links, polygon side slots) and the
// side's own line and polygon links, without removing it from any list. Used
// for a side that is not in the level's side list.
void UnlinkSide(Level& level, MapSide& side);

}  // namespace vask

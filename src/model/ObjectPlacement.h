// Which polygon an object or annotation is stored with. The engine takes the
// stored polygon index as it is and refuses a level whose object names no
// polygon, while real levels hold objects a unit or two outside the polygon
// they name (snapped to a grid line beside a slanted edge).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/Level.h"

namespace vask {

// The polygons of a level, for asking whether a link still names one. Made
// on every save: addresses in order, one allocation (a level just read has
// them in order already).
class PolygonSet {
public:
    explicit PolygonSet(const Level& level);
    bool Holds(const MapPolygon* p) const {
        return p && std::binary_search(polygons_.begin(), polygons_.end(), p, std::less<>());
    }

private:
    std::vector<const MapPolygon*> polygons_;
};

// The first polygon in list order holding (x, y), its outline included.
MapPolygon* FirstPolygonAt(const Level& level, int32_t x, int32_t y);

// The polygon with an edge nearest to (x, y) among those whose outline comes
// within `reach` of it (the first in list order on a tie), or none.
MapPolygon* NearestPolygonWithin(const Level& level, int32_t x, int32_t y, int64_t reach);

// How far from an edge an object or annotation in no polygon may stand and
// still take that polygon: one step of the level's grid.
int64_t PlacementReach(const Level& level);

// The polygon an object is stored with: a polygon holding its location, its
// linked polygon first; when none holds it, the linked polygon while the
// level still has it; without one, the nearest polygon within one grid step.
// None when all of these fail: the check reports such an object.
MapPolygon* ObjectHome(const Level& level, const PolygonSet& polygons, const MapObject& object);

// An annotation keeps its linked polygon while the level has it; without one
// it takes a polygon holding its location, or the nearest within one grid
// step. None when all of these fail.
MapPolygon* AnnotationHome(const Level& level, const PolygonSet& polygons, const Annotation& annotation);

}  // namespace vask

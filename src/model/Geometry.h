// Plane geometry over map units shared by the file layer, the editing
// operations and the map view: one rectangle type, one point-in-polygon test
// whose treatment of the outline is named by the caller, one distance from a
// point to a segment and one centroid. Positions are 32-bit in memory; no
// product of them overflows here.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <span>

#include "model/MapPoint.h"

namespace vask {

class MapPolygon;

// A rectangle in map or logical units; right and bottom are exclusive.
struct MapRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool Intersects(const MapRect& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    // The union; an empty rectangle adds nothing.
    MapRect United(const MapRect& o) const;
    MapRect Grown(int32_t dx, int32_t dy) const {
        return {Saturate(int64_t(left) - dx), Saturate(int64_t(top) - dy), Saturate(int64_t(right) + dx),
                Saturate(int64_t(bottom) + dy)};
    }
    // Sums of positions stay inside the 32-bit range.
    static int32_t Saturate(int64_t v) {
        return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    }
    bool operator==(const MapRect&) const = default;
};

// How a point that lies exactly on a polygon's outline is counted. Away from
// the outline both rules agree (non-zero winding).
enum class EdgeRule {
    // The outline belongs to the polygon: every point of an edge or a vertex
    // is inside. An object stored on an edge keeps the polygon it names.
    OutlineInside,
    // Half-open: a point of an edge is inside only where the polygon lies
    // towards +x of it (towards +y for an edge along x), so two neighbours
    // that share an edge never both hold a point of it.
    HalfOpen,
};

// Whether (x, y) lies in the polygon's vertex outline under `rule`. False for
// fewer than 3 vertices or when a vertex is missing.
bool PointInPolygon(const MapPolygon& polygon, int32_t x, int32_t y, EdgeRule rule);

// The squared perpendicular distance from (x, y) to the segment a-b, when
// (x, y) projects onto the segment (ends included); none when it projects
// beyond an end or the segment has zero length.
std::optional<double> SegmentDistanceSquared(const MapPoint& a, const MapPoint& b, int32_t x, int32_t y);

// The integer mean of the points' x and of their y, truncating toward zero.
// False (and nothing set) when there are no points or one is missing.
bool Centroid(std::span<MapPoint* const> points, int32_t& x, int32_t& y);

}  // namespace vask

/*
 * Chooses a polygon for an object or annotation by trying its link, then the polygons holding its
 * location, then the nearest outline in reach. PolygonSet answers first whether the link still
 * names a polygon of the level, so a stale pointer is compared but not followed.
 */
#include "model/ObjectPlacement.h"

#include <algorithm>

#include "model/Geometry.h"

namespace vask {

// Takes a snapshot of the addresses: build it anew once polygons are added or removed.
PolygonSet::PolygonSet(const Level& level) {
    polygons_.reserve(level.polygons.size());
    for (const auto& p : level.polygons) polygons_.push_back(p.get());
    // std::less, not <: the addresses belong to different allocations.
    if (!std::is_sorted(polygons_.begin(), polygons_.end(), std::less<>()))
        std::sort(polygons_.begin(), polygons_.end(), std::less<>());
}

MapPolygon* FirstPolygonAt(const Level& level, int32_t x, int32_t y) {
    for (const auto& p : level.polygons)
        if (PointInPolygon(*p, x, y, EdgeRule::OutlineInside)) return p.get();
    return nullptr;
}

namespace {

// Widened before subtracting, since two 32-bit coordinates can differ by more than 32 bits hold.
double SquaredDistance(const MapPoint& a, int32_t x, int32_t y) {
    const double dx = double(a.x) - x, dy = double(a.y) - y;
    return dx * dx + dy * dy;
}

// Squared distance from (x, y) to the polygon's outline; none without one.
std::optional<double> OutlineDistanceSquared(const MapPolygon& polygon, int32_t x, int32_t y) {
    const auto& v = polygon.points;
    // The loop below follows every entry, so a list with a null point must stop here.
    if (v.size() < 3 || std::find(v.begin(), v.end(), nullptr) != v.end()) return std::nullopt;
    double best = SquaredDistance(*v[0], x, y);
    for (size_t i = 0; i < v.size(); ++i) {
        const MapPoint& a = *v[i];
        const MapPoint& b = *v[(i + 1) % v.size()];
        best = std::min(best, SquaredDistance(a, x, y));
        // Where no segment distance is given, the edge still counts through its two ends.
        if (auto d = SegmentDistanceSquared(a, b, x, y)) best = std::min(best, *d);
    }
    return best;
}

}  // namespace

MapPolygon* NearestPolygonWithin(const Level& level, int32_t x, int32_t y, int64_t reach) {
    const double limit = double(reach) * double(reach);
    MapPolygon* nearest = nullptr;
    double best = 0;
    for (const auto& p : level.polygons) {
        const auto d = OutlineDistanceSquared(*p, x, y);
        // Squares are compared: with a reach of 128 the limit is 16384, so an outline point 100
        // across and 50 up (12500) qualifies, and one 100 by 100 (20000) does not.
        if (d && *d <= limit && (!nearest || *d < best)) {
            nearest = p.get();
            best = *d;
        }
    }
    return nearest;
}

int64_t PlacementReach(const Level& level) {
    return int64_t(level.gridSpacing);
}

MapPolygon* ObjectHome(const Level& level, const PolygonSet& polygons, const MapObject& object) {
    const MapPoint& at = object.Location();
    MapPolygon* linked = polygons.Holds(object.polygon) ? object.polygon : nullptr;
    if (linked && PointInPolygon(*linked, at.x, at.y, EdgeRule::OutlineInside)) return linked;
    if (MapPolygon* holder = FirstPolygonAt(level, at.x, at.y)) return holder;
    // In no polygon at all, the object keeps its link, even if another outline is nearer.
    if (linked) return linked;
    return NearestPolygonWithin(level, at.x, at.y, PlacementReach(level));
}

MapPolygon* AnnotationHome(const Level& level, const PolygonSet& polygons, const Annotation& annotation) {
    // Unlike an object's, the location is not tested here, so an annotation standing in another
    // polygon still keeps its link.
    if (polygons.Holds(annotation.polygon)) return annotation.polygon;
    const MapPoint& at = annotation.Location();
    if (MapPolygon* holder = FirstPolygonAt(level, at.x, at.y)) return holder;
    return NearestPolygonWithin(level, at.x, at.y, PlacementReach(level));
}

}  // namespace vask

#include "model/Geometry.h"

#include <algorithm>

#include "model/MapPolygon.h"

namespace vask {

namespace {
// Differences of 32-bit positions need 33 bits, their products 66.
__extension__ typedef __int128 Wide;
}  // namespace

MapRect MapRect::United(const MapRect& o) const {
    if (o.IsEmpty()) return *this;
    if (IsEmpty()) return o;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
}

bool PointInPolygon(const MapPolygon& polygon, int32_t x, int32_t y, EdgeRule rule) {
    const auto& v = polygon.points;
    const size_t n = v.size();
    if (n < 3) return false;
    for (const MapPoint* p : v)
        if (!p) return false;
    // Beyond the vertices' box the winding is 0 and no edge is near: a cheap
    // rejection for the many polygons a search passes over.
    int32_t minX = v[0]->x, maxX = v[0]->x, minY = v[0]->y, maxY = v[0]->y;
    for (const MapPoint* p : v) {
        minX = std::min(minX, p->x);
        maxX = std::max(maxX, p->x);
        minY = std::min(minY, p->y);
        maxY = std::max(maxY, p->y);
    }
    if (x < minX || x > maxX || y < minY || y > maxY) return false;

    int winding = 0;
    for (size_t i = 0; i < n; ++i) {
        const MapPoint& a = *v[i];
        const MapPoint& b = *v[(i + 1) % n];
        const Wide side =
            Wide(int64_t(b.x) - a.x) * (int64_t(y) - a.y) - Wide(int64_t(x) - a.x) * (int64_t(b.y) - a.y);
        if (rule == EdgeRule::OutlineInside && side == 0 && x >= std::min(a.x, b.x) &&
            x <= std::max(a.x, b.x) && y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y))
            return true;
        // Upward edges count from their lower end, downward ones towards it:
        // this is what makes the outline half-open.
        if (a.y <= y) {
            if (b.y > y && side > 0) ++winding;
        } else if (b.y <= y && side < 0) {
            --winding;
        }
    }
    return winding != 0;
}

std::optional<double> SegmentDistanceSquared(const MapPoint& a, const MapPoint& b, int32_t x, int32_t y) {
    const double vx = double(b.x) - a.x, vy = double(b.y) - a.y;
    const double wx = double(x) - a.x, wy = double(y) - a.y;
    const double vv = vx * vx + vy * vy;
    if (vv == 0) return std::nullopt;
    const double vw = vx * wx + vy * wy;
    if (vw < 0 || vw > vv) return std::nullopt;
    const double cross = wx * vy - wy * vx;
    return cross * cross / vv;
}

bool Centroid(std::span<MapPoint* const> points, int32_t& x, int32_t& y) {
    if (points.empty()) return false;
    int64_t sx = 0, sy = 0;
    for (const MapPoint* p : points) {
        if (!p) return false;
        sx += p->x;
        sy += p->y;
    }
    const auto n = int64_t(points.size());
    x = int32_t(sx / n);
    y = int32_t(sy / n);
    return true;
}

}  // namespace vask

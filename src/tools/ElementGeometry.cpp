/*
 * Answers the map view's questions about single elements and searches a level with those answers.
 * FindElementAt passes each candidate through IsVisible, then HitTest, then Distance, and keeps
 * the smallest score. Distances are squared and weighted differently per kind, so they rank
 * candidates and are not lengths in map units. The hit and distance tests check for missing points
 * themselves and answer with a miss or a very large score.
 */
#include "tools/ElementGeometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/Geometry.h"

namespace vask {

namespace {

// A kind without a flag gives 0, which IsVisible treats as hidden unless the element is selected.
uint32_t KindFlag(ElementKind k) {
    switch (k) {
        case ElementKind::Point: return Display::Points;
        case ElementKind::Line: return Display::Lines;
        case ElementKind::Side: return Display::Sides;
        case ElementKind::Polygon: return Display::Polygons;
        case ElementKind::Object:
        case ElementKind::Annotation: return Display::Objects;
        default: return 0;
    }
}

double Squared(double dx, double dy) {
    return dx * dx + dy * dy;
}

// One unit of extent keeps a single point from being an empty rectangle. The sum is made in 64
// bits and saturated, so a coordinate at the top of the 32-bit range does not wrap.
MapRect PointRect(const MapPoint& p) {
    return {p.x, p.y, MapRect::Saturate(int64_t(p.x) + 1), MapRect::Saturate(int64_t(p.y) + 1)};
}

MapRect PointsBounds(const MapElement& e) {
    MapRect r;
    for (const MapPoint* p : e.points)
        if (p) r = r.United(PointRect(*p));
    return r;
}

bool HasTwoPoints(const MapElement& e) {
    return e.points.size() == 2 && e.points[0] && e.points[1];
}

// Each difference starts from a double, so points at opposite ends of the 32-bit range do not
// overflow.
double LineLengthSquared(const MapPoint& a, const MapPoint& b) {
    return Squared(double(b.x) - a.x, double(b.y) - a.y);
}

// The fast rejection before the area test: the union of the rectangles
// between each vertex and the first, each given at least 1 unit of extent.
bool InVertexBox(const MapPolygon& p, int32_t x, int32_t y) {
    const MapPoint* first = p.points[0];
    MapRect box;
    for (const MapPoint* v : p.points) {
        MapRect r{std::min(first->x, v->x), std::min(first->y, v->y), std::max(first->x, v->x),
                  std::max(first->y, v->y)};
        // The first vertex paired with itself always gives a box without extent, and so does an
        // axis-parallel edge from it in one direction.
        if (r.right == r.left) r.right = MapRect::Saturate(int64_t(r.right) + 1);
        if (r.bottom == r.top) r.bottom = MapRect::Saturate(int64_t(r.bottom) + 1);
        box = box.United(r);
    }
    return box.Contains(x, y);
}

bool AllPointsValid(const MapElement& e) {
    for (const MapPoint* p : e.points)
        if (!p) return false;
    return true;
}

// The offset ranks polygons behind the markers lying on them. A point is hit below 64 m², while a
// polygon never scores under 128 m², so a point under the cursor wins. With m = 10, a click 100
// units from the centroid scores 1000 + 12800 = 13800, and a hit point stays below 6400.
double PolygonDistance(const MapElement& e, int32_t x, int32_t y, const HitContext& ctx) {
    int32_t cx, cy;
    if (!e.Centroid(cx, cy)) return 2147483647.0;
    const double m = ctx.marker.x;
    return 0.1 * Squared(double(x) - cx, double(y) - cy) + 128.0 * m * m;
}

// The score is taken from the nearer of the points at one third and two thirds of the line, while
// a line is scored from its midpoint. That lets one stretch of map offer both. On a line from
// (0,0) to (300,0), a click at (100,10) scores 100 for the side and 2600 for the line; at (150,0)
// it is 2500 against 0, and the line wins.
double SideDistance(const MapSide& s, int32_t x, int32_t y) {
    if (!s.line || !HasTwoPoints(s)) return kFarAway;
    const MapPoint& a = *s.points[0];
    const MapPoint& b = *s.points[1];
    const double t1x = (2.0 * a.x + b.x) / 3.0, t1y = (2.0 * a.y + b.y) / 3.0;
    const double t2x = (a.x + 2.0 * b.x) / 3.0, t2y = (a.y + 2.0 * b.y) / 3.0;
    return std::min(Squared(x - t1x, y - t1y), Squared(x - t2x, y - t2y));
}

bool SideHit(const MapSide& s, int32_t x, int32_t y, const HitContext& ctx) {
    if (!HasTwoPoints(s) || !s.line) return false;
    // The click must fall inside the side's own polygon, which tells apart the two sides lying on
    // one line. A side without a polygon can be hit from both directions.
    if (s.polygon && !HitTest(*s.polygon, x, y, ctx)) return false;
    const MapPoint& a = *s.points[0];
    const MapPoint& b = *s.points[1];
    const std::optional<double> d2 = SegmentDistanceSquared(a, b, x, y);
    // 0.11 of the squared length is a reach of about a third of the length: 99 units for a line of
    // 300. No distance from the segment test counts as a miss.
    return d2 && *d2 < 0.11 * LineLengthSquared(a, b);
}

MapRect AnnotationBounds(const Annotation& a, const HitContext& ctx) {
    if (a.points.empty() || !a.points[0]) return {};
    const MapPoint& p = *a.points[0];
    int32_t width;
    if (!ctx.textWidth) {
        const int chars = int(a.Text().size());
        // Empty text is measured as 18 characters, 9090 units, so that a blank annotation can
        // still be clicked.
        width = kUnmeasuredCharWidth * (chars ? chars : 18);
    } else {
        // The product is made in 64 bits, so a huge measured width saturates instead of wrapping.
        width = MapRect::Saturate(4 * int64_t(ctx.textWidth(a)));
    }
    // The box starts at the annotation's location and runs to the right, with the location halfway
    // up its height.
    return {p.x, MapRect::Saturate(int64_t(p.y) - kAnnotationHalfHeight),
            MapRect::Saturate(int64_t(p.x) + width), MapRect::Saturate(int64_t(p.y) + kAnnotationHalfHeight)};
}

template <class List>
void Visit(List& list, MapElement*& best, double& bestDistance, int32_t x, int32_t y, uint32_t flags,
           const HitContext& ctx) {
    for (auto& e : list) {
        if (!IsVisible(*e, flags) || !HitTest(*e, x, y, ctx)) continue;
        const double d = Distance(*e, x, y, ctx);
        // The test of best comes first because bestDistance starts at 0, which no score could
        // beat. The strict comparison leaves a tie with the element visited earlier.
        if (!best || d < bestDistance) {
            best = e.get();
            bestDistance = d;
        }
    }
}

}  // namespace

bool IsVisible(const MapElement& e, uint32_t displayFlags) {
    // A selected element is shown even when its kind or layer is switched off, so it can also be
    // clicked.
    if (e.IsSelected()) return true;
    if (!(displayFlags & KindFlag(e.kind))) return false;
    // Layers outside 1..8 (from a damaged side file) belong to no layer.
    const uint32_t bit = Display::LayerBit(e.layer);
    // An element with no layer bit is shown whenever its kind is. Layer 3, for example, needs bit
    // 0x40000.
    return bit == 0 || (displayFlags & bit) != 0;
}

MapRect Bounds(const MapElement& e, const HitContext& ctx) {
    switch (e.kind) {
        case ElementKind::Object: {
            if (e.points.empty() || !e.points[0]) return {};
            return PointRect(*e.points[0]).Grown(ctx.iconHalf, ctx.iconHalf);
        }
        case ElementKind::Annotation: return AnnotationBounds(static_cast<const Annotation&>(e), ctx);
        default: return PointsBounds(e);
    }
}

bool HitTest(const MapElement& e, int32_t x, int32_t y, const HitContext& ctx) {
    switch (e.kind) {
        case ElementKind::Point: {
            if (e.points.empty() || !e.points[0]) return false;
            const MapPoint& p = *e.points[0];
            const double m = ctx.marker.x;
            // The reach is 8 times the marker size, so a marker of 10 catches clicks less than 80
            // units away.
            return Squared(double(x) - p.x, double(y) - p.y) < 64.0 * m * m;
        }
        case ElementKind::Object: {
            if (e.points.empty() || !e.points[0]) return false;
            const MapPoint& p = *e.points[0];
            const double h = ctx.iconHalf;
            // The reach is 3 icon halves, 384 units at the default of 128. That is wider than the
            // rectangle Bounds gives, which grows by one half.
            return Squared(double(x) - p.x, double(y) - p.y) < 9.0 * h * h;
        }
        case ElementKind::Line: {
            if (!HasTwoPoints(e)) return false;
            const MapPoint& a = *e.points[0];
            const MapPoint& b = *e.points[1];
            const double mx = (double(a.x) + b.x) / 2.0, my = (double(a.y) + b.y) / 2.0;
            // The target is a circle around the midpoint with a radius of about a third of the
            // length, which leaves the ends of the line to their points.
            return Squared(x - mx, y - my) < 0.11 * LineLengthSquared(a, b);
        }
        case ElementKind::Side: return SideHit(static_cast<const MapSide&>(e), x, y, ctx);
        case ElementKind::Polygon: {
            const auto& p = static_cast<const MapPolygon&>(e);
            // This must come before the box test, which reads the first vertex and follows each
            // pointer unchecked.
            if (p.points.size() < 3 || !AllPointsValid(p)) return false;
            // Half-open, so a click on an edge two polygons share hits one of them.
            return InVertexBox(p, x, y) && PointInPolygon(p, x, y, EdgeRule::HalfOpen);
        }
        case ElementKind::Annotation:
            return AnnotationBounds(static_cast<const Annotation&>(e), ctx).Contains(x, y);
        default: return false;
    }
}

double Distance(const MapElement& e, int32_t x, int32_t y, const HitContext& ctx) {
    switch (e.kind) {
        case ElementKind::Point:
        case ElementKind::Object: {
            if (e.points.empty() || !e.points[0]) return kFarAway;
            const MapPoint& p = *e.points[0];
            return Squared(double(x) - p.x, double(y) - p.y);
        }
        case ElementKind::Line: {
            if (!HasTwoPoints(e)) return kFarAway;
            const MapPoint& a = *e.points[0];
            const MapPoint& b = *e.points[1];
            return Squared(x - (double(a.x) + b.x) / 2.0, y - (double(a.y) + b.y) / 2.0);
        }
        case ElementKind::Side: return SideDistance(static_cast<const MapSide&>(e), x, y);
        case ElementKind::Polygon: return PolygonDistance(e, x, y, ctx);
        case ElementKind::Annotation:
            // A hit annotation has the same score wherever it is clicked, equal to a point 10
            // units away. With a marker size of 1 or more it therefore beats a polygon beneath it.
            return AnnotationBounds(static_cast<const Annotation&>(e), ctx).Contains(x, y) ? 100.0 : kFarAway;
        default: return kFarAway;
    }
}

bool IsInsideRect(const MapElement& e, const MapRect& r, const HitContext& ctx) {
    // An annotation must fit with its whole text box and may touch the border. Other kinds are
    // judged by their points alone: missing points are skipped, and an element without points
    // counts as inside.
    if (e.kind == ElementKind::Annotation) {
        const MapRect b = Bounds(e, ctx);
        return b.left >= r.left && b.top >= r.top && b.right <= r.right && b.bottom <= r.bottom;
    }
    for (const MapPoint* p : e.points)
        if (p && !r.Contains(p->x, p->y)) return false;
    return true;
}

bool IsWellFormed(const MapElement& e) {
    switch (e.kind) {
        case ElementKind::Line: {
            if (!HasTwoPoints(e)) return false;
            const MapPoint* a = e.points[0];
            const MapPoint* b = e.points[1];
            // Two separate points at the same position make a line of no length, so the
            // coordinates are compared as well as the pointers.
            return a != b && (a->x != b->x || a->y != b->y);
        }
        case ElementKind::Polygon: return e.points.size() > 2;
        default: return true;
    }
}

bool PassesConvexityTest(const MapPolygon& p) {
    const size_t n = p.points.size();
    if (n < 3) return true;
    if (!AllPointsValid(p)) return false;
    for (size_t i = 0; i < n; ++i) {
        const MapPoint& a = *p.points[i];
        // The indexes wrap around, so the turns at the last and first vertices are tested too.
        const MapPoint& b = *p.points[(i + 1) % n];
        const MapPoint& c = *p.points[(i + 2) % n];
        const int64_t ax = int64_t(b.x) - a.x, ay = int64_t(b.y) - a.y;
        const int64_t bx = int64_t(c.x) - a.x, by = int64_t(c.y) - a.y;
        // This is the cross product of a to b and a to c, with y growing downwards. (0,0), (10,0),
        // (10,10) gives 10 * 10 - 0 * 10 = 100, a clockwise turn; the reverse order gives a
        // negative value.
        if (ax * by - ay * bx < 0) return false;
    }
    return true;
}

MapElement* FindElementAt(const Level& level, int32_t x, int32_t y, uint32_t displayFlags,
                          const HitContext& ctx) {
    // The guard is held across all six lists, so the candidates are compared within one state of
    // the level. It ends on return and does not cover later use of the element.
    LevelGuard::Scope guard(level.Guard());
    MapElement* best = nullptr;
    double bestDistance = 0;
    Visit(level.lines, best, bestDistance, x, y, displayFlags, ctx);
    Visit(level.sides, best, bestDistance, x, y, displayFlags, ctx);
    Visit(level.polygons, best, bestDistance, x, y, displayFlags, ctx);
    Visit(level.objects, best, bestDistance, x, y, displayFlags, ctx);
    Visit(level.annotations, best, bestDistance, x, y, displayFlags, ctx);
    Visit(level.points, best, bestDistance, x, y, displayFlags, ctx);
    return best;
}

void SetElementLayer(MapElement& e, int32_t layer) {
    e.SetLayer(layer);
    if (e.kind == ElementKind::Polygon) {
        auto& p = static_cast<MapPolygon&>(e);
        // All slots are walked, not just those up to the vertex count, hence the null tests. Sides
        // get the layer directly, without a recursive call, since the lines come from the
        // polygon's own slots.
        for (int i = 0; i < kMaxPolygonVertices; ++i) {
            if (p.lines[i]) p.lines[i]->SetLayer(layer);
            if (p.sides[i]) p.sides[i]->SetLayer(layer);
        }
    } else if (e.kind == ElementKind::Side) {
        auto& s = static_cast<MapSide&>(e);
        if (s.line) s.line->SetLayer(layer);
    }
}

// Other kinds are ignored, because the cast holds just for these two. The sum is not clamped, so
// the caller must pass a delta that stays in range.
void MoveLocation(MapElement& e, int32_t dx, int32_t dy) {
    if (e.kind != ElementKind::Object && e.kind != ElementKind::Annotation) return;
    auto& l = static_cast<LocatedElement&>(e);
    l.Location().x += dx;
    l.Location().y += dy;
}

void SaveLocation(MapElement& e) {
    if (e.kind != ElementKind::Object && e.kind != ElementKind::Annotation) return;
    auto& l = static_cast<LocatedElement&>(e);
    l.savedLocation[0] = l.Location().x;
    l.savedLocation[1] = l.Location().y;
}

// Exchanging instead of copying lets one function serve both directions: a first call after
// SaveLocation and a move restores the old place, a second returns to the new one.
void SwapLocation(MapElement& e) {
    if (e.kind != ElementKind::Object && e.kind != ElementKind::Annotation) return;
    auto& l = static_cast<LocatedElement&>(e);
    std::swap(l.savedLocation[0], l.Location().x);
    std::swap(l.savedLocation[1], l.Location().y);
}

bool CentroidOf(const MapElement& e, int32_t& x, int32_t& y) {
    return e.Centroid(x, y);
}

MapElement* FirstSelectedWithPoints(const Level& level) {
    auto first = [](auto& list) -> MapElement* {
        for (auto& e : list)
            if (e->IsSelected()) return e.get();
        return nullptr;
    };
    MapElement* e = first(level.lines);
    if (!e) e = first(level.sides);
    if (!e) e = first(level.polygons);
    if (!e) e = first(level.objects);
    if (!e) e = first(level.annotations);
    // The search stops at the first selected element. If that one has no points the answer is
    // nullptr, even when a later selected element has some.
    return e && !e->points.empty() ? e : nullptr;
}

// Lines, sides and polygons are left out because their corners are the level's points. Icon and
// text sizes are not included, unlike in SelectedBounds.
MapRect LevelBounds(const Level& level) {
    MapRect r;
    for (const auto& p : level.points) r = r.United(PointRect(*p));
    for (const auto& o : level.objects) r = r.United(PointRect(o->Location()));
    for (const auto& a : level.annotations) r = r.United(PointRect(a->Location()));
    return r;
}

MapRect SelectedBounds(const Level& level, const HitContext& ctx) {
    MapRect r;
    auto add = [&](auto& list) {
        for (auto& e : list)
            if (e->IsSelected()) r = r.United(Bounds(*e, ctx));
    };
    add(level.points);
    add(level.lines);
    add(level.sides);
    add(level.polygons);
    add(level.objects);
    add(level.annotations);
    return r;
}

}  // namespace vask

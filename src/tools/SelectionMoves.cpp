/*
 * Works on the level's elements in place: finds them under a point, selects them in a rectangle,
 * and moves or turns the selection. Moving positions come from two sources: points marked through
 * vertexScratch, and the locations that objects and annotations carry themselves. MarkMovingPoints
 * sets the marks anew, and the later passes over the points read them, so a point shared by
 * several selected elements moves once. ClampMove has to run before MoveSelection, which checks no
 * limits, while RotateSelection checks its own results. Changes are reported to the Edit as kinds
 * and, except for snapshots, a rectangle.
 */
#include "tools/SelectionMoves.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "editing/MapLimits.h"

namespace vask {

namespace {

bool IsLocated(const MapElement& e) {
    return e.kind == ElementKind::Object || e.kind == ElementKind::Annotation;
}

// Passes each location by reference, so a callback such as the one in MoveSelection writes
// straight into the element.
template <class F>
void ForSelectedLocated(Level& level, F&& f) {
    for (auto& o : level.objects)
        if (o->IsSelected()) f(o->Location());
    for (auto& a : level.annotations)
        if (a->IsSelected()) f(a->Location());
}

// Depends on marks left by the latest MarkMovingPoints, so the caller must have run it, directly
// or through MovingBounds, since the selection last changed.
template <class F>
void ForMarkedPoints(Level& level, F&& f) {
    for (auto& p : level.points)
        if (p->vertexScratch) f(*p);
}

// Halves go up rather than away from zero: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
double Round(double v) {
    return std::floor(v + 0.5);
}

}  // namespace

HitContext ContextOf(const ToolView& view) {
    return HitContext::Make(view.marker, view.bmscale);
}

MapPoint* FindPointAt(Level& level, int32_t x, int32_t y, uint32_t displayFlags, const HitContext& ctx) {
    LevelGuard::Scope hold(level.Guard());
    for (auto& p : level.points)
        if (IsVisible(*p, displayFlags) && HitTest(*p, x, y, ctx)) return p.get();
    return nullptr;
}

MapPoint* NearestPoint(Level& level, int32_t x, int32_t y, const HitContext& ctx) {
    LevelGuard::Scope hold(level.Guard());
    MapPoint* best = nullptr;
    double bestDistance = 0;
    for (auto& p : level.points) {
        if (!HitTest(*p, x, y, ctx)) continue;
        const double d = Distance(*p, x, y, ctx);
        if (!best || d < bestDistance) {
            best = p.get();
            bestDistance = d;
        }
    }
    return best;
}

void SelectInRect(Edit& edit, const MapRect& rect, uint32_t displayFlags, const HitContext& ctx) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    auto visit = [&](auto& list) {
        // Elements outside the rectangle keep their state, so this adds to the selection; a caller
        // that wants to replace it clears it first.
        for (auto& e : list)
            if (IsVisible(*e, displayFlags) && IsInsideRect(*e, rect, ctx)) e->Select();
    };
    edit.Touch(ChangeKind::Selection);
    edit.TouchRect(rect);
    visit(level.lines);
    visit(level.sides);
    visit(level.polygons);
    visit(level.objects);
    visit(level.annotations);
    visit(level.points);
}

MapPolygon* VisiblePolygonAt(Level& level, int32_t x, int32_t y, uint32_t displayFlags) {
    LevelGuard::Scope hold(level.Guard());
    for (auto& p : level.polygons)
        if (IsVisible(*p, displayFlags) && PointInPolygon(*p, x, y, EdgeRule::HalfOpen)) return p.get();
    return nullptr;
}

void MarkMovingPoints(Level& level) {
    // Marks outlive the call that made them, so the old ones are cleared before the selection is
    // read.
    for (auto& p : level.points) p->vertexScratch = 0;
    auto mark = [](auto& list) {
        for (auto& e : list)
            if (e->IsSelected() && !IsLocated(*e))
                for (MapPoint* p : e->points)
                    if (p) p->vertexScratch = 1;
    };
    mark(level.points);
    mark(level.lines);
    mark(level.sides);
    mark(level.polygons);
}

// Collects the moving points in a set of its own instead of marking them, which leaves
// vertexScratch untouched on the const level. Each result list is in ascending order.
MovingElements FindMovingElements(const Level& level) {
    LevelGuard::Scope hold(level.Guard());
    std::unordered_set<const MapPoint*> moving;
    auto mark = [&](auto& list) {
        for (auto& e : list)
            if (e->IsSelected())
                for (const MapPoint* p : e->points)
                    if (p) moving.insert(p);
    };
    mark(level.points);
    mark(level.lines);
    mark(level.sides);
    mark(level.polygons);
    // True for unselected elements too: a line that shares one point with a selected polygon is
    // stretched by the move and has to be listed.
    auto touches = [&](const MapElement& e) {
        for (const MapPoint* p : e.points)
            if (p && moving.count(p)) return true;
        return false;
    };
    MovingElements m;
    for (size_t i = 0; i < level.points.size(); ++i)
        if (moving.count(level.points[i].get())) m.points.push_back(i);
    for (size_t i = 0; i < level.lines.size(); ++i)
        if (touches(*level.lines[i])) m.lines.push_back(i);
    // A side is drawn along its line's points.
    for (size_t i = 0; i < level.sides.size(); ++i) {
        const MapSide& s = *level.sides[i];
        if (touches(s) || (s.line && touches(*s.line))) m.sides.push_back(i);
    }
    for (size_t i = 0; i < level.polygons.size(); ++i)
        if (touches(*level.polygons[i])) m.polygons.push_back(i);
    for (size_t i = 0; i < level.objects.size(); ++i)
        if (level.objects[i]->IsSelected()) m.objects.push_back(i);
    for (size_t i = 0; i < level.annotations.size(); ++i)
        if (level.annotations[i]->IsSelected()) m.annotations.push_back(i);
    return m;
}

MapRect MovingBounds(Level& level, const HitContext& ctx) {
    LevelGuard::Scope hold(level.Guard());
    // The marks stay set on return; MoveSelection and RotateSelection use them right afterwards
    // without marking again.
    MarkMovingPoints(level);
    MapRect r;
    for (auto& poly : level.polygons) {
        bool touched = false;
        for (const MapPoint* p : poly->points) touched = touched || (p && p->vertexScratch);
        if (touched) r = r.United(Bounds(*poly, ctx));
    }
    ForMarkedPoints(level, [&](MapPoint& p) { r = r.United(Bounds(p, ctx)); });
    for (auto& o : level.objects)
        if (o->IsSelected()) r = r.United(Bounds(*o, ctx));
    for (auto& a : level.annotations)
        if (a->IsSelected()) r = r.United(Bounds(*a, ctx));
    return r;
}

MoveDelta ClampMove(Level& level, int32_t dx, int32_t dy) {
    LevelGuard::Scope hold(level.Guard());
    MarkMovingPoints(level);
    bool any = false;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    auto extend = [&](const MapPoint& p) {
        // The first position seeds the box. Starting from the zeros would pull the origin into it
        // and limit moves of selections far from there.
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            any = true;
            return;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    };
    ForMarkedPoints(level, extend);
    ForSelectedLocated(level, extend);
    MoveDelta d{dx, dy, false};
    if (!any) return d;
    // A damaged level may already lie outside; never push it further out.
    auto clampAxis = [&](int32_t want, int32_t lo, int32_t hi) {
        // The bounds are widened to include 0, so low never exceeds high, as std::clamp requires.
        // With a limit of 32767, hi = 32000 and want = 1000, high is 767, so the result is 767 and
        // clamped is set. With hi = 33000, high is 0 and only moves back are left. The 64-bit
        // differences cannot overflow.
        const int64_t low = std::min<int64_t>(0, int64_t(kMinCoordinate) - lo);
        const int64_t high = std::max<int64_t>(0, int64_t(kMaxCoordinate) - hi);
        const int64_t got = std::clamp<int64_t>(want, low, high);
        if (got != want) d.clamped = true;
        return int32_t(got);
    };
    d.dx = clampAxis(dx, minX, maxX);
    d.dy = clampAxis(dy, minY, maxY);
    return d;
}

void MoveSelection(Edit& edit, int32_t dx, int32_t dy) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    if (dx == 0 && dy == 0) return;
    const HitContext wide = HitContext::Make(MarkerSize{}, 128);
    // Has to come before the move: it records the area being left and sets the marks that
    // ForMarkedPoints reads below.
    const MapRect before = MovingBounds(level, wide);
    size_t moved = 0;
    auto move = [&](MapPoint& p) {
        p.x += dx;
        p.y += dy;
        ++moved;
    };
    ForSelectedLocated(level, move);
    ForMarkedPoints(level, move);
    if (moved == 0) return;
    edit.Touch(ChangeKind::Points | ChangeKind::Objects | ChangeKind::Annotations);
    // Joins the old and new areas, so the place the selection left is covered as well as the one
    // it reached.
    edit.TouchRect(before.United(MovingBounds(level, wide)));
}

// Calls op on every element, selected or not.
void ForEverySnapshot(Edit& edit, void (MapElement::*op)()) {
    Level& level = edit.level();
    auto visit = [&](auto& list) {
        for (auto& e : list) (e.get()->*op)();
    };
    visit(level.points);
    visit(level.lines);
    visit(level.sides);
    visit(level.polygons);
    visit(level.objects);
    visit(level.annotations);
    edit.Touch(ChangeKind::Selection);
}

OverlayPoint SelectionCentre(Level& level) {
    LevelGuard::Scope hold(level.Guard());
    MarkMovingPoints(level);
    // 64-bit sums keep many large coordinates from overflowing. The division truncates toward
    // zero: x values -3 and 0 give -1.
    int64_t sx = 0, sy = 0, n = 0;
    auto add = [&](const MapPoint& p) {
        sx += p.x;
        sy += p.y;
        ++n;
    };
    ForMarkedPoints(level, add);
    ForSelectedLocated(level, add);
    if (n == 0) return {};
    return {int32_t(sx / n), int32_t(sy / n)};
}

// The result runs from -pi/2 to 3pi/2, unlike std::atan2: (-1, -1) gives about 3.927 instead of
// -2.356, the same direction one full turn apart. Across the negative y axis it therefore jumps by
// a full turn. (0, 0) gives pi/2.
double Arg(double x, double y) {
    if (x != 0) return std::atan(y / x) + (x < 0 ? 3.1415926536 : 0.0);
    return y >= 0 ? 1.5707963268 : -1.5707963268;
}

bool RotateSelection(Edit& edit, OverlayPoint c, double angle) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    const HitContext wide = HitContext::Make(MarkerSize{}, 128);
    const MapRect before = MovingBounds(level, wide);
    std::vector<MapPoint*> moving;
    ForMarkedPoints(level, [&](MapPoint& p) { moving.push_back(&p); });
    ForSelectedLocated(level, [&](MapPoint& p) { moving.push_back(&p); });
    // Every new position is computed and checked before the first is written, so a refusal halfway
    // leaves no point turned.
    std::vector<OverlayPoint> turned;
    turned.reserve(moving.size());
    for (const MapPoint* p : moving) {
        const double dx = double(p->x) - c.x, dy = double(p->y) - c.y;
        const double r = std::sqrt(dx * dx + dy * dy);
        const double t = Arg(dx, dy) + angle;
        // About centre (0, 0), the point (100, 0) turned by pi/2 has r = 100 and t = pi/2, and
        // lands on (0, 100). The limits are tested while the values are still doubles, because
        // converting one outside the int32_t range is undefined.
        const double nx = c.x + Round(r * std::cos(t)), ny = c.y + Round(r * std::sin(t));
        if (nx < kMinCoordinate || nx > kMaxCoordinate || ny < kMinCoordinate || ny > kMaxCoordinate)
            return false;
        turned.push_back({int32_t(nx), int32_t(ny)});
    }
    for (size_t i = 0; i < moving.size(); ++i) {
        moving[i]->x = turned[i].x;
        moving[i]->y = turned[i].y;
    }
    // With nothing selected no change is reported, yet the result is still true.
    if (!moving.empty()) {
        edit.Touch(ChangeKind::Points | ChangeKind::Objects | ChangeKind::Annotations);
        edit.TouchRect(before.United(MovingBounds(level, wide)));
    }
    return true;
}

}  // namespace vask

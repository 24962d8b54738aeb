/*
 * Turns a dragged rectangle or line into an ellipse or a run of stairs, added to the level as
 * points and polygons. Both generators work in two phases. The first computes positions in
 * floating point, rounds them to whole map units and checks them for coincident points and list
 * space, without touching the level. The second appends the points and passes polygons to
 * AddPolygon, with neighbouring polygons naming the same MapPoint objects. A new check belongs in
 * the first phase, because nothing here takes points back once they are appended.
 */
#include "editing/Generators.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "editing/MapLimits.h"
#include "editing/PolygonConstruction.h"
#include "editing/Selection.h"
#include "model/DefaultRecords.h"
#include "model/LineSides.h"
#include "model/TextureCollections.h"

namespace vask {

namespace {

// Equality and order both compare x and y, so equal positions end up next to each other after a
// sort, which AllDistinct depends on.
struct Position {
    int32_t x;
    int32_t y;
    bool operator==(const Position&) const = default;
    bool operator<(const Position& o) const { return x != o.x ? x < o.x : y < o.y; }
};

// Takes the list by value because the sort would otherwise scramble the caller's outline order.
bool AllDistinct(std::vector<Position> positions) {
    std::sort(positions.begin(), positions.end());
    return std::adjacent_find(positions.begin(), positions.end()) == positions.end();
}

// Whether the level's lists can take this many more elements.
bool RoomFor(const Level& level, size_t points, size_t lines, size_t sides, size_t polygons) {
    return level.points.size() + points <= kMaxElementsPerList &&
           level.lines.size() + lines <= kMaxElementsPerList &&
           level.sides.size() + sides <= kMaxElementsPerList &&
           level.polygons.size() + polygons <= kMaxElementsPerList;
}

MapPoint* AppendPoint(Edit& edit, Position at) {
    MapPoint* p = edit.level().Add(std::make_unique<MapPoint>(at.x, at.y));
    if (p) edit.TouchAt(ChangeKind::Points, *p, true);
    return p;
}

struct EllipseFrame {
    Position centre;
    std::vector<Position> perimeter;
};

// Places n points at equal angles. The half unit goes into the centre but not the radii, so
// flooring brings the extremes back onto the rectangle's own edges: for left 0 and right 100, cx
// is 50.5 and rx is 50, giving 100.5 and 0.5, which floor to 100 and 0. Angle 0 is the top because
// the cosine is subtracted and y grows downward.
EllipseFrame Frame(MapRect r, int32_t n) {
    // Keeping the right and bottom edges one short of the map's end keeps
    // every perimeter point, which can reach right + 0.5, inside the map.
    auto keep = [](int32_t v) { return std::clamp(v, kMinCoordinate, kMaxCoordinate - 1); };
    const int32_t left = keep(std::min(r.left, r.right)), right = keep(std::max(r.left, r.right));
    const int32_t top = keep(std::min(r.top, r.bottom)), bottom = keep(std::max(r.top, r.bottom));
    const double cx = (double(left) + right + 1) * 0.5;
    const double cy = (double(top) + bottom + 1) * 0.5;
    const double rx = (double(right) - left) * 0.5;
    const double ry = (double(bottom) - top) * 0.5;
    const double step = 6.2831853072 / n;
    EllipseFrame frame;
    frame.centre = {int32_t(std::floor(cx)), int32_t(std::floor(cy))};
    double a = 0;
    for (int32_t k = 0; k < n; ++k) {
        frame.perimeter.push_back(
            {int32_t(std::floor(cx + rx * std::sin(a))), int32_t(std::floor(cy - ry * std::cos(a)))});
        a += step;
    }
    return frame;
}

// Computes and checks the frame; fills `points` (centre first when wanted).
bool MakeEllipsePoints(Edit& edit, MapRect rect, int32_t n, bool withCentre, size_t polygons,
                       MessageSink& messages, MapPoint*& centre, std::vector<MapPoint*>& points) {
    Level& level = edit.level();
    EllipseFrame frame = Frame(rect, n);
    // In a narrow shape the floored centre can land on a perimeter point, so it is tested along
    // with them whenever it is going to be made.
    std::vector<Position> all = frame.perimeter;
    if (withCentre) all.push_back(frame.centre);
    if (!AllDistinct(all)) {
        messages.Message(kShapeTooSmallMessage);
        return false;
    }
    const size_t count = size_t(n);
    // Upper bounds shared by the shapes: n triangles around a centre use n + 1 points, n rim lines
    // and n spokes. The split shape needs fewer.
    if (!RoomFor(level, count + 1, 2 * count + 1, 2 * count + 1, polygons)) {
        messages.Message(kTooManyElementsMessage);
        return false;
    }
    centre = withCentre ? AppendPoint(edit, frame.centre) : nullptr;
    for (const Position& p : frame.perimeter) points.push_back(AppendPoint(edit, p));
    return true;
}

// Replaces the vertex list with the one starting point; callers push the remaining vertices before
// the polygon goes to AddPolygon.
std::unique_ptr<MapPolygon> PolygonStartingAt(Edit& edit, MapPoint* first) {
    auto polygon = NewPolygon(edit);
    polygon->points = {first};
    return polygon;
}

// Rounds halves upward on both sides of zero: 2.5 gives 3 and -2.5 gives -2. std::round would give
// -3, so the same shape could round differently on either side of the origin.
double Nearest(double v) {
    return std::floor(v + 0.5);
}

// Clamps before the cast, since converting an out-of-range double to int16_t is undefined. Heights
// that keep rising level off at kMaxCoordinate instead of wrapping.
int16_t HeightOf(double v) {
    return int16_t(std::clamp(Nearest(v), double(kMinCoordinate), double(kMaxCoordinate)));
}

}  // namespace

// The static is built with the header's defaults on the first call, and the returned reference
// makes a caller's changes visible to later calls.
ShapeSettings& CurrentShapeSettings() {
    static ShapeSettings settings;
    return settings;
}

StairSettings& CurrentStairSettings() {
    static StairSettings settings;
    return settings;
}

// Walks the rim and, above 8 points, closes the first polygon after n / 2 + 1 vertices. Its last
// vertex starts the second polygon, and the chord runs from there to p[0]. For n = 9 the first
// takes p0 to p4 and the second p4 to p8 plus p0, 5 and 6 vertices; for n = 14 both have 8.
bool AddEllipseSplit(Edit& edit, MapRect rect, int32_t n, MessageSink& messages) {
    Level& level = edit.level();
    if (n < 3 || n > 14) return false;
    LevelGuard::Scope hold(level.Guard());
    MapPoint* centre = nullptr;
    std::vector<MapPoint*> p;
    if (!MakeEllipsePoints(edit, rect, n, false, 2, messages, centre, p)) return false;
    auto q = PolygonStartingAt(edit, p[0]);
    int32_t count = 1;
    int32_t limit = n <= 8 ? 8 : n / 2 + 1;
    for (int32_t k = 1; k < n; ++k) {
        if (count < limit) {
            q->points.push_back(p[size_t(k)]);
            ++count;
        }
        // With n = 8 the limit is reached on the last point. The test on k then leaves the full
        // polygon in q for the AddPolygon after the loop, instead of opening a second one with a
        // single vertex.
        if (count == limit && k != n - 1) {
            AddPolygon(edit, std::move(q));
            q = PolygonStartingAt(edit, p[size_t(k)]);
            count = 1;
            limit = 8;
        }
    }
    // Closes the second polygon along the chord. A single polygon already starts at p[0] and must
    // not list it twice.
    if (n > 8) q->points.push_back(p[0]);
    AddPolygon(edit, std::move(q));
    return true;
}

// Seven rim points and the centre make 8 vertices and cover six rim edges. The next wedge starts
// at the last rim point, so the two share a spoke. n = 24 gives four such wedges.
bool AddEllipseFan(Edit& edit, MapRect rect, int32_t n, MessageSink& messages) {
    Level& level = edit.level();
    if (n < 7 || n > 512) return false;
    LevelGuard::Scope hold(level.Guard());
    MapPoint* centre = nullptr;
    std::vector<MapPoint*> p;
    if (!MakeEllipsePoints(edit, rect, n, true, size_t(n), messages, centre, p)) return false;
    auto q = PolygonStartingAt(edit, p[0]);
    int32_t count = 1;
    int32_t limit = 7;
    for (int32_t k = 1; k < n; ++k) {
        const int32_t remaining = n - k;
        if (count < limit) {
            q->points.push_back(p[size_t(k)]);
            ++count;
        }
        if (count == limit) {
            q->points.push_back(centre);
            AddPolygon(edit, std::move(q));
            q = PolygonStartingAt(edit, p[size_t(k)]);
            count = 1;
            // Here `remaining` equals the rim edges still uncovered, including the one back to
            // p[0]. From 7 to 12 they are halved, since taking six could leave a sliver for the
            // last wedge. For n = 15, nine remain after the first wedge: limit 5 takes four edges
            // and the last wedge takes five.
            limit = (remaining >= 7 && remaining <= 12) ? remaining / 2 + 1 : 7;
        }
    }
    // The last wedge is still open here, even when the loop closed one on its final step. With n =
    // 7 it is the triangle p6, p0, centre.
    q->points.push_back(p[0]);
    q->points.push_back(centre);
    AddPolygon(edit, std::move(q));
    return true;
}

bool AddEllipseRayed(Edit& edit, MapRect rect, int32_t n, MessageSink& messages) {
    Level& level = edit.level();
    if (n < 3 || n > 512) return false;
    LevelGuard::Scope hold(level.Guard());
    MapPoint* centre = nullptr;
    std::vector<MapPoint*> p;
    if (!MakeEllipsePoints(edit, rect, n, true, size_t(n), messages, centre, p)) return false;
    for (int32_t k = 0; k < n; ++k) {
        auto q = PolygonStartingAt(edit, p[size_t(k)]);
        // The index wraps so that the last triangle joins p[n - 1] to p[0] and closes the ring.
        q->points.push_back(p[size_t((k + 1) % n)]);
        q->points.push_back(centre);
        AddPolygon(edit, std::move(q));
    }
    return true;
}

bool AddEllipsePoints(Edit& edit, MapRect rect, int32_t n, MessageSink& messages) {
    Level& level = edit.level();
    if (n < 3 || n > 512) return false;
    LevelGuard::Scope hold(level.Guard());
    MapPoint* centre = nullptr;
    std::vector<MapPoint*> p;
    return MakeEllipsePoints(edit, rect, n, true, 0, messages, centre, p);
}

bool AddEllipse(Edit& edit, MapRect rect, const ShapeSettings& settings, MessageSink& messages) {
    const int32_t n = settings.perimeterPoints;
    switch (settings.shape) {
        case 0:
            // Two 8-vertex polygons that share both chord ends cover 8 + 8 - 2 = 14 rim points, so
            // from 15 on the fan takes over. A count below 3 reaches AddEllipseSplit, which
            // refuses it.
            return n <= 14 ? AddEllipseSplit(edit, rect, n, messages)
                           : AddEllipseFan(edit, rect, n, messages);
        case 1: return AddEllipseRayed(edit, rect, n, messages);
        case 2: return AddEllipsePoints(edit, rect, n, messages);
        default: return false;
    }
}

// Each edge across the stairs is a pair of points, the centre line plus and minus a half-width
// vector, and n steps need n + 1 edges. Centre and half-width vector both advance by constant
// amounts, which blends widths and skews from the first edge to the last.
std::optional<StairCorners> AddStairs(Edit& edit, int32_t startX, int32_t startY, int32_t endX, int32_t endY,
                                      const StairSettings& st, MessageSink& messages) {
    Level& level = edit.level();
    if (st.lengthGiven && st.stepLength <= 0) {
        messages.Message(kStepLengthMessage);
        return std::nullopt;
    }
    double dx = double(endX) - startX;
    double dy = double(endY) - startY;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A drag without length has no direction, and the divisions below would give NaN.
    if (length == 0) return std::nullopt;
    const double ux = dx / length;
    const double uy = dy / length;

    // A given step length overrides the dragged distance: a drag of 1300 with steps of 512 makes 2
    // steps and a run of 1024. With length and count both given, the drag supplies just the
    // direction. Without a length, the count divides the dragged distance.
    int64_t n = std::max<int64_t>(st.stepCount, 1);
    if (st.lengthGiven && !st.countGiven) n = std::max<int64_t>(int64_t(length / st.stepLength), 1);
    if (st.lengthGiven) {
        dx = ux * (double(n) * st.stepLength);
        dy = uy * (double(n) * st.stepLength);
    }
    const size_t steps = size_t(n);
    // Comes before the edge lists are filled, so an excessive step count is refused before it
    // costs memory. n steps add n + 1 point pairs, n + 1 cross lines and 2n flank lines.
    if (!RoomFor(level, 2 * steps + 2, 3 * steps + 1, 4 * steps, steps)) {
        messages.Message(kTooManyElementsMessage);
        return std::nullopt;
    }

    // Turns the unit direction by a right angle plus the skew and scales it to half the width.
    // Heading along +x with width 1024 and no skew gives (0, 512), so `a` lies at y + 512 and `b`
    // at y - 512.
    auto halfWidth = [&](int16_t width, float skew, double& wx, double& wy) {
        const double theta = double(skew) * 0.01745329252 + 1.5707963268;
        const double c = std::cos(theta), s = std::sin(theta);
        wx = (width / 2.0) * (ux * c - uy * s);
        wy = (width / 2.0) * (ux * s + uy * c);
    };
    double w1x, w1y, w2x, w2y;
    halfWidth(st.firstWidth, st.firstSkew, w1x, w1y);
    halfWidth(st.lastWidth, st.lastSkew, w2x, w2y);
    const double floorRise =
        st.floorLastGiven ? (double(st.lastFloor) - st.firstFloor) / double(n) : st.floorRise;
    const double ceilingRise =
        st.ceilingLastGiven ? (double(st.lastCeiling) - st.firstCeiling) / double(n) : st.ceilingRise;
    const double sdx = dx / double(n), sdy = dy / double(n);
    const double wdx = (w2x - w1x) / double(n), wdy = (w2y - w1y) / double(n);

    // Every edge first, so that nothing is made when any corner is unusable.
    std::vector<std::pair<double, double>> a, b;
    double sx = startX, sy = startY, wx = w1x, wy = w1y;
    a.push_back({Nearest(sx + wx), Nearest(sy + wy)});
    b.push_back({Nearest(sx - wx), Nearest(sy - wy)});
    for (size_t i = 0; i < steps; ++i) {
        sx += sdx;
        sy += sdy;
        wx += wdx;
        wy += wdy;
        a.push_back({Nearest(sx + wx), Nearest(sy + wy)});
        b.push_back({Nearest(sx - wx), Nearest(sy - wy)});
    }
    // Has to pass before `at` converts to int32_t, because converting NaN or an out-of-range
    // double is undefined.
    auto inMap = [](const std::pair<double, double>& v) {
        auto ok = [](double c) { return std::isfinite(c) && c >= kMinCoordinate && c <= kMaxCoordinate; };
        return ok(v.first) && ok(v.second);
    };
    for (size_t i = 0; i <= steps; ++i)
        if (!inMap(a[i]) || !inMap(b[i])) {
            messages.Message(kOutsideMapMessage);
            return std::nullopt;
        }
    auto at = [](const std::pair<double, double>& v) {
        return Position{int32_t(v.first), int32_t(v.second)};
    };
    // Compares the rounded corners within one step. A width of 0 is the plainest failure: a and b
    // then coincide on that edge.
    for (size_t i = 0; i < steps; ++i)
        if (!AllDistinct({at(a[i]), at(b[i]), at(b[i + 1]), at(a[i + 1])})) {
            messages.Message(kCoincidentCornersMessage);
            return std::nullopt;
        }

    LevelGuard::Scope hold(level.Guard());
    StairCorners corners;
    MapPoint* pa = AppendPoint(edit, at(a[0]));
    MapPoint* pb = AppendPoint(edit, at(b[0]));
    corners.firstA = pa;
    corners.firstB = pb;
    double floor = st.firstFloor, ceiling = st.firstCeiling;
    MapPolygon* last = nullptr;
    for (size_t i = 0; i < steps; ++i) {
        MapPoint* nb = AppendPoint(edit, at(b[i + 1]));
        MapPoint* na = AppendPoint(edit, at(a[i + 1]));
        auto step = NewFromDefault<MapPolygon>();
        GiveEnvironmentCollection(*step, level);
        // pa and pb are the far corners of the previous step, so neighbours share point objects.
        // With positive widths and no skew this order runs clockwise on screen, like the ellipses.
        step->points = {pa, pb, nb, na};
        step->floorHeight = HeightOf(floor);
        step->ceilingHeight = HeightOf(ceiling);
        // The running heights stay unrounded and HeightOf rounds a copy, so errors do not build
        // up: a rise of 33.33 from 0 gives 0, 33, 67.
        floor += floorRise;
        ceiling += ceilingRise;
        last = AddPolygon(edit, std::move(step));
        if (last) SelectWithVertices(edit, *last);
        pa = na;
        pb = nb;
    }
    if (last && (st.floorLastGiven || st.ceilingLastGiven)) {
        if (st.floorLastGiven) last->floorHeight = st.lastFloor;
        if (st.ceilingLastGiven) last->ceilingHeight = st.lastCeiling;
        // The last step's walls were made for its old heights.
        edit.TouchAt(ChangeKind::Lines | ChangeKind::Sides | ChangeKind::Polygons, *last, true);
        UpdatePolygonSides(level, *last, true);
    }
    // After the loop pa and pb hold the far edge of the last step.
    corners.lastA = pa;
    corners.lastB = pb;
    return corners;
}

}  // namespace vask

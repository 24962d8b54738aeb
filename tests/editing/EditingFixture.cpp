/*
 * Takes a snapshot of the addresses in a level's lists, then walks the lists and turns each
 * disagreement between their raw pointers into one line of text. Links are tested from both ends:
 * a line names its polygons and sides, a side names its line and polygon, and a polygon names its
 * lines and sides slot by slot. A record whose basic shape is wrong gets one report and is
 * skipped, because the later tests read through the pointers just found bad. The two lookups at
 * the end find points and lines by exact position, so that tests need not depend on list indices.
 */
#include "EditingFixture.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace vask::testing {

namespace {

// The records of a level's lists, for membership tests.
struct Members {
    // Sorted once in the constructor, which the binary search depends on. It is a snapshot: a
    // record added to the list later is not a member.
    std::vector<const void*> all;
    template <class List>
    explicit Members(const List& list) {
        all.reserve(list.size());
        for (const auto& e : list) all.push_back(e.get());
        std::sort(all.begin(), all.end());
    }
    // Null is not a member. Only addresses are compared, so a pointer can be looked up without
    // reading what it points to.
    bool operator()(const void* item) const {
        return item && std::binary_search(all.begin(), all.end(), item);
    }
};

}  // namespace

std::vector<std::string> LinkProblems(const Level& level) {
    const Members points(level.points), lines(level.lines), sides(level.sides), polygons(level.polygons),
        platforms(level.platforms);
    std::vector<std::string> out;
    auto report = [&out](const std::string& kind, int index, const std::string& what) {
        std::ostringstream s;
        s << kind << ' ' << index << ": " << what;
        out.push_back(s.str());
    };

    for (size_t i = 0; i < level.lines.size(); ++i) {
        const MapLine& l = *level.lines[i];
        const int li = int(i);
        // The size test comes first, so Start() and End() are asked only of a line with exactly
        // two points.
        if (l.points.size() != 2 || !points(l.Start()) || !points(l.End())) {
            report("line", li, "endpoints not in the point list");
            continue;
        }
        if (l.cwPolygon && !polygons(l.cwPolygon)) report("line", li, "cw polygon not in the level");
        if (l.ccwPolygon && !polygons(l.ccwPolygon)) report("line", li, "ccw polygon not in the level");
        if (l.cwSide && !sides(l.cwSide)) report("line", li, "cw side not in the level");
        if (l.ccwSide && !sides(l.ccwSide)) report("line", li, "ccw side not in the level");
        // A side must point back to this line and name the same polygon the line has on that face,
        // which ties the three records together.
        if (l.cwSide && (l.cwSide->line != &l || l.cwSide->polygon != l.cwPolygon))
            report("line", li, "cw side links elsewhere");
        if (l.ccwSide && (l.ccwSide->line != &l || l.ccwSide->polygon != l.ccwPolygon))
            report("line", li, "ccw side links elsewhere");
        if (l.cwSide && l.cwSide == l.ccwSide) report("line", li, "one side on both faces");
        // Only this direction is a problem: a polygon on a face without a side is accepted, a side
        // without a polygon is not.
        if (!l.cwPolygon && l.cwSide) report("line", li, "cw side without cw polygon");
        if (!l.ccwPolygon && l.ccwSide) report("line", li, "ccw side without ccw polygon");
        if (l.cwPolygon && l.cwPolygon == l.ccwPolygon) report("line", li, "same polygon on both faces");
    }

    for (size_t i = 0; i < level.sides.size(); ++i) {
        const MapSide& s = *level.sides[i];
        const int si = int(i);
        // The tests below read through s.line, so a side without a listed line stops here.
        if (!s.line || !lines(s.line)) {
            report("side", si, "line not in the level");
            continue;
        }
        if (!s.polygon || !polygons(s.polygon)) report("side", si, "polygon not in the level");
        if (s.line->cwSide != &s && s.line->ccwSide != &s) report("side", si, "its line does not claim it");
        // The order is the line's own, Start() then End(), also for a side on the ccw face; it is
        // not reversed there.
        if (s.points.size() != 2 || s.points[0] != s.line->Start() || s.points[1] != s.line->End())
            report("side", si, "endpoints differ from its line's");
    }

    for (size_t i = 0; i < level.polygons.size(); ++i) {
        const MapPolygon& q = *level.polygons[i];
        const int qi = int(i);
        const int n = q.VertexCount();
        // Also keeps the slot index k below inside the fixed-size line and side arrays.
        if (n < 3 || n > kMaxPolygonVertices) {
            report("polygon", qi, "has " + std::to_string(n) + " vertices");
            continue;
        }
        if (q.vertexCount != n) report("polygon", qi, "vertex count field is stale");
        // Keyed by coordinates, so two separate point records at one place count once: four
        // vertices with one such pair give 3 positions against n = 4. An unlisted vertex is not
        // inserted, so it causes this second report as well.
        std::set<std::pair<int32_t, int32_t>> positions;
        for (const MapPoint* p : q.points) {
            if (!points(p))
                report("polygon", qi, "vertex not in the point list");
            else
                positions.insert({p->x, p->y});
        }
        if (int(positions.size()) != n) report("polygon", qi, "two vertices at one position");
        for (int k = 0; k < n; ++k) {
            const MapLine* l = q.lines[k];
            const MapPoint* a = q.points[size_t(k)];
            // The last slot wraps round: with n = 4, slot 3 joins points 3 and 0.
            const MapPoint* b = q.points[size_t((k + 1) % n)];
            const std::string slot = "slot " + std::to_string(k) + " ";
            if (!l || !lines(l)) {
                report("polygon", qi, slot + "has no line of the level");
                continue;
            }
            // A line running the same way as the polygon's vertices must have the polygon on its
            // cw face, one running against them on its ccw face. Two neighbours can thus share a
            // line, each walking it in its own direction.
            const bool forward = l->Start() == a && l->End() == b;
            const bool backward = l->Start() == b && l->End() == a;
            if (!forward && !backward) report("polygon", qi, slot + "line does not join its points");
            if (forward && l->cwPolygon != &q) report("polygon", qi, slot + "forward line not owned cw");
            if (backward && l->ccwPolygon != &q) report("polygon", qi, slot + "backward line not owned ccw");
            const MapSide* face = forward ? l->cwSide : l->ccwSide;
            if (q.sides[k] != face) report("polygon", qi, slot + "side differs from the line's face side");
        }
        for (int k = n; k < kMaxPolygonVertices; ++k)
            if (q.lines[k] || q.sides[k]) report("polygon", qi, "slot beyond the vertices is used");
        if (q.platform && !platforms(q.platform)) report("polygon", qi, "platform not in the level");
    }

    // Each line owned on a face must be in that polygon's slots.
    for (size_t i = 0; i < level.lines.size(); ++i) {
        const MapLine& l = *level.lines[i];
        // The reverse of the slot test above: that one finds a slot whose line does not name the
        // polygon, this one a line that names a polygon without a slot for it. An unlisted owner
        // was already reported in the first loop and is not read here.
        for (const MapPolygon* owner : {l.cwPolygon, l.ccwPolygon}) {
            if (!owner || !polygons(owner)) continue;
            if (std::find(std::begin(owner->lines), std::end(owner->lines), &l) == std::end(owner->lines))
                report("line", int(i), "owner does not hold it in a slot");
        }
    }

    for (size_t i = 0; i < level.objects.size(); ++i) {
        const MapObject& o = *level.objects[i];
        if (o.polygon && !polygons(o.polygon)) report("object", int(i), "polygon not in the level");
        // Compared by address, not by coordinates: the object's one point entry must be the very
        // record that Location() returns.
        if (o.points.size() != 1 || o.points[0] != &o.Location())
            report("object", int(i), "lost its location");
    }
    for (size_t i = 0; i < level.annotations.size(); ++i) {
        const Annotation& a = *level.annotations[i];
        if (a.polygon && !polygons(a.polygon)) report("annotation", int(i), "polygon not in the level");
    }
    for (size_t i = 0; i < level.platforms.size(); ++i) {
        const Platform& p = *level.platforms[i];
        if (p.polygon && !polygons(p.polygon)) report("platform", int(i), "polygon not in the level");
    }
    // Unlike the optional polygon links above, a null entry here is reported too.
    for (const MapPoint* p : level.moveSet.points)
        if (!points(p)) out.push_back("move set: point not in the level");
    return out;
}

// Despite the name the match is exact. With several points at one position, the first in list
// order is returned.
MapPoint* EditingTest::PointNear(int32_t x, int32_t y) const {
    for (const auto& p : level.points)
        if (p->x == x && p->y == y) return p.get();
    return nullptr;
}

// Accepts either direction of the line. Each position stands for its first point only, so a line
// attached to another point stacked there is not found.
MapLine* EditingTest::LineBetween(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    const MapPoint* a = PointNear(x0, y0);
    const MapPoint* b = PointNear(x1, y1);
    for (const auto& l : level.lines)
        if ((l->Start() == a && l->End() == b) || (l->Start() == b && l->End() == a)) return l.get();
    return nullptr;
}

}  // namespace vask::testing

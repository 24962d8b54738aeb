/*
 * Turns the links and coordinates of a level in memory into the 16-bit indexes and derived fields
 * of its records. PrepareLevel comes first: it settles which platforms stay and resets the points.
 * A SaveContext built after it supplies element positions, and the PrepareRecord and
 * PrepareRecords calls then fill the records kind by kind. Points are the shared state: lines
 * widen their height limits and sides move their flags, so a point is final only after both kinds
 * have run. The line, polygon and side bodies take the index source as a template parameter, so
 * one body serves both kinds of lookup.
 */
#include "scenario/SavePreparation.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <span>
#include <string>
#include <unordered_set>

#include "model/Geometry.h"
#include "model/LineSides.h"
#include "model/ObjectPlacement.h"
#include "model/PlatformPairing.h"
#include "scenario/ChunkLayouts.h"

namespace vask {

namespace {

// PrepareSide tests for this value as a literal 4, so the two must change together.
constexpr uint16_t kPointFlagsReset = 4;

// Positions past the field's range all become 32767 instead of wrapping to a negative index.
int16_t Stored(int position) {
    return layout::ClampToI16(position);
}

// The stored index of a linked element: its position, clamped to 16 bits.
struct AnyIndexes {
    const SavePositions& pos;
    template <class T>
    int16_t operator()(const T* e) const {
        return Stored(pos.Of(e));
    }
};

// The same from addresses alone; every position fits as it is.
struct LeanIndexes {
    SavePositions::Lean lean;
    int16_t operator()(const MapPoint* e) const { return int16_t(lean.points.Of(e)); }
    int16_t operator()(const MapLine* e) const { return int16_t(lean.lines.Of(e)); }
    int16_t operator()(const MapSide* e) const { return int16_t(lean.sides.Of(e)); }
    int16_t operator()(const MapPolygon* e) const { return int16_t(lean.polygons.Of(e)); }
};

// Runs `prepare` with the quickest index source the level allows.
template <class Prepare>
void WithIndexes(const SavePositions& pos, Prepare prepare) {
    // The generic lambda is compiled once for each source, so the choice is made once per call
    // here and not at each index lookup.
    if (const SavePositions::Lean* lean = pos.LeanPositions())
        prepare(LeanIndexes{*lean});
    else
        prepare(AnyIndexes{pos});
}

// The polygon on the other face of `line` from `own`, or none.
const MapPolygon* Across(const MapLine& line, const MapPolygon* own) {
    // Without this test a null `own` would match an empty face, and the polygon on the other face
    // would be returned as if it lay across.
    if (!own) return nullptr;
    if (line.cwPolygon == own) return line.ccwPolygon;
    if (line.ccwPolygon == own) return line.cwPolygon;
    return nullptr;
}

// The zone of `side` on `line` from a to b, whose length is `len` (the same
// either way round).
[[gnu::always_inline]] inline void StoreExclusionZone(MapSide& side, const MapLine& line,
                                                      const MapPoint& start, const MapPoint& end,
                                                      double len) {
    // The angle is a rounded pi/2, so c is about -5e-12 and not 0, which truncation can make
    // visible: for a line from x = 100 running along +x, the offset corner is 99.9999999987 and is
    // stored as 99. Putting in exact 0 and 1 would change stored zones.
    static const double c = std::cos(1.5707963268);
    static const double s = std::sin(1.5707963268);
    const MapPoint* a = &start;
    const MapPoint* b = &end;
    // Reversing the ends negates the direction and so moves the offset to the other face of the
    // line. The null test keeps a side without a polygon from matching an empty face.
    if (line.ccwPolygon && line.ccwPolygon == side.polygon) std::swap(a, b);
    const int32_t ax = a->x, ay = a->y, bx = b->x, by = b->y;
    // Widened before subtracting, since the difference of two 32-bit coordinates can overflow 32
    // bits.
    double dx = double(int64_t(bx) - ax);
    double dy = double(int64_t(by) - ay);
    double ox = 0, oy = 0;
    // A line of no length has no direction to divide out; its offset stays 0 and the offset
    // corners fall on the ends themselves.
    if (len > 0) {
        double ux = dx / len, uy = dy / len;
        ox = (ux * c - uy * s) * 256.0;
        oy = (ux * s + uy * c) * 256.0;
    }
    // The offset corners go toward zero and the corners into 16 bits; the
    // values are finite (len > 0 or 0).
#if defined(__SSE2__)
    // All eight at once: clamping before the truncation gives what
    // truncating and then clamping gives, and the pack saturates.
    const __m128d offset = _mm_set_pd(oy, ox);
    const __m128d lo = _mm_set1_pd(double(INT16_MIN));
    const __m128d hi = _mm_set1_pd(double(INT16_MAX));
    // _mm_set_pd takes the high lane first, so y is passed before x to leave x first in memory.
    // The same holds for the reversed arguments of _mm_set_epi32 below.
    const __m128d nearA = _mm_min_pd(_mm_max_pd(_mm_add_pd(_mm_set_pd(ay, ax), offset), lo), hi);
    const __m128d nearB = _mm_min_pd(_mm_max_pd(_mm_add_pd(_mm_set_pd(by, bx), offset), lo), hi);
    // Each conversion leaves its two integers in the low half; joining the low halves gives a.x,
    // a.y, b.x, b.y.
    const __m128i offsetCorners = _mm_unpacklo_epi64(_mm_cvttpd_epi32(nearA), _mm_cvttpd_epi32(nearB));
    const __m128i corners = _mm_set_epi32(by, bx, ay, ax);
    // The store writes 16 bytes whatever the field's size, so a change to the zone's layout has to
    // stop the build here.
    static_assert(sizeof side.exclusion == 16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(side.exclusion), _mm_packs_epi32(offsetCorners, corners));
#else
    // The range is tested before the cast because converting a double that does not fit the
    // integer is undefined. This branch has to store the same values as the vector one.
    auto store = [](double v) -> int16_t {
        if (v >= double(INT16_MAX)) return INT16_MAX;
        if (v <= double(INT16_MIN)) return INT16_MIN;
        return int16_t(int32_t(v));
    };
    auto clamp = [](int32_t v) -> int16_t {
        if (v > INT16_MAX) return INT16_MAX;
        if (v < INT16_MIN) return INT16_MIN;
        return int16_t(v);
    };
    // Offset corners first, then the plain ends, each pair in the order a, b; the vector branch
    // packs them the same way.
    const ExclusionPoint zone[4] = {{store(ax + ox), store(ay + oy)},
                                    {store(bx + ox), store(by + oy)},
                                    {clamp(ax), clamp(ay)},
                                    {clamp(bx), clamp(by)}};
    std::copy(std::begin(zone), std::end(zone), side.exclusion);
#endif
}

// Whether the preparation of the side's line gave it its zone: a line of the
// level (one with an index) prepares the sides on its faces that name it.
template <class Indexes>
bool ZoneFromLine(const MapSide& side, const Indexes& index) {
    // Relies on lines being prepared before sides. A line outside the level's list was never
    // prepared, so its sides must compute their own zones even when the links agree.
    const MapLine* line = side.line;
    return line && (line->cwSide == &side || line->ccwSide == &side) && index(line) != NONE;
}

}  // namespace

// Whole records are counted chunk by chunk, so leftovers of two chunks never join: two chunks of
// 15 bytes with 10-byte records give 2, not 3. `recordSize` must not be 0. The total stops at
// 32767.
int KeptRecordCount(const Level& level, uint32_t tag, size_t recordSize) {
    size_t n = 0;
    for (const auto& c : level.keptChunks)
        if (c.tag == tag) n += c.bytes.size() / recordSize;
    return int(std::min<size_t>(n, size_t(INT16_MAX)));
}

template <class T>
SavePositions::List<T>::List(std::vector<std::unique_ptr<T>>& list) : list_(list) {
    constexpr size_t kStep = AddressRange<T>::kStep;
    // An empty list has no first address to measure from, and the size limit keeps the length in
    // bytes within 31 bits. Either way `range_` stays unset and lookups use the numbered
    // positions.
    if (list.empty() || list.size() > size_t(INT32_MAX) / kStep) return;
    const auto first = reinterpret_cast<uintptr_t>(list[0].get());
    // Nearly every list that is asked lies so: one pass without an exit.
    uintptr_t off = 0;
    // The XOR is 0 only where an element lies exactly at its expected address, so a single
    // misplaced element leaves `off` nonzero. With a step of 64, element 3 must lie 192 bytes
    // after the first.
    for (size_t i = 0; i < list.size(); ++i)
        off |= reinterpret_cast<uintptr_t>(list[i].get()) ^ (first + i * kStep);
    if (off) return;
    range_ = AddressRange<T>{first, list.size() * kStep};
}

SavePositions::SavePositions(Level& level)
    : points_(level.points),
      lines_(level.lines),
      sides_(level.sides),
      polygons_(level.polygons),
      objects_(level.objects) {
    auto points = points_.Lean();
    auto lines = lines_.Lean();
    auto sides = sides_.Lean();
    auto polygons = polygons_.Lean();
    // An empty list has no range, so a level without sides, for one, takes the general lookup for
    // all four kinds.
    if (points && lines && sides && polygons) lean_ = Lean{*points, *lines, *sides, *polygons};
    // Platforms are looked up through a map built here, so platforms added or removed later are
    // not reflected in it.
    platforms_.reserve(level.platforms.size());
    for (size_t i = 0; i < level.platforms.size(); ++i) platforms_.emplace(level.platforms[i].get(), int(i));
}

int SavePositions::Of(const Platform* p) const {
    if (!p) return NONE;
    auto it = platforms_.find(p);
    return it == platforms_.end() ? NONE : it->second;
}

SaveContext::SaveContext(Level& l, const EditorSettings& s, ReportSink* r)
    : level(l), settings(s), report(r), positions(l) {}

const PolygonSet& SaveContext::Polygons() {
    if (!polygons_) polygons_.emplace(level);
    return *polygons_;
}

void PrepareLevel(Level& level, ReportSink* report) {
    LevelGuard::Scope hold(level.Guard());

    // Each platform is written for the one platform polygon the engine will
    // pair it with.
    const auto owners = PlatformOwners(level);
    std::unordered_set<const Platform*> removed;
    for (size_t i = 0; i < level.platforms.size(); ++i) {
        if (auto it = owners.find(level.platforms[i].get()); it != owners.end()) {
            level.platforms[i]->polygon = it->second;
            continue;
        }
        // Only collected here: erasing inside the loop would shift the positions that the messages
        // name, and polygons may still link the platform.
        removed.insert(level.platforms[i].get());
        if (report)
            report->ReportLine(
                "Platform " + std::to_string(i) + " is linked to no platform polygon and is not saved",
                false);
    }
    if (!removed.empty()) {
        // A polygon whose type changed away from platform may still link one.
        for (auto& p : level.polygons)
            if (removed.count(p->platform)) p->platform = nullptr;
        // This destroys the platforms, so the polygon links had to be cleared first. Later
        // platforms move down: when 1 of 0, 1 and 2 goes, the old 2 is saved as 1.
        std::erase_if(level.platforms, [&](const auto& p) { return removed.count(p.get()) != 0; });
    }

    for (auto& p : level.points) {
        p->flags = kPointFlagsReset;
        // Start values for the running maximum and minimum in PrepareLine: the first line to touch
        // the point replaces them, and floors of 0 and 512 end as 512. Without the reset, limits
        // from an earlier save would survive.
        p->highestAdjacentFloor = INT16_MIN;
        p->lowestAdjacentCeiling = INT16_MAX;
        p->supportingPolygon = NONE;
    }
    for (size_t i = 0; i < level.polygons.size(); ++i)
        for (MapPoint* v : level.polygons[i]->points)
            if (v) v->supportingPolygon = Stored(int(i));
}

namespace {

// Settles the line's direction before anything else, because the ends, lengths, zones and indexes
// below all read the links it may swap.
template <class Indexes>
void PrepareLine(MapLine& line, const Indexes& index) {
    // A line with a polygon on one face only is stored with it on the clockwise face. Turning the
    // line swaps its ends, its sides and its polygons together, and the point order of each side
    // too; leaving one out would make the links disagree.
    if (!line.cwPolygon && line.ccwPolygon) {
        if (line.points.size() >= 2) std::swap(line.points[0], line.points[1]);
        std::swap(line.cwSide, line.ccwSide);
        for (MapSide* s : {line.cwSide, line.ccwSide})
            if (s && s->points.size() >= 2) std::swap(s->points[0], s->points[1]);
        std::swap(line.cwPolygon, line.ccwPolygon);
    }
    MapPoint* a = line.Start();
    MapPoint* b = line.End();
    line.endpointIndexes[0] = index(a);
    line.endpointIndexes[1] = index(b);
    if (a && b) {
        double dx = double(int64_t(b->x) - a->x);
        double dy = double(int64_t(b->y) - a->y);
        // The zones below get this exact length while the record gets it truncated: a line of 100
        // by 100 passes on 141.42 and stores 141.
        const double length = std::sqrt(dx * dx + dy * dy);
        line.length = length >= double(INT16_MAX) ? INT16_MAX : int16_t(int32_t(length));
        // The zones of its sides share the length, while the ends are at hand.
        for (MapSide* s : {line.cwSide, line.ccwSide})
            if (s && s->line == &line) StoreExclusionZone(*s, line, *a, *b, length);
    } else {
        line.length = 0;
    }
    // Each line only widens the limits, so the order of lines does not matter, but all of them
    // must be prepared before a point is encoded.
    for (MapPoint* p : {a, b}) {
        if (!p) continue;
        p->highestAdjacentFloor = std::max(p->highestAdjacentFloor, line.highestAdjacentFloor);
        p->lowestAdjacentCeiling = std::min(p->lowestAdjacentCeiling, line.lowestAdjacentCeiling);
    }
    line.cwPolygonOwner = index(line.cwPolygon);
    line.ccwPolygonOwner = index(line.ccwPolygon);
    line.cwSideIndex = index(line.cwSide);
    line.ccwSideIndex = index(line.ccwSide);
    // The flags are stored as held; the save repairs derive them first.
    if (line.forceSolid) line.flags |= LineFlags::Solid;
}

}  // namespace

void PrepareRecord(SaveContext& ctx, MapLine& line) {
    WithIndexes(ctx.positions, [&](const auto& index) { PrepareLine(line, index); });
}

void PrepareRecords(SaveContext& ctx, std::span<const std::unique_ptr<MapLine>> lines) {
    WithIndexes(ctx.positions, [&](const auto& index) {
        for (const auto& l : lines) PrepareLine(*l, index);
    });
}

namespace {

// The area of the fan triangle from vertex 0 over two vertices given
// relative to it, as stored: (|cross| + 1) / 2.
int64_t FanArea(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    // Rounding and the absolute value apply to each triangle, not to the sum. Cross products of 3
    // and 4 both give 2, and two triangles with a cross product of 1 give 2 together although they
    // cover 1.
    return (std::llabs(ax * by - ay * bx) + 1) / 2;
}

// One pass over the vertices gives the links, the centre and the area.
template <class Indexes>
void PreparePolygon(const SavePositions& pos, MapPolygon& polygon, const Indexes& index) {
    const int n = polygon.SlotCount();
    polygon.vertexCount = int16_t(n);
    MapPoint* const* points = polygon.points.data();
    bool complete = true;
    int64_t sx = 0, sy = 0, area = 0;
    int64_t x0 = 0, y0 = 0;
    if (n > 0 && points[0]) {
        x0 = points[0]->x;
        y0 = points[0]->y;
    }
    int64_t lastX = 0, lastY = 0;  // the last vertex, relative to vertex 0
    for (int i = 0; i < n; ++i) {
        const MapPoint* p = points[i];
        polygon.endpointIndexes[i] = index(p);
        polygon.sideIndexes[i] = index(polygon.sides[i]);
        const MapLine* l = polygon.lines[i];
        polygon.lineIndexes[i] = index(l);
        if (!l)
            polygon.adjacentPolygons[i] = NONE;
        else if (l->cwPolygon == &polygon)
            polygon.adjacentPolygons[i] = index(l->ccwPolygon);
        else
            polygon.adjacentPolygons[i] = index(l->cwPolygon);
        // The slot's indexes are already stored at this point, so a missing vertex costs the
        // polygon only its new centre and its area.
        if (!p) {
            complete = false;
            continue;
        }
        sx += p->x;
        sy += p->y;
        // Vertices 0 and 1 add nothing: their cross products are 0.
        const int64_t x = p->x - x0, y = p->y - y0;
        // For the square (0,0), (10,0), (10,10), (0,10) the last two vertices each have a cross
        // product of 100 and add 50, giving 100.
        area += FanArea(lastX, lastY, x, y);
        lastX = x;
        lastY = y;
    }
    // Without a full set of vertices the stored centre stays as it was and
    // the area is 0.
    if (complete && n > 0) {
        // The mean of the vertices, not the centre of mass of the area. Division drops the
        // fraction toward zero, and a mean of 32-bit values fits 32 bits, so the cast loses
        // nothing.
        polygon.centerX = layout::ClampToI16(int32_t(sx / n));
        polygon.centerY = layout::ClampToI16(int32_t(sy / n));
    }
    polygon.area = complete ? int32_t(std::min<int64_t>(area, INT32_MAX)) : 0;
    // The platform must link back: when two polygons name one platform, only the owner
    // PrepareLevel chose stores its index and the other stores NONE. Other polygon types keep the
    // value they hold.
    if (polygon.type == PolygonPlatform)
        polygon.permutation = polygon.platform && polygon.platform->polygon == &polygon
                                  ? Stored(pos.Of(polygon.platform))
                                  : NONE;
}

}  // namespace

void PrepareRecord(SaveContext& ctx, MapPolygon& polygon) {
    // The positions go along beside `index` because the address-only source has no lookup for
    // platforms.
    WithIndexes(ctx.positions, [&](const auto& index) { PreparePolygon(ctx.positions, polygon, index); });
}

void PrepareRecords(SaveContext& ctx, std::span<const std::unique_ptr<MapPolygon>> polygons) {
    WithIndexes(ctx.positions, [&](const auto& index) {
        for (const auto& p : polygons) PreparePolygon(ctx.positions, *p, index);
    });
}

namespace {

template <class Indexes>
void PrepareSide(MapSide& side, const Indexes& index) {
    // Zone and indexes come before the point work, whose early returns then skip nothing but the
    // end points and their flags.
    if (!ZoneFromLine(side, index)) ComputeExclusionZone(side);
    side.polygonIndex = index(side.polygon);
    side.lineIndex = index(side.line);

    // A side without its two points takes them from the polygon slot that holds it, and keeps
    // them. If it is in no slot, or a vertex is missing, no flags change.
    if (side.points.size() < 2) {
        MapPolygon* poly = side.polygon;
        if (!poly) return;
        const int n = poly->SlotCount();
        int j = -1;
        for (int k = 0; k < n && j < 0; ++k)
            if (poly->sides[k] == &side) j = k;
        if (j < 0) return;
        MapPoint* p0 = poly->points[size_t(j)];
        // The last slot wraps round: in a polygon of four, the side in slot 3 runs from vertex 3
        // to vertex 0.
        MapPoint* p1 = poly->points[size_t((j + 1) % n)];
        if (!p0 || !p1) return;
        side.points = {p0, p1};
    }

    MapPoint* p0 = side.points[0];
    MapPoint* p1 = side.points[1];
    if (!p0 || !p1) return;
    // Flags build on what earlier sides left, starting from 4, and move only forward through 4, 1,
    // 6, 3. Side order can matter: a platform side and then a high side take a point 4, 1, 6,
    // while the reverse order leaves it at 1.
    const uint16_t c0 = p0->flags;
    const uint16_t c1 = p1->flags;
    const MapPolygon* across = side.line ? Across(*side.line, side.polygon) : nullptr;
    // A platform across the line outranks the side's own type. Points already at 6 or 3 keep their
    // flags.
    if (across && across->type == PolygonPlatform) {
        if (c0 == 4 || c0 == 1) p0->flags = 1;
        if (c1 == 4 || c1 == 1) p1->flags = 1;
    } else if (side.type == SideFull) {
        // Overrides whatever the points held, and no later side takes a point back from 3. An
        // untextured full side changes nothing.
        if (side.primary.texture != NO_TEXTURE) p0->flags = p1->flags = 3;
    } else if (side.type == SideHigh) {
        // Only a point already marked by a platform side moves on; one still at the reset value
        // stays there.
        if (c0 == 1) p0->flags = 6;
        if (c1 == 1) p1->flags = 6;
    } else {
        if (c0 != 3) p0->flags = 6;
        if (c1 != 3) p1->flags = 6;
    }
}

}  // namespace

void PrepareRecord(SaveContext& ctx, MapSide& side) {
    WithIndexes(ctx.positions, [&](const auto& index) { PrepareSide(side, index); });
}

void PrepareRecords(SaveContext& ctx, std::span<const std::unique_ptr<MapSide>> sides) {
    WithIndexes(ctx.positions, [&](const auto& index) {
        for (const auto& s : sides) PrepareSide(*s, index);
    });
}

void PrepareRecord(SaveContext& ctx, MapObject& object) {
    const MapPoint& at = object.Location();
    // The record gets clamped coordinates, while the nearest-polygon search and the message below
    // use the full ones from `at`.
    object.x = layout::ClampToI16(at.x);
    object.y = layout::ClampToI16(at.y);
    object.polygon = ObjectHome(ctx.level, ctx.Polygons(), object);
    object.polygonIndex = Stored(ctx.positions.Of(object.polygon));
    if (object.polygon) return;
    // The game refuses a level whose object names no polygon, so the record
    // names the nearest one however far it is; the link stays empty so the
    // check keeps reporting the object, and the user is told now.
    const MapPolygon* nearest = NearestPolygonWithin(ctx.level, at.x, at.y, INT64_MAX);
    // Replaces the NONE just stored, unless no nearest polygon was found, in which case the index
    // is NONE again.
    object.polygonIndex = Stored(ctx.positions.Of(nearest));
    if (!ctx.report) return;
    const std::string where = "Object " + std::to_string(ctx.positions.Of(&object)) + " at (" +
                              std::to_string(at.x) + ", " + std::to_string(at.y) + ") lies in no polygon";
    ctx.report->ReportLine(
        nearest ? where + "; it is saved in the nearest, polygon " + std::to_string(object.polygonIndex)
                : where + " and the level has none; the game refuses such a level",
        true);
}

void PrepareRecord(SaveContext& ctx, Annotation& annotation) {
    const MapPoint& at = annotation.Location();
    annotation.x = layout::ClampToI16(at.x);
    annotation.y = layout::ClampToI16(at.y);
    annotation.polygon = AnnotationHome(ctx.level, ctx.Polygons(), annotation);
    if (annotation.polygon) {
        annotation.polygonIndex = Stored(ctx.positions.Of(annotation.polygon));
    } else {
        // Unlike an object, an annotation outside every polygon is moved to polygon 0 without a
        // report, and its link changes with the index. In a level without polygons the index is
        // still 0 and the link is null.
        annotation.polygonIndex = 0;
        annotation.polygon = ctx.level.polygons.empty() ? nullptr : ctx.level.polygons.front().get();
    }
}

// Depends on PrepareLevel having set the polygon link; this index and the owner polygon's
// `permutation` name each other.
void PrepareRecord(SaveContext& ctx, Platform& platform) {
    platform.polygonIndex = Stored(ctx.positions.Of(platform.polygon));
}

// Objects, annotations and platforms look positions up in the context directly, so no index source
// is chosen for the batch.
void PrepareRecords(SaveContext& ctx, std::span<const std::unique_ptr<MapObject>> objects) {
    for (const auto& o : objects) PrepareRecord(ctx, *o);
}
void PrepareRecords(SaveContext& ctx, std::span<const std::unique_ptr<Annotation>> annotations) {
    for (const auto& a : annotations) PrepareRecord(ctx, *a);
}
void PrepareRecords(SaveContext& ctx, std::span<const std::unique_ptr<Platform>> platforms) {
    for (const auto& p : platforms) PrepareRecord(ctx, *p);
}

// Leaves the stored zone untouched when the line or one of its ends is missing. A line whose only
// polygon is on the counterclockwise face gives the same zone before PrepareLine turns it as
// after, since the ends are exchanged either way.
void ComputeExclusionZone(MapSide& side) {
    const MapLine* line = side.line;
    if (!line || !line->Start() || !line->End()) return;
    const MapPoint* a = line->Start();
    const MapPoint* b = line->End();
    const double dx = double(int64_t(b->x) - a->x);
    const double dy = double(int64_t(b->y) - a->y);
    StoreExclusionZone(side, *line, *a, *b, std::sqrt(dx * dx + dy * dy));
}

void ComputeExclusionZones(Level& level) {
    for (auto& side : level.sides) ComputeExclusionZone(*side);
}

// Has to agree with the area PreparePolygon sums in its own pass: same fan, same rounding per
// triangle, same limit. A missing vertex gives 0, as do fewer than three vertices.
int32_t PolygonArea(const MapPolygon& polygon) {
    const int n = polygon.SlotCount();
    for (int i = 0; i < n; ++i)
        if (!polygon.points[size_t(i)]) return 0;
    int64_t area = 0;
    for (int k = 1; k + 1 < n; ++k) {
        const MapPoint* p0 = polygon.points[0];
        const MapPoint* pk = polygon.points[size_t(k)];
        const MapPoint* pn = polygon.points[size_t(k + 1)];
        area += FanArea(int64_t(pk->x) - p0->x, int64_t(pk->y) - p0->y, int64_t(pn->x) - p0->x,
                        int64_t(pn->y) - p0->y);
    }
    return int32_t(std::min<int64_t>(area, INT32_MAX));
}

}  // namespace vask

/*
 * Builds level geometry from plain coordinates. Build is the core: Outline splits walls that
 * corners fall on, finds or makes the corner points and picks up points already lying on the
 * edges, and a PolygonConstruction then takes that outline vertex by vertex. Polygon, Room and
 * Door differ in their corners and the platform flag. PlaceObject looks up the polygon under the
 * object, so that polygon has to be built first.
 */
#include "editing/LevelBuilder.h"

#include <algorithm>

#include "editing/ElementRemoval.h"
#include "editing/MapLimits.h"
#include "editing/PolygonConstruction.h"
#include "editing/Selection.h"
#include "model/DefaultRecords.h"
#include "model/Geometry.h"

namespace vask {

namespace {

// Whether p lies strictly between a and b on the segment; `along` is the
// squared-length-scaled position (for ordering).
bool InsideSegment(const MapPoint& a, const MapPoint& b, int64_t px, int64_t py, int64_t& along) {
    // The cross product is zero when p is on the line through a and b, and the dot product then
    // says how far along. From (0,0) to (1000,0), the point (250,0) gives 250000 out of 1000000.
    // Squared map distances can exceed 32 bits, hence int64_t.
    const int64_t vx = int64_t(b.x) - a.x, vy = int64_t(b.y) - a.y;
    const int64_t wx = px - a.x, wy = py - a.y;
    if (vx * wy - vy * wx != 0) return false;
    along = vx * wx + vy * wy;
    return along > 0 && along < vx * vx + vy * vy;
}

}  // namespace

MapPoint* LevelBuilder::ExistingPointAt(int32_t x, int32_t y) const {
    for (const auto& p : level_.points)
        if (p->x == x && p->y == y) return p.get();
    return nullptr;
}

MapPoint& LevelBuilder::PointAt(int32_t x, int32_t y) {
    // Clamping precedes the lookup, or a position beyond the map would miss the point already
    // standing at the limit and make a duplicate.
    x = ClampCoordinate(x);
    y = ClampCoordinate(y);
    if (MapPoint* p = ExistingPointAt(x, y)) return *p;
    MapPoint& made = *level_.Add(std::make_unique<MapPoint>(x, y));
    edit_.TouchAt(ChangeKind::Points, made, true);
    return made;
}

void LevelBuilder::SplitWallAt(int32_t x, int32_t y) {
    if (ExistingPointAt(x, y)) return;
    for (const auto& line : level_.lines) {
        if (line->points.size() != 2) continue;
        const MapPoint& a = *line->Start();
        const MapPoint& b = *line->End();
        int64_t along = 0;
        if (!InsideSegment(a, b, x, y, along)) continue;
        // Comparing squared-length values avoids division and rounding. On a 1000-unit wall a
        // point at 100 passes and one at 99 is skipped.
        const int64_t full =
            (int64_t(b.x) - a.x) * (int64_t(b.x) - a.x) + (int64_t(b.y) - a.y) * (int64_t(b.y) - a.y);
        // The point tool only splits between 10% and 90% of a line.
        if (along * 10 < full || along * 10 > full * 9) continue;
        SplitLine(edit_, *line, x, y, messages_);
        // The split changes the line list being walked, so the loop has to end here.
        return;
    }
}

std::vector<MapPoint*> LevelBuilder::Outline(const std::vector<Corner>& corners) {
    // Splits come before points are made because SplitWallAt returns at once where a point exists;
    // a corner made first would keep its wall from being split.
    for (const Corner& c : corners) SplitWallAt(c.x, c.y);
    std::vector<MapPoint*> corner;
    for (const Corner& c : corners) corner.push_back(&PointAt(c.x, c.y));
    std::vector<MapPoint*> outline;
    for (size_t k = 0; k < corner.size(); ++k) {
        MapPoint* a = corner[k];
        MapPoint* b = corner[(k + 1) % corner.size()];
        outline.push_back(a);
        // Points already on this edge become vertices, so touching polygons meet point for point.
        // They are found in list order and need sorting by distance from a, or the outline would
        // double back.
        std::vector<std::pair<int64_t, MapPoint*>> between;
        for (const auto& p : level_.points) {
            int64_t along = 0;
            if (p.get() != a && p.get() != b && InsideSegment(*a, *b, p->x, p->y, along))
                between.push_back({along, p.get()});
        }
        std::sort(between.begin(), between.end(),
                  [](const auto& l, const auto& r) { return l.first < r.first; });
        for (const auto& [along, p] : between) outline.push_back(p);
    }
    return outline;
}

MapPolygon* LevelBuilder::Build(const std::vector<Corner>& corners, int16_t floor, int16_t ceiling,
                                bool door) {
    if (corners.size() < 3) return nullptr;
    LevelGuard::Scope hold(level_.Guard());
    // The cleanup below tells new points from old by index, which relies on new points being
    // appended.
    const size_t pointsBefore = level_.points.size();
    std::vector<MapPoint*> outline = Outline(corners);
    if (outline.size() > size_t(kMaxPolygonVertices)) {
        messages_.Message(kEightPointsMessage);
        // Only the corners made for this polygon go; splits stay in their walls.
        for (size_t i = 0; i < level_.points.size(); ++i) level_.points[i]->vertexScratch = i >= pointsBefore;
        RemoveMarkedPoints(edit_);
        return nullptr;
    }
    PolygonConstruction construction(edit_);
    construction.StartPolygon(*outline[0]);
    MapPolygon& drawn = *construction.Polygon();
    // Heights, type and platform are set before more points go in, so the polygon has them when
    // the construction closes it.
    drawn.floorHeight = floor;
    drawn.ceilingHeight = ceiling;
    if (door) drawn.type = PolygonPlatform;
    // Tests the type and not `door`, since the started polygon may already be a platform; one with
    // a record just gets its range set.
    if (drawn.type == PolygonPlatform) {
        if (drawn.platform) {
            drawn.platform->minimumHeight = floor;
            drawn.platform->maximumHeight = ceiling;
        } else {
            AttachNewPlatform(edit_, drawn);
        }
    }
    for (size_t k = 1; k < outline.size(); ++k) construction.AddPolygonPoint(*outline[k]);
    // Returning to the first point closes the outline, unless the construction has already ended.
    if (construction.IsActive()) construction.AddPolygonPoint(*outline[0]);
    MapPolygon* made = construction.Finished();
    // Clears the whole selection, including what was selected before the call.
    DeselectAll(edit_);
    return made;
}

MapPolygon* LevelBuilder::Polygon(const std::vector<Corner>& corners, int16_t floor, int16_t ceiling) {
    return Build(corners, floor, ceiling, false);
}

MapPolygon* LevelBuilder::Room(int32_t left, int32_t top, int32_t right, int32_t bottom, int16_t floor,
                               int16_t ceiling) {
    return Build({{left, top}, {right, top}, {right, bottom}, {left, bottom}}, floor, ceiling, false);
}

MapPolygon* LevelBuilder::Door(int32_t left, int32_t top, int32_t right, int32_t bottom, int16_t floor,
                               int16_t ceiling) {
    return Build({{left, top}, {right, top}, {right, bottom}, {left, bottom}}, floor, ceiling, true);
}

MapPolygon* LevelBuilder::PolygonAt(int32_t x, int32_t y) const {
    MapPolygon* found = nullptr;
    // The walk continues after a hit, so among several polygons containing the point the last in
    // the list wins.
    for (const auto& polygon : level_.polygons)
        if (polygon->points.size() >= 3 && PointInPolygon(*polygon, x, y, EdgeRule::HalfOpen))
            found = polygon.get();
    return found;
}

MapObject* LevelBuilder::PlaceObject(int16_t type, int16_t index, int32_t x, int32_t y) {
    auto object = NewFromDefault<MapObject>();
    object->type = type;
    object->index = index;
    object->Location().x = x;
    object->Location().y = y;
    // Clamped before narrowing, so a coordinate of 40000 stops at the map limit instead of
    // wrapping.
    object->x = int16_t(ClampCoordinate(x));
    object->y = int16_t(ClampCoordinate(y));
    object->polygon = PolygonAt(x, y);
    // Has to precede the move below, which leaves `object` empty.
    edit_.TouchAt(ChangeKind::Objects, *object, true);
    return level_.Add(std::move(object));
}

}  // namespace vask

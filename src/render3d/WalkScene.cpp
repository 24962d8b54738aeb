/*
 * Copies a level's polygons into flat records and keeps those records in step with edits. Follow
 * weighs a change notice and picks Refresh for a bounded area or Prepare for the whole level, and
 * Refresh itself falls back to Prepare when its stored pointers no longer match. Both end in
 * PreparePolygon, which rebuilds one record from the level, using the address-to-index map,
 * texture source and environment that Prepare stored. Contains works on the finished records
 * alone.
 */
#include "render3d/WalkScene.h"

#include <algorithm>
#include <cmath>

#include "editing/Change.h"
#include "model/Level.h"

namespace vask {

namespace {

// Below this a length counts as none: points closer than this coincide.
constexpr float kTiny = 1e-4f;

}  // namespace

// The map of addresses must be complete before the first PreparePolygon, because a polygon may
// have a neighbour later in the list; in a single loop that neighbour would not be found and the
// edge would keep -1.
void WalkScene::Prepare(const Level& level, const TexelSource& textures) {
    textures_ = &textures;
    environment_ = level.missionInfo.environment;
    const size_t n = level.polygons.size();
    polygons_.assign(n, WalkPolygon{});
    sources_.resize(n);
    indexOf_.clear();
    indexOf_.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        sources_[i] = level.polygons[i].get();
        indexOf_[sources_[i]] = int(i);
    }
    for (size_t i = 0; i < n; ++i) PreparePolygon(level, int(i));
}

void WalkScene::Refresh(const Level& level, const TexelSource& textures, int32_t left, int32_t top,
                        int32_t right, int32_t bottom) {
    // Each record holds cells resolved for one source and environment, so a change of either makes
    // them all stale. A scene not yet prepared has a null textures_, which matches no source, and
    // so goes to Prepare too.
    bool same = level.polygons.size() == sources_.size() && &textures == textures_ &&
                level.missionInfo.environment == environment_;
    // Neighbour indexes and indexOf_ rest on the order and addresses of the polygons, so one
    // replaced or moved polygon is enough to start anew.
    for (size_t i = 0; same && i < sources_.size(); ++i) same = level.polygons[i].get() == sources_[i];
    if (!same) {
        Prepare(level, textures);
        return;
    }
    // Tests the outline as last prepared, by its bounding box. The loop below adds the current
    // points, so a polygon that moved out of the rectangle is caught as well as one that moved in.
    auto meets = [&](const WalkPolygon& p) {
        return p.count > 0 && p.maxX >= float(left) && p.minX <= float(right) && p.maxY >= float(top) &&
               p.minY <= float(bottom);
    };
    // Marks: 0 untouched, 1 touched by the change, 2 neighbour by the old edges, 3 neighbour found
    // by the new edges alone.
    std::vector<char> mark(sources_.size(), 0);
    for (int i = 0; i < Count(); ++i) {
        const MapPolygon& source = *level.polygons[size_t(i)];
        bool hit = meets(polygons_[size_t(i)]);
        for (const MapPoint* p : source.points)
            if (p && p->x >= left && p->x <= right && p->y >= top && p->y <= bottom) hit = true;
        // A polygon that could not be shown before may be whole again.
        if (hit || polygons_[size_t(i)].count == 0) mark[size_t(i)] = 1;
    }
    // Neighbours, before and after, carry the opening's heights and the
    // sides facing them.
    auto markNeighbours = [&](char from, char as) {
        // An existing mark is kept, and the new mark differs from the one searched for, so the
        // marking spreads one step from the touched polygons and not across the level.
        for (int i = 0; i < Count(); ++i)
            if (mark[size_t(i)] == from)
                for (const WalkEdge& e : polygons_[size_t(i)].edges)
                    if (e.neighbour >= 0 && !mark[size_t(e.neighbour)]) mark[size_t(e.neighbour)] = as;
    };
    // Must come before the preparing loop, which overwrites the old edges. Without it a polygon
    // that lost its neighbour here would keep the former opening.
    markNeighbours(1, 2);
    for (int i = 0; i < Count(); ++i)
        if (mark[size_t(i)]) PreparePolygon(level, i);
    // The touched polygons now have their new edges. Neighbours marked 2 were prepared in the loop
    // above, so this pass picks up just the newcomers.
    markNeighbours(1, 3);
    for (int i = 0; i < Count(); ++i)
        if (mark[size_t(i)] == 3) PreparePolygon(level, i);
}

bool WalkScene::Follow(const Change& change, const Level& level, const TexelSource& textures) {
    // A notice without a level is taken as meant for this one.
    if (change.level && change.level != &level) return false;
    const ChangeKinds shown = ChangeKind::Points | ChangeKind::Lines | ChangeKind::Sides |
                              ChangeKind::Polygons | ChangeKind::Platforms;
    // The environment comes from the mission information and takes part in every texture lookup,
    // so a mission change prepares everything even when it has bounds.
    const bool mission = change.kinds.Has(ChangeKind::Mission);
    if (!change.linksChanged && !mission && (change.kinds.Bits() & shown.Bits()) == 0) return false;
    if (change.linksChanged || mission || change.everywhere || !change.hasBounds)
        Prepare(level, textures);
    else
        Refresh(level, textures, change.bounds.left, change.bounds.top, change.bounds.right,
                change.bounds.bottom);
    return true;
}

// Rebuilds one record from the level without reading other records, so the order of calls does not
// matter. The count stays 0 until the last line; each early return thus leaves an unusable entry
// that still has its heights and textures.
void WalkScene::PreparePolygon(const Level& level, int index) {
    const MapPolygon& src = *level.polygons[size_t(index)];
    WalkPolygon& p = polygons_[size_t(index)];
    p = WalkPolygon{};
    p.floor = src.floorHeight;
    p.ceiling = src.ceilingHeight;
    p.floorOriginX = src.floorOriginX;
    p.floorOriginY = src.floorOriginY;
    p.ceilingOriginX = src.ceilingOriginX;
    p.ceilingOriginY = src.ceilingOriginY;
    p.floorTexels = textures_->Cell(src.floorTexture, environment_);
    p.ceilingTexels = textures_->Cell(src.ceilingTexture, environment_);

    const int n = src.SlotCount();
    if (n < 3) return;
    for (int k = 0; k < n; ++k) {
        const MapPoint* q = src.points[size_t(k)];
        if (!q) return;
        p.x[k] = float(q->x);
        p.y[k] = float(q->y);
    }
    // area2 is twice the signed area, its sign giving the direction of the outline. The square
    // (0,0), (10,0), (10,10), (0,10) gives 200.
    float sx = 0, sy = 0, area2 = 0;
    for (int k = 0; k < n; ++k) {
        const int k1 = (k + 1) % n;
        sx += p.x[k];
        sy += p.y[k];
        area2 += p.x[k] * p.y[k1] - p.x[k1] * p.y[k];
    }
    if (std::fabs(area2) < kTiny) return;  // all points on one line
    // The centre is the mean of the vertices, not the centre of area.
    p.cx = sx / float(n);
    p.cy = sy / float(n);
    p.minX = *std::min_element(p.x, p.x + n);
    p.maxX = *std::max_element(p.x, p.x + n);
    p.minY = *std::min_element(p.y, p.y + n);
    p.maxY = *std::max_element(p.y, p.y + n);

    for (int k = 0; k < n; ++k) {
        const float dx = p.x[k] - p.cx, dy = p.y[k] - p.cy;
        const float d = std::sqrt(dx * dx + dy * dy);
        // A vertex lying on the centre keeps direction 0, 0, which avoids a division by zero.
        if (d > kTiny) {
            p.dirX[k] = dx / d;
            p.dirY[k] = dy / d;
        }
    }
    for (int k = 0; k < n; ++k) {
        const int k1 = (k + 1) % n;
        // The cosine of the angle between two neighbouring directions, as both have length 1. For
        // the square above it is 0, a right angle.
        p.cosNext[k] = p.dirX[k] * p.dirX[k1] + p.dirY[k] * p.dirY[k1];

        WalkEdge& e = p.edges[k];
        const float ex = p.x[k1] - p.x[k], ey = p.y[k1] - p.y[k];
        e.length = std::sqrt(ex * ex + ey * ey);
        if (e.length > kTiny) {
            e.ux = ex / e.length;
            e.uy = ey / e.length;
        }
        const MapLine* line = src.lines[k];
        if (!line) continue;
        e.hasLine = true;
        // A line has two polygons and two sides; the side facing this polygon is the one on its
        // own half, and the neighbour is on the other half.
        const bool clockwise = line->cwPolygon == &src;
        const MapPolygon* other = clockwise ? line->ccwPolygon : line->cwPolygon;
        const MapSide* side = clockwise ? line->cwSide : line->ccwSide;
        if (other) {
            auto it = indexOf_.find(other);
            if (it != indexOf_.end()) e.neighbour = it->second;
        }
        // The opening's heights follow the polygons, so a height edited on
        // the map shows before the lines' stored heights are brought up to date.
        if (e.neighbour >= 0) {
            // Floors 0 and 512 with ceilings 1024 and 2048 leave an opening from 512 to 1024. The
            // neighbour's heights are copied here, which is why Refresh prepares neighbours again.
            e.highestFloor = std::max<float>(src.floorHeight, other->floorHeight);
            e.lowestCeiling = std::min<float>(src.ceilingHeight, other->ceilingHeight);
        } else {
            e.highestFloor = line->highestAdjacentFloor;
            e.lowestCeiling = line->lowestAdjacentCeiling;
        }
        if (side) {
            e.hasSide = true;
            e.sideType = side->type;
            e.primary = textures_->Cell(side->primary.texture, environment_);
            e.secondary = textures_->Cell(side->secondary.texture, environment_);
            e.primaryX = side->primary.x;
            e.primaryY = side->primary.y;
            e.secondaryX = side->secondary.x;
            e.secondaryY = side->secondary.y;
        }
    }
    p.count = n;
}

// Finds the wedge between two vertex directions that holds the point, then asks whether the point
// is on the inner side of that wedge's edge. In the square above, (5,2) falls in wedge 0 and gives
// 2, inside; (5,-1) falls in the same wedge and gives -1, outside.
bool WalkScene::Contains(int index, float x, float y) const {
    if (!Usable(index)) return false;
    const WalkPolygon& p = polygons_[size_t(index)];
    float wx = x - p.cx, wy = y - p.cy;
    const float d = std::sqrt(wx * wx + wy * wy);
    if (d <= kTiny) return true;  // the centre itself
    wx /= d;
    wy /= d;
    for (int k = 0; k < p.count; ++k) {
        // These two tests pick the wedge: the point must be turned from direction k towards k + 1,
        // and by no more than the angle between them. A smaller cosine means a larger angle.
        if (p.dirX[k] * wy - p.dirY[k] * wx < 0) continue;
        if (p.dirX[k] * wx + p.dirY[k] * wy < p.cosNext[k]) continue;
        const WalkEdge& e = p.edges[k];
        // Zero counts as inside, so a point on the edge belongs to the polygon.
        if (e.ux * (y - p.y[k]) - e.uy * (x - p.x[k]) >= 0) return true;
    }
    return false;
}

}  // namespace vask

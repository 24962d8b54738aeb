#include "model/LineSides.h"

#include <algorithm>

#include "model/DefaultRecords.h"
#include "model/TextureCollections.h"

namespace vask {

namespace {

inline constexpr uint32_t kExtendsFromFloor = 0x40;
inline constexpr uint32_t kExtendsFromCeiling = 0x80;

// A side the author put something on: the game draws it even where the
// geometry needs no wall, so it must survive a rebuild.
bool CarriesContent(const MapSide& side) {
    return side.HasTransparentTexture() || side.IsControlPanel();
}

bool FaceIsSolid(uint16_t sideType, bool closed) {
    return sideType == SideFull || sideType == SideComposite || closed;
}

// The flag bits one face's side contributes.
uint16_t FaceFlags(const MapSide& side, const MapPolygon* across, bool closed) {
    uint16_t f = 0;
    if (FaceIsSolid(side.type, closed))
        f |= LineFlags::Solid;
    else
        f |= LineFlags::Transparent;
    if (across && across->type == PolygonPlatform)
        f |= LineFlags::VariableElevation;
    else if (side.type != SideHigh)
        f |= LineFlags::Elevation;
    if (side.HasTransparentTexture() && !closed) f |= LineFlags::HasTransparentSide;
    return f;
}

struct AdjacentHeights {
    int16_t highestFloor;
    int16_t lowestCeiling;
};

AdjacentHeights HeightsAround(const MapPolygon* cw, const MapPolygon* ccw) {
    if (cw && ccw)
        return {std::max(cw->floorHeight, ccw->floorHeight), std::min(cw->ceilingHeight, ccw->ceilingHeight)};
    const MapPolygon* only = cw ? cw : ccw;
    return {only->floorHeight, only->ceilingHeight};
}

// What one face needs: `own` is the polygon on this face, `across` the one on
// the other face (may be absent).
struct FaceNeed {
    bool solid;
    bool upper;
    bool lower;
    bool NoWall() const { return !solid && !upper && !lower; }
    uint16_t SideType() const {
        if (solid) return SideFull;
        if (upper && !lower) return SideHigh;
        if (lower && !upper) return SideLow;
        return SideSplit;
    }
};

FaceNeed NeedOf(const AdjacentHeights& h, const MapPolygon& own, const MapPolygon* across) {
    FaceNeed need{across == nullptr, own.ceilingHeight > h.lowestCeiling, own.floorHeight < h.highestFloor};
    if (across && across->platform) {
        const Platform& p = *across->platform;
        if ((p.staticFlags & kExtendsFromCeiling) && p.minimumHeight < h.lowestCeiling) need.upper = true;
        if ((p.staticFlags & kExtendsFromFloor) && p.maximumHeight > h.highestFloor) need.lower = true;
    }
    return need;
}

// One face of the line: `own` is the polygon on this face, `across` the one on
// the other face (may be absent), `sideLink` the line's side link of this face.
void UpdateFace(Level& level, MapLine& line, MapPolygon& own, const MapPolygon* across, MapSide*& sideLink,
                bool removeUnneeded, SideRecords* records) {
    const FaceNeed need = NeedOf({line.highestAdjacentFloor, line.lowestAdjacentCeiling}, own, across);
    const bool noWall = need.NoWall();

    if (noWall && removeUnneeded && !line.forceSolid) {
        MapSide* s = sideLink;
        if (!s) return;
        if (!CarriesContent(*s)) {
            for (int k = 0; k < own.SlotCount(); ++k) {
                if (own.sides[k] == s) {
                    own.sides[k] = nullptr;
                    if (s->polygon == &own) s->polygon = nullptr;
                    break;
                }
            }
            sideLink = nullptr;
            if (records) {
                records->Drop(*s);
                return;
            }
            int at = level.IndexOf(s);
            if (at >= 0)
                RemoveSideAt(level, at);
            else
                UnlinkSide(level, *s);
            return;
        }
    }

    if (!sideLink) {
        auto created = NewFromDefault<MapSide>();
        GiveEnvironmentCollection(*created, level);
        created->line = &line;
        created->points.clear();
        if (line.Start()) created->points.push_back(line.Start());
        if (line.End()) created->points.push_back(line.End());
        if (noWall && removeUnneeded) {
            created->primary.texture = NO_TEXTURE;
            created->secondary.texture = NO_TEXTURE;
            created->transparent.texture = NO_TEXTURE;
        }
        created->polygon = &own;
        MapSide* s = level.Add(std::move(created));
        for (int k = 0; k < own.SlotCount(); ++k)
            if (own.lines[k] == &line) own.sides[k] = s;
        sideLink = s;
        if (records) records->Made(*s, line, own);
    }

    sideLink->type = need.SideType();
}

}  // namespace

uint16_t ComputeLineFlags(const MapLine& line) {
    const uint16_t kept = line.flags & uint16_t(~kComputedLineFlags);
    if (!line.cwSide && !line.ccwSide) return kept | LineFlags::Transparent;
    const bool closed = line.highestAdjacentFloor == line.lowestAdjacentCeiling;
    uint16_t f = 0;
    if (line.cwSide) f |= FaceFlags(*line.cwSide, line.ccwPolygon, closed);
    if (line.ccwSide) f |= FaceFlags(*line.ccwSide, line.cwPolygon, closed);
    return kept | f;
}

void UpdateLineSides(Level& level, MapLine& line, bool removeUnneeded) {
    UpdateLineSides(level, line, removeUnneeded, nullptr);
}

void UpdateLineSides(Level& level, MapLine& line, bool removeUnneeded, SideRecords* records) {
    MapPolygon* cw = line.cwPolygon;
    MapPolygon* ccw = line.ccwPolygon;
    if (!cw && !ccw) return;
    LevelGuard::Scope hold(level.Guard());

    const AdjacentHeights h = HeightsAround(cw, ccw);
    line.highestAdjacentFloor = h.highestFloor;
    line.lowestAdjacentCeiling = h.lowestCeiling;

    if (cw) UpdateFace(level, line, *cw, ccw, line.cwSide, removeUnneeded, records);
    if (ccw) UpdateFace(level, line, *ccw, cw, line.ccwSide, removeUnneeded, records);

    line.flags = ComputeLineFlags(line);
    // A forced wall stays impassable in memory too, not only once stored.
    if (line.forceSolid) line.flags |= LineFlags::Solid;
}

bool RebuildLeavesSolid(const MapLine& line) {
    const MapPolygon* cw = line.cwPolygon;
    const MapPolygon* ccw = line.ccwPolygon;
    if (!cw && !ccw) return (line.flags & LineFlags::Solid) != 0;
    const AdjacentHeights h = HeightsAround(cw, ccw);
    const bool closed = h.highestFloor == h.lowestCeiling;
    bool anySide = false;
    bool solid = false;
    // Each face as UpdateFace leaves it: a side that no wall needs goes unless
    // it carries content, and then it stays as a split side.
    auto face = [&](const MapPolygon* own, const MapPolygon* across, const MapSide* side) {
        if (!own) {
            if (side) anySide = true, solid = solid || FaceIsSolid(side->type, closed);
            return;
        }
        const FaceNeed need = NeedOf(h, *own, across);
        if (need.NoWall() && (!side || !CarriesContent(*side))) return;
        anySide = true;
        solid = solid || FaceIsSolid(need.SideType(), closed);
    };
    face(cw, ccw, line.cwSide);
    face(ccw, cw, line.ccwSide);
    return anySide && solid;
}

void UpdatePolygonSides(Level& level, MapPolygon& polygon, bool removeUnneeded) {
    LevelGuard::Scope hold(level.Guard());
    polygon.vertexCount = int16_t(polygon.points.size());
    const int n = std::min(int(polygon.vertexCount), kMaxPolygonVertices);
    for (int k = 0; k < n; ++k)
        if (polygon.lines[k]) UpdateLineSides(level, *polygon.lines[k], removeUnneeded);
}

void UnlinkSide(Level& level, MapSide& side) {
    for (auto& l : level.lines) {
        if (l->cwSide == &side) l->cwSide = nullptr;
        if (l->ccwSide == &side) l->ccwSide = nullptr;
    }
    for (auto& p : level.polygons)
        for (auto& slot : p->sides)
            if (slot == &side) slot = nullptr;
    side.line = nullptr;
    side.polygon = nullptr;
}

void RemoveSideAt(Level& level, int position) {
    if (position < 0 || size_t(position) >= level.sides.size()) return;
    LevelGuard::Scope hold(level.Guard());
    MapSide& side = *level.sides[size_t(position)];
    // A broken level may name the side from more places than its own line and
    // polygon; all of them must let go before it is destroyed.
    UnlinkSide(level, side);
    level.moveSet.Drop();
    level.sides.erase(level.sides.begin() + position);
}

}  // namespace vask

// A small well-formed level to break in tests, and a deep dump of a level's
// geometry for before/after comparisons.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "common/LinkedPolygon.h"
#include "model/DefaultRecords.h"
#include "model/Level.h"
#include "model/LineSides.h"
#include "model/TextureCollections.h"

namespace vask::test {

// Two rooms side by side; B's floor is 128 lower, so the shared line carries a
// low side on B's face only. One lightsource (index 0).
//
//   P0 --L0-- P1 --L4-- P4     A = P0 P1 P2 P3, lines L0 L1 L2 L3, sides S0 -  S2 S3
//   |         |         |      B = P1 P4 P5 P2, lines L4 L5 L6 L1, sides S4 S5 S6 S1
//   L3   A    L1   B    L5     L1 runs P1 -> P2: A owns it clockwise, B counterclockwise
//   |         |         |
//   P3 --L2-- P2 --L6-- P5     S1 is the low side on B's face of L1
struct TwoRooms {
    std::unique_ptr<Level> owned = std::make_unique<Level>();
    Level& level = *owned;
    MapPolygon* A = nullptr;
    MapPolygon* B = nullptr;

    TwoRooms() {
        level.missionInfo.SetLevelName("Test");
        level.lightsources.push_back(Defaults().lightsource);
        const int xy[6][2] = {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}, {2048, 0}, {2048, 1024}};
        for (auto& p : xy) level.Add(std::make_unique<MapPoint>(p[0], p[1]));
        A = AddLinkedPolygon(level, {0, 1, 2, 3});
        B = AddLinkedPolygon(level, {1, 4, 5, 2});
        B->floorHeight = -128;
        for (auto& p : level.polygons) UpdatePolygonSides(level, *p, true);
    }

    MapPoint* P(int i) const { return level.points[size_t(i)].get(); }
    MapLine* L(int i) const { return level.lines[size_t(i)].get(); }
    MapSide* S(int i) const { return level.sides[size_t(i)].get(); }

    // A side with no links at all, put at `position` of the side list.
    MapSide* InsertStraySide(int position) {
        auto s = NewFromDefault<MapSide>();
        GiveEnvironmentCollection(*s, level);
        MapSide* raw = s.get();
        level.sides.insert(level.sides.begin() + position, std::move(s));
        return raw;
    }

    Platform* MakePlatform(MapPolygon* poly, int16_t minH, int16_t maxH) {
        auto p = std::make_unique<Platform>(Defaults().platform);
        p->minimumHeight = minH;
        p->maximumHeight = maxH;
        p->polygon = poly;
        poly->platform = p.get();
        level.platforms.push_back(std::move(p));
        return poly->platform;
    }
};

// Every field of the geometry and the counts of the other lists, links as
// positions: equal dumps mean nothing observable changed.
inline std::string DumpLevel(const Level& level) {
    std::ostringstream o;
    auto pt = [&](const MapPoint* p) { return level.IndexOfPoint(p); };
    for (const auto& p : level.points)
        o << "pt " << p->x << ' ' << p->y << ' ' << p->flags << ' ' << p->highestAdjacentFloor << ' '
          << p->lowestAdjacentCeiling << ' ' << p->supportingPolygon << ' ' << p->layer << ' ' << p->selected
          << '\n';
    for (const auto& l : level.lines) {
        o << "ln";
        for (auto* p : l->points) o << ' ' << pt(p);
        o << " | " << level.IndexOf(l->cwPolygon) << ' ' << level.IndexOf(l->ccwPolygon) << ' '
          << level.IndexOf(l->cwSide) << ' ' << level.IndexOf(l->ccwSide) << " | " << l->flags << ' '
          << l->length << ' ' << l->highestAdjacentFloor << ' ' << l->lowestAdjacentCeiling << ' '
          << l->cwSideIndex << ' ' << l->ccwSideIndex << ' ' << l->cwPolygonOwner << ' ' << l->ccwPolygonOwner
          << ' ' << l->forceSolid << ' ' << l->layer << '\n';
    }
    for (const auto& s : level.sides) {
        o << "sd";
        for (auto* p : s->points) o << ' ' << pt(p);
        o << " | " << level.IndexOf(s->polygon) << ' ' << level.IndexOf(s->line) << " | " << s->type << ' '
          << s->flags;
        for (const SideTexture* t : {&s->primary, &s->secondary, &s->transparent})
            o << ' ' << t->x << ' ' << t->y << ' ' << t->texture;
        for (const auto& e : s->exclusion) o << ' ' << e.x << ' ' << e.y;
        o << ' ' << s->controlPanelType << ' ' << s->controlPanelPermutation << ' ' << s->primaryTransferMode
          << ' ' << s->secondaryTransferMode << ' ' << s->transparentTransferMode << ' ' << s->polygonIndex
          << ' ' << s->lineIndex << ' ' << s->primaryLightsource << ' ' << s->secondaryLightsource << ' '
          << s->transparentLightsource << ' ' << s->ambientDelta << ' ' << s->layer << '\n';
    }
    for (const auto& q : level.polygons) {
        o << "pg";
        for (auto* p : q->points) o << ' ' << pt(p);
        o << " |";
        for (auto* l : q->lines) o << ' ' << level.IndexOf(l);
        o << " |";
        for (auto* s : q->sides) o << ' ' << level.IndexOf(s);
        o << " | " << level.IndexOf(q->platform) << ' ' << q->type << ' ' << q->flags << ' ' << q->permutation
          << ' ' << q->vertexCount << ' ' << q->floorTexture << ' ' << q->ceilingTexture << ' '
          << q->floorHeight << ' ' << q->ceilingHeight << ' ' << q->floorLightsource << ' '
          << q->ceilingLightsource << ' ' << q->area << ' ' << q->media << ' ' << q->mediaLightsource << ' '
          << q->ambientSound << ' ' << q->randomSound << '\n';
    }
    for (const auto& p : level.platforms)
        o << "pf " << (p->polygon ? level.IndexOf(p->polygon) : -1) << ' ' << p->minimumHeight << ' '
          << p->maximumHeight << ' ' << p->staticFlags << '\n';
    o << "counts " << level.objects.size() << ' ' << level.annotations.size() << ' '
      << level.lightsources.size() << ' ' << level.media.size() << ' ' << level.terminals.size() << ' '
      << level.moveSet.valid << '\n';
    return o.str();
}

}  // namespace vask::test

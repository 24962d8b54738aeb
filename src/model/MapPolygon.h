#pragma once

#include <algorithm>

#include "model/MapElement.h"

namespace vask {

class MapLine;
class MapSide;
class Platform;

enum PolygonType : int16_t {
    PolygonNormal = 0,
    PolygonImpassable = 1,
    PolygonMonsterImpassable = 2,
    PolygonHill = 3,
    PolygonBase = 4,
    // Line flags test this type, not the platform link: a side facing such a polygon gives
    // VariableElevation instead of Elevation.
    PolygonPlatform = 5,
    PolygonLightOnTrigger = 6,
    PolygonPlatformOnTrigger = 7,
    PolygonLightOffTrigger = 8,
    PolygonPlatformOffTrigger = 9,
    PolygonTeleporter = 10,
    PolygonZoneBorder = 11,
    PolygonGoal = 12,
    PolygonVisibleMonsterTrigger = 13,
    PolygonInvisibleMonsterTrigger = 14,
    PolygonDualMonsterTrigger = 15,
    PolygonItemTrigger = 16,
    PolygonMustBeExplored = 17,
    PolygonAutomaticExit = 18,
};

// Vertex slot k holds point k (in points), line k (joining point k and point
// k+1 modulo the count) and side k.
class MapPolygon : public MapElement {
    PointSlots<kMaxPolygonVertices> slots_;  // its vertices; a damaged one may list more

public:
    MapPolygon() : MapElement(ElementKind::Polygon, &slots_) {}

    // How many line and side slots its vertices use: a damaged polygon may
    // list more points than it has slots.
    int SlotCount() const { return std::min(VertexCount(), kMaxPolygonVertices); }

    int16_t type = PolygonNormal;
    uint16_t flags = 0;
    int16_t permutation = 0;
    // Can lag behind the points list until UpdatePolygonSides sets it again; SlotCount() counts
    // the points instead.
    int16_t vertexCount = 0;
    int16_t endpointIndexes[kMaxPolygonVertices] = {};
    int16_t lineIndexes[kMaxPolygonVertices] = {};
    uint16_t floorTexture = NO_TEXTURE;
    uint16_t ceilingTexture = NO_TEXTURE;
    // Compared with the neighbour's floor: at 0 beside a floor at 512, this polygon's face needs a
    // low wall.
    int16_t floorHeight = 0;
    int16_t ceilingHeight = 0;
    int16_t floorLightsource = 0;
    int16_t ceilingLightsource = 0;
    int32_t area = 0;
    int16_t firstObject = NONE;
    int16_t firstExclusionZone = NONE;
    int16_t lineExclusionZoneCount = 0;
    int16_t pointExclusionZoneCount = 0;
    int16_t floorTransferMode = 0;
    int16_t ceilingTransferMode = 0;
    int16_t adjacentPolygons[kMaxPolygonVertices] = {};
    int16_t firstNeighbor = NONE;
    int16_t neighborCount = 0;
    int16_t centerX = 0;
    int16_t centerY = 0;
    // Written out because a slot left off the list would start at 0 instead of NONE.
    int16_t sideIndexes[kMaxPolygonVertices] = {NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE};
    int16_t floorOriginX = 0;
    int16_t floorOriginY = 0;
    int16_t ceilingOriginX = 0;
    int16_t ceilingOriginY = 0;
    int16_t media = NONE;
    int16_t mediaLightsource = 0;
    int16_t soundSource = NONE;
    int16_t ambientSound = NONE;
    int16_t randomSound = NONE;
    int16_t reserved = 0;

    // May be null. Its height limits can call for a wall on a neighbour's face even where the
    // present heights need none.
    Platform* platform = nullptr;
    MapLine* lines[kMaxPolygonVertices] = {};
    // A slot is null where the face has no side, which is normal between polygons that meet flush.
    MapSide* sides[kMaxPolygonVertices] = {};
};

}  // namespace vask

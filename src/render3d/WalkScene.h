// A level prepared for the walkthrough: for every polygon its outline as
// floats, the unit directions of its edges and from its centre to its
// vertices, its heights, and for every edge what lies behind it (the
// neighbour, the side facing the polygon, the opening's heights) with the
// textures already resolved. Rendering and camera moves read only this, so
// they never follow a link into the level. Damaged polygons (fewer than 3
// points, missing points, no area) are kept as unusable entries, so indexes
// stay those of the level.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/Types.h"
#include "render3d/TexelSource.h"

namespace vask {

class Level;
class MapPolygon;
struct Change;

struct WalkEdge {
    float ux = 0, uy = 0;  // unit direction; 0, 0 for an edge of no length
    float length = 0;
    bool hasLine = false;
    bool hasSide = false;  // a side faces this polygon
    int neighbour = -1;    // polygon on the line's other side, -1 none
    uint16_t sideType = 0;
    float highestFloor = 0;  // of the opening between the two polygons
    float lowestCeiling = 0;
    TexelCell primary, secondary;
    int16_t primaryX = 0, primaryY = 0, secondaryX = 0, secondaryY = 0;
};

struct WalkPolygon {
    int count = 0;  // vertices; 0 when the polygon cannot be shown or entered
    float x[kMaxPolygonVertices] = {}, y[kMaxPolygonVertices] = {};
    float cx = 0, cy = 0;
    float dirX[kMaxPolygonVertices] = {}, dirY[kMaxPolygonVertices] = {};  // centre to vertex, unit
    float cosNext[kMaxPolygonVertices] = {};  // between the directions to vertex k and k + 1
    WalkEdge edges[kMaxPolygonVertices];
    float floor = 0, ceiling = 0;
    TexelCell floorTexels, ceilingTexels;
    int16_t floorOriginX = 0, floorOriginY = 0, ceilingOriginX = 0, ceilingOriginY = 0;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

class WalkScene {
public:
    // Prepares every polygon; `textures` must outlive the scene or the next
    // Prepare.
    void Prepare(const Level& level, const TexelSource& textures);
    // Prepares again the polygons whose outline, old or new, meets the
    // rectangle, and their neighbours. A level whose polygon list changed is
    // prepared anew. `textures` replaces the source.
    void Refresh(const Level& level, const TexelSource& textures, int32_t left, int32_t top, int32_t right,
                 int32_t bottom);

    // Follows a change notice of `level`: prepares again what it touched
    // (everything when it names no area, changes links or the mission).
    // False when the notice concerns nothing the scene shows.
    bool Follow(const Change& change, const Level& level, const TexelSource& textures);

    const std::vector<WalkPolygon>& Polygons() const { return polygons_; }
    int Count() const { return int(polygons_.size()); }
    bool Usable(int index) const {
        return index >= 0 && index < Count() && polygons_[size_t(index)].count > 0;
    }
    int Environment() const { return environment_; }

    // Whether (x, y) lies inside usable polygon `index`, by the directions
    // from its centre (the walkthrough's own rule).
    bool Contains(int index, float x, float y) const;

private:
    void PreparePolygon(const Level& level, int index);

    std::vector<WalkPolygon> polygons_;
    std::vector<const MapPolygon*> sources_;
    std::unordered_map<const MapPolygon*, int> indexOf_;
    const TexelSource* textures_ = nullptr;
    int environment_ = 0;
};

}  // namespace vask

/*
 * Keeps a line's stored fields together with live links to a polygon and a side for cw and for
 * ccw. The links start null and their index fields NONE, so a new line borders nothing, and its
 * ends are read from the point list, not from endpointIndexes.
 */
#pragma once

#include <array>

#include "model/MapElement.h"

namespace vask {

class MapPolygon;
class MapSide;

namespace LineFlags {
inline constexpr uint16_t Solid = 0x4000;
inline constexpr uint16_t Transparent = 0x2000;
inline constexpr uint16_t Landscape = 0x1000;
inline constexpr uint16_t Elevation = 0x0800;
inline constexpr uint16_t VariableElevation = 0x0400;
inline constexpr uint16_t HasTransparentSide = 0x0200;
inline constexpr uint16_t Decorative = 0x0100;
}  // namespace LineFlags

class MapLine : public MapElement {
    PointSlots<2> slots_;  // first, beside the list: its ends

public:
    MapLine() : MapElement(ElementKind::Line, &slots_) {}

    MapPolygon* cwPolygon = nullptr;
    MapPolygon* ccwPolygon = nullptr;
    MapSide* cwSide = nullptr;
    MapSide* ccwSide = nullptr;

    int16_t endpointIndexes[2] = {0, 0};
    uint16_t flags = 0;
    int16_t length = 0;
    int16_t highestAdjacentFloor = 0;
    int16_t lowestAdjacentCeiling = 0;
    int16_t cwSideIndex = NONE;
    int16_t ccwSideIndex = NONE;
    int16_t cwPolygonOwner = NONE;
    int16_t ccwPolygonOwner = NONE;
    std::array<uint8_t, 12> reserved{};

    int32_t forceSolid = 0;  // editor mark: store as solid whatever the geometry

    // Null while the list is empty; a line with one point has a Start but no End, so check each
    // before use.
    MapPoint* Start() const { return points.size() > 0 ? points[0] : nullptr; }
    MapPoint* End() const { return points.size() > 1 ? points[1] : nullptr; }
};

}  // namespace vask

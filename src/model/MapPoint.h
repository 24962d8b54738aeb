#pragma once

#include "model/MapElement.h"

namespace vask {

// An endpoint. Its position is 32-bit in memory so moves can be checked
// before they are clamped to the file's 16 bits.
class MapPoint : public MapElement {
    PointSlots<1> slots_;  // for itself, beside the list

public:
    MapPoint() : MapElement(ElementKind::Point, &slots_) { points.push_back(this); }
    MapPoint(int32_t px, int32_t py) : MapPoint() {
        x = px;
        y = py;
    }
    MapPoint(const MapPoint& o) : MapElement(o) { CopyFrom(o); }
    MapPoint& operator=(const MapPoint& o) {
        if (this != &o) {
            MapElement::operator=(o);
            CopyFrom(o);
        }
        return *this;
    }

    int32_t x = 0;
    int32_t y = 0;
    uint16_t flags = 0;
    int16_t highestAdjacentFloor = 0;
    int16_t lowestAdjacentCeiling = 0;
    int16_t supportingPolygon = NONE;
    uint32_t vertexScratch = 0;

private:
    void CopyFrom(const MapPoint& o) {
        x = o.x;
        y = o.y;
        flags = o.flags;
        highestAdjacentFloor = o.highestAdjacentFloor;
        lowestAdjacentCeiling = o.lowestAdjacentCeiling;
        supportingPolygon = o.supportingPolygon;
        vertexScratch = o.vertexScratch;
        points.assign(1, this);  // a point lists itself, never the original
    }
};

}  // namespace vask

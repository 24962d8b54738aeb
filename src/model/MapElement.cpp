#include "model/MapElement.h"

#include "model/DefaultRecords.h"
#include "model/MapPoint.h"

namespace vask {

MapElement::MapElement(ElementKind k) : layer(CurrentLayer()), kind(k) {}

int MapElement::IndexOfPoint(const MapPoint* p) const {
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i] == p) return int(i);
    return -1;
}

void MapElement::Centroid(int32_t& x, int32_t& y) const {
    x = y = 0;
    if (points.empty()) return;
    int64_t sx = 0, sy = 0;
    for (const MapPoint* p : points) {
        sx += p->x;
        sy += p->y;
    }
    x = int32_t(sx / int64_t(points.size()));
    y = int32_t(sy / int64_t(points.size()));
}

void MapElement::SetVertexScratch(uint32_t value) {
    for (MapPoint* p : points) p->vertexScratch = value;
}

}  // namespace vask

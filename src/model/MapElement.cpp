#include "model/MapElement.h"

#include "model/Geometry.h"
#include "model/MapPoint.h"

namespace vask {

// The copy constructor names every member; a new member changes the size and
// stops the build until it is copied there too.
#if defined(__x86_64__) || defined(__aarch64__)
static_assert(sizeof(MapElement) == 48, "MapElement changed: update its copy constructor");
#endif

int MapElement::IndexOfPoint(const MapPoint* p) const {
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i] == p) return int(i);
    return -1;
}

bool MapElement::Centroid(int32_t& x, int32_t& y) const {
    // The qualifier is needed: inside the class, the member Centroid hides the free function.
    return vask::Centroid(points, x, y);
}

void MapElement::SetVertexScratch(uint32_t value) {
    for (MapPoint* p : points) p->vertexScratch = value;
}

}  // namespace vask

#pragma once

#include <memory>

#include "model/MapPoint.h"

namespace vask {

class MapPolygon;

// Base of objects and annotations: they own one private location point that
// is not in the Level's point list; points[0] always refers to it.
class LocatedElement : public MapElement {
    PointSlots<1> slots_;  // the location

public:
    explicit LocatedElement(ElementKind k);
    LocatedElement(const LocatedElement& o);
    LocatedElement& operator=(const LocatedElement& o);
    ~LocatedElement() override = default;

    MapPoint& Location() { return *location_; }
    const MapPoint& Location() const { return *location_; }

    MapPolygon* polygon = nullptr;      // polygon that contains the element
    int32_t savedLocation[2] = {0, 0};  // taken and swapped back by move/undo

private:
    std::unique_ptr<MapPoint> location_;
};

}  // namespace vask

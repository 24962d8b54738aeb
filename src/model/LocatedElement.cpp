/*
 * Construction, copying and assignment each leave the element with a location point of its own and
 * points holding just that one.
 */
#include "model/LocatedElement.h"

namespace vask {

LocatedElement::LocatedElement(ElementKind k) : MapElement(k, &slots_), location_(std::make_unique<MapPoint>()) {
    points.push_back(location_.get());
}

LocatedElement::LocatedElement(const LocatedElement& o)
    : MapElement(o), polygon(o.polygon), location_(std::make_unique<MapPoint>(*o.location_)) {
    savedLocation[0] = o.savedLocation[0];
    savedLocation[1] = o.savedLocation[1];
    points.assign(1, location_.get());
}

LocatedElement& LocatedElement::operator=(const LocatedElement& o) {
    if (this == &o) return *this;
    MapElement::operator=(o);
    polygon = o.polygon;
    savedLocation[0] = o.savedLocation[0];
    savedLocation[1] = o.savedLocation[1];
    *location_ = *o.location_;
    // The base assignment may have brought in the other element's point, which must not stay
    // linked here.
    points.assign(1, location_.get());
    return *this;
}

}  // namespace vask

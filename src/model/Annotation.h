#pragma once

#include <string>

#include "model/LocatedElement.h"

namespace vask {

// A text label on the map.
class Annotation : public LocatedElement {
public:
    Annotation() : LocatedElement(ElementKind::Annotation) {}

    int16_t type = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t polygonIndex = 0;
    char text[64] = {};

    std::string Text() const { return FixedText(text); }
    void SetText(std::string_view t) { SetFixedText(text, t); }
};

}  // namespace vask

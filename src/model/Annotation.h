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

    // Size of the text as last drawn on the map, logical units; 0 until then.
    int32_t textWidth = 0;
    int32_t textHeight = 0;

    std::string Text() const { return FixedText(text); }
    void SetText(std::string_view t) { SetFixedText(text, t); }
};

}  // namespace vask

/*
 * Holds one liquid's values as a plain record without pointers; a new one starts at zero
 * throughout except for its texture, which starts as NO_TEXTURE.
 */
#pragma once

#include <cstdint>

#include "model/Types.h"

namespace vask {

// A liquid.
struct Medium {
    int16_t type = 0;  // 0 water, 1 lava, 2 goo, 3 sewage
    uint16_t flags = 0;
    int16_t lightIndex = 0;
    int16_t currentDirection = 0;
    int16_t currentMagnitude = 0;
    int16_t low = 0;
    int16_t high = 0;
    int16_t originX = 0;
    int16_t originY = 0;
    int16_t height = 0;
    int32_t minimumLightIntensity = 0;
    uint16_t texture = NO_TEXTURE;
    int16_t transferMode = 0;
    int16_t reserved[2] = {};
};

}  // namespace vask

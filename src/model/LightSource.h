/*
 * Plain records for a level's lights, each holding six lighting functions.
 */
#pragma once

#include <cstdint>

namespace vask {

struct LightingFunction {
    int16_t function = 0;  // 0 constant, 1 linear, 2 smooth, 3 flicker
    int16_t period = 0;
    int16_t deltaPeriod = 0;
    // 65536 stands for 1.0, so 32768 is one half.
    int32_t intensity = 0;  // 16.16 fixed point
    int32_t deltaIntensity = 0;
};

namespace LightFunctionSlot {
inline constexpr int PrimaryActive = 0;
inline constexpr int SecondaryActive = 1;
inline constexpr int BecomingActive = 2;
inline constexpr int PrimaryInactive = 3;
inline constexpr int SecondaryInactive = 4;
inline constexpr int BecomingInactive = 5;
}  // namespace LightFunctionSlot

struct LightSource {
    int16_t type = 0;  // 0 normal, 1 strobe, 2 media
    uint16_t flags = 0;
    int16_t phase = 0;
    // Indexed by the LightFunctionSlot constants 0 to 5; a slot's number must stay the position of
    // its entry here.
    LightingFunction functions[6];
    int16_t tag = 0;
    int16_t reserved[4] = {};
};

}  // namespace vask

/*
 * Holds one platform record and its flag bits, with a pointer to a polygon beside the stored
 * polygon index.
 */
#pragma once

#include <array>
#include <cstdint>

#include "model/ElementPool.h"

namespace vask {

class MapPolygon;

namespace PlatformFlags {
inline constexpr uint32_t InitiallyActive = 1u << 0;
inline constexpr uint32_t InitiallyExtended = 1u << 1;
inline constexpr uint32_t IsDoor = 1u << 26;
// One past the highest bit named here: IsDoor is bit 26, so 27.
inline constexpr int kNamedBits = 27;
}  // namespace PlatformFlags

struct Platform {
    VASK_POOLED_ELEMENT
    MapPolygon* polygon = nullptr;  // editor-only link
    int16_t type = 0;
    int16_t speed = 0;
    int16_t delay = 0;
    int16_t maximumHeight = 0;
    int16_t minimumHeight = 0;
    uint32_t staticFlags = 0;
    int16_t polygonIndex = 0;
    int16_t tag = 0;
    std::array<uint8_t, 14> reserved{};
};

}  // namespace vask

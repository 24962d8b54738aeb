// What a tool is told about one mouse event: where it happened on the map,
// which buttons and modifiers were down, and the view's state that picking
// and snapping depend on. The view fills it in; tests build it by hand.
#pragma once

#include <cstdint>

#include "tools/ViewMapping.h"

namespace vask {

// Mouse key-state bits.
namespace KeyFlags {
inline constexpr uint32_t Left = 0x0001;
inline constexpr uint32_t Right = 0x0002;
inline constexpr uint32_t Shift = 0x0004;
inline constexpr uint32_t Ctrl = 0x0008;
}  // namespace KeyFlags

// Tool modes; 2, 3 and 7 are not used.
namespace ToolMode {
inline constexpr int Selection = 1;
inline constexpr int Polygon = 4;
inline constexpr int Object = 5;
inline constexpr int Point = 6;
inline constexpr int Pan = 8;
inline constexpr int Rotate = 9;
inline constexpr int Bend = 10;
inline constexpr int Stairs = 11;
inline constexpr int Ellipse = 12;
}  // namespace ToolMode

// The view's state as the tools see it.
struct ToolView {
    bool snapOn = true;
    uint32_t gridSpacing = 1024;
    bool snapLeftEdge = true;
    bool snapTopEdge = true;
    MarkerSize marker;
    uint32_t displayFlags = 0xFFE1D0;
    double scale = 256.0;
    // Editor settings: object icon size, drag sensitivity and whether the
    // threshold doubles while snapping.
    int32_t bmscale = 32;
    int32_t dragsens = 40;
    bool doublesense = true;

    int32_t IconHalf() const { return 4 * bmscale; }
    int32_t SnapX(int32_t x) const { return snapOn ? SnapCoordinate(x, gridSpacing) : x; }
    int32_t SnapY(int32_t y) const { return snapOn ? SnapCoordinate(y, gridSpacing) : y; }
};

struct ToolInput {
    int32_t x = 0;  // map units, unsnapped
    int32_t y = 0;
    uint32_t keys = 0;  // KeyFlags
    int32_t pixelX = 0;
    int32_t pixelY = 0;
    ToolView view;

    bool Shift() const { return keys & KeyFlags::Shift; }
    bool Ctrl() const { return keys & KeyFlags::Ctrl; }
};

}  // namespace vask

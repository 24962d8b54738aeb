// What a control panel's permutation names, by panel type. The types come in
// four runs, one per environment (0-9, 10-20, 21-31, 32-42), each with its
// own light, platform, terminal and tag switches.
#pragma once

#include <cstdint>

namespace vask {

enum class PanelTarget {
    Nothing,   // refuellers, pattern buffers: the permutation names nothing
    Light,     // a light switch: a lightsource index
    Platform,  // a platform switch: the index of a platform polygon
    Terminal,  // a computer terminal: a terminal index
    Tag,       // a tag switch: a tag number
};

inline PanelTarget PanelTargetOf(int16_t type) {
    switch (type) {
        case 4:
        case 13:
        case 24:
        case 35: return PanelTarget::Light;
        case 5:
        case 14:
        case 25:
        case 36: return PanelTarget::Platform;
        case 8:
        case 17:
        case 28:
        case 39: return PanelTarget::Terminal;
        case 3:
        case 6:
        case 9:
        case 15:
        case 19:
        case 20:
        case 26:
        case 30:
        case 31:
        case 37:
        case 41:
        case 42: return PanelTarget::Tag;
        default: return PanelTarget::Nothing;
    }
}

}  // namespace vask

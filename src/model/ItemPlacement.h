#pragma once

#include <array>
#include <cstdint>

namespace vask {

// Entry i < 64 is for items (object type 2, index i); from 64 on for
// monsters (type 0, index i - 64).
struct ItemPlacement {
    int16_t flags = 0;
    int16_t initialCount = 0;
    int16_t minimumCount = 0;
    int16_t maximumCount = 0;
    int16_t randomCount = 0;
    uint16_t randomChance = 0;  // in 65535
};

inline constexpr int kItemPlacementCount = 128;
inline constexpr int kFirstMonsterPlacement = 64;
using ItemPlacementTable = std::array<ItemPlacement, kItemPlacementCount>;

}  // namespace vask

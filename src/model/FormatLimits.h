// What the scenario format can store, checked before anything is written: a
// level that breaks a limit is refused whole instead of being stored clamped
// or wrapped. Each breach names its element the way the level check's report
// does ("Polygon 12: ..."), so the report can lead to it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/Level.h"

namespace vask {

// Stored references and counts are signed 16-bit.
inline constexpr size_t kMaxListElements = 32767;
inline constexpr size_t kMaxScenarioLevels = 32767;

struct LimitBreach {
    std::string text;
};

// The format limits `level` breaks, at most `maxBreaches` of them (a level
// far out of range would otherwise give one line per point).
std::vector<LimitBreach> FindLimitBreaches(const Level& level, size_t maxBreaches = 20);

}  // namespace vask

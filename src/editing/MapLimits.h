#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vask {

// Map coordinates and list positions are 16-bit in the file; nothing the
// editing operations make may leave that range.
inline constexpr int32_t kMinCoordinate = std::numeric_limits<int16_t>::min();
inline constexpr int32_t kMaxCoordinate = std::numeric_limits<int16_t>::max();
inline constexpr size_t kMaxElementsPerList = size_t(std::numeric_limits<int16_t>::max());

inline int32_t ClampCoordinate(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, kMinCoordinate, kMaxCoordinate));
}

}  // namespace vask

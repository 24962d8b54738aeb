#pragma once

#include <cstdint>
#include <vector>

namespace vask {

// A chunk kept undecoded and written back byte for byte.
struct RawChunk {
    int32_t pendingWrite = 1;
    uint32_t tag = 0;
    uint32_t nextOffset = 0;
    uint32_t length = 0;
    uint32_t offsetField = 0;
    std::vector<uint8_t> bytes;
};

}  // namespace vask

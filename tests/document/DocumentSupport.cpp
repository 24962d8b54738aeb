#include "document/DocumentSupport.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Settings.h"
#include "model/LevelCopy.h"
#include "scenario/LevelCodec.h"

namespace vask::test {

std::vector<uint8_t> EncodedBytes(const Level& level) {
    auto copy = CloneLevel(level);
    DirectoryEntry entry;
    CollectingSink report;
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(EncodeLevel(*copy, entry, RepairsOff(), report, out, error)) << error;
    return out;
}

}  // namespace vask::test

/*
 * Encodes a level into memory with repairs off, so that tests can compare levels byte for byte.
 */
#include "document/DocumentSupport.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Settings.h"
#include "model/LevelCopy.h"
#include "scenario/LevelCodec.h"

namespace vask::test {

std::vector<uint8_t> EncodedBytes(const Level& level) {
    auto copy = CloneLevel(level);
    return EncodedInPlace(*copy);
}

std::vector<uint8_t> EncodedInPlace(Level& level) {
    DirectoryEntry entry;
    CollectingSink report;
    std::vector<uint8_t> out;
    std::string error;
    // A failed encode is recorded as a test failure, yet the caller still runs on with the
    // returned buffer.
    EXPECT_TRUE(EncodeLevel(level, entry, RepairsOff(), report, out, error)) << error;
    return out;
}

}  // namespace vask::test

#pragma once

#include <cstdint>
#include <string>

#include "model/Types.h"

namespace vask {

// One level's directory record: where its chunks lie and its name and flags.
// The entry, not the level's MissionInfo, is authoritative for those.
struct DirectoryEntry {
    static constexpr uint16_t kLevelMarker = 181;
    static constexpr uint16_t kImageMarker = 11;

    uint32_t dataOffset = 0;
    uint32_t dataLength = 0;
    int16_t index = 0;
    uint16_t missionFlags = 0;
    uint16_t environmentFlags = 0;
    uint32_t entryPointFlags = 5;
    char levelName[64] = {};
    uint16_t nameExtension = kLevelMarker;
    bool selected = false;  // chosen in the level selection while loading

    DirectoryEntry() { SetLevelName("Untitled Level"); }
    std::string LevelName() const { return FixedText(levelName); }
    void SetLevelName(std::string_view n) { SetFixedText(levelName, n); }
};

}  // namespace vask

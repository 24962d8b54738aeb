#pragma once

#include <cstdint>
#include <string>

#include "model/Types.h"

namespace vask {

struct MissionInfo {
    int16_t environment = 0;
    int16_t physicsModel = 0;
    int16_t songIndex = 0;
    uint16_t missionFlags = 0;
    uint16_t environmentFlags = 0;
    uint8_t reserved[8] = {};
    char levelName[64] = {};
    uint16_t nameExtension = 0;  // last two bytes of the stored 66-byte name field
    uint32_t entryPointFlags = 0;

    std::string LevelName() const { return FixedText(levelName); }
    void SetLevelName(std::string_view n) { SetFixedText(levelName, n); }
};

}  // namespace vask

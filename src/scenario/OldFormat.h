// The oldest scenario files: the first game's levels. Their container has
// 8-byte directory entries and 12-byte chunk headers (versions 0 and 1), and
// their records (data version 0) differ from the newer ones in a few places.
// The engine converts such a level when it loads it; these functions do the
// same conversion once, on load, so that the level is held (and saved) in the
// newer records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/Level.h"
#include "model/Reporting.h"
#include "scenario/ByteReader.h"

namespace vask {

inline constexpr size_t kOldChunkHeaderSize = 12;
inline constexpr size_t kOldDirectoryEntrySize = 8;
inline constexpr size_t kOldLightSize = 32;
// The header versions with the old container, and the data version of the
// first game's records.
inline constexpr int16_t kLastOldContainerVersion = 1;
inline constexpr int16_t kFirstGameDataVersion = 0;

// The first game's light record, as stored.
struct OldLight {
    uint16_t flags = 0;
    int16_t type = 0;  // 0 normal ... 7 energy efficient
    int16_t mode = 0;  // 0 turning on, 1 on, 2 turning off, 3 off, 4 toggle
    int16_t phase = 0;
    int32_t minimumIntensity = 0;
    int32_t maximumIntensity = 0;
    int16_t period = 0;
    int32_t intensity = 0;
};

inline constexpr int kOldLightTypeCount = 8;

void ReadOldLight(ByteReader& r, OldLight& light);
// The newer light the engine makes of an old one. A type outside 0..7 (the
// engine would read past its table) is taken as a normal light.
LightSource ConvertOldLight(const OldLight& light);

// Applies the engine's load-time rules for the first game's records to a
// level decoded with links built: polygon types and fields, side flags and
// light sources, object heights and flags, platform flags, mission and
// environment flags. Lights must already be converted (ConvertOldLight).
void ConvertFirstGameLevel(Level& level, ReportSink& report);

}  // namespace vask

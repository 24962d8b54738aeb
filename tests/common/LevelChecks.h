// What every gesture test asks of the level afterwards: no structural
// finding of the level check, and bytes that survive a save and a load.
#pragma once

#include <string>
#include <vector>

#include "checker/LevelChecker.h"
#include "common/Settings.h"
#include "model/LevelCopy.h"
#include "scenario/DirectoryEntry.h"
#include "scenario/LevelCodec.h"

namespace vask::test {

// Findings of the side and polygon structure passes; the property passes
// (lights, media, heights, permutations) are left out.
inline std::vector<std::string> StructuralFindings(const Level& level) {
    static const char* const kProperty[] = {
        "may cause smearing",           "lightsource is invalid",  "(permutation) is invalid",
        "floor is higher than ceiling", "media number is invalid", "permutation is invalid",
        "platform heights are invalid",
    };
    auto copy = CloneLevel(level);
    CollectingSink sink;
    CheckLevel(*copy, EditorSettings::Defaults(), sink, false, false);
    std::vector<std::string> out;
    for (const auto& l : sink.lines) {
        if (l.text.rfind("Side ", 0) != 0 && l.text.rfind("Polygon ", 0) != 0) continue;
        bool property = false;
        for (const char* p : kProperty) property = property || l.text.find(p) != std::string::npos;
        if (!property) out.push_back(l.text);
    }
    return out;
}

// The bytes the codec writes, every repair off, from a copy.
inline std::vector<uint8_t> LevelBytes(const Level& level) {
    auto copy = CloneLevel(level);
    CollectingSink report;
    std::vector<uint8_t> out;
    std::string error;
    EncodeLevel(*copy, DirectoryEntry{}, RepairsOff(), report, out, error);
    return out;
}

// The bytes of the level after a save and a load.
inline std::vector<uint8_t> ReloadedBytes(const Level& level) {
    const std::vector<uint8_t> saved = LevelBytes(level);
    Level loaded;
    CollectingSink report;
    DecodeLevel(saved.data(), saved.size(), DirectoryEntry{}, loaded, RepairsOff(), report);
    return LevelBytes(loaded);
}

}  // namespace vask::test

// Which platform record serves which platform polygon, decided the way the
// engine decides it: it never reads a platform polygon's permutation, it
// gives each platform polygon the first record whose polygon index names it.
#pragma once

#include <span>
#include <unordered_map>
#include <vector>

#include "model/Level.h"

namespace vask {

// Positions of the platform polygons that the load's pairing treated
// specially, for its report.
struct LoadedPairing {
    std::vector<int> stalePermutation;  // a record named it, its permutation another platform
    std::vector<int> byPermutation;     // no record named it; its permutation chose
    std::vector<int> withoutPlatform;   // neither: the game gives it a default platform
};

// Links platform polygons and platform records from their stored indexes
// right after decoding: each platform polygon, in polygon order, takes the
// first record naming it; only a polygon that no record names falls back to
// its permutation, when that names a record still unpaired. Permutations are
// rewritten to the pairing (NONE when unpaired), as the engine does; a record
// left unpaired keeps no polygon link.
LoadedPairing PairPlatformsAsLoaded(Level& level);
// The same for a level whose polygons link no platform yet, given the
// positions of its platform polygons in order (the decoder notes them as it
// reads), so that the other polygons are not visited.
LoadedPairing PairPlatformsAsLoaded(Level& level, std::span<const int> platformPolygons);

// The platform polygon each platform of the level is written for: the
// polygon its link names when that one links it back, otherwise the first
// platform polygon that links it. Platforms missing from the map are linked
// by no platform polygon and are dropped by the save.
std::unordered_map<const Platform*, MapPolygon*> PlatformOwners(const Level& level);

}  // namespace vask

// The level check: finds what would make the game misbehave in one level and,
// in repair mode, mends the links between sides, lines and polygons.
//
// A run writes its report line by line to a ReportSink: a header, the side
// structure pass, the polygon structure pass, in repair mode the rebuild of
// every line's sides and flags, the side property pass, the polygon property
// pass and a summary with the counters. It never asks anything; every finding
// is a report line.
//
// Detect mode never changes the level in any way. Repair mode changes only
// side, line and polygon links, removes sides that can be tied to nothing, and
// rebuilds sides, line heights and line flags (UpdatePolygonSides). Property
// faults (lightsources, media, permutations, heights) are reported, never
// changed. Absent links are never followed.
#pragma once

#include <cstdint>

#include "model/EditorSettings.h"
#include "model/Level.h"
#include "model/Reporting.h"

namespace vask {

// Checks `level`, handing every report line to `report` with `show` (ask the
// results window to come up). With `repair` it mends what it can. Holds the
// level's guard for the whole run. Returns the number of errors fixed (0 in
// detect mode).
int32_t CheckLevel(Level& level, const EditorSettings& settings, ReportSink& report, bool repair, bool show);

// Both counters of a run, for callers that need more than the fixes (the
// command-line check's exit status).
struct CheckCounts {
    int32_t found = 0;
    int32_t fixed = 0;
};
CheckCounts CheckLevelCounts(Level& level, const EditorSettings& settings, ReportSink& report, bool repair,
                             bool show);

}  // namespace vask

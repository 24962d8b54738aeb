// Trying a scenario in the engine: the engine's program and its arguments
// come from the user's settings and are run without a shell, so a file name
// with spaces or quotes reaches the engine as one argument and nothing in it
// is interpreted. The scenario the engine gets is a copy, written apart from
// the user's file.
#pragma once

#include <string>
#include <vector>

#include "model/EditorSettings.h"
#include "model/Reporting.h"

namespace vask {

class Scenario;

// Each argument with "%f" replaced by the scenario file, "%l" by the level
// number and "%%" by a single "%"; anything else is passed as it stands.
std::vector<std::string> ExpandEngineArguments(const std::vector<std::string>& arguments,
                                               const std::string& scenarioFile, int level);

// Writes the scenario to `path` as a save would (with the save repairs the
// settings switch on), from copies of its levels: the open document, its
// history and its saved point stay as they are.
bool WriteTestCopy(const Scenario& original, const std::string& path, const EditorSettings& settings,
                   ReportSink& report, std::string& error);

}  // namespace vask

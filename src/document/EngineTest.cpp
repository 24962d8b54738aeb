/*
 * Prepares a trial run: one function fills the placeholders in the engine's arguments, the other
 * saves a cloned scenario to a path the caller gives.
 */
#include "document/EngineTest.h"

#include <memory>

#include "document/ScenarioFiles.h"
#include "model/LevelCopy.h"
#include "scenario/Scenario.h"

namespace vask {

std::vector<std::string> ExpandEngineArguments(const std::vector<std::string>& arguments,
                                               const std::string& scenarioFile, int level) {
    std::vector<std::string> out;
    out.reserve(arguments.size());
    // A single pass from left to right, so inserted text is not scanned again and a "%l" inside
    // the file name stays. "%%f" becomes "%f", while "%x" and a lone "%" at the end pass
    // unchanged.
    for (const std::string& a : arguments) {
        std::string e;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] == '%' && i + 1 < a.size()) {
                const char c = a[i + 1];
                if (c == 'f' || c == 'l' || c == '%') {
                    e += c == 'f' ? scenarioFile : c == 'l' ? std::to_string(level) : std::string("%");
                    ++i;
                    continue;
                }
            }
            e += a[i];
        }
        out.push_back(std::move(e));
    }
    return out;
}

bool WriteTestCopy(const Scenario& original, const std::string& path, const EditorSettings& settings,
                   ReportSink& report, std::string& error) {
    Scenario copy(false);
    copy.header = original.header;
    copy.entries = original.entries;
    // The save may repair what it is given, so it works on clones of the levels.
    for (const auto& level : original.levels) copy.levels.push_back(CloneLevel(*level));
    ScenarioSinks sinks;
    sinks.report = &report;
    return SaveScenario(copy, path, settings, sinks, error);
}

}  // namespace vask

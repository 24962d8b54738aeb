// What the scenario commands of vask-cli share: reading --set options into
// the editor settings, sinks that print the core's notices on stderr, and
// telling whether two paths name one file.
#pragma once

#include <string>

#include "model/EditorSettings.h"
#include "model/Reporting.h"
#include "scenario/Scenario.h"

namespace vask::cli {

// The whole of `text` as a decimal integer (spaces around it and a sign
// allowed); false for anything else or a number beyond int.
bool ToInt(const std::string& text, int& value);

// Refuses an output that would destroy the input or a side file: the same
// file as the input (unless `inPlace`), one whose side file is the input,
// the input's side file, or its own side file (a name ending in ".m2i").
bool CheckOutputPath(const std::string& in, const std::string& out, bool inPlace, std::string& error);

// Applies "NAME=VALUE" to the settings; false with a message for unknown
// names, values that are not integers and on/off values other than 0 and 1.
bool ApplySetting(const std::string& assignment, EditorSettings& settings, std::string& error);

// Prints messages (always) and report lines (when asked) on stderr.
class StderrSinks : public ReportSink, public MessageSink {
public:
    StderrSinks(const char* command, bool reportLines) : command_(command), reportLines_(reportLines) {}
    void ReportLine(const std::string& text, bool show) override;
    void Message(const std::string& text) override;
    ScenarioSinks Sinks() { return ScenarioSinks{nullptr, this, this, nullptr}; }

private:
    const char* command_;
    bool reportLines_;
};

// Whether two command-line paths name one file: the same file when both
// exist, else the same path once made absolute and normal.
bool SameFile(const std::string& a, const std::string& b);

// One line on stderr, "vask-cli COMMAND: message", and the exit status 2.
int Fail(const char* command, const std::string& message);

}  // namespace vask::cli

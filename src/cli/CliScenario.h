// What the scenario commands of vask-cli share: reading --set options into
// the editor settings, sinks that print the core's notices on stderr, and
// telling whether two paths name one file.
#pragma once

#include <QString>
#include <string>

#include "model/EditorSettings.h"
#include "model/Reporting.h"
#include "scenario/Scenario.h"

namespace vask::cli {

// A path given on the command line, in the file system's encoding.
std::string LocalPath(const QString& arg);

// Applies "NAME=VALUE" to the settings; false with a message for unknown
// names and values that are not integers.
bool ApplySetting(const QString& assignment, EditorSettings& settings, std::string& error);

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

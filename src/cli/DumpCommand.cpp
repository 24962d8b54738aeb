// vask-cli dump FILE [--level N]: every decoded record as JSON.
#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/CliScenario.h"
#include "document/ScenarioFiles.h"
#include "scenario/LevelJson.h"

namespace vask::cli {

namespace {

constexpr const char* kCommand = "dump";

int RunDump(const QStringList& args) {
    QString file;
    int level = -1;
    // Stored values, not repaired ones: the level check stays off unless asked for.
    EditorSettings settings;
    settings.fixload = 0;
    bool report = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        std::string error;
        if (a == "-h" || a == "--help") {
            std::printf(
                "Usage: vask-cli dump FILE [--level N] [--set NAME=VALUE]... [--report]\n\n"
                "Prints every decoded record of each level (or of level position N) as JSON: one\n"
                "object per level, an array per kind, links as list positions (-1 for none).\n"
                "The file is read with the default editor settings but without the level check\n"
                "(fixload=0); --set changes a setting, --report prints the codec's lines on stderr.\n");
            return 0;
        } else if (a == "--level" && i + 1 < args.size()) {
            bool ok = false;
            level = args[++i].toInt(&ok);
            if (!ok || level < 0) return Fail(kCommand, "--level needs a level position (0, 1, ...)");
        } else if (a == "--set" && i + 1 < args.size()) {
            if (!ApplySetting(args[++i], settings, error)) return Fail(kCommand, error);
        } else if (a == "--report") {
            report = true;
        } else if (a.startsWith('-') || !file.isEmpty()) {
            return Fail(kCommand, "usage: vask-cli dump FILE [--level N] [--set NAME=VALUE]... [--report]");
        } else {
            file = a;
        }
    }
    if (file.isEmpty())
        return Fail(kCommand, "usage: vask-cli dump FILE [--level N] [--set NAME=VALUE]... [--report]");

    StderrSinks sinks(kCommand, report);
    Scenario scenario;
    std::string error;
    if (!OpenScenario(scenario, LocalPath(file), settings, sinks.Sinks(), error))
        return Fail(kCommand, error);
    if (level >= int(scenario.levels.size())) {
        return Fail(kCommand, "there is no level at position " + std::to_string(level) + "; the file has " +
                                  std::to_string(scenario.levels.size()));
    }
    if (level >= 0) {
        std::fputs(LevelToJson(*scenario.levels[level], &scenario.entries[level]).Dump().c_str(), stdout);
        return 0;
    }
    JsonValue all = JsonValue::Array();
    for (size_t i = 0; i < scenario.levels.size(); ++i)
        all.Push(LevelToJson(*scenario.levels[i], &scenario.entries[i]));
    std::fputs(all.Dump(3).c_str(), stdout);
    return 0;
}

}  // namespace

VASK_CLI_COMMAND(dump, "dump", "Print every decoded record of a scenario's levels as JSON", RunDump);

}  // namespace vask::cli

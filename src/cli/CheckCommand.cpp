// vask-cli check FILE: the level check's report of every level, as the Debug
// Results window shows it, one line per report line.
#include <cstdio>
#include <string>

#include "checker/LevelChecker.h"
#include "cli/CliCommand.h"
#include "cli/CliScenario.h"
#include "document/ScenarioFiles.h"

namespace vask::cli {

namespace {

// Runs the level check on one level or on all levels of a scenario, with the report on stdout and
// notices on stderr. Arguments are parsed and the output path is vetted before the scenario is
// opened, so a bad call costs no loading. Repairs are made to the scenario in memory and reach a
// file only through the save at the end. The exit status depends on the errors found, unless a
// failure returns 2 first.
constexpr const char* kCommand = "check";
constexpr const char* kUsage =
    "usage: vask-cli check FILE [--level N] [--fix] [--out FIXED.sce2] [--set NAME=VALUE]...";

// Prints each report line on its own stdout line; a line break inside one
// (a level name may hold anything) must not split it.
class StdoutReport : public ReportSink {
public:
    // Works on a copy and swaps each break for a space, so "a\nb" prints as "a b". The show flag
    // has no use here, as there is no window to bring up.
    void ReportLine(const std::string& text, bool) override {
        std::string line = text;
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
    }
};

int RunCheck(const Args& args) {
    std::string file, out;
    // -1 means every level; a position from the command line is never negative.
    int only = -1;
    bool repair = false;
    EditorSettings settings;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string error;
        if (a == "-h" || a == "--help") {
            std::printf(
                "Usage: vask-cli check FILE [--level N] [--fix] [--out FIXED.sce2] [--set NAME=VALUE]...\n\n"
                "Runs the level check on every level of FILE (or on level position N) and prints\n"
                "its report on stdout, one line per report line. The file is read as stored: the\n"
                "check on load is off whatever fixload says. --fix runs the check in repair mode;\n"
                "--out (only with --fix) then saves the repaired scenario, with its side file, to\n"
                "FIXED.sce2 (never FILE itself); saving follows the settings as the editor does.\n"
                "--set changes an editor setting (for example --set epnt=1).\n"
                "Exit status: 0 no errors found, 1 errors found, 2 unreadable input, bad\n"
                "arguments or a failed save.\n");
            // Help returns at once, so arguments after it are not looked at.
            return 0;
        } else if (a == "--level" && i + 1 < args.size()) {
            bool ok = false;
            ok = ToInt(args[++i], only);
            if (!ok || only < 0) return Fail(kCommand, "--level needs a level position (0, 1, ...)");
        } else if (a == "--fix") {
            repair = true;
        } else if (a == "--out" && i + 1 < args.size()) {
            out = args[++i];
        } else if (a == "--set" && i + 1 < args.size()) {
            // Settings are applied in the order given, so a later --set of the same name wins.
            if (!ApplySetting(args[++i], settings, error)) return Fail(kCommand, error);
        } else if (a.starts_with('-') || !file.empty()) {
            return Fail(kCommand, kUsage);
        } else {
            file = a;
        }
    }
    if (file.empty()) return Fail(kCommand, kUsage);
    // The reverse is allowed: --fix without --out reports what the repair does and leaves the file
    // as it was.
    if (!out.empty() && !repair) return Fail(kCommand, "--out saves the repaired scenario; it needs --fix");
    const std::string in = file;
    const std::string outPath = out;
    // Tested ahead of CheckOutputPath, whose own message for this case advises --in-place, an
    // option this command does not have.
    if (!out.empty() && SameFile(in, outPath))
        return Fail(kCommand, "--out must name another file than FILE");
    if (std::string error; !out.empty() && !CheckOutputPath(in, outPath, false, error))
        return Fail(kCommand, error);

    // The level as stored, not as the load-time repair would leave it.
    EditorSettings loadSettings = settings;
    // Changed on a copy, after parsing: this overrides even --set fixload=1 for the load, while
    // the check and the save below still get the settings as asked for.
    loadSettings.fixload = 0;
    // Report lines that arise while loading go to stderr, so stdout carries only the check's
    // report.
    StderrSinks notices(kCommand, true);
    Scenario scenario;
    std::string error;
    if (!OpenScenario(scenario, in, loadSettings, notices.Sinks(), error)) return Fail(kCommand, error);
    // With three levels the positions are 0 to 2, so 3 is refused. The default -1 passes.
    if (only >= int(scenario.levels.size()))
        return Fail(kCommand, "there is no level at position " + std::to_string(only) + "; the file has " +
                                  std::to_string(scenario.levels.size()));

    StdoutReport report;
    bool anyErrors = false;
    for (size_t i = 0; i < scenario.levels.size(); ++i) {
        // Skipped levels are neither checked nor repaired here, but they stay in the scenario and
        // are handed to the save with the rest.
        if (only >= 0 && size_t(only) != i) continue;
        const CheckCounts counts = CheckLevelCounts(*scenario.levels[i], settings, report, repair, true);
        // Counts what was found, not what is left: a run that fixes every error still ends with
        // status 1.
        anyErrors |= counts.found != 0;
    }
    std::fflush(stdout);

    if (!out.empty()) {
        // The save's own check (fixsave) reports to nobody: its lines would
        // repeat what was just printed.
        NullSink quiet;
        // Only the report sink is replaced in this copy; the save's messages still reach stderr.
        ScenarioSinks sinks = notices.Sinks();
        sinks.report = &quiet;
        if (!SaveScenario(scenario, outPath, settings, sinks, error)) return Fail(kCommand, error);
    }
    return anyErrors ? 1 : 0;
}

}  // namespace

VASK_CLI_COMMAND(check, "check", "Run the level check on a scenario's levels and print its report", RunCheck);

}  // namespace vask::cli

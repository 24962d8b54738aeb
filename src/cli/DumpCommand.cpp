// vask-cli dump FILE [--level N]: every decoded record as JSON.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/CliCommand.h"
#include "cli/CliScenario.h"
#include "document/ScenarioFiles.h"
#include "scenario/LevelJson.h"

namespace vask::cli {

namespace {

// Prints the decoded levels of a scenario as JSON, either one bare object or an array of all
// levels. VisitScenarioLevels drives the work and hands each level to the `write` callback, which
// formats it and sends it to stdout at once. The callback shares the error text and the count of
// levels written with the code after the visit, which uses them to close the array and choose the
// exit status. Status 2 means nothing usable was started, 1 that output failed or broke off.
constexpr const char* kCommand = "dump";

int RunDump(const Args& args) {
    std::string file;
    int level = -1;
    // Stored values, not repaired ones: the level check stays off unless asked for.
    EditorSettings settings;
    // Set before the arguments are read, so that --set fixload=1 can still turn the check on.
    settings.fixload = 0;
    bool report = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
            ok = ToInt(args[++i], level);
            if (!ok || level < 0) return Fail(kCommand, "--level needs a level position (0, 1, ...)");
        } else if (a == "--set" && i + 1 < args.size()) {
            if (!ApplySetting(args[++i], settings, error)) return Fail(kCommand, error);
        } else if (a == "--report") {
            report = true;
        } else if (a.starts_with('-') || !file.empty()) {
            return Fail(kCommand, "usage: vask-cli dump FILE [--level N] [--set NAME=VALUE]... [--report]");
        } else {
            file = a;
        }
    }
    if (file.empty())
        return Fail(kCommand, "usage: vask-cli dump FILE [--level N] [--set NAME=VALUE]... [--report]");

    // One level at a time: decoded, written and freed before the next, so a
    // directory of thousands of entries never holds more than one in memory.
    StderrSinks sinks(kCommand, report);
    std::string error, text;
    size_t written = 0;
    // Returning false reports failure to the visitor, with the reason already in `error`. The text
    // buffer lives outside so that its storage can be reused from level to level.
    const auto write = [&](size_t, const Level& decoded, const DirectoryEntry& entry) {
        text.clear();
        const JsonValue json = LevelToJson(decoded, &entry);
        if (level >= 0) {
            text = json.Dump();
        } else {
            // The separator goes in front of each level, since the callback cannot tell which one
            // is last: the first opens the array, later ones add a comma.
            text += written == 0 ? "[\n  " : ",\n  ";
            json.AppendNested(text, 1, 3);
        }
        // Counted before the write, so that a failure on the very first level also counts as
        // output begun and ends with status 1.
        ++written;
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
            error = "cannot write the dump: " + std::string(std::strerror(errno));
            return false;
        }
        return true;
    };
    size_t count = 0;
    // Built after parsing, so that it is given the settings with every --set applied.
    RepairPolicy repairs(settings);
    ScenarioSinks withRepairs = sinks.Sinks();
    withRepairs.repairs = &repairs;
    if (!VisitScenarioLevels(file, settings, withRepairs, level, write, count, error)) {
        // Once part of the dump may be on stdout the status is 1; a failure before any level goes
        // through Fail and gives 2.
        if (written > 0) {
            std::fprintf(stderr, "vask-cli %s: %s\n", kCommand, error.c_str());
            return 1;
        }
        return Fail(kCommand, error);
    }
    // Can only be tested after the visit, which supplies the count. With three levels, position 3
    // is refused; -1 always passes.
    if (level >= int(count)) {
        return Fail(kCommand, "there is no level at position " + std::to_string(level) + "; the file has " +
                                  std::to_string(count));
    }
    // Closes the array opened by the first level, or prints an empty one if there were no levels.
    // A single level has no brackets to close.
    if (level < 0) std::fputs(written == 0 ? "[]\n" : "\n]\n", stdout);
    // Output may still sit in the stdio buffer after every fwrite succeeded, so a full disk may
    // show only at this flush.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "vask-cli %s: cannot write the dump: %s\n", kCommand, std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

VASK_CLI_COMMAND(dump, "dump", "Print every decoded record of a scenario's levels as JSON", RunDump);

}  // namespace vask::cli

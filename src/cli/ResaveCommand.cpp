// vask-cli resave IN OUT: load with the editor settings and save again.
#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/CliScenario.h"
#include "document/ScenarioFiles.h"
#include "model/GameText.h"
#include "scenario/SideFile.h"

namespace vask::cli {

namespace {

// Loads a scenario under adjustable settings, renames levels if asked, and saves the result.
// RunResave gathers settings and names in one pass over the arguments. The settings must be
// complete before loading, because OpenScenario takes them, and the same object goes to
// SaveScenario. Names wait in a list, since their positions can be checked only against the loaded
// levels. No save starts until every argument, path and position has been accepted.
constexpr const char* kCommand = "resave";
constexpr const char* kUsage = "usage: vask-cli resave IN OUT [--set NAME=VALUE]... [--in-place] [--report]";

// A level name to set: "levelname.N=TEXT", N the level's position.
struct NewName {
    size_t level;
    // Already converted to the game's character set and checked for length, so it can go straight
    // to SetLevelName.
    std::string bytes;
};

// Reads "levelname.N=TEXT"; false when the assignment is not one, `error`
// set when it is one that cannot be applied.
bool ParseLevelName(const std::string& assignment, NewName& out, std::string& error) {
    static const std::string prefix = "levelname.";
    // Returning false lets the caller try the text as an ordinary setting. Once the prefix
    // matches, the result is always true, and a non-empty error tells a refused name from an
    // accepted one.
    if (!assignment.starts_with(prefix)) return false;
    // The prefix has no '=', so the first one found ends the position and later ones belong to the
    // name: levelname.2=A=B gives level 2 and the text A=B. If there is none, the test below stops
    // before substr uses eq.
    const size_t eq = assignment.find('=');
    int level = -1;
    const bool ok =
        eq != std::string::npos && ToInt(assignment.substr(prefix.size(), eq - prefix.size()), level);
    if (!ok || level < 0) {
        error = "levelname needs a level position and a text (levelname.0=TEXT)";
        return true;
    }
    char32_t refused = 0;
    std::string bytes;
    if (!Utf8ToGameText(assignment.substr(eq + 1), bytes, &refused)) {
        error = RefusedCharacterMessage(refused);
        return true;
    }
    // The limit applies to the converted bytes, not to the UTF-8 typed by the user. A name that
    // exactly fills the field is accepted.
    if (bytes.size() > sizeof(DirectoryEntry::levelName)) {
        error =
            "a level name holds at most " + std::to_string(sizeof(DirectoryEntry::levelName)) + " characters";
        return true;
    }
    out = {size_t(level), bytes};
    return true;
}

int RunResave(const Args& args) {
    std::vector<std::string> files;
    EditorSettings settings;
    bool inPlace = false, report = false;
    std::vector<NewName> names;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string error;
        if (a == "-h" || a == "--help") {
            std::printf(
                "Usage: vask-cli resave IN OUT [--set NAME=VALUE]... [--in-place] [--report]\n\n"
                "Loads IN (and its side file) with the editor settings and saves it to OUT with\n"
                "a side file. The settings start at their defaults; --set changes one (for\n"
                "example --set fixload=0); --set levelname.N=TEXT renames the level at position\n"
                "N (0 first), refusing a character the game's character set lacks. OUT may only\n"
                "be IN with --in-place (then OUT may be left out). --report prints the level\n"
                "check's and codec's lines on stderr. A file of the oldest format is converted\n"
                "and saved in the newer one.\n"
                "Exit status: 0 saved, 2 unreadable input or bad usage, 1 the save failed.\n");
            return 0;
        } else if (a == "--set" && i + 1 < args.size()) {
            NewName name;
            // The increment consumes the assignment, so args[i] in the next branch is that same
            // text. A --set with nothing after it never gets here and ends in the usage error for
            // unknown options.
            if (ParseLevelName(args[++i], name, error)) {
                if (!error.empty()) return Fail(kCommand, error);
                names.push_back(name);
            } else if (!ApplySetting(args[i], settings, error)) {
                return Fail(kCommand, error);
            }
        } else if (a == "--in-place") {
            inPlace = true;
        } else if (a == "--report") {
            report = true;
        } else if (a.starts_with('-')) {
            return Fail(kCommand, kUsage);
        } else {
            files.push_back(a);
        }
    }
    // Doubling the single name makes OUT equal IN, so the count check and the path check below
    // need no special case.
    if (inPlace && files.size() == 1) files.push_back(files[0]);
    if (files.size() != 2) return Fail(kCommand, kUsage);
    const std::string in = files[0], out = files[1];
    // Checked before loading, so a refused output path ends the run before IN is opened.
    if (std::string error; !CheckOutputPath(in, out, inPlace, error)) return Fail(kCommand, error);

    StderrSinks sinks(kCommand, report);
    Scenario scenario;
    std::string error;
    if (!OpenScenario(scenario, in, settings, sinks.Sinks(), error)) return Fail(kCommand, error);
    for (const NewName& name : names) {
        // Returning here, before the save, means that one bad position discards the whole run,
        // including renames already made in memory. Renames run in argument order, so a later one
        // for the same level is applied last.
        if (name.level >= scenario.levels.size()) {
            return Fail(kCommand, "levelname." + std::to_string(name.level) + ": the scenario has " +
                                      std::to_string(scenario.levels.size()) + " levels");
        }
        scenario.entries[name.level].SetLevelName(name.bytes);
    }
    if (!SaveScenario(scenario, out, settings, sinks.Sinks(), error)) {
        // Printed directly because the help promises status 1 for a failed save, apart from the 2
        // for bad usage or unreadable input.
        std::fprintf(stderr, "vask-cli %s: %s\n", kCommand, error.c_str());
        return 1;
    }
    std::printf("Saved %zu level%s to %s (side file %s)\n", scenario.levels.size(),
                scenario.levels.size() == 1 ? "" : "s", out.c_str(), SideFilePath(out).c_str());
    return 0;
}

}  // namespace

VASK_CLI_COMMAND(resave, "resave", "Load a scenario and save it again (with its side file)", RunResave);

}  // namespace vask::cli

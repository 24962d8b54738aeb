/*
 * Helpers the scenario commands use to parse numbers and settings, vet output paths and print to
 * stderr. Functions that can refuse their input return false and, where they take an error string,
 * fill it with a message ready for Fail, which prints it and yields status 2. Text bound for
 * stderr goes through OneLine first.
 */
#include "cli/CliScenario.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "scenario/SideFile.h"

namespace vask::cli {

// Leaves `value` untouched when it returns false. Empty text, spaces alone and a lone sign are
// refused.
bool ToInt(const std::string& text, int& value) {
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t begin = 0, end = text.size();
    while (begin < end && space(text[begin])) ++begin;
    while (end > begin && space(text[end - 1])) --end;
    size_t i = begin;
    const bool negative = i < end && text[i] == '-';
    if (i < end && (text[i] == '-' || text[i] == '+')) ++i;
    if (i == end) return false;
    int64_t n = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        n = n * 10 + (text[i] - '0');
        // One more than INT32_MAX is let through because the sign is applied later: "-2147483648"
        // is valid, while "2147483648" fails the range test below. Leaving early also keeps n far
        // from overflowing 64 bits however many digits follow.
        if (n > int64_t(INT32_MAX) + 1) return false;
    }
    if (negative) n = -n;
    if (n < INT32_MIN || n > INT32_MAX) return false;
    value = int(n);
    return true;
}

// The order of the tests matters. An output that is its own side file is refused first, so
// `inPlace` cannot let it through; `inPlace` lifts only the ban on writing over the input.
bool CheckOutputPath(const std::string& in, const std::string& out, bool inPlace, std::string& error) {
    const std::string inSide = SideFilePath(in), outSide = SideFilePath(out);
    if (SameFile(out, outSide)) {
        error = "the output would be its own side file; give it a name that does not end in \".m2i\"";
    } else if (SameFile(in, out)) {
        if (inPlace) return true;
        error = "the output is the same file as the input; add --in-place to overwrite it";
    } else if (SameFile(outSide, in)) {
        error = "the output's side file \"" + outSide + "\" is the input; choose another output name";
    } else if (SameFile(out, inSide)) {
        error = "the output is the input's side file; choose another output name";
    } else {
        return true;
    }
    return false;
}

bool ApplySetting(const std::string& assignment, EditorSettings& settings, std::string& error) {
    const size_t eq = assignment.find('=');
    // Without "=", eq is npos and the whole text is taken as the name, so a bare "epnt" gets the
    // message about its values and not "unknown setting".
    const std::string name = assignment.substr(0, eq);
    int32_t* value = settings.Value(name);
    if (!value) {
        error = "unknown setting '" + name +
                "' (known: fixload, fixsave, fixsecondary, fixsideflags, fixsounds, "
                "preserve, epnt, doublesense, dragsens, bmscale)";
        return false;
    }
    int number = 0;
    // The npos test must come first: npos + 1 wraps to 0, and the whole text would be parsed as
    // the value.
    const bool ok = eq != std::string::npos && ToInt(assignment.substr(eq + 1), number);
    // All settings but these two are switches that take 0 or 1. The setting is written only after
    // every test has passed, so a refused assignment changes nothing.
    const bool onOff = name != "dragsens" && name != "bmscale";
    if (!ok || (onOff && number != 0 && number != 1)) {
        error = onOff ? "setting '" + name + "' is on or off: " + name + "=0 or " + name + "=1"
                      : "setting '" + name + "' needs an integer value (" + name + "=" +
                            std::to_string(*value) + ")";
        return false;
    }
    *value = number;
    return true;
}

// Keeps every notice on one line so scripts can read stderr line by line.
static std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

void StderrSinks::ReportLine(const std::string& text, bool) {
    if (reportLines_) std::fprintf(stderr, "%s\n", OneLine(text).c_str());
}

void StderrSinks::Message(const std::string& text) {
    std::fprintf(stderr, "vask-cli %s: %s\n", command_, OneLine(text).c_str());
}

int Fail(const char* command, const std::string& message) {
    std::fprintf(stderr, "vask-cli %s: %s\n", command, OneLine(message).c_str());
    return 2;
}

// The first test asks the file system, so two links to one file count as the same. It cannot
// succeed for an output that does not exist yet, and then the resolved paths are compared.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec, ea, eb;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    const auto ca = std::filesystem::weakly_canonical(a, ea), cb = std::filesystem::weakly_canonical(b, eb);
    // Both error codes must be clear, since a failed call returns an empty path and two of those
    // would compare equal.
    return !ea && !eb && ca == cb;
}

}  // namespace vask::cli

#include "cli/CliScenario.h"

#include <QFile>
#include <cstdio>
#include <filesystem>

namespace vask::cli {

std::string LocalPath(const QString& arg) {
    return QFile::encodeName(arg).toStdString();
}

bool ApplySetting(const QString& assignment, EditorSettings& settings, std::string& error) {
    const qsizetype eq = assignment.indexOf('=');
    const std::string name = assignment.left(eq < 0 ? assignment.size() : eq).toStdString();
    int32_t* value = settings.Value(name);
    if (!value) {
        error = "unknown setting '" + name +
                "' (known: fixload, fixsave, fixsecondary, fixsideflags, fixsounds, "
                "preserve, epnt, doublesense, dragsens, bmscale)";
        return false;
    }
    bool ok = false;
    const int number = eq < 0 ? 0 : assignment.mid(eq + 1).toInt(&ok);
    if (!ok) {
        error = "setting '" + name + "' needs an integer value (" + name + "=0 or " + name + "=1)";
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

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec, ea, eb;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    const auto ca = std::filesystem::weakly_canonical(a, ea), cb = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && ca == cb;
}

}  // namespace vask::cli

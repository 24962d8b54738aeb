#include "cli/CliScenario.h"

#include <QFile>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "scenario/SideFile.h"

namespace vask::cli {

QString ArgumentText(const char* raw) {
    QString text;
    const auto* b = reinterpret_cast<const unsigned char*>(raw);
    const size_t n = std::strlen(raw);
    for (size_t i = 0; i < n;) {
        const unsigned c = b[i];
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool valid = len > 0 && i + len <= n;
        for (size_t k = 1; valid && k < len; ++k) {
            valid = (b[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
        static const char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (cp < kLeast[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) valid = false;
        if (!valid) {
            text += QChar(char16_t(0xDC00 + c));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            text += QChar(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            text += QChar(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            text += QChar(char16_t(cp));
        }
        i += len;
    }
    return text;
}

std::string LocalPath(const QString& arg) {
    std::string bytes;
    for (qsizetype i = 0; i < arg.size(); ++i) {
        char32_t cp = arg[i].unicode();
        if (cp >= 0xDC80 && cp <= 0xDCFF) {
            bytes += char(cp - 0xDC00);
            continue;
        }
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < arg.size() && arg[i + 1].isLowSurrogate())
            cp = 0x10000 + ((cp - 0xD800) << 10) + (arg[++i].unicode() - 0xDC00);
        if (cp < 0x80) {
            bytes += char(cp);
        } else if (cp < 0x800) {
            bytes += char(0xC0 | (cp >> 6));
            bytes += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            bytes += char(0xE0 | (cp >> 12));
            bytes += char(0x80 | ((cp >> 6) & 0x3F));
            bytes += char(0x80 | (cp & 0x3F));
        } else {
            bytes += char(0xF0 | (cp >> 18));
            bytes += char(0x80 | ((cp >> 12) & 0x3F));
            bytes += char(0x80 | ((cp >> 6) & 0x3F));
            bytes += char(0x80 | (cp & 0x3F));
        }
    }
    return bytes;
}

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

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec, ea, eb;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    const auto ca = std::filesystem::weakly_canonical(a, ea), cb = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && ca == cb;
}

}  // namespace vask::cli

// The image commands' view of their arguments: Qt text that keeps the bytes
// of a file name that is not UTF-8. Built only with the GUI.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "cli/CliCommand.h"

namespace vask::cli {

// A command-line argument as text. Bytes that are not UTF-8 become the lone
// surrogates U+DC80..U+DCFF, so that LocalPath gives back the very bytes.
QString ArgumentText(const char* raw);
QStringList ArgumentTexts(const Args& args);

// A path given on the command line, as the bytes the system uses.
std::string LocalPath(const QString& arg);

}  // namespace vask::cli

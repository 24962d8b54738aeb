#pragma once

#include <string>
#include <vector>

namespace vask::cli {

// The arguments after the command name, as the bytes the system gave them
// (a file name need not be UTF-8).
using Args = std::vector<std::string>;

// One subcommand of vask-cli. `run` gets the arguments after the command
// name and returns the exit status (0 ok, 2 unreadable input or bad usage).
struct CliCommand {
    const char* name;
    const char* summary;
    int (*run)(const Args& args);
    // Commands that paint run under a (possibly offscreen) GUI application;
    // they are built only with the GUI.
    bool needsGui = false;
};

// Commands register themselves from their own source file.
bool RegisterCommand(const CliCommand& command);

}  // namespace vask::cli

#define VASK_CLI_COMMAND(ident, name, summary, fn) \
    static const bool ident##_registered = ::vask::cli::RegisterCommand({name, summary, fn})
#define VASK_CLI_GUI_COMMAND(ident, name, summary, fn) \
    static const bool ident##_registered = ::vask::cli::RegisterCommand({name, summary, fn, true})

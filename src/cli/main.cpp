// vask-cli: the level tools of vask without the editor window.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Version.h"
#include "cli/CliCommand.h"
#include "model/DefaultRecords.h"

#if VASK_CLI_GUI
#include <QCoreApplication>
#include <QGuiApplication>
#endif

namespace vask::cli {

namespace {
std::map<std::string, CliCommand>& Registry() {
    static std::map<std::string, CliCommand> commands;
    return commands;
}
}  // namespace

bool RegisterCommand(const CliCommand& command) {
    Registry()[command.name] = command;
    return true;
}

}  // namespace vask::cli

namespace {

void PrintUsage(FILE* out) {
    std::fprintf(out, "Usage: vask-cli COMMAND [ARGUMENTS]\n\n");
    std::fprintf(out, "Inspect, check and convert scenario files (.sce2) of vask.\n\n");
    std::fprintf(out, "Options:\n  -h, --help     Show this help (COMMAND --help for a command).\n");
    std::fprintf(out, "  -v, --version  Show the version.\n\nCommands:\n");
    for (const auto& [name, cmd] : vask::cli::Registry())
        std::fprintf(out, "  %-10s %s\n", name.c_str(), cmd.summary);
}

}  // namespace

int main(int argc, char** argv) {
    vask::ResetDefaults();
#if VASK_CLI_GUI
    // Commands that paint need fonts and images, hence a GUI application;
    // without a display it runs offscreen. It may take its own options out
    // of argv, so the arguments are read after it.
    auto wanted = argc > 1 ? vask::cli::Registry().find(argv[1]) : vask::cli::Registry().end();
    std::unique_ptr<QCoreApplication> app;
    if (wanted != vask::cli::Registry().end() && wanted->second.needsGui) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName("vask-cli");
    QCoreApplication::setApplicationVersion(VASK_VERSION);
#endif

    // The bytes as given: a file name need not be UTF-8.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string first = args.front();
    if (first == "-h" || first == "--help" || first == "help") {
        PrintUsage(stdout);
        return 0;
    }
    if (first == "-v" || first == "--version") {
        std::printf("vask-cli %s\n", VASK_VERSION);
        return 0;
    }
    auto& registry = vask::cli::Registry();
    auto it = registry.find(first);
    if (it == registry.end()) {
        std::fprintf(stderr, "vask-cli: unknown command '%s' (see vask-cli --help)\n", first.c_str());
        return 2;
    }
    args.erase(args.begin());
    return it->second.run(args);
}

// vask-cli: the level tools of vask without the editor window.
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "Version.h"
#include "cli/CliCommand.h"
#include "cli/CliScenario.h"
#include "model/DefaultRecords.h"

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
    // Commands that paint need fonts and images, hence a GUI application;
    // without a display it runs offscreen.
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

    // Qt's own list would turn bytes that are not UTF-8 into U+FFFD.
    QStringList args;
    for (int i = 1; i < argc; ++i) args << vask::cli::ArgumentText(argv[i]);
    if (args.isEmpty()) {
        PrintUsage(stderr);
        return 2;
    }
    const QString first = args.first();
    if (first == "-h" || first == "--help" || first == "help") {
        PrintUsage(stdout);
        return 0;
    }
    if (first == "-v" || first == "--version") {
        std::printf("vask-cli %s\n", VASK_VERSION);
        return 0;
    }
    auto& registry = vask::cli::Registry();
    auto it = registry.find(first.toStdString());
    if (it == registry.end()) {
        std::fprintf(stderr, "vask-cli: unknown command '%s' (see vask-cli --help)\n", qPrintable(first));
        return 2;
    }
    args.removeFirst();
    return it->second.run(args);
}

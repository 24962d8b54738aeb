// vask-cli: the level tools of vask without the editor window.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "Version.h"
#include "model/DefaultRecords.h"

int main(int argc, char** argv) {
    vask::ResetDefaults();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("vask-cli");
    QCoreApplication::setApplicationVersion(VASK_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription("Inspect, check and convert scenario files (.sce2) of vask.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("command", "The command to run.");
    parser.process(app);

    if (parser.positionalArguments().isEmpty()) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    std::fprintf(stderr, "vask-cli: unknown command '%s'\n", qPrintable(parser.positionalArguments().first()));
    return 2;
}

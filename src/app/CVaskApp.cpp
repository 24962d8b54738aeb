/*
 * Runs start-up as one chain that stops with false at the first failure, so a bad option or a file
 * that does not open ends it before ShowAsLastTime and before recovery is offered.
 */
#include "app/CVaskApp.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "Version.h"
#include "app/CMainFrame.h"
#include "dialogs/SettingsStore.h"
#include "model/DefaultRecords.h"
#include "model/EditorSettings.h"

namespace vask {

CVaskApp::CVaskApp() {
    ResetDefaults();
}

CVaskApp::~CVaskApp() = default;

bool CVaskApp::InitInstance(const QStringList& arguments) {
    // Set ahead of LoadSettings, because a default-built QSettings picks its store from these
    // names.
    QCoreApplication::setOrganizationName(kSettingsOrganisation);
    QCoreApplication::setApplicationName(kSettingsApplication);
    QCoreApplication::setApplicationVersion(VASK_VERSION);
    CurrentSettings() = LoadSettings();

    frame_ = std::make_unique<CMainFrame>();
    if (!frame_->Create()) return false;

    QCommandLineParser parser;
    parser.setApplicationDescription("Level editor for scenario files (.sce2)");
    parser.addPositionalArgument("file", "The scenario to open (a new one when absent).", "[file]");
    // parse() only returns false on an unknown option, whereas process() would end the program
    // itself, so the caller still decides how to exit.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "vask: %s\n", qPrintable(parser.errorText()));
        return false;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        frame_->NewDocument();
    } else if (!frame_->OpenDocumentFile(files.first())) {
        return false;
    }
    frame_->ShowAsLastTime();
    frame_->OfferRecovery();
    frame_->update();
    // The question comes over the window, not before it.
    frame_->AskForShapesFileOnce();
    return true;
}

}  // namespace vask

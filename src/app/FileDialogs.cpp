/*
 * Keeps the last used scenario folder in the application's settings and picks a starting folder
 * from it.
 */
#include "app/FileDialogs.h"

#include <QFileInfo>
#include <QSettings>

#include "dialogs/SettingsStore.h"

namespace vask {

namespace {
const char* const kLastFolderKey = "Main Window/LastFolder";
}

QString ScenarioFolder(const QString& documentPath) {
    if (!documentPath.isEmpty()) return QFileInfo(documentPath).absolutePath();
    QSettings store(kSettingsOrganisation, kSettingsApplication);
    const QString last = store.value(kLastFolderKey).toString();
    // The stored folder may have been removed since, so it counts only while it still exists.
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QString();
}

void RememberScenarioFolder(const QString& chosenPath) {
    // An empty path leaves the remembered folder unchanged.
    if (chosenPath.isEmpty()) return;
    QSettings store(kSettingsOrganisation, kSettingsApplication);
    store.setValue(kLastFolderKey, QFileInfo(chosenPath).absolutePath());
}

}  // namespace vask

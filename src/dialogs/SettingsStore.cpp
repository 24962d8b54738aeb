/*
 * Reads and writes the editor's preferences through QSettings. The two functions that take a store
 * do the work for the named settings, and their overloads open the per-user store and pass it on.
 * The shapes path, backup count and autosave interval are separate keys in the same group, each
 * read and written by its own pair of functions.
 */
#include "dialogs/SettingsStore.h"

#include <QSettings>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "document/Backups.h"
#include "document/Recovery.h"

namespace vask {

// Names are compared by content, and whatever is not one of these two counts as boolean, so a new
// numeric setting must be added here or saving reduces it to 0 or 1.
bool IsBooleanSetting(const char* name) {
    return std::strcmp(name, "bmscale") != 0 && std::strcmp(name, "dragsens") != 0;
}

EditorSettings DefaultSettings() {
    return EditorSettings::Defaults();
}

EditorSettings LoadSettings(QSettings& store) {
    // Starting from the defaults lets the loop simply skip a value it cannot use.
    EditorSettings settings = DefaultSettings();
    store.beginGroup(kSettingsGroup);
    for (const char* name : EditorSettings::kNames) {
        QVariant stored = store.value(name);
        if (!stored.isValid()) continue;
        bool ok = false;
        // The native store keeps integers as text; out-of-range text counts as absent.
        qlonglong value = stored.toLongLong(&ok);
        if (!ok || value < INT32_MIN || value > INT32_MAX) continue;
        *settings.Value(name) = int32_t(value);
    }
    store.endGroup();
    return settings;
}

void SaveSettings(QSettings& store, const EditorSettings& settings) {
    store.beginGroup(kSettingsGroup);
    for (const char* name : EditorSettings::kNames) {
        int32_t value = *settings.Value(name);
        // Any nonzero value is saved as 1, so 5 becomes 1.
        if (IsBooleanSetting(name)) value = value != 0 ? 1 : 0;
        store.setValue(name, value);
    }
    store.endGroup();
    store.sync();
}

EditorSettings LoadSettings() {
    QSettings store(kSettingsOrganisation, kSettingsApplication);
    return LoadSettings(store);
}

void SaveSettings(const EditorSettings& settings) {
    QSettings store(kSettingsOrganisation, kSettingsApplication);
    SaveSettings(store, settings);
}

QString ShapesPath() {
    QSettings store(kSettingsOrganisation, kSettingsApplication);
    return store.value(QString(kSettingsGroup) + "/shapes").toString();
}

void SetShapesPath(const QString& path) {
    QSettings store(kSettingsOrganisation, kSettingsApplication);
    store.setValue(QString(kSettingsGroup) + "/shapes", path);
    store.sync();
}

// A stored 150 gives 99 and -4 gives 0, while absent or non-numeric text fails the conversion and
// gives the default.
int BackupCount() {
    QSettings store(kSettingsOrganisation, kSettingsApplication);
    bool ok = false;
    const int n = store.value(QString("%1/backups").arg(kSettingsGroup)).toInt(&ok);
    return ok ? std::clamp(n, 0, 99) : kDefaultBackupCount;
}

void SetBackupCount(int count) {
    QSettings store(kSettingsOrganisation, kSettingsApplication);
    store.setValue(QString("%1/backups").arg(kSettingsGroup), std::clamp(count, 0, 99));
}

// Clamped like the backup count but up to 999, so a stored 2000 gives 999 and a negative number
// gives 0.
int AutosaveMinutes() {
    QSettings store(kSettingsOrganisation, kSettingsApplication);
    bool ok = false;
    const int n = store.value(QString("%1/autosave").arg(kSettingsGroup)).toInt(&ok);
    return ok ? std::clamp(n, 0, 999) : kDefaultAutosaveMinutes;
}

void SetAutosaveMinutes(int minutes) {
    QSettings store(kSettingsOrganisation, kSettingsApplication);
    store.setValue(QString("%1/autosave").arg(kSettingsGroup), std::clamp(minutes, 0, 999));
}

}  // namespace vask

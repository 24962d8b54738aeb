/*
 * Redirects QSettings to a temporary folder that lasts as long as the object, and lets a test
 * clear, read and write that store. Each access opens a short-lived QSettings under the same two
 * names, and changes are synced before it goes, so a later reader sees them.
 */
#pragma once

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "dialogs/SettingsStore.h"

namespace vask::test {

// Points the per-user settings at a fresh temporary folder so no test reads
// or writes the real store.
class TemporarySettings {
public:
    TemporarySettings() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(kSettingsOrganisation);
        QCoreApplication::setApplicationName(kSettingsApplication);
        // setPath has no effect on QSettings objects that already exist, so construct this before
        // the code under test opens its settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
        Clear();
    }
    bool IsValid() const { return dir_.isValid(); }
    void Clear() {
        QSettings store(kSettingsOrganisation, kSettingsApplication);
        store.clear();
        store.sync();
    }
    QVariant Value(const QString& key) const {
        QSettings store(kSettingsOrganisation, kSettingsApplication);
        return store.value(key);
    }
    void SetValue(const QString& key, const QVariant& value) {
        QSettings store(kSettingsOrganisation, kSettingsApplication);
        store.setValue(key, value);
        store.sync();
    }
    QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

}  // namespace vask::test

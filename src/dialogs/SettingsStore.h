#pragma once

#include <QString>

#include "model/EditorSettings.h"

class QSettings;

namespace vask {

// The editor's preferences in QSettings: organisation "Kestrove",
// application "vask", group "Settings". Values are read as they stand; only
// the settings dialog keeps them in range.
inline constexpr const char* kSettingsOrganisation = "Kestrove";
inline constexpr const char* kSettingsApplication = "vask";
inline constexpr const char* kSettingsGroup = "Settings";

// Each absent or non-numeric value yields its default.
EditorSettings LoadSettings(QSettings& store);
// Writes the ten values in their fixed order, booleans as 0 or 1.
void SaveSettings(QSettings& store, const EditorSettings& settings);
EditorSettings DefaultSettings();

// The same on the per-user store of the application.
EditorSettings LoadSettings();
void SaveSettings(const EditorSettings& settings);

// The path of the shapes file ("shapes"), empty when absent.
QString ShapesPath();
void SetShapesPath(const QString& path);

bool IsBooleanSetting(const char* name);

// How many numbered backups a save keeps of the file it replaces
// ("backups", 0 to 99; 3 when absent or not a number).
int BackupCount();
void SetBackupCount(int count);

// Minutes between autosaves of modified documents ("autosave", 0 to 999,
// 0 off; 5 when absent or not a number).
int AutosaveMinutes();
void SetAutosaveMinutes(int minutes);

}  // namespace vask

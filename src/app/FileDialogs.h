// What the scenario file dialogs share: one filter, and where they start.
#pragma once

#include <QString>

namespace vask {

inline constexpr const char* kScenarioFilter = "Scenario files (*.sce2 *.sceA);;All files (*)";

// Where a scenario file dialog starts: the folder of `documentPath` when it
// has one, else the folder a scenario file was last chosen in (kept in the
// settings), else the platform's choice.
QString ScenarioFolder(const QString& documentPath);
// Remembers the folder of a file the user chose.
void RememberScenarioFolder(const QString& chosenPath);

}  // namespace vask

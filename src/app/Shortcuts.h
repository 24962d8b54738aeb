// Shortcuts the user rebound on the Keyboard page of the settings, kept in
// the settings store under "Shortcuts/<command id>" as portable text (empty
// for none); a command without an entry has the registry's.
#pragma once

#include <QKeySequence>
#include <QList>
#include <map>
#include <vector>

#include "dialogs/KeyboardPage.h"

namespace vask {

class CMainFrame;
class EditorSettingsDialog;

// Every command's shortcuts as they apply. A key two commands would share
// goes to the one the user bound it to, else to the first in registry order.
std::map<int, QList<QKeySequence>> EffectiveShortcuts();
// The Keyboard page's rows: every command with a text.
std::vector<ShortcutBinding> CurrentBindings();
// Stores the bindings; those equal to the registry's leave no entry.
void StoreBindings(const std::vector<ShortcutBinding>& bindings);
// The keys the map view handles itself.
std::vector<ReservedKey> MapViewKeys();

// Shows the settings dialog with its Keyboard page. On OK the shortcuts are
// stored and applied, and the autosave takes its minutes. The dialog's result.
int RunEditorSettings(CMainFrame& frame, EditorSettingsDialog& dialog);

}  // namespace vask

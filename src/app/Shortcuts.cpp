/*
 * Combines the default shortcuts of the commands with the user's stored ones and writes changes
 * back. The settings dialog starts from the effective bindings; when it is accepted they are
 * stored first and then applied to the frame. Entries are keyed by command id, so changing an id
 * detaches its stored keys.
 */
#include "app/Shortcuts.h"

#include <QSettings>
#include <set>

#include "app/Autosave.h"
#include "app/CMainFrame.h"
#include "app/Commands.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/EditorSettingsDialog.h"
#include "dialogs/SettingsStore.h"

namespace vask {

namespace {

const char* const kShortcutGroup = "Shortcuts";
// Longer stored texts are no shortcut list of ours.
constexpr int kMaxStoredText = 256;

// Makes the name shown for a command: "Mission &Info for this Level..." in "&Scenario" becomes
// "Scenario > Mission Info for this Level".
QString CommandName(const Command& c) {
    QString name = QString(c.text).remove('&');
    if (name.endsWith("...")) name.chop(3);
    if (!c.menu) return name;
    return QString(c.menu).remove('&') + " > " + name;
}

// The stored list of a command; false when it has no (usable) entry.
bool StoredKeys(QSettings& store, int id, QList<QKeySequence>& keys) {
    const QVariant value = store.value(QString("%1/%2").arg(kShortcutGroup).arg(id));
    if (!value.isValid()) return false;
    const QString text = value.toString();
    if (text.size() > kMaxStoredText) return false;
    // An empty text still counts as an entry: the list comes out empty and the result is true, so
    // a command whose keys were all removed does not get its defaults back.
    keys.clear();
    // Only the first chord of a sequence is kept.
    for (const QKeySequence& k : QKeySequence::listFromString(text, QKeySequence::PortableText))
        if (!k.isEmpty() && k[0].key() != Qt::Key_unknown) keys << QKeySequence(k[0]);
    return true;
}

}  // namespace

std::map<int, QList<QKeySequence>> EffectiveShortcuts() {
    QSettings store(kSettingsOrganisation, kSettingsApplication);
    const auto& all = CommandRegistry::Instance().All();
    std::map<int, QList<QKeySequence>> stored;
    for (const Command& c : all) {
        QList<QKeySequence> keys;
        if (StoredKeys(store, c.id, keys)) stored[c.id] = keys;
    }
    std::map<int, QList<QKeySequence>> result;
    std::set<QString> taken;
    // A key goes to the first command that claims it. The result entry is created even if no key
    // is left, which the at() call in CurrentBindings relies on.
    auto take = [&](int id, const QList<QKeySequence>& keys) {
        QList<QKeySequence>& out = result[id];
        for (const QKeySequence& k : keys)
            if (taken.insert(k.toString(QKeySequence::PortableText)).second) out << k;
    };
    // Stored lists claim their keys before defaults do, so a user's choice wins over another
    // command's default.
    for (const Command& c : all)
        if (auto it = stored.find(c.id); it != stored.end()) take(c.id, it->second);
    for (const Command& c : all)
        if (!stored.count(c.id)) take(c.id, c.shortcuts);
    return result;
}

std::vector<ShortcutBinding> CurrentBindings() {
    const auto effective = EffectiveShortcuts();
    std::vector<ShortcutBinding> bindings;
    for (const Command& c : CommandRegistry::Instance().All()) {
        if (!*c.text) continue;
        bindings.push_back({c.id, CommandName(c), c.shortcuts, effective.at(c.id)});
    }
    return bindings;
}

void StoreBindings(const std::vector<ShortcutBinding>& bindings) {
    QSettings store(kSettingsOrganisation, kSettingsApplication);
    store.beginGroup(kShortcutGroup);
    for (const ShortcutBinding& b : bindings) {
        const QString key = QString::number(b.id);
        // Only differences from the defaults are stored, so unchanged commands follow their
        // declared shortcuts.
        if (b.keys == b.defaults)
            store.remove(key);
        else
            store.setValue(key, QKeySequence::listToString(b.keys, QKeySequence::PortableText));
    }
    store.endGroup();
    store.sync();
}

std::vector<ReservedKey> MapViewKeys() {
    std::vector<ReservedKey> keys;
    const Qt::KeyboardModifiers steps[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                           Qt::ShiftModifier | Qt::ControlModifier};
    for (Qt::KeyboardModifiers m : steps) {
        for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
            keys.push_back({QKeySequence(QKeyCombination(m, k)), "moving the selection in the map"});
        for (Qt::Key k : {Qt::Key_Home, Qt::Key_End})
            keys.push_back({QKeySequence(QKeyCombination(m, k)), "turning the selection in the map"});
    }
    keys.push_back({QKeySequence(Qt::Key_Delete), "deleting the selection in the map"});
    keys.push_back({QKeySequence(Qt::Key_Escape), "ending a gesture in the map"});
    keys.push_back({QKeySequence(Qt::Key_Space), "switching to the Panning tool in the map"});
    return keys;
}

int RunEditorSettings(CMainFrame& frame, EditorSettingsDialog& dialog) {
    auto* keyboard = new KeyboardPage(CurrentBindings(), MapViewKeys());
    dialog.AddPage(keyboard, "Keyboard");
    const int result = RunDialog(dialog);
    if (result != QDialog::Accepted) return result;
    // Stored before ApplyShortcuts, so that EffectiveShortcuts already gives the new keys. The
    // page can still be read because the caller's dialog outlives RunDialog.
    StoreBindings(keyboard->Bindings());
    frame.ApplyShortcuts();
    frame.Autosave().SetMinutes(AutosaveMinutes());
    return result;
}

}  // namespace vask

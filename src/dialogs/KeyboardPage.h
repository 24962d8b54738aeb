#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QWidget>
#include <vector>

class QKeySequenceEdit;
class QTableWidget;

namespace vask {

// One command's shortcuts as the Keyboard page edits them.
struct ShortcutBinding {
    int id = 0;
    QString name;  // "File > Save"
    QList<QKeySequence> defaults;
    QList<QKeySequence> keys;
};

// A key no command may take, and what has it ("the map view's nudge").
struct ReservedKey {
    QKeySequence key;
    QString owner;
};

// The "Keyboard" page of the settings: each command with its shortcuts. A
// new shortcut replaces the chosen command's; one that another command (or
// the map view) has is refused with a message naming it.
class KeyboardPage : public QWidget {
    Q_OBJECT
public:
    KeyboardPage(std::vector<ShortcutBinding> bindings, std::vector<ReservedKey> reserved,
                 QWidget* parent = nullptr);

    const std::vector<ShortcutBinding>& Bindings() const { return bindings_; }
    // The row of the command, -1 for none.
    int RowOf(int id) const;
    // Gives the command at `row` the one shortcut `key` (its first chord);
    // false, with a message, when something else has it.
    bool Assign(int row, const QKeySequence& key);
    // The command at `row` has no shortcut.
    void Remove(int row);
    // Every command gets its default shortcuts back.
    void ResetToDefaults();

    QTableWidget* Table() const { return table_; }
    QKeySequenceEdit* KeyEdit() const { return edit_; }

    // "Ctrl+S, Ctrl+Shift+S" as the user's platform writes it.
    static QString KeysText(const QList<QKeySequence>& keys);

private:
    void ShowRow(int row);
    void AssignTyped();

    std::vector<ShortcutBinding> bindings_;
    std::vector<ReservedKey> reserved_;
    QTableWidget* table_;
    QKeySequenceEdit* edit_;
};

}  // namespace vask

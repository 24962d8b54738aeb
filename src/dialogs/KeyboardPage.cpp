/*
 * Shows commands with their shortcuts in a table and lets the user assign, remove or reset them.
 * The edits are made in bindings_, where a command's position is also its table row, and ShowRow
 * copies the result into the table after each change. The rows must therefore stay in the order of
 * bindings_, so the table must not be sorted on its own.
 */
#include "dialogs/KeyboardPage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dialogs/UserPrompts.h"

namespace vask {

// The row count comes from the member bindings_, since the parameter of nearly the same name has
// been moved from by then. This needs bindings_ to be declared ahead of table_ in the class.
KeyboardPage::KeyboardPage(std::vector<ShortcutBinding> bindings, std::vector<ReservedKey> reserved,
                           QWidget* parent)
    : QWidget(parent),
      bindings_(std::move(bindings)),
      reserved_(std::move(reserved)),
      table_(new QTableWidget(int(bindings_.size()), 2, this)),
      edit_(new QKeySequenceEdit(this)) {
    setObjectName("keyboard");
    table_->setObjectName("shortcuts");
    table_->setAccessibleName("Commands and their shortcuts");
    table_->setHorizontalHeaderLabels({"Command", "Shortcut"});
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < int(bindings_.size()); ++row) {
        table_->setItem(row, 0, new QTableWidgetItem(bindings_[size_t(row)].name));
        // The empty cell has to exist before ShowRow, which uses the item without a null test.
        table_->setItem(row, 1, new QTableWidgetItem);
        ShowRow(row);
    }

    edit_->setObjectName("newShortcut");
    edit_->setAccessibleName("New shortcut");
    auto* assign = new QPushButton("Assign", this);
    assign->setObjectName("assign");
    auto* remove = new QPushButton("Remove", this);
    remove->setObjectName("remove");
    auto* reset = new QPushButton("Reset All", this);
    reset->setObjectName("resetKeys");
    connect(assign, &QPushButton::clicked, this, &KeyboardPage::AssignTyped);
    connect(remove, &QPushButton::clicked, this, [this] {
        if (table_->currentRow() >= 0) Remove(table_->currentRow());
    });
    connect(reset, &QPushButton::clicked, this, &KeyboardPage::ResetToDefaults);

    auto* keys = new QHBoxLayout;
    keys->addWidget(new QLabel("New shortcut:", this));
    keys->addWidget(edit_, 1);
    keys->addWidget(assign);
    keys->addWidget(remove);
    keys->addStretch();
    keys->addWidget(reset);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(keys);
}

QString KeyboardPage::KeysText(const QList<QKeySequence>& keys) {
    QStringList texts;
    for (const QKeySequence& k : keys) texts << k.toString(QKeySequence::NativeText);
    return texts.join(", ");
}

// Turns a command id into its row by searching, as the two need not be equal; an unknown id gives
// -1.
int KeyboardPage::RowOf(int id) const {
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].id == id) return int(i);
    return -1;
}

void KeyboardPage::ShowRow(int row) {
    table_->item(row, 1)->setText(KeysText(bindings_[size_t(row)].keys));
}

bool KeyboardPage::Assign(int row, const QKeySequence& typed) {
    // A bad row or an empty sequence is refused without a message; the two refusals below tell the
    // user why.
    if (row < 0 || row >= int(bindings_.size()) || typed.isEmpty()) return false;
    // One chord: a sequence of several would hide every shortcut it starts with.
    const QKeySequence key(typed[0]);
    const QString text = key.toString(QKeySequence::NativeText);
    for (const ReservedKey& r : reserved_) {
        if (r.key == key) {
            UserPrompts().Message(this, QString("The shortcut %1 is kept for %2.").arg(text, r.owner));
            return false;
        }
    }
    for (size_t i = 0; i < bindings_.size(); ++i) {
        // The command's own row is skipped, so giving it a key it already has is accepted.
        if (int(i) == row || !bindings_[i].keys.contains(key)) continue;
        UserPrompts().Message(this,
                              QString("The shortcut %1 is already used by \"%2\". Remove it there first.")
                                  .arg(text, bindings_[i].name));
        return false;
    }
    // The new key replaces all keys the command had: one with Ctrl+C and Ctrl+Ins that is given F5
    // keeps just F5.
    bindings_[size_t(row)].keys = {key};
    ShowRow(row);
    return true;
}

void KeyboardPage::Remove(int row) {
    if (row < 0 || row >= int(bindings_.size())) return;
    bindings_[size_t(row)].keys.clear();
    ShowRow(row);
}

void KeyboardPage::ResetToDefaults() {
    for (size_t i = 0; i < bindings_.size(); ++i) {
        // The defaults are taken as they stand, without the checks that Assign makes against
        // reserved keys and other commands.
        bindings_[i].keys = bindings_[i].defaults;
        ShowRow(int(i));
    }
}

void KeyboardPage::AssignTyped() {
    if (table_->currentRow() < 0) return;
    // The field is cleared on success alone, so a refused shortcut stays visible for the user to
    // alter.
    if (Assign(table_->currentRow(), edit_->keySequence())) edit_->clear();
}

}  // namespace vask

/*
 * Edits a level's item placement table through a single set of controls that shows one entry at a
 * time. The constructor loads each entry into a working copy and counts its occurrences. Choosing
 * another row stores the controls with TransferOut, moves current_ and shows the new entry with
 * TransferIn; that order matters, because both methods work on the copy that current_ names. The
 * level's table is written after OK, when WriteChanged carries over the copies.
 */
#include "dialogs/ItemPlacementDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/ObjectPropertiesDialog.h"
#include "dialogs/UserPrompts.h"
#include "editing/Edit.h"
#include "model/Level.h"
#include "model/MapObject.h"
#include "view/CVaskView.h"
#include "view/MapDocument.h"

namespace vask {

namespace {

// The one bit of the flags field that this dialog edits; the others are carried through unchanged.
constexpr uint16_t kReappears = 0x0001;

}  // namespace

QString ItemPlacementName(int entry) {
    int offset = 0;
    const bool monster = entry >= kFirstMonsterPlacement;
    const QStringList names = ObjectIndexNames(monster ? ObjectMonster : ObjectItem, 0, offset);
    const int index = monster ? entry - kFirstMonsterPlacement : entry;
    // An entry beyond the known names is shown by its table number, not by its index among the
    // monsters.
    return index < names.size() ? names[index] : QString::number(entry);
}

ItemPlacementDialog::ItemPlacementDialog(const Level& level, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Item Placement Information");
    for (int i = 0; i < kItemPlacementCount; ++i) {
        copies_[size_t(i)].Load(level.itemPlacement[size_t(i)]);
        // Counted once here; the figures do not follow later changes to the level while the dialog
        // is open.
        occurrences_[size_t(i)] = level.CountOccurrences(i);
    }

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left);
    auto* listLabel = new QLabel("Item Type:", this);
    left->addWidget(listLabel);
    typeList = new QListWidget(this);
    typeList->setAccessibleName("Item Type:");
    listLabel->setBuddy(typeList);
    // One row per table entry in table order, so that a row number can be used directly as an
    // entry number.
    for (int i = 0; i < kItemPlacementCount; ++i) typeList->addItem(ItemPlacementName(i));
    left->addWidget(typeList, 1);

    auto* right = new QVBoxLayout;
    layout->addLayout(right);
    auto* form = new QFormLayout;
    right->addLayout(form);
    // The name picks the ItemPlacement field, and TransferIn and TransferOut use the same strings,
    // so a renamed field must be changed in all three places.
    auto field = [&](const char* name, const char* label, const char* note = nullptr) {
        NumberEdit* e = NumberEdit::For<ItemPlacement>(name, this);
        e->setAccessibleName(label);
        if (note) {
            auto* row = new QHBoxLayout;
            row->addWidget(e);
            row->addWidget(new QLabel(note, this));
            form->addRow(label, row);
        } else {
            form->addRow(label, e);
        }
        return e;
    };
    initialCount = field("initialCount", "Initial Count");
    minimumCount = field("minimumCount", "Minimum Count");
    maximumCount = field("maximumCount", "Maximum Count");
    randomCount = field("randomCount", "Random Count");
    randomChance = field("randomChance", "Random Chance", "(in 65535)");
    reappears = new QCheckBox("Reappears in a random location", this);
    form->addRow(reappears);
    occurrences = new QLineEdit(this);
    occurrences->setReadOnly(true);
    occurrences->setAccessibleName("Occurrances:");
    form->addRow("Occurrances:", occurrences);
    matchButton = new QPushButton("Set all counts to match occurrences", this);
    right->addWidget(matchButton);
    right->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    right->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &ItemPlacementDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ItemPlacementDialog::reject);
    connect(matchButton, &QPushButton::clicked, this, &ItemPlacementDialog::MatchOccurrences);
    connect(typeList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!loading_) Select(row);
    });

    // Row 0 is already the current entry, so Select would have nothing to do for it. The signal is
    // therefore ignored, and the controls get their first values from the direct call to
    // TransferIn.
    loading_ = true;
    typeList->setCurrentRow(0);
    loading_ = false;
    TransferIn();
}

void ItemPlacementDialog::TransferIn() {
    const WorkingCopy<ItemPlacement>& c = copies_[size_t(current_)];
    initialCount->SetValue(c.Get("initialCount"));
    minimumCount->SetValue(c.Get("minimumCount"));
    maximumCount->SetValue(c.Get("maximumCount"));
    randomCount->SetValue(c.Get("randomCount"));
    randomChance->SetValue(c.Get("randomChance"));
    reappears->setChecked(c.Get("flags") & kReappears);
    occurrences->setText(QString::number(occurrences_[size_t(current_)]));
}

bool ItemPlacementDialog::TransferOut() {
    WorkingCopy<ItemPlacement>& c = copies_[size_t(current_)];
    // Checked in this order; nothing reaches the copy unless all pass.
    const std::pair<NumberEdit*, const char*> order[] = {
        {initialCount, "initialCount"}, {maximumCount, "maximumCount"}, {minimumCount, "minimumCount"},
        {randomChance, "randomChance"}, {randomCount, "randomCount"},
    };
    int64_t values[std::size(order)] = {};
    // The values are gathered first and stored in a second loop, so a refusal at the third field
    // does not leave the first two in the copy.
    for (size_t i = 0; i < std::size(order); ++i)
        if (!order[i].first->Read(this, values[i])) return false;
    for (size_t i = 0; i < std::size(order); ++i) c.Set(order[i].second, values[i]);
    const int64_t flags = c.Get("flags");
    // The flags are set just when the box disagrees with the stored bit, and the other bits are
    // kept: flags 5 with the box unticked become 4.
    if (bool(flags & kReappears) != reappears->isChecked())
        c.Set("flags", int16_t(reappears->isChecked() ? flags | kReappears : flags & ~kReappears));
    return true;
}

void ItemPlacementDialog::Select(int row) {
    // The list reports row -1 when it has no current row. Stopping at the current entry avoids a
    // needless store and reload.
    if (row < 0 || row >= kItemPlacementCount || row == current_) return;
    if (!TransferOut()) {
        // The list has already moved to the new row when this runs. It is put back so that the
        // highlighted row matches the entry whose refused values are still in the controls.
        loading_ = true;
        typeList->setCurrentRow(current_);
        loading_ = false;
        return;
    }
    current_ = row;
    TransferIn();
}

void ItemPlacementDialog::MatchOccurrences() {
    // Stores what was typed for the entry shown before the counts change; otherwise the TransferIn
    // at the end would overwrite it in the controls. A refused field stops the whole operation.
    if (!TransferOut()) return;
    // Counts are capped at the largest value the field accepts. If that were 32767, an entry with
    // 40000 occurrences would get 32767.
    const int64_t most = WorkingCopy<ItemPlacement>::Field("initialCount").max;
    for (int i = 0; i < kItemPlacementCount; ++i)
        copies_[size_t(i)].Set("initialCount", std::min<int64_t>(occurrences_[size_t(i)], most));
    TransferIn();
}

void ItemPlacementDialog::accept() {
    if (TransferOut()) QDialog::accept();
}

bool ItemPlacementDialog::WriteChanged(ItemPlacementTable& table) const {
    bool any = false;
    // The call stands before "|| any" on purpose: the other way round, the first changed entry
    // would make any true and the entries after it would not be written.
    for (size_t i = 0; i < table.size(); ++i) any = copies_[i].WriteChanged(table[i]) || any;
    return any;
}

bool EditItemPlacement(QWidget* parent, MapDocument& document) {
    const Level* level = document.CurrentLevel();
    if (!level) {
        UserPrompts().Message(parent, kNoMapsMessage);
        return false;
    }
    ItemPlacementDialog dialog(*level, parent);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    return EditCurrentLevel(document, "Item Placement", [&](Edit& edit) {
        // Returning before Touch keeps an OK without changes from marking the mission data as
        // changed.
        if (!dialog.WriteChanged(edit.level().itemPlacement)) return false;
        edit.Touch(ChangeKind::Mission);
        return true;
    });
}

}  // namespace vask

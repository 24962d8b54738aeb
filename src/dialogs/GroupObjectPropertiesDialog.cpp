/*
 * Gives the objects selected in a level the same chosen values in one edit. The constructor fills
 * the controls from the default object record, OK runs Read to move most of them into plain
 * members, and Apply later writes those members into the selected objects. The flag boxes and the
 * "Set" and "Change" ticks are not copied: Apply asks the widgets themselves, so the dialog must
 * still exist when it runs. Apply needs a successful Read first, because the members start as
 * zeros.
 */
#include "dialogs/GroupObjectPropertiesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/HeadingControl.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/ObjectPropertiesDialog.h"
#include "editing/Edit.h"
#include "model/DefaultRecords.h"
#include "model/Level.h"
#include "view/MapDocument.h"

namespace vask {

namespace {

// The placement table entry that counts objects of this type and index; -1 for none.
int PlacementEntry(int type, int index) {
    // Items come first in the table and monsters follow, so a monster's index is shifted by
    // kFirstMonsterPlacement. If that is 64, monster 3 gives entry 67, while item 64 is out of
    // range and gives -1 instead of running into the monsters.
    if (type == ObjectItem && index >= 0 && index < kFirstMonsterPlacement) return index;
    if (type == ObjectMonster && index >= 0 && index < kItemPlacementCount - kFirstMonsterPlacement)
        return kFirstMonsterPlacement + index;
    return -1;
}

}  // namespace

GroupObjectPropertiesDialog::GroupObjectPropertiesDialog(const Level& level, QWidget* parent)
    : QDialog(parent), level_(level) {
    setWindowTitle("Group Object Properties");
    setTypeAndIndex = new QCheckBox("Set type and index");
    typeCombo = new QComboBox;
    typeCombo->setAccessibleName("Type:");
    // The type number is kept as item data, and the other methods read that instead of the row,
    // since Show can append rows whose position differs from their type.
    for (int t = 0; t < 6; ++t) typeCombo->addItem(kObjectTypeNames[t], t);
    indexCombo = new QComboBox;
    indexCombo->setAccessibleName("Index:");
    setHeading = new QCheckBox("Set Heading (0-511)");
    heading = new HeadingControl;
    setPolygonOwner = new QCheckBox("Set Polygon Owner");
    polygonOwner = NumberEdit::For<MapObject>("polygonIndex");
    polygonOwner->setAccessibleName("Polygon owner");
    setZ = new QCheckBox("Set Z offset");
    z = NumberEdit::For<MapObject>("z");
    z->setAccessibleName("Z");
    for (int bit = 0; bit < 6; ++bit) {
        change[bit] = new QCheckBox;
        change[bit]->setAccessibleName(QString("Change %1").arg(kObjectFlagNames[bit]));
        flags[bit] = new QCheckBox(kObjectFlagNames[bit]);
    }

    // The activated signal comes from a user's choice and not from setCurrentIndex, so Show can
    // set the type and fill in a stored index without this handler replacing it.
    connect(typeCombo, &QComboBox::activated, this, [this] {
        FillIndexes(IndexForNewType(typeCombo->currentData().toInt(), level_.missionInfo.environment,
                                    indexCombo->currentData().toInt()));
    });

    auto* form = new QGridLayout;
    form->addWidget(setTypeAndIndex, 0, 0, 1, 2);
    form->addWidget(new QLabel("Type:"), 1, 0);
    form->addWidget(typeCombo, 1, 1);
    form->addWidget(new QLabel("Index:"), 2, 0);
    form->addWidget(indexCombo, 2, 1);
    form->addWidget(setHeading, 3, 0, 1, 2);
    form->addWidget(heading, 4, 0, 1, 2);
    form->addWidget(setPolygonOwner, 5, 0);
    form->addWidget(polygonOwner, 5, 1);
    form->addWidget(setZ, 6, 0);
    form->addWidget(z, 6, 1);
    auto* flagBox = new QGroupBox("Flags");
    auto* grid = new QGridLayout(flagBox);
    grid->addWidget(new QLabel("Change"), 0, 0);
    for (int bit = 0; bit < 6; ++bit) {
        grid->addWidget(change[bit], bit + 1, 0);
        grid->addWidget(flags[bit], bit + 1, 1);
    }
    grid->addWidget(new QLabel("Platform Sound"), 7, 1);
    grid->setRowStretch(8, 1);

    auto* toDefault = new QPushButton("Set to default");
    auto* asDefault = new QPushButton("Set AS default");
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->addButton(toDefault, QDialogButtonBox::ResetRole);
    box->addButton(asDefault, QDialogButtonBox::ResetRole);
    connect(toDefault, &QPushButton::clicked, this, &GroupObjectPropertiesDialog::SetToDefault);
    connect(asDefault, &QPushButton::clicked, this, [this] { SetAsDefault(); });
    connect(box, &QDialogButtonBox::accepted, this, &GroupObjectPropertiesDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &GroupObjectPropertiesDialog::reject);
    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addWidget(flagBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(box);

    // Show does not touch the owner field, so it gets its start value here and keeps what the user
    // typed when "Set to default" is pressed.
    polygonOwner->SetValue(0);
    Show(Defaults().object);
}

void GroupObjectPropertiesDialog::FillIndexes(int index) {
    FillObjectIndexes(*indexCombo, typeCombo->currentData().toInt(), level_.missionInfo.environment, index);
}

void GroupObjectPropertiesDialog::Show(const MapObject& values) {
    int at = typeCombo->findData(int(values.type));
    // A type without an entry gets a row of its own, so that Read returns it unchanged. Type 9,
    // for example, is not found, is appended as "Type 9" and becomes the current row; a later call
    // finds it and adds nothing.
    if (at < 0) {
        typeCombo->addItem(QString("Type %1").arg(values.type), int(values.type));
        at = typeCombo->count() - 1;
    }
    typeCombo->setCurrentIndex(at);
    // This has to follow the choice of type, because FillIndexes builds its list from the type
    // combo's current data.
    FillIndexes(values.index);
    heading->SetHeading(values.facing);
    z->SetValue(values.z);
    for (int bit = 0; bit < 6; ++bit) flags[bit]->setChecked(values.flags & (1u << bit));
}

bool GroupObjectPropertiesDialog::Read() {
    int64_t facing = 0, height = 0, owner = 0;
    // The number fields are all read before a member is assigned, so a refusal leaves the earlier
    // values whole. They are read whether or not their "Set" box is ticked, so a bad number in an
    // unticked group still keeps the dialog open.
    if (!heading->Read(this, facing) || !z->Read(this, height) || !polygonOwner->Read(this, owner))
        return false;
    type_ = int16_t(typeCombo->currentData().toInt());
    index_ = int16_t(indexCombo->currentData().toInt());
    facing_ = int16_t(facing);
    z_ = int16_t(height);
    owner_ = int16_t(owner);
    return true;
}

void GroupObjectPropertiesDialog::accept() {
    if (Read()) QDialog::accept();
}

void GroupObjectPropertiesDialog::SetToDefault() {
    Show(Defaults().object);
}

bool GroupObjectPropertiesDialog::SetAsDefault() {
    if (!Read()) return false;
    // Starting from the present defaults keeps the fields this dialog does not set. The polygon
    // owner is checked by Read but is not stored as a default.
    MapObject values = Defaults().object;
    values.type = type_;
    values.index = index_;
    values.facing = facing_;
    values.z = z_;
    // Clears the six flags shown here and leaves the higher bits. With flags 0x0145 and just bit 1
    // ticked, this gives 0x0140 and the loop makes it 0x0142.
    values.flags = uint16_t(values.flags & ~0x3Fu);
    for (int bit = 0; bit < 6; ++bit)
        if (flags[bit]->isChecked()) values.flags |= uint16_t(1u << bit);
    // The defaults change as soon as the button is pressed, not on OK, and the cancel path here
    // does not put them back.
    SetDefaultFields(values);
    return true;
}

bool GroupObjectPropertiesDialog::Apply(Edit& edit) const {
    Level& level = edit.level();
    // Held until the method returns, so it covers the recount as well as the loop over the
    // objects.
    LevelGuard::Scope hold(level.Guard());
    std::vector<int> recount;
    bool changed = false;
    for (auto& o : level.objects) {
        if (!o->IsSelected()) continue;
        MapObject& object = *o;
        // The copy is compared with the object at the end of the pass, so an object that already
        // had the chosen values is not reported as changed.
        const MapObject before = object;
        for (int bit = 0; bit < 6; ++bit)
            if (change[bit]->isChecked()) {
                // A bit whose "Change" box is unticked is skipped. With flags 0x05, bits 0 and 1
                // marked for change and just flag 1 ticked, bit 0 is cleared to give 0x04 and bit
                // 1 is set to give 0x06.
                const uint16_t b = uint16_t(1u << bit);
                object.flags =
                    flags[bit]->isChecked() ? uint16_t(object.flags | b) : uint16_t(object.flags & ~b);
            }
        if (setHeading->isChecked()) object.facing = facing_;
        if (setZ->isChecked()) object.z = z_;
        bool relinked = false;
        if (setPolygonOwner->isChecked()) {
            MapPolygon* polygon = static_cast<MapPolygon*>(level.ElementAt(ElementKind::Polygon, owner_));
            // The pointer is compared separately, because it can differ from the polygon found now
            // even when the stored index is the same. Pointer and index are then set together so
            // that they agree.
            relinked = polygon != object.polygon;
            object.polygon = polygon;
            object.polygonIndex = owner_;
        }
        if (setTypeAndIndex->isChecked() && (object.type != type_ || object.index != index_)) {
            // Both the old and the new entry need a new count: one loses this object and the other
            // gains it. The old one must be noted before the type and index are overwritten.
            recount.push_back(PlacementEntry(object.type, object.index));
            object.type = type_;
            object.index = index_;
            recount.push_back(PlacementEntry(object.type, object.index));
        }
        if (relinked || object.flags != before.flags || object.facing != before.facing ||
            object.z != before.z || object.polygonIndex != before.polygonIndex ||
            object.type != before.type || object.index != before.index) {
            edit.TouchAt(ChangeKind::Objects, object, relinked);
            changed = true;
        }
    }
    // The placement table counts the objects of each item and monster.
    for (int entry : recount) {
        // Types without a placement entry were noted as -1. An entry may be listed many times,
        // which does no harm because each pass counts afresh.
        if (entry < 0) continue;
        // Counting waits until the object loop is done, so that it sees the final types of all
        // objects. The count replaces whatever initial count was stored, even one that did not
        // match before.
        level.itemPlacement[size_t(entry)].initialCount = int16_t(level.CountOccurrences(entry));
        edit.Touch(ChangeKind::Mission);
    }
    return changed;
}

bool SetGroupObjectProperties(QWidget* parent, MapDocument& document) {
    const Level* level = document.CurrentLevel();
    if (!level) return false;
    GroupObjectPropertiesDialog dialog(*level, parent);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    // The dialog is closed by now but still in scope, which the lambda needs because it captures
    // it by reference.
    return EditCurrentLevel(document, "Group Object Properties",
                            [&](Edit& edit) { return dialog.Apply(edit); });
}

}  // namespace vask

/*
 * Edits the platform that belongs to a polygon, through a working copy owned by the caller. The
 * constructor builds the widgets and fills them from the copy, and OK reads them back into it. The
 * dialog itself never writes to a level: EditPlatform does so after OK, inside one edit, and a
 * caller with its own copy has to do the same. Type numbers without a name and flag bits without a
 * check box pass through unchanged.
 */
#include "dialogs/PlatformPropertiesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/NumberEdit.h"
#include "editing/Edit.h"
#include "model/DefaultRecords.h"
#include "model/Level.h"
#include "view/MapDocument.h"

namespace vask {

// The position is the stored type number and also the row in typeCombo, which has no item data;
// the two must stay the same.
const char* const kPlatformTypeNames[9] = {"Spht door",     "Spht split door",     "Spht locked door",
                                           "Spht platform", "Spht noisy platform", "Spht heavy door",
                                           "Pfhor door",    "Spht heavy platform", "Pfhor platform"};

// The position is the bit number in staticFlags: "Causes damage" is bit 8, mask 0x100. The order
// is therefore part of the stored format.
const char* const kPlatformFlagNames[27] = {"Initially active",
                                            "Initially extended",
                                            "Deactivates at each level",
                                            "Deactivates at initial level",
                                            "Activates adjacent platforms when deactivating",
                                            "Extends floor to ceiling",
                                            "Extends from floor",
                                            "Extends from ceiling",
                                            "Causes damage",
                                            "Does not activate parent",
                                            "Activates only once",
                                            "Activates light",
                                            "Deactivates light",
                                            "Player controllable",
                                            "Monster controllable",
                                            "Reverses when obstructed",
                                            "Cannot be externally deactivated",
                                            "Uses native polygon heights",
                                            "Delays before deactivation",
                                            "Activates adjacent platforms when activating",
                                            "Deactivates adjacent platforms when activating",
                                            "Deactivates adjacent platforms when deactivating",
                                            "Contracts slower",
                                            "Activates adjacent platforms at each level",
                                            "Is locked",
                                            "Is secret",
                                            "Is a door"};

namespace {
// Bits 0 to 26, that is 0x07FFFFFF, one for each name in kPlatformFlagNames.
constexpr uint32_t kNamedFlags = (1u << 27) - 1;
}

// `copy` is held by reference and must outlive the dialog. `polygonIndex` is only displayed.
PlatformPropertiesDialog::PlatformPropertiesDialog(WorkingCopy<Platform>& copy, int polygonIndex,
                                                   QWidget* parent)
    : QDialog(parent), copy_(copy) {
    setWindowTitle("Platform Properties");
    typeCombo = new QComboBox;
    typeCombo->setAccessibleName("Sound-effect type:");
    for (const char* n : kPlatformTypeNames) typeCombo->addItem(n);
    // `name` picks the Platform field the number edit is made for, and `label` is its accessible
    // name.
    auto field = [](const char* name, const char* label) {
        auto* e = NumberEdit::For<Platform>(name);
        e->setAccessibleName(label);
        return e;
    };
    speed = field("speed", "Speed");
    delay = field("delay", "Delay");
    maximumHeight = field("maximumHeight", "Maximum Height");
    minimumHeight = field("minimumHeight", "Minimum Height");
    tag = field("tag", "Tag");
    polygonOwner = new QLabel(QString::number(polygonIndex));
    polygonOwner->setAccessibleName("Polygon Owner");

    auto* form = new QFormLayout;
    form->addRow("Sound-effect type:", typeCombo);
    form->addRow("Speed", speed);
    form->addRow("Delay", delay);
    form->addRow("Maximum Height", maximumHeight);
    form->addRow("Minimum Height", minimumHeight);
    form->addRow("Tag", tag);
    form->addRow("Polygon Owner", polygonOwner);

    auto* grid = new QGridLayout;
    for (int bit = 0; bit < 27; ++bit) {
        auto* box = new QCheckBox(kPlatformFlagNames[bit]);
        // Fourteen boxes to a column: bits 0 to 13 go in the first, 14 to 26 in the second. Bit 15
        // lands in row 1 of column 1.
        grid->addWidget(box, bit % 14, bit / 14);
        flags.push_back(box);
    }

    auto* toDefault = new QPushButton("Set to default");
    auto* asDefault = new QPushButton("Set AS default");
    connect(toDefault, &QPushButton::clicked, this, &PlatformPropertiesDialog::SetToDefault);
    connect(asDefault, &QPushButton::clicked, this, [this] { SetAsDefault(); });
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The reset role keeps the dialog open after a click, as neither accepted nor rejected is
    // raised.
    box->addButton(toDefault, QDialogButtonBox::ResetRole);
    box->addButton(asDefault, QDialogButtonBox::ResetRole);
    connect(box, &QDialogButtonBox::accepted, this, &PlatformPropertiesDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &PlatformPropertiesDialog::reject);

    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addLayout(grid);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(box);
    // Has to come after the loop above, since it indexes all 27 entries of `flags`.
    TransferIn();
}

// Shows the values of the copy, replacing whatever the user has typed. It runs at construction and
// again after "Set to default".
void PlatformPropertiesDialog::TransferIn() {
    const int type = int(copy_.Get("type"));
    // A stored type of 9 has no name and gives row -1, an empty selection, which TransferOut takes
    // as "leave the type alone".
    typeCombo->setCurrentIndex(type >= 0 && type < 9 ? type : -1);
    speed->SetValue(copy_.Get("speed"));
    delay->SetValue(copy_.Get("delay"));
    maximumHeight->SetValue(copy_.Get("maximumHeight"));
    minimumHeight->SetValue(copy_.Get("minimumHeight"));
    tag->SetValue(copy_.Get("tag"));
    const uint32_t f = uint32_t(copy_.Get("staticFlags"));
    for (int bit = 0; bit < 27; ++bit) flags[size_t(bit)]->setChecked(f & (1u << bit));
}

// Moves the widgets' values into the caller's copy; false means a number could not be read.
bool PlatformPropertiesDialog::TransferOut() {
    int64_t v = 0;
    const std::pair<NumberEdit*, const char*> order[] = {{speed, "speed"},
                                                         {delay, "delay"},
                                                         {maximumHeight, "maximumHeight"},
                                                         {minimumHeight, "minimumHeight"},
                                                         {tag, "tag"}};
    // Each number is stored as soon as it is read. If the tag fails, the four fields before it are
    // already in the copy, while type and flags are not.
    for (auto [edit, name] : order) {
        if (!edit->Read(this, v)) return false;
        copy_.Set(name, v);
    }
    // A stored type without a name shows no selection and is kept.
    if (typeCombo->currentIndex() >= 0) copy_.Set("type", typeCombo->currentIndex());
    // With 0x80000001 stored, bit 0 unticked and "Is a door" (bit 26) ticked, the mask leaves
    // 0x80000000 and the loop makes it 0x84000000.
    uint32_t f = uint32_t(copy_.Get("staticFlags")) & ~kNamedFlags;  // bits 27-31 have no box and stay
    for (int bit = 0; bit < 27; ++bit)
        if (flags[size_t(bit)]->isChecked()) f |= 1u << bit;
    copy_.Set("staticFlags", f);
    return true;
}

// A number that cannot be read keeps the dialog open.
void PlatformPropertiesDialog::accept() {
    if (TransferOut()) QDialog::accept();
}

// The scratch platform starts with all values of the copy, so fields that GetDefaultFields does
// not set are kept. Only the copy and the widgets change.
void PlatformPropertiesDialog::SetToDefault() {
    Platform temp;
    copy_.WriteAll(temp);
    GetDefaultFields(temp);
    copy_.TakeValues(temp);
    TransferIn();
}

// Takes the widgets' values into the copy first, so the default matches what is shown. Returns
// false, with no default stored, when a number cannot be read.
bool PlatformPropertiesDialog::SetAsDefault() {
    if (!TransferOut()) return false;
    Platform temp;
    copy_.WriteAll(temp);
    SetDefaultFields(temp);
    return true;
}

// Returns false when there is no level, the polygon index is out of range, the polygon has no
// platform, or the user cancels.
bool EditPlatform(QWidget* parent, MapDocument& document, int polygonIndex) {
    const Level* level = document.CurrentLevel();
    if (!level || polygonIndex < 0 || size_t(polygonIndex) >= level->polygons.size()) return false;
    const Platform* platform = level->polygons[size_t(polygonIndex)]->platform;
    if (!platform) return false;
    // The position is noted now because the edit below works on its own level reference and finds
    // the platform there by index, not through this const pointer.
    const int platformIndex = level->IndexOf(platform);
    // Declared before the dialog, which refers to it, and still alive when the edit below writes
    // it.
    WorkingCopy<Platform> copy(*platform);
    PlatformPropertiesDialog dialog(copy, polygonIndex, parent);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    return EditCurrentLevel(document, "Platform Properties", [&](Edit& edit) {
        Level& l = edit.level();
        if (platformIndex < 0 || size_t(platformIndex) >= l.platforms.size()) return false;
        // With no field changed the edit reports false and touches nothing.
        if (!copy.WriteChanged(*l.platforms[size_t(platformIndex)])) return false;
        edit.Touch(ChangeKind::Platforms);
        return true;
    });
}

}  // namespace vask

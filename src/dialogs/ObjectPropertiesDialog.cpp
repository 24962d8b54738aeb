/*
 * Lets the user edit one placed object of the current level and writes the result back as a single
 * edit. EditObject checks the index, runs the dialog and passes its Apply to EditCurrentLevel.
 * Values go from the level into copy_, from there into the widgets (TransferIn), back into copy_
 * on OK (TransferOut), and reach the level only in Apply. The polygon owner travels beside copy_,
 * in polygonLink_ and newPolygon_. The name tables turn stored numbers into texts, and numbers
 * they do not cover are shown as they are.
 */
#include "dialogs/ObjectPropertiesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/HeadingControl.h"
#include "dialogs/NumberEdit.h"
#include "editing/Edit.h"
#include "model/DefaultRecords.h"
#include "model/Level.h"
#include "view/MapDocument.h"

namespace vask {

// The position is the stored type number, because the constructor adds each name with its position
// as item data. Reordering the names would relabel existing objects.
const char* const kObjectTypeNames[6] = {"Monster", "Scenery Object", "Item",
                                         "Player",  "Goal",           "Sound Source"};
// The position is the bit number in the flags word: "Blind" is bit 2, mask 4. The first text ends
// in a slash because a label below its check box continues it.
const char* const kObjectFlagNames[6] = {"Invisible /", "Hanging from ceiling", "Blind", "Deaf",
                                         "Floats",      "Network only"};

namespace {

// Bits 0 to 5, one for each check box. TransferOut clears and rebuilds just these, so the mask
// must match the length of kObjectFlagNames.
constexpr uint16_t kShownFlags = 0x3F;

// The position is the stored monster index, from 0 (marine) to 42 (tiny yeti), so a name inserted
// in the middle would shift the ones after it.
const char* const kMonsters[] = {"marine",
                                 "tick energy",
                                 "tick oxygen",
                                 "tick kamakazi",
                                 "compiler minor",
                                 "compiler major",
                                 "compiler minor invisible",
                                 "compiler major invisible",
                                 "fighter minor",
                                 "fighter major",
                                 "fighter minor projectile",
                                 "fighter major projectile",
                                 "civilian crew",
                                 "civilian science",
                                 "civilian security",
                                 "civilian assimilated",
                                 "hummer minor",
                                 "hummer major",
                                 "hummer big minor",
                                 "hummer big major",
                                 "hummer possessed",
                                 "cyborg minor",
                                 "cyborg major",
                                 "cyborg flame minor",
                                 "cyborg flame major",
                                 "enforcer minor",
                                 "enforcer major",
                                 "hunter minor",
                                 "hunter major",
                                 "trooper minor",
                                 "trooper major",
                                 "mother of all cyborgs",
                                 "mother of all hunters",
                                 "sewage yeti",
                                 "water yeti",
                                 "lava yeti",
                                 "defender minor",
                                 "defender major",
                                 "juggernaut minor",
                                 "juggernaut major",
                                 "tiny fighter",
                                 "tiny bob",
                                 "tiny yeti"};
// The four scenery lists share one run of indexes: kScenery1 covers 0 to 12, this one 13 to 27,
// kScenery2 28 to 38 and kScenery3 39 to 49. The starts are written out in ObjectIndexNames, so a
// list that changes length moves the starts of those behind it.
const char* const kScenery0[] = {
    "pistol clip",      "short light", "long light",     "siren",   "rocks",       "blood drops",
    "water thing",      "gun",         "bob remains",    "puddles", "big puddles", "security monitor",
    "alien supply can", "machine",     "fighter's staff"};
// The last three names are equal; the combo box tells them apart by their item data, the indexes
// 10, 11 and 12, and not by text.
const char* const kScenery1[] = {
    "light dirt",      "dark dirt",      "bones",          "bone",  "ribs",  "skull", "hanging light1",
    "hanging light 2", "small cylinder", "large cylinder", "block", "block", "block"};
const char* const kScenery2[] = {"stubby green light", "long green light", "junk",     "big antenna 1",
                                 "big antenna 2",      "alien supply can", "bones",    "big bones",
                                 "pfhor pieces",       "bob pieces",       "bob blood"};
const char* const kScenery3[] = {"green light",
                                 "small alien light",
                                 "alien ceiling rod light",
                                 "bulbous yellow alien object",
                                 "square gray organic object",
                                 "pfhor skeleton",
                                 "pfhor mask",
                                 "green stuff",
                                 "hunter shield",
                                 "bones",
                                 "alien sludge"};
// The position, 0 to 33, is the stored item index. Apply uses the same number as the item's entry
// in the placement table.
const char* const kItems[] = {"knife",
                              "magnum",
                              "magnum ammo",
                              "fusion pistol",
                              "fusion battery",
                              "assault rifle",
                              "assault rifle ammo",
                              "grenades",
                              "missile launcher",
                              "missiles",
                              "invisibility powerup",
                              "invincibility powerup",
                              "night vision powerup",
                              "alien weapon",
                              "alien weapon ammo",
                              "napalm flamethrower",
                              "napalm canister",
                              "fisheye vision powerup",
                              "oxygen canister",
                              "shield powerup- red (1)",
                              "shield powerup- yellow (2)",
                              "shield powerup- purple (3)",
                              "shotgun",
                              "shotgun shells",
                              "spht door key",
                              "uplink chip",
                              "light blue ball (standard)",
                              "red ball",
                              "violet ball",
                              "yellow ball",
                              "brown ball",
                              "orange ball",
                              "blue ball",
                              "green ball"};
// For a player object the stored index is the team, 0 to 7.
const char* const kTeams[] = {"violet team", "red team",   "tan team",  "light blue team",
                              "yellow team", "brown team", "blue team", "green team"};
// The "?" holds the place of index 21; without it the five names behind it would each move down by
// one.
const char* const kSounds[] = {"water lapping",
                               "water bubbling",
                               "lava",
                               "machine and static",
                               "underwater",
                               "wind",
                               "fast water",
                               "alarm",
                               "machine",
                               "silence",
                               "clanking machine",
                               "droning machine",
                               "high buzz",
                               "loud machine",
                               "photocopier",
                               "low buzz",
                               "buzz and sparks",
                               "loud photocopier",
                               "broken photocopier",
                               "stomping",
                               "deep buzz",
                               "?",
                               "low wind",
                               "hiss",
                               "buzzing machine",
                               "space ship 1",
                               "space ship 2"};

// The array length is deduced from the argument, so no count has to be kept in step with the
// tables above.
template <size_t N>
QStringList Names(const char* const (&names)[N]) {
    QStringList out;
    for (const char* n : names) out << n;
    return out;
}

}  // namespace

// A name's stored index is `offset` plus its position. `offset` is set on every path and stays 0
// except for scenery. An environment other than 0, 1 or 2 gets the fourth scenery list, and an
// unknown type gets an empty list.
QStringList ObjectIndexNames(int type, int environment, int& offset) {
    offset = 0;
    switch (type) {
        case ObjectMonster: return Names(kMonsters);
        case ObjectScenery:
            switch (environment) {
                case 0: offset = 13; return Names(kScenery0);
                case 1: return Names(kScenery1);
                case 2: offset = 28; return Names(kScenery2);
                default: offset = 39; return Names(kScenery3);
            }
        case ObjectItem: return Names(kItems);
        case ObjectPlayer: return Names(kTeams);
        // Only goal 0 has a name, so FillObjectIndexes shows a goal numbered 3 as "3 (unnamed)".
        case ObjectGoal: return {"Don't Use This"};
        case ObjectSound: return Names(kSounds);
        default: return {};
    }
}

// Each entry carries its stored index as item data, so callers read currentData and need not know
// the scenery offset.
void FillObjectIndexes(QComboBox& box, int type, int environment, int index) {
    int offset = 0;
    const QStringList names = ObjectIndexNames(type, environment, offset);
    box.clear();
    for (int i = 0; i < names.size(); ++i) box.addItem(names[i], offset + i);
    int at = box.findData(index);
    // Without this extra entry an index outside the list would leave nothing selected, and
    // TransferOut would then store 0 in its place. An unknown type, whose list is empty, gets this
    // entry alone.
    if (at < 0) {
        box.addItem(QString("%1 (unnamed)").arg(index), index);
        at = box.count() - 1;
    }
    box.setCurrentIndex(at);
}

// Here `shown` and the result are stored indexes, with the scenery offset included, not rows of
// the combo box.
int IndexForNewType(int type, int environment, int shown) {
    int offset = 0;
    const int count = int(ObjectIndexNames(type, environment, offset).size());
    const int position = shown - offset;
    // Past the end of the list, scenery stops at its last name. In environment 0, 42 gives
    // position 29, which is cut to 14 and returned as 27, "fighter's staff".
    if (type == ObjectScenery) return std::min(position, count - 1) + offset;
    // Going from monster 42 to a player gives 0, as there are only 8 teams, while 5 would stay 5.
    // For a type without names the count is 0, so the result is 0 too.
    if (position >= count || position < 0) return 0;
    return position;
}

// The dialog keeps a reference to `level`, which must outlive it. The index has to be valid, as
// at() throws otherwise; EditObject checks it first.
ObjectPropertiesDialog::ObjectPropertiesDialog(const Level& level, int objectIndex, QWidget* parent)
    : QDialog(parent), level_(level), objectIndex_(objectIndex) {
    setWindowTitle("Object Properties");
    const MapObject& object = *level.objects.at(size_t(objectIndex));
    copy_.Load(object);
    // The owner shown comes from the object's polygon pointer, not from its polygonIndex field; -1
    // stands for no polygon.
    polygonLink_ = object.polygon ? level.IndexOf(object.polygon) : -1;

    typeCombo = new QComboBox;
    typeCombo->setAccessibleName("Type:");
    for (int t = 0; t < 6; ++t) typeCombo->addItem(kObjectTypeNames[t], t);
    const int storedType = int(copy_.Get("type"));
    // A type beyond the six names gets its own entry so that TransferIn can select it. With no
    // entry selected, currentData would read as 0 and OK would turn the object into a monster.
    if (storedType < 0 || storedType > 5) typeCombo->addItem(QString("Type %1").arg(storedType), storedType);
    indexCombo = new QComboBox;
    indexCombo->setAccessibleName("Index:");
    heading = new HeadingControl;
    for (int bit = 0; bit < 6; ++bit) {
        flags[bit] = new QCheckBox(kObjectFlagNames[bit]);
    }
    z = NumberEdit::For<MapObject>("z");
    z->setAccessibleName("Z");
    polygonOwner = NumberEdit::For<MapObject>("polygonIndex");
    polygonOwner->setAccessibleName("Polygon owner");
    xText = new QLabel(QString::number(object.Location().x));
    yText = new QLabel(QString::number(object.Location().y));
    xText->setAccessibleName("X");
    yText->setAccessibleName("Y");

    // The `activated` signal comes only from a choice by the user. The setCurrentIndex call in
    // TransferIn does not raise it, so loading an object never remaps its stored index.
    connect(typeCombo, &QComboBox::activated, this, [this] {
        FillIndexes(IndexForNewType(typeCombo->currentData().toInt(), level_.missionInfo.environment,
                                    indexCombo->currentData().toInt()));
    });

    auto* form = new QFormLayout;
    form->addRow("This Object's Index:", new QLabel(QString::number(objectIndex)));
    form->addRow("Type:", typeCombo);
    form->addRow("Index:", indexCombo);
    form->addRow("Heading", heading);
    form->addRow("x", xText);
    form->addRow("y", yText);
    form->addRow("z", z);
    form->addRow("Polygon owner", polygonOwner);
    auto* flagsBox = new QVBoxLayout;
    for (QCheckBox* b : flags) flagsBox->addWidget(b);
    flagsBox->insertWidget(1, new QLabel("Platform Sound"));
    flagsBox->addStretch();

    auto* toDefault = new QPushButton("Set to default");
    auto* asDefault = new QPushButton("Set AS default");
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Buttons with the reset role raise neither accepted nor rejected, so both default buttons
    // leave the dialog open.
    box->addButton(toDefault, QDialogButtonBox::ResetRole);
    box->addButton(asDefault, QDialogButtonBox::ResetRole);
    connect(toDefault, &QPushButton::clicked, this, &ObjectPropertiesDialog::SetToDefault);
    connect(asDefault, &QPushButton::clicked, this, [this] { SetAsDefault(); });
    connect(box, &QDialogButtonBox::accepted, this, &ObjectPropertiesDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &ObjectPropertiesDialog::reject);

    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addLayout(flagsBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(box);
    // The owner is set here and not in TransferIn, so "Set to default" leaves it as the user has
    // it. TransferIn comes last because it fills widgets that must already exist.
    polygonOwner->SetValue(polygonLink_);
    TransferIn();
}

// Uses the type now selected in typeCombo, so that has to be set first.
void ObjectPropertiesDialog::FillIndexes(int index) {
    FillObjectIndexes(*indexCombo, typeCombo->currentData().toInt(), level_.missionInfo.environment, index);
}

// Shows the values of copy_ and overwrites what the user has typed in the fields it covers. The
// type goes in before the index, because the list of index names depends on it.
void ObjectPropertiesDialog::TransferIn() {
    typeCombo->setCurrentIndex(typeCombo->findData(int(copy_.Get("type"))));
    FillIndexes(int(copy_.Get("index")));
    heading->SetHeading(copy_.Get("facing"));
    const uint16_t f = uint16_t(copy_.Get("flags"));
    for (int bit = 0; bit < 6; ++bit) flags[bit]->setChecked(f & (1u << bit));
    z->SetValue(copy_.Get("z"));
}

// Moves the widgets' values into copy_ and newPolygon_. False means a number could not be read.
bool ObjectPropertiesDialog::TransferOut() {
    int64_t facing = 0, height = 0, owner = 0;
    // The three numbers are read before anything is stored, so a failed read leaves copy_ and
    // newPolygon_ as they were.
    if (!heading->Read(this, facing) || !z->Read(this, height) || !polygonOwner->Read(this, owner))
        return false;
    copy_.Set("facing", facing);
    copy_.Set("z", height);
    newPolygon_ = int(owner);
    copy_.Set("type", typeCombo->currentData().toInt());
    copy_.Set("index", indexCombo->currentData().toInt());
    // With 0x1005 stored, "Invisible /" unticked and "Blind" still ticked, the mask leaves 0x1000
    // and the loop adds 4, giving 0x1004.
    uint16_t f = uint16_t(copy_.Get("flags")) & ~kShownFlags;  // the activation bias and other bits stay
    for (int bit = 0; bit < 6; ++bit)
        if (flags[bit]->isChecked()) f |= uint16_t(1u << bit);
    copy_.Set("flags", f);
    return true;
}

// The dialog closes only when every number could be read; otherwise it stays open for a
// correction.
void ObjectPropertiesDialog::accept() {
    if (TransferOut()) QDialog::accept();
}

// The scratch object first receives all values of copy_, so fields that GetDefaultFields does not
// set come back unchanged. TransferIn then shows the result; the level is not touched.
void ObjectPropertiesDialog::SetToDefault() {
    MapObject temp;
    copy_.WriteAll(temp);
    GetDefaultFields(temp);
    copy_.TakeValues(temp);
    TransferIn();
}

// Reads the widgets first, so the new default is what the dialog shows, not what was loaded.
// Returns false and stores no default when a number cannot be read.
bool ObjectPropertiesDialog::SetAsDefault() {
    if (!TransferOut()) return false;
    MapObject temp;
    copy_.WriteAll(temp);
    SetDefaultFields(temp);
    return true;
}

// Call it only after the dialog was accepted: newPolygon_ is -1 until TransferOut sets it, and
// that would count as a wish to remove the polygon. The object is looked up again by index in the
// edit's own level. Returns false when the index is no longer valid or nothing differs.
bool ObjectPropertiesDialog::Apply(Edit& edit) const {
    Level& level = edit.level();
    if (objectIndex_ < 0 || size_t(objectIndex_) >= level.objects.size()) return false;
    MapObject& object = *level.objects[size_t(objectIndex_)];
    bool changed = copy_.WriteChanged(object);
    // The owner is compared with the link found at construction and written by hand, pointer and
    // polygonIndex together, so that the two agree.
    if (newPolygon_ != polygonLink_) {
        object.polygon = static_cast<MapPolygon*>(level.ElementAt(ElementKind::Polygon, newPolygon_));
        object.polygonIndex = int16_t(newPolygon_);
        changed = true;
    }
    if (!changed) return false;
    // One call after the write is enough here, since the dialog shows x and y as plain text and
    // the object stays in its place.
    edit.TouchAt(ChangeKind::Objects, object, newPolygon_ != polygonLink_);
    // Both the old and the new kind are recounted, as one loses an object and the other gains it.
    // Turning item 2 into item 5 refreshes entries 2 and 5. The count has to follow the write
    // above to include the change.
    if (copy_.Changed("type") || copy_.Changed("index")) {
        // The placement table counts the objects of each item and monster.
        for (auto [type, index] : {std::pair{copy_.Original("type"), copy_.Original("index")},
                                   std::pair{copy_.Get("type"), copy_.Get("index")}}) {
            int entry = -1;
            // Items fill the table from entry 0 and monsters from kFirstMonsterPlacement, so
            // monster 3 is entry kFirstMonsterPlacement + 3. Other types and indexes outside the
            // table keep -1 and are skipped.
            if (type == ObjectItem && index >= 0 && index < kFirstMonsterPlacement) entry = int(index);
            if (type == ObjectMonster && index >= 0 && index < kItemPlacementCount - kFirstMonsterPlacement)
                entry = kFirstMonsterPlacement + int(index);
            if (entry < 0) continue;
            level.itemPlacement[size_t(entry)].initialCount = int16_t(level.CountOccurrences(entry));
            edit.Touch(ChangeKind::Mission);
        }
    }
    return true;
}

// Returns false without opening the dialog when there is no level or no such object, and false on
// cancel. The dialog itself sees a const level; changes are made only inside EditCurrentLevel.
bool EditObject(QWidget* parent, MapDocument& document, int objectIndex) {
    const Level* level = document.CurrentLevel();
    if (!level || objectIndex < 0 || size_t(objectIndex) >= level->objects.size()) return false;
    ObjectPropertiesDialog dialog(*level, objectIndex, parent);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    return EditCurrentLevel(document, "Object Properties", [&](Edit& edit) { return dialog.Apply(edit); });
}

}  // namespace vask

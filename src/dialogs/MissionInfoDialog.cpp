/*
 * Shows a level's mission settings as a MissionValues, checks the fields on OK and writes the
 * chosen values into the level and its directory entry. MissionValuesOf takes the snapshot, the
 * dialog edits a copy of it, Transfer replaces that copy only when the fields pass, and
 * ApplyMissionValues compares the result with the snapshot. The dialog itself has no access to the
 * document: even its purge button just emits a signal that RunMissionInfoEditor handles. A change
 * of texture set or landscape also asks, through AskRemap, which remaps to run.
 */
#include "dialogs/MissionInfoDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogExchange.h"
#include "dialogs/GameTextField.h"
#include "dialogs/UserPrompts.h"
#include "document/Document.h"
#include "document/Transaction.h"
#include "editing/TextureRemap.h"
#include "model/Level.h"
#include "scenario/DirectoryEntry.h"

namespace vask {

namespace {

constexpr int kNameLimit = 63;

// One instance for the whole program, returned by reference so that SetRemapAsker can replace it.
// Empty until then, which makes AskRemap open RemapDialog.
RemapAsker& Asker() {
    static RemapAsker asker;
    return asker;
}

bool AskRemap(QWidget* parent, RemapChoice& choice) {
    if (Asker()) return Asker()(parent, choice);
    RemapDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    choice.textures = dialog.TexturesBox()->isChecked();
    choice.scenery = dialog.SceneryBox()->isChecked();
    choice.panels = dialog.PanelsBox()->isChecked();
    return true;
}

QComboBox* List(QWidget* parent, const QString& name,
                std::initializer_list<std::pair<const char*, int>> items) {
    auto* box = new QComboBox(parent);
    box->setAccessibleName(name);
    for (const auto& [text, code] : items) box->addItem(text, code);
    return box;
}

// A stored value without an entry shows no selection.
void Select(QComboBox* box, int code) {
    box->setCurrentIndex(box->findData(code));
}

// -1 means no selection, which ApplyMissionValues reads as "keep what is stored".
int Selected(QComboBox* box) {
    return box->currentIndex() < 0 ? -1 : box->currentData().toInt();
}

}  // namespace

MissionValues MissionValuesOf(const Level& level, const DirectoryEntry& entry) {
    MissionValues v;
    v.name = entry.LevelName();
    v.index = entry.index;
    v.environment = level.missionInfo.environment;
    // Landscape and song are both read from songIndex, the one field behind them.
    v.landscape = level.missionInfo.songIndex;
    v.physics = level.missionInfo.physicsModel;
    v.song = level.missionInfo.songIndex;
    v.entryPointFlags = entry.entryPointFlags;
    v.missionFlags = entry.missionFlags;
    v.environmentFlags = entry.environmentFlags;
    return v;
}

MissionInfoDialog::MissionInfoDialog(const MissionValues& values, QWidget* parent)
    : QDialog(parent), values_(values) {
    setWindowTitle("Mission Information");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    name_ = new GameTextEdit(kNameLimit, this);
    name_->setAccessibleName("Map Name:");
    name_->SetGameText(values.name);
    form->addRow("Map Name:", name_);

    index_ = new QLineEdit(this);
    index_->setAccessibleName("Index");
    WriteIntField(index_, values.index);
    form->addRow("Index", index_);
    form->addRow("", new QLabel("(for references in consoles, etc.)", this));

    // Code 3 is a set of its own in the game, so it has an entry here.
    environment_ = List(this, "Surface Texture Set:",
                        {{"1-Water", 0}, {"2-Lava", 1}, {"3-Sewage", 2}, {"4-Jjaro", 3}, {"5-Goo", 4}});
    Select(environment_, values.environment);
    form->addRow("Surface Texture Set:", environment_);

    auto* purgeRow = new QHBoxLayout;
    purge_ = new QPushButton("Purge bad textures", this);
    purgeRow->addWidget(purge_);
    purgeRow->addWidget(new QLabel("(this is done automatically upon saving)", this));
    form->addRow(purgeRow);
    // The dialog has no document, so the click is passed on as a signal and the dialog stays open.
    connect(purge_, &QPushButton::clicked, this, &MissionInfoDialog::purgeRequested);

    landscape_ =
        List(this, "Landscape Texture Set:",
             {{"Desert Mountains", 0}, {"Dark Mountains", 1}, {"Snowy Mountains", 2}, {"Spacescape", 3}});
    Select(landscape_, values.landscape);
    form->addRow("Landscape Texture Set:", landscape_);

    physics_ = List(
        this, "Physics Model:",
        {{"Physics Model 0", 0}, {"Physics Model 1", 1}, {"Physics Model 2", 2}, {"Physics Model 3", 3}});
    Select(physics_, values.physics);
    form->addRow("Physics Model:", physics_);

    // Hidden, but it still guards the stored song index on OK.
    song_ = new QLineEdit(this);
    song_->setAccessibleName("Song:");
    // ApplyMissionValues does not write this number; songIndex gets its new value from the
    // landscape list.
    WriteIntField(song_, values.song);
    song_->setVisible(false);
    song_->setEnabled(false);

    static const char* const kEntry[] = {"Single Player", "Multiplayer Coop", "Multplayer Carnage",
                                         "Capture the Flag", "King of the Hill"};
    static const char* const kMission[] = {"Extermination", "Exploration", "Retrieval", "Repair", "Rescue"};
    static const char* const kEnvironment[] = {"Vacuum", "Magnetic", "Rebellion", "Low Gravity"};
    auto* flags = new QGridLayout;
    layout->addLayout(flags);
    // n runs on across the three calls, so boxes_ holds entry points at 0-4, mission at 5-9 and
    // environment at 10-13. Transfer counts on this order, so a new box means changing the array
    // size, the splits there and the masks.
    size_t n = 0;
    auto column = [&](const char* title, const char* const* texts, int count, uint32_t bits, int col) {
        auto* group = new QGroupBox(title, this);
        auto* v = new QVBoxLayout(group);
        for (int bit = 0; bit < count; ++bit) {
            auto* box = new QCheckBox(texts[bit], group);
            box->setChecked(bits & (1u << bit));
            v->addWidget(box);
            boxes_[n++] = box;
        }
        v->addStretch();
        flags->addWidget(group, 0, col);
    };
    column("Entry Points", kEntry, 5, values.entryPointFlags, 0);
    column("Mission", kMission, 5, values.missionFlags, 1);
    column("Environment", kEnvironment, 4, values.environmentFlags, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Works on a copy and stores it in values_ at the end, so a refused field leaves the earlier
// values whole. The first problem stops the check.
bool MissionInfoDialog::Transfer() {
    MissionValues v = values_;
    QString message;
    if (!name_->GameText(v.name, &message)) {
        UserPrompts().Message(this, message);
        name_->setFocus();
        return false;
    }
    // size() counts the bytes of the converted name, which is what the limit of 63 applies to
    // here.
    if (v.name.size() > size_t(kNameLimit)) {
        UserPrompts().Message(this, QString("Please enter no more than %1 characters.").arg(kNameLimit));
        name_->setFocus();
        return false;
    }
    if (!ReadIntField(this, index_, INT16_MIN, INT16_MAX, v.index)) return false;
    if (!ReadIntField(this, song_, 0, 15, v.song)) return false;
    v.environment = Selected(environment_);
    v.landscape = Selected(landscape_);
    v.physics = Selected(physics_);
    uint32_t bits[3] = {};
    for (size_t i = 0; i < boxes_.size(); ++i) {
        // Maps the flat position to a flag word and a bit: box 7 gives set 1, bit 2, and box 12
        // gives set 2, bit 2.
        const size_t set = i < 5 ? 0 : i < 10 ? 1 : 2;
        const size_t bit = i < 5 ? i : i < 10 ? i - 5 : i - 10;
        if (boxes_[i]->isChecked()) bits[set] |= 1u << bit;
    }
    // Bits without a check box come from the stored word: 0x25 with only the second box checked
    // gives 0x20 | 0x02, or 0x22. values_ still holds the old flags here, which is why it is
    // replaced last.
    v.entryPointFlags = (values_.entryPointFlags & ~kEntryPointBoxes) | bits[0];
    v.missionFlags = uint16_t((values_.missionFlags & ~kMissionBoxes) | bits[1]);
    v.environmentFlags = uint16_t((values_.environmentFlags & ~kEnvironmentBoxes) | bits[2]);
    values_ = v;
    return true;
}

void MissionInfoDialog::accept() {
    if (Transfer()) QDialog::accept();
}

void SetRemapAsker(RemapAsker asker) {
    Asker() = std::move(asker);
}

void ApplyMissionValues(Edit& edit, DirectoryEntry& entry, const MissionValues& shown,
                        const MissionValues& chosen, QWidget* parent) {
    MissionInfo& mi = edit.level().missionInfo;
    // A list left without a selection keeps what is stored.
    const int environment = chosen.environment < 0 ? mi.environment : chosen.environment;
    // A stored songIndex of 7 has no entry, so chosen is -1 and shown is 7; taking 7 from the
    // level makes the two equal and no remap is asked for.
    const int landscape = chosen.landscape < 0 ? mi.songIndex : chosen.landscape;
    if (environment != shown.environment || landscape != shown.landscape) {
        // Stored before the question, so the new codes stay even when the remaps are declined, and
        // the remaps run on a level that already has them.
        mi.environment = int16_t(environment);
        mi.songIndex = int16_t(landscape);
        edit.Touch(ChangeKind::Mission);
        RemapChoice choice;
        if (AskRemap(parent, choice)) {
            if (choice.textures) RemapTextures(edit);
            if (choice.panels) RemapControlPanels(edit);
            if (choice.scenery) RemapScenery(edit);
        }
    }
    // The name is held twice, in the entry and in the level, and both must get it to stay equal.
    if (chosen.name != shown.name) {
        entry.SetLevelName(chosen.name);
        mi.SetLevelName(chosen.name);
        edit.Touch(ChangeKind::Mission);
    }
    if (chosen.physics >= 0 && chosen.physics != shown.physics) {
        mi.physicsModel = int16_t(chosen.physics);
        edit.Touch(ChangeKind::Mission);
    }
    // Written without a comparison: Transfer has already merged in the bits without boxes, and
    // unchanged values just write themselves again. It also held the index to the int16_t range,
    // so the cast keeps it.
    entry.index = int16_t(chosen.index);
    entry.entryPointFlags = chosen.entryPointFlags;
    entry.missionFlags = chosen.missionFlags;
    entry.environmentFlags = chosen.environmentFlags;
}

void RunMissionInfoEditor(QWidget* parent, Document& document) {
    if (!document.CurrentLevel()) {
        UserPrompts().Message(
            parent,
            "There are no maps in the current scenario.\nUse 'Add New Level' in the Scenario "
            "menu to create a new level");
        return;
    }
    const MissionValues shown = MissionValuesOf(*document.CurrentLevel(), *document.CurrentEntry());
    MissionInfoDialog dialog(shown, parent);
    QObject::connect(&dialog, &MissionInfoDialog::purgeRequested, &dialog, [&document] {
        // A purge commits its own transaction at once, so cancelling the dialog afterwards does
        // not take it back.
        Transaction t(document, "Purge bad textures");
        RemapTextures(t.edit());
        t.Commit();
    });
    if (dialog.exec() != QDialog::Accepted) return;
    Transaction t(document, "Mission Info");
    // A purge may have changed the level since it was shown; only the fields are compared.
    ApplyMissionValues(t.edit(), t.entry(), shown, dialog.Values(), parent);
    t.Commit();
}

}  // namespace vask

/*
 * Edits a copy of a level's media list one record at a time and writes the differences back as a
 * single edit. RecordListEditing holds the copy, the current index and the loading flag, and
 * reaches the controls through three hooks: Apply moves them into the record, Load fills them from
 * it and FillIdentifiers rebuilds the list of numbers. The loading flag mutes the list's row
 * signal while the code itself changes rows. RunMediaEditor keeps the untouched list beside the
 * dialog's copy, so that the write-back can tell what changed.
 */
#include "dialogs/MediaDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/HeadingControl.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/TextureButton.h"
#include "dialogs/UserPrompts.h"
#include "dialogs/WorkingCopy.h"
#include "editing/Edit.h"
#include "editing/MapLimits.h"
#include "model/DefaultRecords.h"
#include "model/Level.h"
#include "model/TextureCollections.h"
#include "view/MapDocument.h"

namespace vask {

namespace {

constexpr uint16_t kSoundObstructed = 0x0001;
const char* const kMediaTypeNames[] = {"water", "lava", "goo", "sewage"};

QString NoMapsMessage() {
    return "There are no maps in the current scenario.\nUse 'Add Level' in the Current Map menu to create a "
           "new level";
}

// The stored direction as shown: the dialog points where the liquid comes
// from. A stored value outside a turn is shown as it is.
int ShownDirection(int16_t stored) {
    // Adds half of the 512-step turn, so 0 shows as 256 and 300 as 44. Apply adds 256 again, which
    // brings 256 back to 0.
    return stored >= 0 && stored < 512 ? (stored + 256) % 512 : stored;
}

// Shows `code`; a value the list does not hold gets an entry of its own so
// that it is shown and kept.
void SelectData(QComboBox* box, int listed, int code, const QString& unlisted) {
    while (box->count() > listed) box->removeItem(box->count() - 1);
    // Entries past the first `listed` were added for an earlier record and are gone by now. A type
    // of 7 is not found among the four names, so it becomes entry 4 with its own code as data, and
    // Apply reads 7 back.
    int at = box->findData(code);
    if (at < 0) {
        box->addItem(unlisted, code);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
}

}  // namespace

// Codes 3 and 4 share bitmap 9; 0 and any code outside 1 to 4 end at 19.
int LiquidBitmap(int environment) {
    switch (environment) {
        case 1: return 12;
        case 2: return 13;
        case 3:
        case 4: return 9;
        default: return 19;
    }
}

MediaDialog::MediaDialog(const Level& level, std::vector<Medium> media, QWidget* parent)
    : QDialog(parent), level_(level), records_(std::move(media)) {
    setWindowTitle("Media Types");

    identifiers = new QListWidget;
    records_.identifiers = identifiers;
    records_.apply = [this] { return Apply(); };
    records_.load = [this] { Load(); };
    records_.relist = [this] { FillIdentifiers(); };
    identifiers->setAccessibleName("Media Identifier:");
    identifiers->setMaximumWidth(90);
    // Row 0 of an empty list is the "No Media" line and no record, hence the test on media_.
    connect(identifiers, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!loading_ && !media_.empty() && row >= 0) Select(row);
    });

    typeCombo = new QComboBox(this);
    typeCombo->setAccessibleName("Media Type");
    for (int t = 0; t < 4; ++t) typeCombo->addItem(kMediaTypeNames[t], t);
    // No layout takes this combo, so it needs the dialog as its parent; hidden, it still carries
    // the type from Load to Apply.
    typeCombo->setVisible(false);

    lightCombo = new QComboBox;
    lightCombo->setAccessibleName("This media is controlled by light #");
    // Without lightsources one entry stands for index 0; Load counts it as the one listed entry.
    if (level.lightsources.empty()) lightCombo->addItem("No Lights (0)", 0);
    for (size_t i = 0; i < level.lightsources.size(); ++i) lightCombo->addItem(QString::number(i), int(i));

    soundBox = new QCheckBox("Sound is obstructed by floor");
    direction = new HeadingControl;
    direction->Edit()->setAccessibleName("Current direction");
    auto field = [](const char* name, const char* label) {
        auto* e = NumberEdit::For<Medium>(name);
        e->setAccessibleName(label);
        return e;
    };
    speed = field("currentMagnitude", "Speed of current");
    maximumHeight = field("high", "Maximum height");
    minimumHeight = field("low", "Minimum height");
    minimumLight = field("minimumLightIntensity", "Minimum light intensity");

    // The liquid follows the texture set; the button only says so.
    texture = new TextureButton(level);
    texture->setAccessibleName("Media texture");
    // Drops the click connections the button made to itself, leaving only the message below.
    disconnect(texture, &QPushButton::clicked, texture, nullptr);
    connect(texture, &QPushButton::clicked, this, [this] {
        UserPrompts().Message(this,
                              "This texture is determined by the texture-set\nspecified in the 'Mission "
                              "Info' options");
    });
    texture->SetValue(WallTexture(level, LiquidBitmap(level.missionInfo.environment)));

    newButton = new QPushButton("Add New Media");
    toDefault = new QPushButton("Set to default");
    asDefault = new QPushButton("Set AS default");
    connect(newButton, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(toDefault, &QPushButton::clicked, this, &MediaDialog::SetToDefault);
    connect(asDefault, &QPushButton::clicked, this, [this] { SetAsDefault(); });

    auto* box = new QDialogButtonBox;
    auto* done = box->addButton("Done", QDialogButtonBox::AcceptRole);
    done->setDefault(true);
    box->addButton(QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &MediaDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &MediaDialog::reject);

    auto* idColumn = new QVBoxLayout;
    idColumn->addWidget(new QLabel("Media Identifier:"));
    idColumn->addWidget(identifiers);
    idColumn->addWidget(newButton);

    auto* currentFrame = new QGroupBox("Current");
    auto* currentForm = new QFormLayout(currentFrame);
    currentForm->addRow("Direction", direction);
    currentForm->addRow("Speed of current", speed);

    auto* form = new QFormLayout;
    form->addRow("This media is controlled by light #", lightCombo);
    form->addRow("Maximum height", maximumHeight);
    form->addRow("Minimum height", minimumHeight);
    form->addRow("Minimum light intensity", minimumLight);
    form->addRow(soundBox);

    auto* textureColumn = new QVBoxLayout;
    textureColumn->addWidget(new QLabel("Texture"));
    textureColumn->addWidget(texture);
    textureColumn->addStretch();
    textureColumn->addWidget(toDefault);
    textureColumn->addWidget(asDefault);

    auto* middle = new QVBoxLayout;
    middle->addLayout(form);
    middle->addWidget(currentFrame);
    auto* row = new QHBoxLayout;
    row->addLayout(idColumn);
    row->addLayout(middle);
    row->addLayout(textureColumn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(box);

    // The index has to be set before the two calls, which read it; -1 stands for no record.
    current_ = media_.empty() ? -1 : 0;
    FillIdentifiers();
    Load();
}

// clear() and setCurrentRow() can both move the current row, and loading_ keeps the handler from
// calling Select for that. Adding is disabled once the list holds kMaxElementsPerList records.
void MediaDialog::FillIdentifiers() {
    loading_ = true;
    identifiers->clear();
    if (media_.empty()) {
        identifiers->addItem("No Media");
        identifiers->setCurrentRow(0);
    } else {
        for (size_t i = 0; i < media_.size(); ++i) identifiers->addItem(QString::number(i));
        identifiers->setCurrentRow(current_);
    }
    loading_ = false;
    EnableRecordControls(!media_.empty());
    newButton->setEnabled(media_.size() < kMaxElementsPerList);
}

void MediaDialog::EnableRecordControls(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{soundBox, speed, direction, lightCombo, maximumHeight,
                                                      minimumHeight, minimumLight, toDefault, asDefault})
        w->setEnabled(on);
}

// An empty list shows a default Medium, with the controls disabled by FillIdentifiers.
void MediaDialog::Load() {
    const Medium m = current_ >= 0 ? media_[size_t(current_)] : Medium{};
    loading_ = true;
    SelectData(typeCombo, 4, m.type, QString("type %1").arg(m.type));
    // Must equal the number of entries the constructor made: with a smaller number SelectData
    // would remove real lights.
    const int lights = level_.lightsources.empty() ? 1 : int(level_.lightsources.size());
    SelectData(lightCombo, lights, m.lightIndex, QString("%1 (not in the list)").arg(m.lightIndex));
    soundBox->setChecked(m.flags & kSoundObstructed);
    direction->SetHeading(ShownDirection(m.currentDirection));
    speed->SetValue(m.currentMagnitude);
    maximumHeight->SetValue(m.high);
    minimumHeight->SetValue(m.low);
    minimumLight->SetValue(m.minimumLightIntensity);
    loading_ = false;
}

// Moves the controls into the current record. Refusal by any field returns false with the record
// as it was; with no record there is nothing to check, so it returns true and Done can close the
// dialog.
bool MediaDialog::Apply() {
    if (current_ < 0) return true;
    Medium m = media_[size_t(current_)];  // the record changes only when every field passes
    int64_t v = 0;
    // Only an edited direction is turned back. One left alone keeps its stored value, such as -1,
    // which the sum would turn into 255.
    if (direction->Edit()->Edited()) {
        if (!direction->Read(this, v)) return false;
        m.currentDirection = int16_t((v + 256) % 512);
    }
    // An unedited field hands back the number Load gave it without a range check, so an
    // out-of-range stored value is written back unchanged.
    auto read = [&](NumberEdit* e, auto& into) {
        if (!e->Read(this, v)) return false;
        into = std::remove_reference_t<decltype(into)>(v);
        return true;
    };
    if (!read(speed, m.currentMagnitude) || !read(maximumHeight, m.high) || !read(minimumHeight, m.low) ||
        !read(minimumLight, m.minimumLightIntensity))
        return false;
    m.type = int16_t(typeCombo->currentData().toInt());
    m.lightIndex = int16_t(lightCombo->currentData().toInt());
    // Replaces bit 0 alone: stored flags 0x0005 with the box cleared become 0x0004.
    m.flags = uint16_t((m.flags & ~kSoundObstructed) | (soundBox->isChecked() ? kSoundObstructed : 0));
    media_[size_t(current_)] = m;
    return true;
}

bool MediaDialog::Select(int index) {
    return records_.Select(index);
}

bool MediaDialog::AddNew() {
    return records_.AddNew();
}

bool MediaDialog::SetAsDefault() {
    return records_.SetAsDefault();
}

void MediaDialog::SetToDefault() {
    records_.SetToDefault();
}

// The shown record has not been left, so its controls are applied here; a refused value keeps the
// dialog open.
void MediaDialog::accept() {
    if (Apply()) QDialog::accept();
}

bool RunMediaEditor(QWidget* parent, MapDocument& document) {
    const Level* level = document.CurrentLevel();
    if (!level) {
        UserPrompts().Message(parent, NoMapsMessage());
        return false;
    }
    const std::vector<Medium> stored = level->media;
    MediaDialog dialog(*level, stored, parent);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    const std::vector<Medium>& edited = dialog.Media();
    // When WriteEditedList returns false, Touch is skipped and the false is passed on.
    return EditCurrentLevel(document, "Media", [&](Edit& edit) {
        if (!WriteEditedList(edit.level().media, stored, edited)) return false;
        edit.Touch(ChangeKind::Media);
        return true;
    });
}

}  // namespace vask

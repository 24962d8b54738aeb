/*
 * Edits a copy of the process-wide editor settings next to a level's grid size, snap edges and
 * element counts. SetLevel and SetSnapEdges store what they are given and refresh the controls
 * through TransferToControls; accept() reads the controls back through TransferFromControls and
 * only then publishes and saves the settings. Grid and snap results stay in the dialog for the
 * caller to fetch. The backup and autosave boxes bypass the settings copy: the constructor fills
 * them and accept() stores them separately.
 */
#include "dialogs/EditorSettingsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>

#include "dialogs/DialogExchange.h"
#include "dialogs/SettingsStore.h"
#include "document/Backups.h"
#include "document/Recovery.h"
#include "model/Level.h"

namespace vask {

// The counts are a snapshot; later changes to the level do not reach them.
MapStatistics MapStatistics::Of(const Level& level) {
    MapStatistics s;
    s.points = int(level.points.size());
    s.lines = int(level.lines.size());
    s.sides = int(level.sides.size());
    s.polygons = int(level.polygons.size());
    s.objects = int(level.objects.size());
    s.platforms = int(level.platforms.size());
    s.lights = int(level.lightsources.size());
    s.media = int(level.media.size());
    return s;
}

namespace {

// One check box of the dialog. `name` serves both as the key of the settings value and as the
// widget's object name; a null `effect` means no explanation is shown.
struct CheckText {
    const char* name;
    const char* text;
    const char* effect;  // what the repair does to a file, shown under it
};
// One row for each slot of checks_. Every name must be one that settings_.Value() resolves,
// because both transfer methods dereference its result.
const CheckText kCheckTexts[8] = {
    {"fixload", "Autofix upon loading",
     "Each level read is checked and repaired: sides that belong to nothing are removed and every line's "
     "sides are rebuilt (added, removed or retyped), with its heights and flags."},
    {"fixsave", "Autofix upon saving",
     "The same repair runs on each level before it is written, then every line's flags are set from its "
     "sides: the file can differ from what was opened even where nothing was edited."},
    {"fixsecondary", "Add missing secondary textures upon saving",
     "A split or composite side without a secondary texture is saved with its primary texture as both."},
    {"fixsideflags", "Limit side flags to known values",
     "Side flag bits the game does not know are cleared."},
    {"fixsounds", "Clear ambient/random sounds",
     "Polygon ambient and random sound numbers that name no sound of the level are saved as none."},
    {"preserve", "Preserve unknown map components when loading", nullptr},
    {"epnt", "Save EPNT, not PNTS", nullptr},
    {"doublesense", "Double sticky when snap is on", nullptr},
};

// The order must match the values array in TransferToControls and is what CountText's position
// refers to: position 3 is the polygon count.
const char* const kCountNames[8] = {
    "Points:", "Lines:", "Sides:", "Polygons:", "Objects:", "Platforms:", "Lights:", "Media:"};

// Ticks divide the range into about ten parts: 0 to 100 gets one every 10, 4 to 128 one every 12
// (124 / 10 rounded down). A range shorter than 10 would give 0, so it uses 1.
QSlider* MakeSlider(QWidget* parent, int low, int high) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(low, high);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval((high - low) / 10 > 0 ? (high - low) / 10 : 1);
    return slider;
}

// The slider spans both grid columns, which puts the two captions under its left and right ends.
QWidget* SliderWithEnds(QWidget* parent, QSlider* slider, const char* left, const char* right) {
    auto* box = new QWidget(parent);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slider, 0, 0, 1, 2);
    layout->addWidget(new QLabel(left, box), 1, 0, Qt::AlignLeft);
    layout->addWidget(new QLabel(right, box), 1, 1, Qt::AlignRight);
    return box;
}

}  // namespace

EditorSettingsDialog::EditorSettingsDialog(QWidget* parent)
    : QDialog(parent),
      settings_(CurrentSettings()),
      dragSlider_(MakeSlider(this, 0, 100)),
      bitmapSlider_(MakeSlider(this, 4, 128)),
      gridField_(new QLineEdit(this)),
      snapLeftBox_(new QCheckBox("Snap Left (~Right)", this)),
      snapTopBox_(new QCheckBox("Snap Top (~Bottom)", this)),
      backupsBox_(new QSpinBox(this)),
      autosaveBox_(new QSpinBox(this)),
      pages_(new QTabWidget(this)) {
    setWindowTitle("Editor Settings and Current Map Statistics");
    dragSlider_->setObjectName("dragsens");
    bitmapSlider_->setObjectName("bmscale");
    gridField_->setObjectName("grid");
    // Only limits typing; the allowed range of the grid is checked on OK.
    gridField_->setMaxLength(6);

    auto* fixes = new QGroupBox("Map fixes and file options", this);
    auto* fixLayout = new QVBoxLayout(fixes);
    for (size_t i = 0; i < checks_.size(); ++i) {
        auto* box = new QCheckBox(kCheckTexts[i].text, this);
        box->setObjectName(kCheckTexts[i].name);
        // Entered before the skip below, so that Check("doublesense") finds the box when the mouse
        // group is built.
        checks_[i] = {kCheckTexts[i].name, box};
        if (std::strcmp(kCheckTexts[i].name, "doublesense") == 0) continue;  // placed with the mouse controls
        fixLayout->addWidget(box);
        if (kCheckTexts[i].effect) {
            auto* effect = new QLabel(kCheckTexts[i].effect, this);
            effect->setObjectName(QString(kCheckTexts[i].name) + "Effect");
            effect->setWordWrap(true);
            effect->setContentsMargins(20, 0, 0, 4);
            QFont font = effect->font();
            font.setPointSizeF(font.pointSizeF() * 0.9);
            effect->setFont(font);
            fixLayout->addWidget(effect);
        }
        if (std::strcmp(kCheckTexts[i].name, "epnt") == 0) {
            auto* note = new QLabel("(uncheck for AlephOne)", this);
            note->setContentsMargins(20, 0, 0, 0);
            fixLayout->addWidget(note);
        }
    }

    auto* mouse = new QGroupBox("Mouse and display", this);
    auto* mouseLayout = new QVBoxLayout(mouse);
    mouseLayout->addWidget(new QLabel("Mouse dragging sensitivity:", this));
    mouseLayout->addWidget(SliderWithEnds(this, dragSlider_, "objects slide easily", "objects stick"));
    mouseLayout->addWidget(Check("doublesense"));
    mouseLayout->addWidget(new QLabel("Object Bitmap Size", this));
    mouseLayout->addWidget(SliderWithEnds(this, bitmapSlider_, "small", "large"));

    auto* grid = new QGroupBox("Grid and snap", this);
    auto* gridLayout = new QFormLayout(grid);
    gridLayout->addRow("Grid size:", gridField_);
    gridLayout->addRow(snapLeftBox_);
    gridLayout->addRow(snapTopBox_);

    auto* saving = new QGroupBox("Backups and autosave", this);
    auto* savingLayout = new QFormLayout(saving);
    backupsBox_->setObjectName("backups");
    backupsBox_->setRange(0, 99);
    // A spin box shows its special text at the minimum, so 0 reads as "None" here and as "Off" for
    // autosave.
    backupsBox_->setSpecialValueText("None");
    backupsBox_->setAccessibleName("Backups kept of a saved file");
    savingLayout->addRow("Backups kept:", backupsBox_);
    autosaveBox_->setObjectName("autosave");
    autosaveBox_->setRange(0, 999);
    autosaveBox_->setSuffix(" min");
    autosaveBox_->setSpecialValueText("Off");
    autosaveBox_->setAccessibleName("Minutes between autosaves");
    savingLayout->addRow("Autosave every:", autosaveBox_);
    // Must follow the setRange calls: a spin box clamps to its range, and the default maximum of
    // 99 would cut an interval of 120 minutes.
    backupsBox_->setValue(BackupCount());
    autosaveBox_->setValue(AutosaveMinutes());

    auto* stats = new QGroupBox("Current Map Statistics", this);
    auto* statsLayout = new QFormLayout(stats);
    for (size_t i = 0; i < countLabels_.size(); ++i) {
        countLabels_[i] = new QLabel("0", this);
        countLabels_[i]->setObjectName(QString("count%1").arg(i));
        countLabels_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        statsLayout->addRow(kCountNames[i], countLabels_[i]);
    }

    auto* reset = new QPushButton("Reset all settings to default", this);
    reset->setObjectName("reset");
    connect(reset, &QPushButton::clicked, this, &EditorSettingsDialog::ResetToDefaults);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &EditorSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(fixes);
    left->addWidget(mouse);
    auto* right = new QVBoxLayout;
    right->addWidget(grid);
    right->addWidget(saving);
    right->addWidget(stats);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(reset);
    bottom->addStretch();
    bottom->addWidget(buttons);
    // Further pages (the keyboard's) are added by the caller.
    pages_->setObjectName("pages");
    auto* general = new QWidget(pages_);
    general->setLayout(columns);
    pages_->addTab(general, "Settings");
    auto* layout = new QVBoxLayout(this);
    // The button row lies outside the tabs, so OK and Cancel serve the added pages too.
    layout->addWidget(pages_);
    layout->addLayout(bottom);

    // Starts in the state without a level (zero counts, grid 1024, grid and snap disabled) and
    // fills the check boxes and sliders for the first time.
    SetLevel(nullptr);
}

// Compares the text of the names, not the pointers; an unknown name gives nullptr.
QCheckBox* EditorSettingsDialog::Check(const char* name) const {
    for (const auto& c : checks_)
        if (std::strcmp(c.name, name) == 0) return c.box;
    return nullptr;
}

// An empty string for a position outside 0 to 7.
QString EditorSettingsDialog::CountText(int position) const {
    if (position < 0 || position >= int(countLabels_.size())) return {};
    return countLabels_[size_t(position)]->text();
}

void EditorSettingsDialog::SetLevel(const Level* level) {
    hasLevel_ = level != nullptr;
    counts_ = level ? MapStatistics::Of(*level) : MapStatistics{};
    gridSize_ = level ? int(level->gridSpacing) : 1024;
    gridField_->setEnabled(hasLevel_);
    snapLeftBox_->setEnabled(hasLevel_);
    snapTopBox_->setEnabled(hasLevel_);
    // Overwrites the controls from the members, so changes the user has made but not confirmed are
    // lost. SetSnapEdges does the same; call both before the dialog is shown.
    TransferToControls();
}

void EditorSettingsDialog::SetSnapEdges(bool left, bool top) {
    snapLeft_ = left;
    snapTop_ = top;
    TransferToControls();
}

void EditorSettingsDialog::TransferToControls() {
    // Any nonzero value shows as checked and is read back as 1, so a stored 2 becomes 1 on OK.
    for (const auto& c : checks_) c.box->setChecked(*settings_.Value(c.name) != 0);
    dragSlider_->setValue(settings_.dragsens);
    bitmapSlider_->setValue(settings_.bmscale);
    WriteIntField(gridField_, gridSize_);
    snapLeftBox_->setChecked(snapLeft_);
    snapTopBox_->setChecked(snapTop_);
    // Same order as kCountNames, since labels and values are paired by index.
    const int values[8] = {counts_.points,  counts_.lines,     counts_.sides,  counts_.polygons,
                           counts_.objects, counts_.platforms, counts_.lights, counts_.media};
    for (size_t i = 0; i < countLabels_.size(); ++i) countLabels_[i]->setText(QString::number(values[i]));
}

bool EditorSettingsDialog::TransferFromControls() {
    int grid = gridSize_;
    // Read first because it is the one field that can be refused: on failure no member has changed
    // yet. Without a level the field is disabled and gridSize_ keeps its value.
    if (hasLevel_ && !ReadIntField(this, gridField_, kMinGrid, kMaxGrid, grid)) return false;
    gridSize_ = grid;
    snapLeft_ = snapLeftBox_->isChecked();
    snapTop_ = snapTopBox_->isChecked();
    for (const auto& c : checks_) *settings_.Value(c.name) = c.box->isChecked() ? 1 : 0;
    settings_.dragsens = dragSlider_->value();
    settings_.bmscale = bitmapSlider_->value();
    return true;
}

void EditorSettingsDialog::ResetToDefaults() {
    // Only the controls change; grid and snap stay as shown.
    bool left = snapLeftBox_->isChecked();
    bool top = snapTopBox_->isChecked();
    QString grid = gridField_->text();
    // Replaces only the dialog's copy, so Cancel still leaves the current settings alone.
    // TransferToControls then resets grid and snap to the members, which may be older than the
    // controls: with 512 typed over a stored 1024 the field would jump back, hence the values
    // saved above and restored below.
    settings_ = DefaultSettings();
    TransferToControls();
    backupsBox_->setValue(kDefaultBackupCount);
    autosaveBox_->setValue(kDefaultAutosaveMinutes);
    snapLeftBox_->setChecked(left);
    snapTopBox_->setChecked(top);
    gridField_->setText(grid);
}

void EditorSettingsDialog::accept() {
    // A refused grid size keeps the dialog open with nothing published or saved.
    if (!TransferFromControls()) return;
    CurrentSettings() = settings_;
    SaveSettings(settings_);
    SetBackupCount(backupsBox_->value());
    SetAutosaveMinutes(autosaveBox_->value());
    QDialog::accept();
}

void EditorSettingsDialog::AddPage(QWidget* page, const QString& title) {
    pages_->addTab(page, title);
}

}  // namespace vask

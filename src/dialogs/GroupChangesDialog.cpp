/*
 * Collects a set of changes for everything selected and applies them to the current level as one
 * edit. Each change is a row made of a check box, a number field and, for textures, a picture
 * button, all stored in arrays indexed by Row. Signals keep field and button in step and tick the
 * box when either is used. OK copies the rows into changes_, which SetGroupTexturesAndHeights
 * hands to ApplyGroupChanges once the dialog has been accepted.
 */
#include "dialogs/GroupChangesDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/TextureButton.h"
#include "editing/Edit.h"
#include "model/Level.h"
#include "view/MapDocument.h"

namespace vask {

namespace {

// Bounds the alignment offset to -1023 through 1023, which also fits the 16-bit field it is stored
// in.
constexpr int kAlignmentLimit = 1023;

}  // namespace

GroupChangesDialog::GroupChangesDialog(const Level& level, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Group-modification of all selections");
    const GroupChanges start = InitialGroupChanges();
    // Entries are matched to Row by position alone, here and in the initial values below. A new
    // row needs its entry at the same place in both, and its own NumberEdit, since the loop over
    // the rows uses every value pointer.
    static const char* const kBoxes[kRows] = {
        "Set Floor Textures", "Set Ceiling Textures",
        "Set Floor Heights",  "Set Ceiling Heights",
        "Set Media",          "Set Media Light Index",
        "Set Primary",        "Set Secondary",
        "Set Transparent",    "Vertically auto-align all non-panel sides"};
    const int64_t initial[kRows] = {start.floorTexture,
                                    start.ceilingTexture,
                                    start.floorHeight,
                                    start.ceilingHeight,
                                    start.media,
                                    start.mediaLight,
                                    start.primaryTexture,
                                    start.secondaryTexture,
                                    start.transparentTexture,
                                    start.alignmentOffset};
    // Each value is checked against the field it is written into.
    value[FloorTexture] = NumberEdit::For<MapPolygon>("floorTexture");
    value[CeilingTexture] = NumberEdit::For<MapPolygon>("ceilingTexture");
    value[FloorHeight] = NumberEdit::For<MapPolygon>("floorHeight");
    value[CeilingHeight] = NumberEdit::For<MapPolygon>("ceilingHeight");
    value[Media] = NumberEdit::For<MapPolygon>("media");
    value[MediaLight] = NumberEdit::For<MapPolygon>("mediaLightsource");
    value[PrimaryTexture] = NumberEdit::For<MapSide>("primary.texture");
    value[SecondaryTexture] = NumberEdit::For<MapSide>("secondary.texture");
    value[TransparentTexture] = NumberEdit::For<MapSide>("transparent.texture");
    // The offset is given its range directly instead of taking it from a map field.
    value[Alignment] = new NumberEdit(-kAlignmentLimit, kAlignmentLimit);
    for (int r = 0; r < kRows; ++r) {
        // The widgets are made without a parent; the layouts they are added to further down give
        // them one, and with it an owner.
        set[r] = new QCheckBox(kBoxes[r]);
        value[r]->SetValue(initial[r]);
        value[r]->setAccessibleName(r == Alignment ? QString("Alignment offset")
                                                   : QString(kBoxes[r]) + " value");
        // Editing a value ticks its box: a typed value is meant to be applied.
        connect(value[r], &QLineEdit::textEdited, set[r], [b = set[r]] { b->setChecked(true); });
    }
    // Only these five rows get a button. The others keep the null pointer from the header, which
    // the layout code tests.
    for (Row r : {FloorTexture, CeilingTexture, PrimaryTexture, SecondaryTexture, TransparentTexture}) {
        auto* button = new TextureButton(level);
        button->setAccessibleName(QString(kBoxes[r]) + " texture");
        button->SetValue(uint16_t(initial[r]));
        button->setFixedSize(48, 48);
        texture[r] = button;
        NumberEdit* field = value[r];
        QCheckBox* box = set[r];
        connect(button, &TextureButton::picked, this, [field, box](uint16_t v) {
            // setText does not emit textEdited, so the box has to be ticked by hand here, and the
            // change does not run back to the button.
            field->setText(QString::number(v));
            box->setChecked(true);
        });
        connect(field, &QLineEdit::textEdited, this, [button, field] {
            int64_t v = 0;
            // While the typed text gives no valid value, the button keeps showing the last
            // texture.
            if (field->Peek(v)) button->SetValue(uint16_t(v));
        });
    }

    // Builds one framed grid: the box in column 0, the number in column 2 and the texture button
    // in column 3. Column 1 is used by the alignment row alone, whose box text does not name the
    // offset.
    auto rows = [&](const QString& title, std::initializer_list<Row> which) {
        auto* frame = new QGroupBox(title);
        auto* grid = new QGridLayout(frame);
        int line = 0;
        for (Row r : which) {
            grid->addWidget(set[r], line, 0);
            if (r == Alignment) grid->addWidget(new QLabel("Alignment offset"), line, 1);
            grid->addWidget(value[r], line, 2);
            if (texture[r]) grid->addWidget(texture[r], line, 3);
            ++line;
        }
        return frame;
    };
    auto* polygons = new QGroupBox("Polygons");
    auto* p = new QVBoxLayout(polygons);
    p->addWidget(rows("Textures", {FloorTexture, CeilingTexture}));
    p->addWidget(rows("Heights", {FloorHeight, CeilingHeight}));
    p->addWidget(rows("", {Media, MediaLight}));
    auto* sides = new QGroupBox("Sides");
    auto* s = new QVBoxLayout(sides);
    s->addWidget(rows("Textures", {PrimaryTexture, SecondaryTexture, TransparentTexture}));
    s->addWidget(rows("", {Alignment}));
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &GroupChangesDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &GroupChangesDialog::reject);
    auto* layout = new QHBoxLayout;
    layout->addWidget(polygons);
    layout->addWidget(sides);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(layout);
    outer->addWidget(box);
}

void GroupChangesDialog::accept() {
    // All rows are read before changes_ is touched, so a refused value leaves it as it was and the
    // dialog open. Rows whose box is off are read too, so a bad number there also blocks OK.
    int64_t v[kRows];
    for (int r = 0; r < kRows; ++r)
        if (!value[r]->Read(this, v[r])) return;
    GroupChanges& c = changes_;
    // Each value is stored together with its flag even when the box is off; the flag tells whether
    // it counts. The narrowing casts rely on the range checks made while reading.
    c.setFloorTexture = set[FloorTexture]->isChecked();
    c.floorTexture = uint16_t(v[FloorTexture]);
    c.setCeilingTexture = set[CeilingTexture]->isChecked();
    c.ceilingTexture = uint16_t(v[CeilingTexture]);
    c.setFloorHeight = set[FloorHeight]->isChecked();
    c.floorHeight = int16_t(v[FloorHeight]);
    c.setCeilingHeight = set[CeilingHeight]->isChecked();
    c.ceilingHeight = int16_t(v[CeilingHeight]);
    c.setMedia = set[Media]->isChecked();
    c.media = int16_t(v[Media]);
    c.setMediaLight = set[MediaLight]->isChecked();
    c.mediaLight = int16_t(v[MediaLight]);
    c.setPrimaryTexture = set[PrimaryTexture]->isChecked();
    c.primaryTexture = uint16_t(v[PrimaryTexture]);
    c.setSecondaryTexture = set[SecondaryTexture]->isChecked();
    c.secondaryTexture = uint16_t(v[SecondaryTexture]);
    c.setTransparentTexture = set[TransparentTexture]->isChecked();
    c.transparentTexture = uint16_t(v[TransparentTexture]);
    c.alignSides = set[Alignment]->isChecked();
    c.alignmentOffset = int16_t(v[Alignment]);
    QDialog::accept();
}

bool SetGroupTexturesAndHeights(QWidget* parent, MapDocument& document) {
    const Level* level = document.CurrentLevel();
    if (!level) return false;
    GroupChangesDialog dialog(*level, parent);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    // The edit runs after the dialog has closed, but the dialog object is still alive on the
    // stack, so the lambda can use its changes by reference.
    return EditCurrentLevel(document, "Set Group Texture/Heights", [&](Edit& edit) {
        ApplyGroupChanges(edit, dialog.Changes());
        // Reports whether the edit recorded any kind of change, so ticked values that alter
        // nothing do not count as a modification.
        return edit.change().kinds.Any();
    });
}

}  // namespace vask

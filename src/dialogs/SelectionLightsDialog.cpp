/*
 * Gives one lightsource index to the ticked parts of the current selection. The dialog does not
 * touch the level: it gathers five boxes and a number, and its accept override lets OK close it
 * once the number has been read into value_. SetSelectionLightsources runs the dialog, then reads
 * boxes and index from the closed but still living object and makes the changes inside one edit of
 * the current level.
 */
#include "dialogs/SelectionLightsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/NumberEdit.h"
#include "editing/Edit.h"
#include "editing/GroupModification.h"
#include "model/Level.h"
#include "view/MapDocument.h"

namespace vask {

SelectionLightsDialog::SelectionLightsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Lightsource Settings");
    floors = new QCheckBox("Set Floor Lighting");
    ceilings = new QCheckBox("Set Ceiling Lighting");
    primary = new QCheckBox("Set Primary Lighting");
    secondary = new QCheckBox("Set Secondary Lighting");
    transparent = new QCheckBox("Set Transparent Lighting");
    // The transparent box is missing from this list, so transparent surfaces change only when the
    // user asks for them.
    for (QCheckBox* b : {floors, ceilings, primary, secondary}) b->setChecked(true);
    // The polygon and side fields it writes are 16 bits wide.
    index = NumberEdit::For<MapPolygon>("floorLightsource");
    index->setAccessibleName("Lightsource Index:");
    index->SetValue(0);
    auto* polygons = new QGroupBox("Polygon Lighting:");
    auto* p = new QVBoxLayout(polygons);
    p->addWidget(floors);
    p->addWidget(ceilings);
    auto* sides = new QGroupBox("Side Lighting:");
    auto* s = new QVBoxLayout(sides);
    s->addWidget(primary);
    s->addWidget(secondary);
    s->addWidget(transparent);
    auto* form = new QFormLayout;
    form->addRow("Lightsource Index:", index);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &SelectionLightsDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &SelectionLightsDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(polygons);
    layout->addWidget(sides);
    layout->addLayout(form);
    layout->addWidget(box);
}

// A refused number keeps the dialog open, so Index() holds the typed value only after an accepted
// run; before that it is 0.
void SelectionLightsDialog::accept() {
    if (index->Read(this, value_)) QDialog::accept();
}

bool SetSelectionLightsources(QWidget* parent, MapDocument& document) {
    if (!document.CurrentLevel()) return false;
    SelectionLightsDialog dialog(parent);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    const auto light = int16_t(dialog.Index());
    return EditCurrentLevel(document, "Set Selection Lightsources", [&](Edit& edit) {
        if (dialog.floors->isChecked()) SetFloorLights(edit, light);
        if (dialog.ceilings->isChecked()) SetCeilingLights(edit, light);
        if (dialog.primary->isChecked()) SetPrimaryLights(edit, light);
        if (dialog.secondary->isChecked()) SetSecondaryLights(edit, light);
        if (dialog.transparent->isChecked()) SetTransparentLights(edit, light);
        // With no box ticked none of the setters runs; the answer comes from the change kinds the
        // edit recorded, not from the boxes.
        return edit.change().kinds.Any();
    });
}

}  // namespace vask

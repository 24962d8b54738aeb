/*
 * Asks for a lightsource index and the kinds of surface to look at, then replaces the selection
 * with what matches. The constructor builds the controls, accept() stores the typed number, and
 * SelectAccordingToLight reads that number and the four boxes once the dialog has closed with OK.
 */
#include "dialogs/LightSelectionDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/NumberEdit.h"
#include "editing/SelectionQueries.h"
#include "model/Level.h"
#include "view/MapDocument.h"

namespace vask {

LightSelectionDialog::LightSelectionDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Select according to lightsources");
    // Compared with the 16-bit lightsource fields of polygons and sides.
    light = NumberEdit::For<MapPolygon>("floorLightsource");
    light->setAccessibleName("Lightsource Index:");
    light->SetValue(0);
    floors = new QCheckBox("Polygon floors");
    ceilings = new QCheckBox("Polygon ceilings");
    mediaSurfaces = new QCheckBox("Polygons with media surface light");
    sides = new QCheckBox("Sides");
    auto* form = new QFormLayout;
    form->addRow("Lightsource Index:", light);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &LightSelectionDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &LightSelectionDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    for (QCheckBox* b : {floors, ceilings, mediaSurfaces, sides}) {
        b->setChecked(true);
        layout->addWidget(b);
    }
    layout->addWidget(box);
}

void LightSelectionDialog::accept() {
    // A number that Read refuses keeps the dialog open. Light() returns light_ and not the
    // control's text, so it is meaningful only after an accept that got through.
    if (light->Read(this, light_)) QDialog::accept();
}

bool SelectAccordingToLight(QWidget* parent, MapDocument& document) {
    if (!document.CurrentLevel()) return false;
    LightSelectionDialog dialog(parent);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    return ReplaceSelection(document, [&](Edit& edit) {
        // The order here is not the one on screen: sides come before media surfaces. All four are
        // plain bools, so a swap would compile unnoticed.
        SelectByLight(edit, dialog.Light(), dialog.floors->isChecked(), dialog.ceilings->isChecked(),
                      dialog.sides->isChecked(), dialog.mediaSurfaces->isChecked());
    });
}

}  // namespace vask

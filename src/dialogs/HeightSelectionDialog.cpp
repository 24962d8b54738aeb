/*
 * Asks for up to four height bounds and makes the polygons that meet them the new selection. The
 * rows have one fixed order, floor below, floor above, ceiling below, ceiling above, which the
 * labels, the number fields and accept all rely on, so a change to it must be made in each. On OK
 * the rows are copied into query_, which is passed to SelectByHeight once the dialog has closed.
 */
#include "dialogs/HeightSelectionDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/NumberEdit.h"
#include "model/Level.h"
#include "view/MapDocument.h"

namespace vask {

HeightSelectionDialog::HeightSelectionDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Select Polygons by Height");
    static const char* const kSurface[4] = {"Floor", "Floor", "Ceiling", "Ceiling"};
    static const char* const kCompare[4] = {"lower than", "higher than", "lower than", "higher than"};
    auto* rows = new QGroupBox("Select polygons with--");
    auto* grid = new QGridLayout(rows);
    for (int i = 0; i < 4; ++i) {
        on[i] = new QCheckBox(kSurface[i]);
        // Bounds are compared with the 16-bit heights.
        bound[i] = NumberEdit::For<MapPolygon>(i < 2 ? "floorHeight" : "ceilingHeight");
        bound[i]->SetValue(0);
        const QString name = QString("%1 %2").arg(kSurface[i], kCompare[i]);
        on[i]->setAccessibleName(name);
        bound[i]->setAccessibleName(name + " value");
        grid->addWidget(on[i], i, 0);
        grid->addWidget(new QLabel(kCompare[i]), i, 1);
        grid->addWidget(bound[i], i, 2);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &HeightSelectionDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &HeightSelectionDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rows);
    layout->addWidget(box);
}

void HeightSelectionDialog::accept() {
    // The bounds go into a local array first, so a refused number leaves query_ unchanged and the
    // dialog open. Rows that are switched off are read too, so their numbers must also be valid.
    int64_t v[4];
    for (int i = 0; i < 4; ++i)
        if (!bound[i]->Read(this, v[i])) return;
    query_.floorBelowOn = on[0]->isChecked();
    query_.floorBelow = int16_t(v[0]);
    query_.floorAboveOn = on[1]->isChecked();
    query_.floorAbove = int16_t(v[1]);
    query_.ceilingBelowOn = on[2]->isChecked();
    query_.ceilingBelow = int16_t(v[2]);
    query_.ceilingAboveOn = on[3]->isChecked();
    query_.ceilingAbove = int16_t(v[3]);
    QDialog::accept();
}

bool SelectAccordingToHeight(QWidget* parent, MapDocument& document) {
    if (!document.CurrentLevel()) return false;
    HeightSelectionDialog dialog(parent);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    // The query is read through the dialog, which is still in scope here although it is closed.
    return ReplaceSelection(document, [&](Edit& edit) { SelectByHeight(edit, dialog.Query()); });
}

}  // namespace vask

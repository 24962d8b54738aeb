/*
 * Asks for an object type and a number and replaces the selection in the current level with what
 * they name. Both entry points go through RunFinder and differ only in the type preselected. The
 * dialog merely collects the two answers; SelectByFinderChoice does the selecting inside
 * ReplaceSelection.
 */
#include "dialogs/ObjectFinderDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/NumberEdit.h"
#include "model/Level.h"
#include "view/MapDocument.h"

namespace vask {

ObjectFinderDialog::ObjectFinderDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Object Finder: selects object by index and type");
    type = new QComboBox;
    type->setAccessibleName("Object Type");
    // In the order of FinderChoice.
    type->addItems({"Polygon", "Side", "Object", "Line", "Point", "Media Polygons"});
    type->setCurrentIndex(-1);
    // Covers all of int32_t, so whether the level has such an element is not checked here.
    index = new NumberEdit(INT32_MIN, INT32_MAX);
    index->setAccessibleName("Index Number");
    index->SetValue(0);
    auto* form = new QFormLayout;
    form->addRow("Object Type", type);
    form->addRow("Index Number", index);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &ObjectFinderDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &ObjectFinderDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(box);
}

void ObjectFinderDialog::accept() {
    // Read leaves index_ alone on a bad number, and the dialog stays open.
    if (!index->Read(this, index_)) return;
    choice_ = FinderChoice(type->currentIndex());
    QDialog::accept();
}

namespace {

bool RunFinder(QWidget* parent, MapDocument& document, bool media) {
    if (!document.CurrentLevel()) return false;
    ObjectFinderDialog dialog(parent);
    // Just a preset: the user can still pick another type.
    if (media) dialog.type->setCurrentIndex(int(FinderChoice::MediaPolygons));
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    // The function reads the answers from the dialog by reference, so the dialog has to outlive
    // the call.
    return ReplaceSelection(document,
                            [&](Edit& edit) { SelectByFinderChoice(edit, dialog.Choice(), dialog.Index()); });
}

}  // namespace

bool FindByIndex(QWidget* parent, MapDocument& document) {
    return RunFinder(parent, document, false);
}

bool SelectAccordingToMedium(QWidget* parent, MapDocument& document) {
    return RunFinder(parent, document, true);
}

}  // namespace vask

/*
 * Asks for a tag and replaces the selection with what carries it. The dialog just holds the tag
 * and two boxes. SelectAccordingToTag runs it, lets SelectByTag select both kinds at once and then
 * takes back the kind whose box is off.
 */
#include "dialogs/TagSelectionDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/NumberEdit.h"
#include "editing/Edit.h"
#include "editing/Selection.h"
#include "editing/SelectionQueries.h"
#include "model/Level.h"
#include "view/MapDocument.h"

namespace vask {

TagSelectionDialog::TagSelectionDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Tag selections");
    // Tags are compared as the 16-bit values platforms and panels store.
    tag = NumberEdit::For<Platform>("tag");
    tag->setAccessibleName("Select by tag:");
    // The same value tag_ starts with, so field and member agree before anything is typed.
    tag->SetValue(1);
    platforms = new QCheckBox("Platforms");
    controlPanels = new QCheckBox("Control panels");
    platforms->setChecked(true);
    controlPanels->setChecked(true);
    auto* form = new QFormLayout;
    form->addRow("Select by tag:", tag);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &TagSelectionDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &TagSelectionDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(platforms);
    layout->addWidget(controlPanels);
    layout->addWidget(box);
}

// tag_ takes the typed number here, so Tag() is meaningful to the caller after an accepted run; a
// refused number keeps the dialog open.
void TagSelectionDialog::accept() {
    if (tag->Read(this, tag_)) QDialog::accept();
}

bool SelectAccordingToTag(QWidget* parent, MapDocument& document) {
    if (!document.CurrentLevel()) return false;
    TagSelectionDialog dialog(parent);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    const bool polygons = dialog.platforms->isChecked();
    const bool sides = dialog.controlPanels->isChecked();
    return ReplaceSelection(document, [&](Edit& edit) {
        SelectByTag(edit, dialog.Tag());
        // The selection was empty before the query, so what it selected of
        // an unwanted kind is dropped again.
        Level& level = edit.level();
        // Polygons go first and sides second, each pass on its own box; with both boxes off both
        // passes run.
        if (!polygons)
            for (auto& p : level.polygons)
                if (p->IsSelected()) DeselectWithVertices(edit, *p);
        if (!sides)
            for (auto& s : level.sides)
                if (s->IsSelected()) DeselectWithVertices(edit, *s);
    });
}

}  // namespace vask

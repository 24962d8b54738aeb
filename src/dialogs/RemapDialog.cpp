/*
 * Asks which kinds of values to remap after a texture set change. It does no remapping itself: the
 * caller reads the three boxes through their accessors once the dialog has been accepted.
 */
#include "dialogs/RemapDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vask {

RemapDialog::RemapDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Remap texture and control panels?");
    auto* layout = new QVBoxLayout(this);
    for (const char* text :
         {"Changing texture sets for an existing map can result in invalid textures, scenery objects, and "
          "control panels. Enabling the check-boxes below allows these values to be automatically reassigned "
          "to valid, appropriate values.",
          "Note-- not all of these mappings are 1-to-1 (for example, a triple-refuel panel is not available "
          "for "
          "all texture sets), so remapping back to the original texture set will create a valid map, but may "
          "not result in a map that is identical to the original.",
          "...when in doubt, CHECK THE BOXES.  You will be happy most of the time."}) {
        // Wrapping lets the long paragraphs follow the dialog's width instead of stretching it to
        // one line each.
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    textures_ = new QCheckBox("Remap Textures", this);
    scenery_ = new QCheckBox("Remap Scenery Objects", this);
    panels_ = new QCheckBox("Remap Control Panels", this);
    // Every box starts checked, in line with the advice above and the defaults of RemapChoice.
    for (QCheckBox* box : {textures_, scenery_, panels_}) {
        box->setChecked(true);
        layout->addWidget(box);
    }
    // There is no Cancel button, but Escape still rejects a QDialog, so callers must check the
    // result before using the boxes.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

}  // namespace vask

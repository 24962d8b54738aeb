/*
 * Edits an annotation's text and polygon number in a dialog and writes the outcome to the level.
 * The dialog works on copies: accept() checks both fields, then stores them along with a flag
 * telling whether either differs from what the constructor got. AskAnnotation hands the values to
 * its caller, while EditAnnotation compares them with what was shown and writes only the parts
 * that differ, inside one edit.
 */
#include "dialogs/AnnotationDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "dialogs/DialogRunner.h"
#include "dialogs/ElementEdit.h"
#include "dialogs/GameTextField.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/UserPrompts.h"
#include "editing/Edit.h"
#include "model/Level.h"
#include "tools/SelectionMoves.h"
#include "view/MapDocument.h"

namespace vask {

AnnotationDialog::AnnotationDialog(const std::string& stored, int polygonIndex, QWidget* parent)
    : QDialog(parent), text_(stored), owner_(polygonIndex) {
    setWindowTitle("Annotation Text");
    text = new GameTextEdit(kAnnotationTextLimit);
    text->setAccessibleName("Text to be displayed on map:");
    text->SetGameText(stored);
    polygonOwner = NumberEdit::For<Annotation>("polygonIndex");
    polygonOwner->setAccessibleName("Polygon owner:");
    polygonOwner->SetValue(polygonIndex);
    auto* refusal = new QLabel;
    refusal->setWordWrap(true);
    // The reason for a refused input stays under the field until the user next types; textEdited
    // is not emitted for text set from code.
    connect(text, &GameTextEdit::refused, refusal, &QLabel::setText);
    connect(text, &QLineEdit::textEdited, refusal, &QLabel::clear);
    auto* form = new QVBoxLayout;
    form->addWidget(new QLabel("Text to be displayed on map:"));
    form->addWidget(text);
    form->addWidget(refusal);
    auto* owner = new QFormLayout;
    owner->addRow("Polygon owner:", polygonOwner);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &AnnotationDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &AnnotationDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(owner);
    layout->addWidget(box);
    setMinimumWidth(360);
}

void AnnotationDialog::accept() {
    // The stored bytes are kept unless the shown text differs from them, so OK on an untouched
    // field does not send them through QString and back.
    std::string bytes = text_;
    // Text set from code passes no validator: check it here as well.
    if (text->text() != GameTextToQString(text_)) {
        QString problem;
        if (!text->GameText(bytes, &problem)) {
            UserPrompts().Message(this, problem);
            text->setFocus();
            return;
        }
        // The limit counts the converted bytes, not the characters of the QString, because the
        // record's buffer holds bytes.
        if (bytes.size() > size_t(kAnnotationTextLimit)) {
            UserPrompts().Message(this, TextLengthMessage(kAnnotationTextLimit));
            text->setFocus();
            return;
        }
    }
    int64_t owner = 0;
    if (!polygonOwner->Read(this, owner)) return;
    // Reached only when both fields have passed, so a refusal leaves Text(), Owner() and Edited()
    // as they were. The comparison must come before the two assignments below.
    edited_ = bytes != text_ || owner != owner_;
    text_ = bytes;
    owner_ = int(owner);
    QDialog::accept();
}

bool AskAnnotation(QWidget* parent, std::string& text, int& polygonIndex) {
    AnnotationDialog dialog(text, polygonIndex, parent);
    if (RunDialog(dialog) != QDialog::Accepted) return false;
    text = dialog.Text();
    polygonIndex = dialog.Owner();
    return true;
}

int AnnotationOwnerShown(const Level& level, const Annotation& annotation, uint32_t displayFlags) {
    if (annotation.polygon) {
        const int at = level.IndexOf(annotation.polygon);
        if (at >= 0) return at;
    }
    const MapPoint& p = annotation.Location();
    if (MapPolygon* home = VisiblePolygonAt(const_cast<Level&>(level), p.x, p.y, displayFlags))
        return level.IndexOf(home);
    // Merely the number the field starts with: EditAnnotation writes an owner only when the number
    // has been changed.
    return 0;
}

bool EditAnnotation(QWidget* parent, MapDocument& document, int annotationIndex, uint32_t displayFlags) {
    const Level* level = document.CurrentLevel();
    if (!level || annotationIndex < 0 || size_t(annotationIndex) >= level->annotations.size()) return false;
    const Annotation& shown = *level->annotations[size_t(annotationIndex)];
    // Taken before the dialog runs, as the baseline that decides below what was edited.
    const std::string text = shown.Text();
    const int owner = AnnotationOwnerShown(*level, shown, displayFlags);
    AnnotationDialog dialog(text, owner, parent);
    if (RunDialog(dialog) != QDialog::Accepted || !dialog.Edited()) return false;
    // Only what was edited is written: an unedited owner keeps the link as it is.
    const bool newText = dialog.Text() != text;
    const bool newOwner = dialog.Owner() != owner;
    return EditCurrentLevel(document, "Annotation Text", [&](Edit& edit) {
        Level& l = edit.level();
        // The position is checked again against the level inside the edit; returning false makes
        // no undo step.
        if (size_t(annotationIndex) >= l.annotations.size()) return false;
        Annotation& a = *l.annotations[size_t(annotationIndex)];
        edit.TouchAt(ChangeKind::Annotations, a, true);
        if (newOwner) {
            const int count = int(l.polygons.size());
            int index = dialog.Owner();
            // With 5 polygons, 0 to 4 link to that polygon, 5 removes the link (null pointer and
            // NONE), and -1 or 6 falls back to polygon 0. In a level without polygons the result
            // is always no link.
            if (index < 0 || index > count) index = 0;
            a.polygon = index < count ? l.polygons[size_t(index)].get() : nullptr;
            a.polygonIndex = int16_t(index < count ? index : NONE);
        }
        if (newText) {
            a.SetText(dialog.Text());
            // Measured again when next drawn.
            a.textWidth = 0;
            a.textHeight = 0;
        }
        edit.TouchAt(ChangeKind::Annotations, a, true);
        return true;
    });
}

}  // namespace vask

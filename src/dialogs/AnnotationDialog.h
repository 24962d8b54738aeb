// "Annotation Text": an annotation's text and polygon owner. It serves both
// an existing annotation and a new one ("New Map Annotation...").
#pragma once

#include <QDialog>
#include <string>

#include "model/Annotation.h"

namespace vask {

class Edit;
class GameTextEdit;
class Level;
class MapDocument;
class NumberEdit;

// The text the record can hold: its buffer less the terminating NUL.
inline constexpr int kAnnotationTextLimit = int(sizeof(Annotation::text)) - 1;

class AnnotationDialog : public QDialog {
    Q_OBJECT
public:
    AnnotationDialog(const std::string& text, int polygonIndex, QWidget* parent = nullptr);
    void accept() override;

    GameTextEdit* text = nullptr;
    NumberEdit* polygonOwner = nullptr;

    const std::string& Text() const { return text_; }
    int Owner() const { return owner_; }
    bool Edited() const { return edited_; }

private:
    std::string text_;
    int owner_;
    bool edited_ = false;
};

// Asks for a new annotation's text and polygon index; false when cancelled.
bool AskAnnotation(QWidget* parent, std::string& text, int& polygonIndex);

// The polygon an annotation belongs to as the dialog shows it: its link when
// that polygon is still in the level, else the first polygon visible under
// `displayFlags` that holds its location, else 0.
int AnnotationOwnerShown(const Level& level, const Annotation& annotation, uint32_t displayFlags);

// Opens the dialog on the annotation at that position of the current level;
// OK is one undo step. False when cancelled or nothing was edited.
bool EditAnnotation(QWidget* parent, MapDocument& document, int annotationIndex, uint32_t displayFlags);

}  // namespace vask

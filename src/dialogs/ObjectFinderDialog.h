// "Object Finder: selects object by index and type": selects the element at
// an index of the chosen list, or the polygons of a medium.
#pragma once

#include <QDialog>

#include "editing/SelectionQueries.h"

class QComboBox;

namespace vask {

class MapDocument;
class NumberEdit;

class ObjectFinderDialog : public QDialog {
    Q_OBJECT
public:
    explicit ObjectFinderDialog(QWidget* parent = nullptr);
    void accept() override;

    QComboBox* type = nullptr;
    NumberEdit* index = nullptr;
    FinderChoice Choice() const { return choice_; }
    int32_t Index() const { return int32_t(index_); }

private:
    FinderChoice choice_ = FinderChoice::None;
    int64_t index_ = 0;
};

// "Find by index": on OK the selection becomes the element found (no undo
// step; nothing when no type is chosen or the index is outside the list).
// False when cancelled or without a level.
bool FindByIndex(QWidget* parent, MapDocument& document);
// "Select according to medium...": the same dialog preset to the polygons of
// medium 0.
bool SelectAccordingToMedium(QWidget* parent, MapDocument& document);

}  // namespace vask

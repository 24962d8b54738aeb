// "Select Polygons by Height": selects the polygons whose floor and ceiling
// meet every switched-on bound.
#pragma once

#include <QDialog>

#include "editing/SelectionQueries.h"

class QCheckBox;

namespace vask {

class MapDocument;
class NumberEdit;

class HeightSelectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit HeightSelectionDialog(QWidget* parent = nullptr);
    void accept() override;

    // Floor lower than, floor higher than, ceiling lower than, ceiling higher than.
    QCheckBox* on[4] = {};
    NumberEdit* bound[4] = {};
    const HeightQuery& Query() const { return query_; }

private:
    HeightQuery query_;
};

// "Select according to height...": on OK the selection becomes the polygons
// that meet the bounds (no undo step). False when cancelled or without a level.
bool SelectAccordingToHeight(QWidget* parent, MapDocument& document);

}  // namespace vask

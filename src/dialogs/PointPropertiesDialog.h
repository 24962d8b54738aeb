// "Point Properties": a point's location and flags, with its adjacent
// heights shown. The polygon owner may be typed but is not stored: the save
// recomputes it.
#pragma once

#include <QDialog>

#include "dialogs/WorkingCopy.h"
#include "model/MapPoint.h"

class QLabel;

namespace vask {

class Edit;
class Level;
class MapDocument;
class NumberEdit;

class PointPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    PointPropertiesDialog(const Level& level, int pointIndex, QWidget* parent = nullptr);

    bool Apply(Edit& edit) const;
    void accept() override;

    NumberEdit* x = nullptr;
    NumberEdit* y = nullptr;
    NumberEdit* flags = nullptr;
    NumberEdit* polygonOwner = nullptr;
    QLabel* highestFloor = nullptr;
    QLabel* lowestCeiling = nullptr;

private:
    int index_;
    int64_t x_ = 0, y_ = 0, flags_ = 0;
    int64_t newX_ = 0, newY_ = 0, newFlags_ = 0;
};

bool EditPoint(QWidget* parent, MapDocument& document, int pointIndex);

}  // namespace vask

// "Group Object Properties": chosen fields given to every selected object at
// once. Only ticked groups are applied, and of the flags only those whose
// "change" box is ticked, so everything else of each object stays as it is.
#pragma once

#include <QDialog>

#include "model/MapObject.h"

class QCheckBox;
class QComboBox;

namespace vask {

class Edit;
class HeadingControl;
class Level;
class MapDocument;
class NumberEdit;

class GroupObjectPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit GroupObjectPropertiesDialog(const Level& level, QWidget* parent = nullptr);

    void accept() override;
    bool Apply(Edit& edit) const;
    void SetToDefault();
    bool SetAsDefault();

    QCheckBox* setTypeAndIndex = nullptr;
    QComboBox* typeCombo = nullptr;
    QComboBox* indexCombo = nullptr;
    QCheckBox* setHeading = nullptr;
    HeadingControl* heading = nullptr;
    QCheckBox* setPolygonOwner = nullptr;
    NumberEdit* polygonOwner = nullptr;
    QCheckBox* setZ = nullptr;
    NumberEdit* z = nullptr;
    QCheckBox* change[6] = {};
    QCheckBox* flags[6] = {};

private:
    void FillIndexes(int index);
    void Show(const MapObject& values);
    bool Read();

    const Level& level_;
    // The values as read on OK.
    int16_t type_ = 0, index_ = 0, facing_ = 0, z_ = 0, owner_ = 0;
};

// "Set Group Item Properites...": one undo step over the selected objects;
// false when cancelled or nothing changed.
bool SetGroupObjectProperties(QWidget* parent, MapDocument& document);

}  // namespace vask

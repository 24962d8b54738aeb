// "Object Properties": one placed object's type, the index naming which
// monster, scenery, item, team, goal or sound it is, heading, flags, polygon
// owner and height. Indexes beyond the name lists, a heading outside a turn
// and flag bits without a box (the activation bias) survive unless edited.
#pragma once

#include <QDialog>
#include <QStringList>

#include "dialogs/WorkingCopy.h"
#include "model/MapObject.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace vask {

class Edit;
class HeadingControl;
class Level;
class MapDocument;
class NumberEdit;

extern const char* const kObjectTypeNames[6];
extern const char* const kObjectFlagNames[6];
// The index names of a type (scenery: of the environment, with the index of
// the first name in `offset`).
QStringList ObjectIndexNames(int type, int environment, int& offset);
// Fills `box` with the index names of a type, `index` current; an index the
// list does not name (the game has more than the list) is shown and kept.
void FillObjectIndexes(QComboBox& box, int type, int environment, int index);
// The index a newly chosen type takes when the box showed `shown`: the same
// position in the new type's list, else its first (scenery: its last).
int IndexForNewType(int type, int environment, int shown);

class ObjectPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    ObjectPropertiesDialog(const Level& level, int objectIndex, QWidget* parent = nullptr);

    bool Apply(Edit& edit) const;
    void accept() override;
    void SetToDefault();
    bool SetAsDefault();

    QComboBox* typeCombo = nullptr;
    QComboBox* indexCombo = nullptr;
    HeadingControl* heading = nullptr;
    QCheckBox* flags[6] = {};
    NumberEdit* z = nullptr;
    NumberEdit* polygonOwner = nullptr;
    QLabel* xText = nullptr;
    QLabel* yText = nullptr;

    const WorkingCopy<MapObject>& Copy() const { return copy_; }

private:
    void FillIndexes(int index);
    void TransferIn();
    bool TransferOut();

    const Level& level_;
    int objectIndex_;
    WorkingCopy<MapObject> copy_;
    int polygonLink_ = -1;
    int newPolygon_ = -1;
};

bool EditObject(QWidget* parent, MapDocument& document, int objectIndex);

}  // namespace vask

// "Line Properties-- FOR ADVANCED USERS ONLY": a line's stored values, most
// of them derived, with its side and polygon links editable by position.
// OK writes only the fields that were edited, relinks only the faces whose
// positions were edited, and then rebuilds the line's sides and flags, so
// typed flags and heights last only on a line without polygons.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;

namespace vask {

class Edit;
class Level;
class MapDocument;
class NumberEdit;

class LinePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    LinePropertiesDialog(const Level& level, int lineIndex, QWidget* parent = nullptr);

    void accept() override;
    bool Apply(Edit& edit) const;

    QLabel* index = nullptr;
    QLabel* point0 = nullptr;
    QLabel* point1 = nullptr;
    NumberEdit* flags = nullptr;
    QLabel* flagsHex = nullptr;
    QLabel* length = nullptr;
    NumberEdit* highestFloor = nullptr;
    NumberEdit* lowestCeiling = nullptr;
    NumberEdit* cwSide = nullptr;
    NumberEdit* ccwSide = nullptr;
    NumberEdit* cwPolygon = nullptr;
    NumberEdit* ccwPolygon = nullptr;
    QCheckBox* forceSolid = nullptr;

private:
    // The fields in the order they are read, shown value first, then typed.
    enum Field { Flags, HighestFloor, LowestCeiling, CwSide, CcwSide, CwPolygon, CcwPolygon, kFields };
    NumberEdit* Edits(int field) const;

    int index_;
    int64_t shown_[kFields] = {};
    int64_t typed_[kFields] = {};
    bool solidShown_ = false;
    bool solidTyped_ = false;
};

// Opens the dialog on the line at that position of the current level; OK is
// one undo step. False when cancelled or nothing was edited.
bool EditLine(QWidget* parent, MapDocument& document, int lineIndex);

// The line's length as the dialog shows it: the distance between its
// endpoints, truncated toward zero.
int64_t LineLength(const Level& level, int lineIndex);

}  // namespace vask

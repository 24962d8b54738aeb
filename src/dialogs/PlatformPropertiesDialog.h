// "Platform Properties": a platform's sound-effect type, speed, delay,
// heights, tag and its 27 named static flags. It edits a working copy that
// the polygon dialog writes with the polygon; flag bits without a box
// survive.
#pragma once

#include <QDialog>
#include <vector>

#include "dialogs/WorkingCopy.h"
#include "model/Platform.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace vask {

class MapDocument;
class NumberEdit;

extern const char* const kPlatformTypeNames[9];
extern const char* const kPlatformFlagNames[27];

class PlatformPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    PlatformPropertiesDialog(WorkingCopy<Platform>& copy, int polygonIndex, QWidget* parent = nullptr);

    void accept() override;
    void SetToDefault();
    bool SetAsDefault();

    QComboBox* typeCombo = nullptr;
    NumberEdit* speed = nullptr;
    NumberEdit* delay = nullptr;
    NumberEdit* maximumHeight = nullptr;
    NumberEdit* minimumHeight = nullptr;
    NumberEdit* tag = nullptr;
    QLabel* polygonOwner = nullptr;
    std::vector<QCheckBox*> flags;

private:
    void TransferIn();
    bool TransferOut();

    WorkingCopy<Platform>& copy_;
};

// Opens the dialog for the platform of a platform polygon of the current
// level (through its polygon's dialog state) and writes it back on OK.
bool EditPlatform(QWidget* parent, MapDocument& document, int polygonIndex);

}  // namespace vask

// "Side Properties": one side's type, flags, its three surfaces, control
// panel, ambient lighting and its polygon and line links. The flag bits the
// list does not show survive an OK.
#pragma once

#include <QDialog>
#include <QStringList>
#include <vector>

#include "dialogs/WorkingCopy.h"
#include "model/MapSide.h"

class QComboBox;
class QLabel;
class QListWidget;

namespace vask {

class Edit;
class Level;
class MapDocument;
class MappingModeControl;
class NumberEdit;
class TextureButton;

extern const char* const kSideTypeNames[5];
extern const char* const kSideFlagNames[7];
// The control panels of an environment and the type number of the first.
QStringList ControlPanelNames(int environment, int& panelOffset);

class SidePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    SidePropertiesDialog(const Level& level, int sideIndex, QWidget* parent = nullptr);

    bool Apply(Edit& edit) const;
    void accept() override;
    void SetToDefault();
    bool SetAsDefault();

    struct Surface {
        TextureButton* button = nullptr;
        NumberEdit* texture = nullptr;
        NumberEdit* x = nullptr;
        NumberEdit* y = nullptr;
        MappingModeControl* mode = nullptr;
        NumberEdit* light = nullptr;
    };
    QComboBox* typeCombo = nullptr;
    QListWidget* flagList = nullptr;
    QLabel* flagsText = nullptr;
    QListWidget* panelList = nullptr;
    NumberEdit* panelType = nullptr;
    NumberEdit* panelPermutation = nullptr;
    NumberEdit* polygonIndex = nullptr;
    NumberEdit* lineIndex = nullptr;
    NumberEdit* ambientDelta = nullptr;
    QLabel* lengthText = nullptr;
    Surface primary, secondary, transparent;

    const WorkingCopy<MapSide>& Copy() const { return copy_; }

private:
    void TransferIn();
    bool TransferOut();
    void SelectPanel();

    const Level& level_;
    int index_;
    WorkingCopy<MapSide> copy_;
    int panelOffset_ = 0;
    int polygonLink_ = -1;  // positions of the linked polygon and line
    int lineLink_ = -1;
    int newPolygon_ = -1;
    int newLine_ = -1;
    struct Binding {
        NumberEdit* edit;
        const char* field;
    };
    std::vector<Binding> bindings_;
};

bool EditSide(QWidget* parent, MapDocument& document, int sideIndex);

}  // namespace vask

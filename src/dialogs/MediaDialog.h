// "Media Types": the level's liquids one at a time, edited in place in a
// copy of the list (leaving a record applies its controls to it). "Done"
// writes what changed as one undo step; Cancel writes nothing. The current's
// direction is shown turned by half a circle, as the game's liquids flow
// towards it; flag bits, lightsources and directions the dialog cannot show
// survive unless the user changes them.
#pragma once

#include <QDialog>
#include <vector>

#include "dialogs/RecordListEditing.h"
#include "model/Medium.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

namespace vask {

class HeadingControl;
class Level;
class MapDocument;
class NumberEdit;
class TextureButton;

// The bitmap of the liquid the level's texture set shows.
int LiquidBitmap(int environment);

class MediaDialog : public QDialog {
    Q_OBJECT
public:
    MediaDialog(const Level& level, std::vector<Medium> media, QWidget* parent = nullptr);

    // The edited list (the records of the level first, then the new ones).
    const std::vector<Medium>& Media() const { return media_; }
    int Current() const { return current_; }

    void accept() override;
    // Applies the shown record and shows record `index`; false (the shown
    // record stays) when the controls hold a refused value.
    bool Select(int index);
    bool AddNew();
    bool SetAsDefault();
    void SetToDefault();

    QListWidget* identifiers = nullptr;
    QComboBox* typeCombo = nullptr;  // kept, not shown
    QComboBox* lightCombo = nullptr;
    QCheckBox* soundBox = nullptr;
    HeadingControl* direction = nullptr;
    NumberEdit* speed = nullptr;
    NumberEdit* maximumHeight = nullptr;
    NumberEdit* minimumHeight = nullptr;
    NumberEdit* minimumLight = nullptr;
    TextureButton* texture = nullptr;
    QPushButton* newButton = nullptr;
    QPushButton* toDefault = nullptr;
    QPushButton* asDefault = nullptr;

private:
    void FillIdentifiers();
    void Load();
    bool Apply();
    void EnableRecordControls(bool on);

    const Level& level_;
    RecordListEditing<Medium> records_;
    std::vector<Medium>& media_ = records_.records;
    int& current_ = records_.current;
    bool& loading_ = records_.loading;
};

// The Scenario menu's "Media (lava, water)..." on the current level; true
// when "Done" changed the level (one undo step).
bool RunMediaEditor(QWidget* parent, MapDocument& document);

}  // namespace vask

// "Lightsource Properties": the level's lightsources one at a time, edited
// in place in a copy of the list (leaving a record applies its controls to
// it). "Done" writes what changed as one undo step; Cancel writes nothing.
// Flag bits, types and functions the lists do not name survive, and values
// that would make the game divide by zero or loop for ever are refused.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <vector>

#include "dialogs/RecordListEditing.h"
#include "model/LightSource.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace vask {

class MapDocument;
class NumberEdit;

class LightsourceDialog : public QDialog {
    Q_OBJECT
public:
    explicit LightsourceDialog(std::vector<LightSource> lights, QWidget* parent = nullptr);

    // The edited list (the records of the level first, then the new ones).
    const std::vector<LightSource>& Lights() const { return lights_; }
    int Current() const { return current_; }

    void accept() override;
    // Applies the shown record and shows record `index`; false (the shown
    // record stays) when the controls hold a refused value.
    bool Select(int index);
    bool AddNew();
    bool SetAsDefault();
    void SetToDefault();
    // The four buttons of "Set to a standard light".
    void StandardLight(bool smooth, bool reverse);

    struct Column {
        QComboBox* function = nullptr;
        NumberEdit* period = nullptr;
        NumberEdit* deltaPeriod = nullptr;
        NumberEdit* intensity = nullptr;
        NumberEdit* deltaIntensity = nullptr;
    };

    QListWidget* identifiers = nullptr;
    QComboBox* typeCombo = nullptr;
    QListWidget* flagList = nullptr;
    NumberEdit* phase = nullptr;
    NumberEdit* tag = nullptr;
    // In record order: primary, secondary and becoming active, then inactive.
    std::array<Column, 6> columns;
    QPushButton* newButton = nullptr;
    QPushButton* toDefault = nullptr;
    QPushButton* asDefault = nullptr;
    // Basic standard, basic reverse, smooth standard, smooth reverse.
    std::array<QPushButton*, 4> standard{};

private:
    void FillIdentifiers();
    void Load();
    bool Apply();
    void EnableRecordControls(bool on);

    RecordListEditing<LightSource> records_;
    std::vector<LightSource>& lights_ = records_.records;
    int& current_ = records_.current;
    bool& loading_ = records_.loading;
};

// Why the game could not run `after` where `before` was fine in the fields
// the user changed: empty when nothing is wrong. Only changed fields count,
// so a stored oddity does not block other edits of its record.
QString LightsourceProblem(const LightSource& before, const LightSource& after);

// The Scenario menu's "Lightsources..." on the current level; true when
// "Done" changed the level (one undo step).
bool RunLightsourceEditor(QWidget* parent, MapDocument& document);

}  // namespace vask

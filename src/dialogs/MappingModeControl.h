// A surface's texture mapping mode: the raw transfer mode in a number field
// beside a combo of the named modes. Either one follows the other; a mode
// without a name leaves the combo without a selection.
#pragma once

#include <QWidget>

class QComboBox;

namespace vask {

class NumberEdit;

struct MappingMode {
    const char* name;
    int transferMode;
};
inline constexpr MappingMode kMappingModes[] = {
    {"Normal", 0},
    {"Pulsate", 4},
    {"Wobble Slow", 5},
    {"Wobble Fast", 6},
    {"Slide Horizontal Slow", 15},
    {"Slide Horizontal Fast", 16},
    {"Slide Vertical Slow", 17},
    {"Slide Vertical Fast", 18},
    {"Wander Slow", 19},
    {"Wander Fast", 20},
    {"Landscape", 9},
};
inline constexpr int kLandscapeTransferMode = 9;

class MappingModeControl : public QWidget {
    Q_OBJECT
public:
    explicit MappingModeControl(const QString& name, QWidget* parent = nullptr);
    NumberEdit* Field() const { return field_; }
    QComboBox* Combo() const { return combo_; }
    void SetValue(int64_t transferMode);
    // Sets the mode as if chosen in the combo (after a landscape pick).
    void Choose(int transferMode);

private:
    void SelectFor(const QString& text);

    NumberEdit* field_;
    QComboBox* combo_;
};

}  // namespace vask

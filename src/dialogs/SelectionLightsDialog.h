// "Lightsource Settings": one lightsource index given to the floors and
// ceilings of the selected polygons and to the surfaces of the selected
// sides, each part switched on by its box.
#pragma once

#include <QDialog>

class QCheckBox;

namespace vask {

class MapDocument;
class NumberEdit;

class SelectionLightsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SelectionLightsDialog(QWidget* parent = nullptr);
    void accept() override;

    QCheckBox* floors = nullptr;
    QCheckBox* ceilings = nullptr;
    QCheckBox* primary = nullptr;
    QCheckBox* secondary = nullptr;
    QCheckBox* transparent = nullptr;
    NumberEdit* index = nullptr;
    int64_t Index() const { return value_; }

private:
    int64_t value_ = 0;
};

// "Set Selection Lightsources...": one undo step; false when cancelled or
// nothing changed.
bool SetSelectionLightsources(QWidget* parent, MapDocument& document);

}  // namespace vask

// "Select according to lightsources": selects the polygon surfaces and sides
// that one lightsource lights.
#pragma once

#include <QDialog>

class QCheckBox;

namespace vask {

class MapDocument;
class NumberEdit;

class LightSelectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit LightSelectionDialog(QWidget* parent = nullptr);
    void accept() override;

    NumberEdit* light = nullptr;
    QCheckBox* floors = nullptr;
    QCheckBox* ceilings = nullptr;
    QCheckBox* mediaSurfaces = nullptr;
    QCheckBox* sides = nullptr;
    int16_t Light() const { return int16_t(light_); }

private:
    int64_t light_ = 0;
};

// "Select according to light...": on OK the selection becomes what the
// lightsource lights (no undo step). False when cancelled or without a level.
bool SelectAccordingToLight(QWidget* parent, MapDocument& document);

}  // namespace vask

// The two dialogs that set up the room generators: "Shape Properties" for
// the ellipse tool and "Auto Polymaker" for the stairs tool. Each opens with
// the settings kept for the run and writes back what it last read.
#pragma once

#include <QDialog>

#include "editing/Generators.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vask {

class ShapePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinPoints = 3;
    static constexpr int kMaxPoints = 512;

    // Edits `settings`; closing by OK or Cancel writes the shape and the
    // count shown (the count only when it is a number in range).
    explicit ShapePropertiesDialog(ShapeSettings& settings, QWidget* parent = nullptr);

    QComboBox* shape = nullptr;
    QLineEdit* points = nullptr;

    void accept() override;
    void reject() override;

private:
    void TakeControls();
    ShapeSettings& settings_;
};

class AutoPolymakerDialog : public QDialog {
    Q_OBJECT
public:
    explicit AutoPolymakerDialog(StairSettings& settings, QWidget* parent = nullptr);

    QCheckBox* lengthGiven = nullptr;
    QLineEdit* stepLength = nullptr;
    QCheckBox* countGiven = nullptr;
    QLineEdit* stepCount = nullptr;
    QLineEdit* firstWidth = nullptr;
    QLineEdit* lastWidth = nullptr;
    QLineEdit* firstSkew = nullptr;
    QLineEdit* lastSkew = nullptr;
    struct Heights {
        QLineEdit* first = nullptr;
        QCheckBox* lastGiven = nullptr;
        QLineEdit* last = nullptr;
        QCheckBox* eachGiven = nullptr;
        QLineEdit* rise = nullptr;
    };
    Heights ceiling;
    Heights floor;

    void accept() override;
    void reject() override;

private:
    void Show(const StairSettings& s);
    // Reads every field into `into`; with `strict` a field that holds no
    // number is refused with a message and false is returned.
    bool Read(StairSettings& into, bool strict);
    void Clicked();
    void UpdateReadOnly();

    StairSettings& settings_;
    StairSettings lastClick_;
};

}  // namespace vask

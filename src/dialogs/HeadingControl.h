// A heading in the game's angle units (512 to a turn, 0 to the right of the
// map, growing clockwise on screen): a number field with a spin box, eight
// buttons for the main directions and an arrow that shows the heading.
#pragma once

#include <QFrame>
#include <QWidget>

class QSpinBox;

namespace vask {

class NumberEdit;

class HeadingArrow : public QFrame {
    Q_OBJECT
public:
    explicit HeadingArrow(QWidget* parent = nullptr);
    void SetHeading(int heading);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int heading_ = 0;
};

class HeadingControl : public QWidget {
    Q_OBJECT
public:
    explicit HeadingControl(QWidget* parent = nullptr);

    // Shows a stored heading; one outside 0..511 is shown as it is and kept
    // unless the user changes it.
    void SetHeading(int64_t heading);
    // False with the range message when the edited heading is not 0..511.
    bool Read(QWidget* dialog, int64_t& heading);
    NumberEdit* Edit() const { return edit_; }
    // The direction buttons, right (0) clockwise to upper right (448).
    QWidget* DirectionButton(int n) const;

private:
    void Show(int heading);

    NumberEdit* edit_;
    QSpinBox* spin_;
    HeadingArrow* arrow_;
    QList<QWidget*> directions_;
    bool syncing_ = false;
};

}  // namespace vask

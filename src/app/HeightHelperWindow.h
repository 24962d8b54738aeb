#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace vask {

// "Height Helper": the heights base + increment × i for i = -15..15, so a
// builder can read off the floor heights of a staircase. Double-clicking a
// line moves the base to that line's height.
class HeightHelperWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLines = 31;

    explicit HeightHelperWindow(QWidget* parent = nullptr);

    int Base() const { return base_; }
    int Increment() const { return increment_; }
    void SetBase(int base);
    void SetIncrement(int increment);
    // What a double click on the line at `position` does.
    void ActivateLine(int position);

    QString Line(int position) const;
    QListWidget* List() const { return list_; }
    QLineEdit* BaseField() const { return baseField_; }
    QLineEdit* IncrementField() const { return incrementField_; }

    static QString FormatLine(int i, long long height);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ScrollToStart();
    void ReadFields();
    void Rebuild();

    int base_ = 0;
    int increment_ = 128;
    QLineEdit* baseField_;
    QLineEdit* incrementField_;
    QListWidget* list_;
};

}  // namespace vask

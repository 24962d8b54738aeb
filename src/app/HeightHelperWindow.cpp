/*
 * Shows a list of heights stepping up and down from a base by a fixed increment. Typing goes
 * through ReadFields, while SetBase, SetIncrement and a double click set the value and write it
 * back to the field. Each route ends in Rebuild, which refills the list from base_ and increment_.
 */
#include "app/HeightHelperWindow.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vask {

namespace {

// Limits a 64-bit height to the int range: 2147483647 + 128 becomes 2147483647 instead of wrapping
// to a negative number.
int ClampToInt(long long v) {
    return int(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

HeightHelperWindow::HeightHelperWindow(QWidget* parent)
    : QDialog(parent),
      baseField_(new QLineEdit(this)),
      incrementField_(new QLineEdit(this)),
      list_(new QListWidget(this)) {
    setWindowTitle("Height Helper");
    // Replaces the window flags: a tool window normally stays above its parent without blocking
    // it.
    setWindowFlags(Qt::Tool);
    setModal(false);
    baseField_->setObjectName("base");
    incrementField_->setObjectName("increment");
    baseField_->setValidator(new QIntValidator(baseField_));
    incrementField_->setValidator(new QIntValidator(incrementField_));
    baseField_->setText(QString::number(base_));
    incrementField_->setText(QString::number(increment_));
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setUniformItemSizes(true);

    // textEdited fires for typing but not for setText, so SetBase and SetIncrement don't come back
    // through ReadFields.
    connect(baseField_, &QLineEdit::textEdited, this, [this] { ReadFields(); });
    connect(incrementField_, &QLineEdit::textEdited, this, [this] { ReadFields(); });
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ActivateLine(list_->row(item)); });

    auto* hide = new QPushButton("Hide", this);
    hide->setObjectName("hide");
    // Otherwise Enter in a field could press this button and hide the window.
    hide->setAutoDefault(false);
    connect(hide, &QPushButton::clicked, this, &QWidget::hide);

    auto* fields = new QFormLayout;
    fields->addRow("base", baseField_);
    fields->addRow("increment", incrementField_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(hide);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(220, 420);
    Rebuild();
}

QString HeightHelperWindow::FormatLine(int i, long long height) {
    return QString::asprintf("%3d     %lld", i, height);
}

void HeightHelperWindow::SetBase(int base) {
    base_ = base;
    baseField_->setText(QString::number(base_));
    Rebuild();
}

void HeightHelperWindow::SetIncrement(int increment) {
    increment_ = increment;
    incrementField_->setText(QString::number(increment_));
    Rebuild();
}

void HeightHelperWindow::ReadFields() {
    // A field being typed ("-" or empty) counts as 0 until it holds a number.
    bool ok = false;
    int base = baseField_->text().toInt(&ok);
    base_ = ok ? base : 0;
    int increment = incrementField_->text().toInt(&ok);
    increment_ = ok ? increment : 0;
    Rebuild();
}

void HeightHelperWindow::ActivateLine(int position) {
    if (position < 0 || position >= kLines) return;
    // Row 15 is i = 0, the base itself. With base 0 and increment 128, row 17 gives (17 - 15) ×
    // 128 = 256 as the new base. The product is taken in 64 bits and limited only at the end.
    SetBase(ClampToInt(base_ + (long long)(position - 15) * increment_));
}

void HeightHelperWindow::Rebuild() {
    list_->clear();
    // Heights are shown in 64 bits so large fields cannot overflow.
    for (int i = -15; i <= 15; ++i) list_->addItem(FormatLine(i, base_ + (long long)increment_ * i));
    ScrollToStart();
}

void HeightHelperWindow::ScrollToStart() {
    // Row 4 is i = -11, so the list opens with the four lowest steps scrolled off.
    list_->scrollToItem(list_->item(4), QAbstractItemView::PositionAtTop);
}

void HeightHelperWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Repeated here because the list may not have its final size when it is filled before being
    // shown.
    ScrollToStart();
}

QString HeightHelperWindow::Line(int position) const {
    // A position outside the list gives a null item, and so an empty string.
    auto* item = list_->item(position);
    return item ? item->text() : QString();
}

}  // namespace vask

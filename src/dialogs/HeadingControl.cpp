/*
 * Lets a heading be typed, stepped or picked with a direction button, and draws it as an arrow.
 * The text field holds the value that Read returns, while the spin box and the arrow follow it.
 * Since a change in one control updates the others, syncing_ is raised during such updates to stop
 * the signal handlers from answering each other.
 */
#include "dialogs/HeadingControl.h"

#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>
#include <numbers>

#include "dialogs/NumberEdit.h"

namespace vask {

HeadingArrow::HeadingArrow(QWidget* parent) : QFrame(parent) {
    setFixedSize(40, 40);
    setAccessibleName("Heading arrow");
}

void HeadingArrow::SetHeading(int heading) {
    heading_ = heading;
    update();
}

void HeadingArrow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(128, 128, 128));
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QPointF c = QRectF(rect()).center();
    // Widget y grows downwards, so a growing angle turns clockwise on screen: heading 128 gives
    // pi/2, which points down.
    const double a = heading_ * 2 * std::numbers::pi / 512;
    constexpr double kSpread = 2.4166097335384613;  // the base corners' angle from the tip
    auto at = [&](double angle, double r) { return c + QPointF(r * std::cos(angle), r * std::sin(angle)); };
    // The tip lies 12 pixels from the centre and the two base corners 8 pixels, each about 138
    // degrees away from the tip.
    const QPointF tri[3] = {at(a, 12), at(a - kSpread, 8), at(a + kSpread, 8)};
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawPolygon(tri, 3);
}

HeadingControl::HeadingControl(QWidget* parent) : QWidget(parent) {
    edit_ = new NumberEdit(0, 511, this);
    edit_->setAccessibleName("Heading");
    spin_ = new QSpinBox(this);
    spin_->setRange(0, 511);
    spin_->setAccelerated(true);
    spin_->setAccessibleName("Heading spin");
    arrow_ = new HeadingArrow(this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // Grid cells of the eight directions around the arrow, from right clockwise.
    const int cells[8][2] = {{1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 2}};
    const char* names[8] = {"Right", "Lower right", "Down", "Lower left",
                            "Left",  "Upper left",  "Up",   "Upper right"};
    for (int n = 0; n < 8; ++n) {
        auto* b = new QPushButton(this);
        b->setFixedSize(16, 16);
        b->setAccessibleName(names[n]);
        b->setToolTip(QString::number(n * 64));
        connect(b, &QPushButton::clicked, this, [this, n] { Show(n * 64); });
        grid->addWidget(b, cells[n][0], cells[n][1]);
        directions_ << b;
    }
    grid->addWidget(arrow_, 1, 1);
    grid->addWidget(edit_, 3, 0, 1, 2);
    grid->addWidget(spin_, 3, 2);

    connect(spin_, &QSpinBox::valueChanged, this, [this](int v) {
        // Without this test, typing "007" could move the spin box to 7, and Show would then
        // rewrite the text as "7" under the user's cursor.
        if (!syncing_) Show(v);
    });
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) {
        bool ok = false;
        const int v = t.toInt(&ok);
        // The arrow follows any whole number, even one out of range, while the spin box below
        // takes just 0 to 511. Text that is not a number leaves both as they were.
        if (ok) arrow_->SetHeading(v);
        if (ok && v >= 0 && v <= 511 && !syncing_) {
            syncing_ = true;
            spin_->setValue(v);
            syncing_ = false;
        }
    });
}

void HeadingControl::Show(int heading) {
    syncing_ = true;
    edit_->setText(QString::number(heading));
    spin_->setValue(std::clamp(heading, 0, 511));
    arrow_->SetHeading(heading);
    syncing_ = false;
}

void HeadingControl::SetHeading(int64_t heading) {
    syncing_ = true;
    edit_->SetValue(heading);
    // The spin box cannot hold an out-of-range heading, so 600 is shown there as 511 while the
    // text stays 600. The raised flag keeps the spin box's signal from writing 511 back into the
    // text.
    spin_->setValue(int(std::clamp<int64_t>(heading, 0, 511)));
    arrow_->SetHeading(int(heading));
    syncing_ = false;
}

bool HeadingControl::Read(QWidget* dialog, int64_t& heading) {
    return edit_->Read(dialog, heading);
}

QWidget* HeadingControl::DirectionButton(int n) const {
    // An n outside the list gives a null pointer, as QList::value returns a default value there.
    return directions_.value(n);
}

}  // namespace vask

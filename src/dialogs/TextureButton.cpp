/*
 * Shows a texture value as a picture and lets the user replace it. A value carries its collection
 * from bit 8 up and its bitmap number in the low byte. A click runs TextureButton::Pick(), which
 * opens the picker, turns its choice into a value for the level, stores it and then emits picked.
 * ImageOf() draws both the button and the picker's cells. The button keeps a reference to the
 * level and reads it at each pick, so the level must outlive it.
 */
#include "dialogs/TextureButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "dialogs/DialogRunner.h"
#include "model/Level.h"
#include "model/TextureCollections.h"
#include "textures/TextureCache.h"

namespace vask {

int WallCollectionForLevel(const Level& level) {
    return WallCollectionOf(level.missionInfo.environment);
}

uint16_t WallTexture(const Level& level, int bitmap) {
    // Collection 0x11 and bitmap 5 give 0x1105; the mask keeps larger bitmap numbers out of the
    // collection bits.
    return uint16_t(WallCollectionForLevel(level) << 8 | (bitmap & 0xFF));
}

uint16_t LandscapeTexture(const Level& level) {
    // A song index outside the range takes the nearest set.
    const int set = std::clamp<int>(level.missionInfo.songIndex, 0, kLandscapeCollectionCount - 1);
    return uint16_t((kFirstLandscapeCollection + set) << 8);
}

int PickableBitmaps(int collection) {
    const int n = TextureCache::Instance().Walls().BitmapCount(collection);
    return n > 0 ? n : 30;
}

QImage TextureButton::ImageOf(uint16_t value) {
    QImage image(64, 64, QImage::Format_RGB32);
    if (value != kNoTexture && !(value & kLandscapeBit)) {
        int collection = TextureCollection(value);
        if (collection < kFirstWallCollection || collection >= kFirstWallCollection + kWallCollectionCount) {
            // Stored without a collection: the low bits number a bitmap of the sheet's first set.
            collection = kFirstWallCollection;
        }
        const QImage t = TextureCache::Instance().TextureImage(uint16_t(collection << 8 | (value & 0xFF)));
        if (!t.isNull()) return t;
    }
    // Also reached by a wall value whose image came back null. The QImage starts uninitialised, so
    // both branches must cover it: 40 rows of sky and 24 of ground make 64.
    QPainter p(&image);
    if (value == kNoTexture) {
        image.fill(QColor(255, 255, 255));
        p.setPen(QPen(Qt::red, 3));
        p.drawLine(8, 8, 56, 56);
        p.drawLine(56, 8, 8, 56);
    } else {
        // A landscape: sky over ground, whatever its low byte holds.
        p.fillRect(0, 0, 64, 40, QColor(96, 144, 224));
        p.fillRect(0, 40, 64, 24, QColor(96, 80, 48));
    }
    return image;
}

// ---- TextureButton ------------------------------------------------------

TextureButton::TextureButton(const Level& level, QWidget* parent) : QPushButton(parent), level_(level) {
    setFixedSize(96, 96);
    setAccessibleName("Texture");
    connect(this, &QPushButton::clicked, this, [this] { Pick(); });
}

void TextureButton::SetValue(uint16_t value) {
    value_ = value;
    // kNoTexture has the landscape bit set too, so it must be tested first.
    setToolTip(value == kNoTexture ? QString("None")
               : (value & kLandscapeBit)
                   ? QString("Landscape")
                   : QString("Collection %1, bitmap %2").arg(TextureCollection(value)).arg(value & 0xFF));
    update();
}

bool TextureButton::Pick() {
    const bool wall = value_ != kNoTexture && !(value_ & kLandscapeBit);
    // Only the bitmap number is passed on: 0x1205 on a level with collection 0x11 opens with cell
    // 5 checked, and picking that cell stores 0x1105.
    TexturePickerDialog picker(WallCollectionForLevel(level_), wall ? (value_ & 0xFF) : -1, this);
    if (RunDialog(picker) != QDialog::Accepted) return false;
    const int k = picker.Picked();
    uint16_t v = kNoTexture;
    if (k == TexturePickerDialog::PickedLandscape)
        v = LandscapeTexture(level_);
    else if (k >= 0)
        v = WallTexture(level_, k);
    // Stored before the signal, so a slot that reads Value() gets the new one.
    SetValue(v);
    emit picked(v);
    return true;
}

void TextureButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter p(this);
    p.drawImage(rect().adjusted(3, 3, -3, -3), ImageOf(value_));
}

// ---- TexturePickerDialog --------------------------------------------------

TexturePickerDialog::TexturePickerDialog(int collection, int current, QWidget* parent)
    : QDialog(parent), count_(PickableBitmaps(collection)) {
    setWindowTitle("Available Textures:");
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    constexpr int kColumns = 6;
    for (int k = 0; k < count_; ++k) {
        auto* b = new QPushButton;
        b->setFixedSize(72, 72);
        b->setIconSize(QSize(64, 64));
        b->setIcon(QPixmap::fromImage(TextureButton::ImageOf(uint16_t(collection << 8 | k))));
        b->setAccessibleName(QString("Texture %1").arg(k));
        b->setToolTip(QString::number(k));
        b->setCheckable(true);
        b->setChecked(k == current);
        connect(b, &QPushButton::clicked, this, [this, k] { Pick(k); });
        grid->addWidget(b, k / kColumns, k % kColumns);
        cells_ << b;
    }
    auto* inner = new QWidget;
    inner->setLayout(grid);
    auto* scroll = new QScrollArea;
    scroll->setWidget(inner);
    scroll->setMinimumWidth(inner->sizeHint().width() + 24);
    // At most five rows of 72-pixel cells with 2 pixels between them, 374 pixels in all; further
    // rows scroll.
    scroll->setMinimumHeight(std::min(inner->sizeHint().height() + 4, 5 * 74 + 4));

    auto* buttons = new QHBoxLayout;
    for (auto [text, choice] : {std::pair{"Cancel", int(Cancelled)}, std::pair{"None", int(PickedNone)},
                                std::pair{"Landscape", int(PickedLandscape)}}) {
        auto* b = new QPushButton(text);
        // An init capture, since a C++17 lambda cannot capture a structured binding by name.
        connect(b, &QPushButton::clicked, this, [this, c = choice] { Pick(c); });
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addLayout(buttons);
}

QPushButton* TexturePickerDialog::Cell(int k) const {
    return k >= 0 && k < cells_.size() ? cells_[k] : nullptr;
}

void TexturePickerDialog::Pick(int choice) {
    // Set before the dialog closes, so that Pick() of the button can read it after the run. Escape
    // goes straight to reject() and leaves the initial Cancelled.
    picked_ = choice;
    if (choice == Cancelled)
        reject();
    else
        accept();
}

}  // namespace vask

/*
 * Draws the object icons, the item sheet and the tool cursors with QPainter. The first call of
 * Instance() builds one shared object whose constructor paints both states of the icons; those
 * images stay unchanged afterwards, which lets the shrunk copies be cached by the address of their
 * source. Cursors are not stored: each request runs its drawing callback once for the shape and
 * nine times for the mask.
 */
#include "view/MapIcons.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>

namespace vask {

namespace {

constexpr int S = MapIcons::kIconSize;
const QColor kSelectedBack(255, 230, 0);

QImage Blank() {
    QImage img(S, S, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Has to run before the shape, since it covers the whole square. It leaves the painter with no pen
// and a yellow brush, so the icon functions set their own pen and brush afterwards.
void SelectedFrame(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kSelectedBack);
    p.drawRect(0, 0, S, S);
}

// A round face with eyes and teeth.
QImage MonsterIcon(bool selected) {
    QImage img = Blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected) SelectedFrame(p);
    p.setPen(QPen(QColor(120, 0, 0), 2));
    p.setBrush(QColor(220, 40, 40));
    p.drawEllipse(QRectF(4, 4, 24, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(10, 10, 4, 5));
    p.drawEllipse(QRectF(18, 10, 4, 5));
    QPainterPath teeth;
    teeth.moveTo(9, 19);
    // The zigzag goes from (9, 19) down to (11.5, 23), up to (13, 19) and on to (23.5, 19);
    // closing the path adds the straight upper edge.
    for (int i = 0; i < 4; ++i) {
        teeth.lineTo(11.5 + 3.5 * i, 23);
        teeth.lineTo(13 + 3.5 * i, 19);
    }
    teeth.closeSubpath();
    p.drawPath(teeth);
    return img;
}

// A figure seen from above with an arrow for its facing.
QImage PlayerIcon(bool selected) {
    QImage img = Blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected) SelectedFrame(p);
    p.setPen(QPen(QColor(0, 90, 0), 2));
    p.setBrush(QColor(60, 190, 60));
    p.drawEllipse(QRectF(5, 5, 22, 22));
    QPolygonF arrow({QPointF(16, 7), QPointF(23, 19), QPointF(16, 15.5), QPointF(9, 19)});
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    return img;
}

// A loudspeaker with sound waves.
QImage SoundIcon(bool selected) {
    QImage img = Blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected) SelectedFrame(p);
    p.setPen(QPen(QColor(0, 0, 140), 1.5));
    p.setBrush(QColor(60, 90, 220));
    p.drawPolygon(QPolygonF(
        {QPointF(5, 12), QPointF(10, 12), QPointF(16, 6), QPointF(16, 26), QPointF(10, 20), QPointF(5, 20)}));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 140), 2));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
    // starting at -60 and spanning 120 gives a wave that bulges to the right.
    p.drawArc(QRectF(13, 10, 8, 12), -60 * 16, 120 * 16);
    p.drawArc(QRectF(12, 6, 14, 20), -60 * 16, 120 * 16);
    return img;
}

// A diamond for scenery, goals and anything else.
QImage CommonIcon(bool selected) {
    QImage img = Blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected) SelectedFrame(p);
    p.setPen(QPen(QColor(70, 50, 20), 2));
    p.setBrush(QColor(180, 140, 70));
    p.drawPolygon(QPolygonF({QPointF(16, 3), QPointF(29, 16), QPointF(16, 29), QPointF(3, 16)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 50, 20));
    p.drawEllipse(QRectF(13, 13, 6, 6));
    return img;
}

// Items: a rounded box carrying the item's index.
void DrawItem(QPainter& p, int index, bool selected) {
    const QRectF box(3, 3, 26, 26);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f;
    // Two-digit indexes, up to 33 here, get the smaller size so they fit the box.
    f.setPixelSize(index < 10 ? 17 : 14);
    f.setBold(true);
    p.setFont(f);
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 60, 200));
        p.drawRoundedRect(box, 5, 5);
        p.setPen(Qt::white);
    } else {
        p.setPen(QPen(QColor(0, 60, 200), 2.5));
        p.setBrush(QColor(200, 220, 255));
        p.drawRoundedRect(box, 5, 5);
        p.setPen(QColor(0, 30, 120));
    }
    p.drawText(box, Qt::AlignCenter, QString::number(index));
}

QBitmap CursorBitmap(const std::function<void(QPainter&)>& draw) {
    QBitmap b(S, S);
    b.fill(Qt::color0);
    QPainter p(&b);
    p.setPen(QPen(Qt::color1, 1));
    p.setBrush(Qt::NoBrush);
    draw(p);
    return b;
}

QCursor MakeCursor(const std::function<void(QPainter&)>& shape, int hotX, int hotY) {
    // The mask is the shape grown by a pixel, so the black shape gets a
    // white rim that shows on dark maps.
    QBitmap image = CursorBitmap(shape);
    // The nine offsets include (0, 0), so the mask also covers the shape itself. Qt shows a pixel
    // set in both bitmaps as black, one set only in the mask as white and one set in neither as
    // transparent.
    QBitmap mask = CursorBitmap([&](QPainter& p) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                p.save();
                p.translate(dx, dy);
                shape(p);
                p.restore();
            }
    });
    return QCursor(image, mask, hotX, hotY);
}

}  // namespace

const MapIcons& MapIcons::Instance() {
    static const MapIcons icons;
    return icons;
}

MapIcons::MapIcons() {
    for (int s = 0; s < 2; ++s) {
        icons_[int(IconKind::Monster)][s] = MonsterIcon(s);
        icons_[int(IconKind::Player)][s] = PlayerIcon(s);
        icons_[int(IconKind::Sound)][s] = SoundIcon(s);
        icons_[int(IconKind::Common)][s] = CommonIcon(s);
    }
    itemSheet_ = QImage(kItemIcons * S, 2 * S, QImage::Format_RGB32);
    itemSheet_.fill(Qt::white);
    QPainter p(&itemSheet_);
    for (int i = 0; i < kItemIcons; ++i)
        for (int s = 0; s < 2; ++s) {
            p.save();
            // Item 5 selected lands at (160, 32), the square that ItemSource(5, true) returns;
            // both must keep the same layout.
            p.translate(i * S, s * S);
            DrawItem(p, i, s);
            p.restore();
        }
}

const QImage& MapIcons::Object(IconKind kind, bool selected) const {
    return icons_[int(kind)][selected ? 1 : 0];
}

// The key holds the image's address and not its contents, so `image` must outlive its entries and
// stay unchanged. The width of `source` is used for both directions, so it has to be square.
// References handed out earlier stay valid as entries are added, because std::map does not move
// its elements.
const QImage& MapIcons::Shrunk(const QImage& image, QRect source, int size) const {
    const auto key = std::make_tuple(&image, source.x(), source.y(), size);
    auto it = shrunk_.find(key);
    if (it != shrunk_.end()) return it->second;
    QImage out(size, size, QImage::Format_RGB32);
    const int n = source.width();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            QRgb v = 0xFFFFFFFF;
            // Each target pixel takes the source rows from its own start up to the next pixel's
            // start, and the columns likewise. With n = 32 and size = 12, rows 0-1, 2-4 and 5-7
            // feed the first three pixels, without gap or overlap. The maximum guarantees one row
            // even when size exceeds n.
            for (int sy = y * n / size; sy < std::max((y + 1) * n / size, y * n / size + 1); ++sy)
                for (int sx = x * n / size; sx < std::max((x + 1) * n / size, x * n / size + 1); ++sx)
                    v &= image.pixel(source.x() + sx, source.y() + sy);
            out.setPixel(x, y, v);
        }
    return shrunk_.emplace(key, std::move(out)).first->second;
}

QRect MapIcons::ItemSource(int index, bool selected) {
    if (index < 0 || index >= kItemIcons) return {};
    return QRect(index * S, selected ? S : 0, S, S);
}

QCursor MapIcons::Crosshair() const {
    return MakeCursor(
        [](QPainter& p) {
            p.drawLine(12, 0, 12, 9);
            p.drawLine(12, 15, 12, 24);
            p.drawLine(0, 12, 9, 12);
            p.drawLine(15, 12, 24, 12);
            p.drawPoint(12, 12);
        },
        12, 12);
}

QCursor MapIcons::Pin() const {
    return MakeCursor(
        [](QPainter& p) {
            // A push pin lying to the right, its point at (1, 6).
            p.drawLine(1, 6, 8, 6);
            p.drawRect(8, 3, 3, 6);
            p.drawRect(11, 1, 8, 10);
            p.drawLine(19, 3, 21, 3);
            p.drawLine(19, 9, 21, 9);
            p.drawRect(21, 0, 2, 12);
        },
        1, 6);
}

QCursor MapIcons::Hand() const {
    return MakeCursor(
        [](QPainter& p) {
            // An open hand, the index finger's tip at (6, 2).
            QPainterPath h;
            h.moveTo(5, 14);
            h.lineTo(5, 3);
            // A negative sweep runs clockwise, from the left of the circle over its top to the
            // right, which rounds the fingertip. arcTo first joins the previous point to the start
            // of the arc with a line.
            h.arcTo(5, 1, 3, 3, 180, -180);
            h.lineTo(8, 11);
            h.lineTo(8, 2);
            h.arcTo(8, 0, 3, 3, 180, -180);
            h.lineTo(11, 11);
            h.lineTo(11, 3);
            h.arcTo(11, 1, 3, 3, 180, -180);
            h.lineTo(14, 12);
            h.lineTo(14, 6);
            h.arcTo(14, 4, 3, 3, 180, -180);
            h.lineTo(17, 17);
            h.lineTo(15, 22);
            h.lineTo(7, 22);
            h.lineTo(1, 15);
            h.lineTo(2, 13);
            h.closeSubpath();
            p.drawPath(h);
        },
        6, 2);
}

QCursor MapIcons::CircularArrow() const {
    return MakeCursor(
        [](QPainter& p) {
            // Starts at 30 degrees and runs 300 degrees counter-clockwise, which leaves a gap of
            // 60 degrees at the right.
            p.drawArc(QRect(3, 3, 18, 18), 30 * 16, 300 * 16);
            p.drawLine(5, 3, 5, 8);
            p.drawLine(5, 3, 10, 3);
        },
        5, 3);
}

}  // namespace vask

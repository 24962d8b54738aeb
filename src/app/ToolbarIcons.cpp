/*
 * Paints the toolbar pictures with QPainter at run time instead of loading image files.
 * CommandIcon prepares a transparent pixmap and a painter scaled to a 16 by 16 grid, Draw chooses
 * the picture by command id, and the small helpers above it paint shapes that several pictures
 * share. They all work on the one painter and leave their pen, brush and font set on it, so the
 * order of calls within a picture matters. Nothing is cached: every call paints its icon anew.
 */
#include "app/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include "app/CommandIds.h"

namespace vask {

namespace {

// Pixels per grid unit, so the 16-unit picture becomes a 48 by 48 pixmap. A change here alters
// only the sharpness, as the drawing code keeps to grid units.
constexpr int kScale = 3;
const QColor kInk(40, 40, 48);
const QColor kBlue(40, 90, 200);
const QColor kGreen(40, 150, 70);
const QColor kRed(200, 50, 40);
const QColor kPaper(250, 250, 245);

// Draws the shaft with the current pen and puts the head at the second point, so the caller sets
// the pen first. The head is 4 units long whatever the length of the shaft.
void Arrow(QPainter& p, QPointF from, QPointF to) {
    p.drawLine(from, to);
    // Runs backwards, from the tip to the tail. setLength and setAngle keep a line's first point
    // fixed, so both barbs stay anchored at the tip while they turn 30 degrees to either side of
    // the shaft.
    QLineF line(to, from);
    QLineF a = line;
    a.setLength(4);
    a.setAngle(line.angle() + 30);
    QLineF b = line;
    b.setLength(4);
    b.setAngle(line.angle() - 30);
    p.drawLine(a);
    p.drawLine(b);
}

// The horizontal bar is drawn in both forms and reads as a minus; plus adds the upright stroke
// that crosses it at the lens centre (6.5, 6.5).
void Magnifier(QPainter& p, bool plus) {
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    p.setPen(QPen(kBlue, 1.4));
    p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
    if (plus) p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
}

// drawPolygon joins the last point to the first, so the shapes list each corner once. The ink pen
// and the fill stay set afterwards, and some pictures draw further details with them.
void Polygon(QPainter& p, const QPolygonF& shape, QColor fill) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(fill);
    p.drawPolygon(shape);
}

// Y grows downwards, so floorY has to be the larger value for the band to have a positive height:
// 11 and 4 give a band 7 units high.
void Room(QPainter& p, double floorY, double ceilingY, QColor band) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(220, 220, 220));
    p.drawRect(QRectF(2, 1.5, 6, 13));
    p.setBrush(band);
    p.drawRect(QRectF(2, ceilingY, 6, floorY - ceilingY));
}

// Serves the six raise and lower commands. The arrow shows the direction, and red lines mark the
// surfaces that move.
void Elevation(QPainter& p, int id) {
    const bool up = id == cmd::RaiseCeiling || id == cmd::RaiseFloor || id == cmd::RaisePolygon;
    const bool ceiling = id == cmd::RaiseCeiling || id == cmd::LowerCeiling;
    const bool floor = id == cmd::RaiseFloor || id == cmd::LowerFloor;
    Room(p, 11, 4, QColor(170, 200, 240));
    // A polygon command sets neither ceiling nor floor, which turns both lines red. For
    // RaiseFloor, floor is true and ceiling false, so this line comes out grey and the one at the
    // floor red.
    p.setPen(QPen(ceiling || !floor ? kRed : QColor(170, 170, 170), 2));
    p.drawLine(QPointF(1, 4), QPointF(9, 4));
    p.setPen(QPen(floor || !ceiling ? kRed : QColor(170, 170, 170), 2));
    p.drawLine(QPointF(1, 11), QPointF(9, 11));
    p.setPen(QPen(kRed, 1.6));
    // Up means towards smaller y, hence the arrow from 13 to 2.5.
    if (up)
        Arrow(p, QPointF(12.5, 13), QPointF(12.5, 2.5));
    else
        Arrow(p, QPointF(12.5, 2.5), QPointF(12.5, 13));
}

// Centres the text on the whole picture, over whatever is there already.
void Letters(QPainter& p, const QString& text, QColor colour) {
    QFont font = p.font();
    // The size is in grid units because the painter is scaled: 9 units are 27 pixels in the
    // pixmap. Three letters such as "all" need the smaller size to fit the 16-unit width.
    font.setPixelSize(text.size() > 2 ? 6 : 9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
}

void Eye(QPainter& p, QColor pupil) {
    QPainterPath eye;
    eye.moveTo(1, 12);
    // A quadratic curve passes only halfway towards its control point, so control points at y 6
    // and 18 give lids that reach y 9 and 15 around the pupil at 12.
    eye.quadTo(8, 6, 15, 12);
    eye.quadTo(8, 18, 1, 12);
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(eye);
    p.setBrush(pupil);
    p.drawEllipse(QPointF(8, 12), 2, 2);
}

// Expects a painter already scaled to the 16-unit grid. Each picture ends in a return; only an id
// without a case gets past the switch, to the layer buttons and the fallback below it.
void Draw(QPainter& p, int id) {
    using namespace cmd;
    switch (id) {
        case FileNew: {
            QPolygonF page{{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}};
            Polygon(p, page, kPaper);
            // The folded corner uses the ink pen that Polygon has just left set.
            p.drawLine(QPointF(10, 1), QPointF(10, 4));
            p.drawLine(QPointF(10, 4), QPointF(13, 4));
            return;
        }
        case FileOpen: {
            Polygon(p, QPolygonF{{1, 4}, {6, 4}, {7, 5.5}, {14, 5.5}, {14, 14}, {1, 14}},
                    QColor(235, 200, 90));
            Polygon(p, QPolygonF{{3, 8}, {15.5, 8}, {13.5, 14}, {1, 14}}, QColor(250, 225, 130));
            return;
        }
        case FileSave:
            p.setPen(QPen(kInk, 1));
            p.setBrush(kBlue);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4, 1.5, 8, 5));
            p.setBrush(QColor(200, 200, 200));
            p.drawRect(QRectF(4, 9, 8, 5.5));
            return;
        case EditCut:
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
            p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
            p.drawLine(QPointF(6, 10), QPointF(11, 1));
            p.drawLine(QPointF(10, 10), QPointF(5, 1));
            return;
        case EditCopy:
            Polygon(p, QPolygonF{{1, 1}, {9, 1}, {9, 11}, {1, 11}}, kPaper);
            Polygon(p, QPolygonF{{6, 5}, {14, 5}, {14, 15}, {6, 15}}, kPaper);
            return;
        case EditPaste:
            Polygon(p, QPolygonF{{2, 3}, {12, 3}, {12, 15}, {2, 15}}, QColor(200, 160, 100));
            Polygon(p, QPolygonF{{7, 7}, {15, 7}, {15, 15}, {7, 15}}, kPaper);
            // Only the brush changes for the clip; its outline is still Polygon's pen.
            p.setBrush(kInk);
            p.drawRect(QRectF(5, 1.5, 4, 2.5));
            return;
        case FilePrint:
            Polygon(p, QPolygonF{{4, 1}, {12, 1}, {12, 6}, {4, 6}}, kPaper);
            Polygon(p, QPolygonF{{1, 6}, {15, 6}, {15, 12}, {1, 12}}, QColor(180, 180, 180));
            Polygon(p, QPolygonF{{4, 10}, {12, 10}, {12, 15}, {4, 15}}, kPaper);
            return;
        case AppAbout:
            p.setPen(QPen(kBlue, 1.2));
            p.setBrush(QColor(220, 230, 250));
            p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
            Letters(p, "?", kBlue);
            return;
        case ToolSelect: {
            QPolygonF arrow{{3, 1}, {3, 13}, {6, 10}, {8.5, 15}, {10.5, 14}, {8, 9}, {12, 9}};
            Polygon(p, arrow, kPaper);
            return;
        }
        case ToolRotate: {
            p.setPen(QPen(kBlue, 1.6));
            p.setBrush(Qt::NoBrush);
            // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arc
            // starts at 30 degrees and sweeps 280 to end at 310, which leaves a gap of 80 degrees
            // on the right; the arrowhead below covers the starting end.
            p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 280 * 16);
            p.setBrush(kBlue);
            p.drawPolygon(QPolygonF{{12, 1}, {15, 6}, {10, 6.5}});
            return;
        }
        case ToolPolygon:
            Polygon(p, QPolygonF{{2, 5}, {8, 1.5}, {14, 5}, {12, 14}, {4, 14}}, QColor(170, 200, 240));
            return;
        case ToolEllipse:
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(QColor(170, 200, 240));
            p.drawEllipse(QRectF(1.5, 3.5, 13, 9));
            return;
        case ToolPoint:
            p.setPen(QPen(kInk, 1.2));
            p.drawLine(QPointF(1, 13), QPointF(15, 3));
            // Without a pen the square stays exactly 4 units wide; the line's pen would add an
            // outline around it.
            p.setPen(Qt::NoPen);
            p.setBrush(kRed);
            p.drawRect(QRectF(6, 6, 4, 4));
            return;
        case ToolStairs: {
            QPolygonF steps{{1, 15}, {1, 11}, {5, 11}, {5, 7}, {9, 7}, {9, 3}, {15, 3}, {15, 15}};
            Polygon(p, steps, QColor(200, 180, 150));
            return;
        }
        case ToolBend: {
            QPainterPath curve;
            curve.moveTo(1, 13);
            curve.cubicTo(5, 1, 11, 1, 15, 13);
            p.setPen(QPen(kBlue, 2));
            p.setBrush(Qt::NoBrush);
            p.drawPath(curve);
            return;
        }
        case ToolObject:
            p.setPen(QPen(kInk, 1));
            p.setBrush(kGreen);
            p.drawEllipse(QPointF(8, 8), 5, 5);
            p.setPen(QPen(kPaper, 1.6));
            p.drawLine(QPointF(8, 8), QPointF(13, 8));
            return;
        case ToolPan: {
            p.setPen(QPen(kInk, 1.4));
            Arrow(p, QPointF(8, 8), QPointF(8, 1));
            Arrow(p, QPointF(8, 8), QPointF(8, 15));
            Arrow(p, QPointF(8, 8), QPointF(1, 8));
            Arrow(p, QPointF(8, 8), QPointF(15, 8));
            return;
        }
        case ZoomIn: Magnifier(p, true); return;
        case ZoomOut: Magnifier(p, false); return;
        case SnapToGrid:
            p.setPen(QPen(QColor(150, 150, 150), 1));
            // Puts lines at 2, 6, 10 and 14 both ways. The red dot below, at (10, 6), therefore
            // sits right on a crossing, and moving the grid means moving the dot too.
            for (int i = 2; i < 16; i += 4) {
                p.drawLine(QPointF(i, 0), QPointF(i, 16));
                p.drawLine(QPointF(0, i), QPointF(16, i));
            }
            p.setPen(Qt::NoPen);
            p.setBrush(kRed);
            p.drawEllipse(QPointF(10, 6), 2.2, 2.2);
            return;
        case CenterView:
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
            p.drawLine(QPointF(8, 0.5), QPointF(8, 15.5));
            p.drawLine(QPointF(0.5, 8), QPointF(15.5, 8));
            return;
        case FindByIndex:
            Magnifier(p, false);
            Letters(p, "#", kRed);
            return;
        case View3D: {
            // Two side walls, a floor and a far wall share their corners, so they meet without
            // gaps. The area above the far wall is left transparent.
            Polygon(p, QPolygonF{{1, 1}, {5, 5}, {5, 11}, {1, 15}}, QColor(160, 160, 170));
            Polygon(p, QPolygonF{{15, 1}, {11, 5}, {11, 11}, {15, 15}}, QColor(160, 160, 170));
            Polygon(p, QPolygonF{{1, 15}, {5, 11}, {11, 11}, {15, 15}}, QColor(120, 100, 80));
            Polygon(p, QPolygonF{{5, 5}, {11, 5}, {11, 11}, {5, 11}}, QColor(200, 210, 230));
            return;
        }
        case DrawGrid:
            p.setPen(QPen(kBlue, 1));
            for (int i = 2; i < 16; i += 4) {
                p.drawLine(QPointF(i, 0), QPointF(i, 16));
                p.drawLine(QPointF(0, i), QPointF(16, i));
            }
            return;
        case ShowPolygons:
            Polygon(p, QPolygonF{{2, 3}, {13, 2}, {14, 13}, {3, 14}}, QColor(170, 200, 240));
            return;
        case ShowPoints:
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            // The points are the centres; each square extends 1.5 units to every side.
            for (QPointF c : {QPointF(3, 4), QPointF(12, 3), QPointF(8, 12), QPointF(13, 13)})
                p.drawRect(QRectF(c.x() - 1.5, c.y() - 1.5, 3, 3));
            return;
        case ShowLines:
            p.setPen(QPen(kInk, 1.6));
            p.drawLine(QPointF(1, 13), QPointF(8, 2));
            p.drawLine(QPointF(8, 2), QPointF(15, 12));
            return;
        case ShowSides:
            p.setPen(QPen(kInk, 1.6));
            p.drawLine(QPointF(1, 5), QPointF(15, 5));
            p.setPen(QPen(kRed, 3));
            p.drawLine(QPointF(3, 8), QPointF(13, 8));
            return;
        case ShowObjects:
            p.setPen(QPen(kInk, 1));
            p.setBrush(kGreen);
            p.drawEllipse(QPointF(5, 5), 3.5, 3.5);
            p.setBrush(kRed);
            p.drawEllipse(QPointF(11, 11), 3.5, 3.5);
            return;
        case ShadeFloors: {
            p.setPen(QPen(kInk, 1));
            // The painter's default background mode leaves the space between the hatch lines
            // transparent, so the button shows through.
            p.setBrush(QBrush(QColor(120, 90, 60), Qt::DiagCrossPattern));
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            return;
        }
        case ShadeZones:
            p.setPen(QPen(kInk, 1));
            p.setBrush(QColor(230, 230, 230));
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setPen(QPen(kRed, 2, Qt::DashLine));
            p.drawLine(QPointF(8, 1), QPointF(8, 15));
            return;
        case ShadePlatforms:
            p.setPen(QPen(kInk, 1));
            p.setBrush(QBrush(kBlue, Qt::BDiagPattern));
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            return;
        case ShadeSpecial:
            p.setPen(QPen(kInk, 1));
            p.setBrush(QColor(240, 200, 60));
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            Letters(p, "!", kRed);
            return;
        case ShadeHeights: {
            // The gradient is laid out in grid units across the full width 0 to 16, while the
            // square covers 1.5 to 14.5, so its edges lie just inside the two end colours.
            QLinearGradient ramp(0, 0, 16, 0);
            ramp.setColorAt(0, QColor(30, 30, 90));
            ramp.setColorAt(1, QColor(230, 240, 255));
            p.setPen(QPen(kInk, 1));
            p.setBrush(ramp);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            return;
        }
        case AllLayersVisible:
            Eye(p, kBlue);
            Letters(p, "all", kInk);
            return;
        case RaiseCeiling:
        case LowerCeiling:
        case RaiseFloor:
        case LowerFloor:
        case RaisePolygon:
        case LowerPolygon: Elevation(p, id); return;
        default: break;
    }
    // The layer commands must have eight consecutive ids. The label is the offset plus one, so
    // Layer1Visible + 2 shows "3".
    if (id >= Layer1Visible && id < Layer1Visible + 8) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(230, 235, 250));
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
        Letters(p, QString::number(id - Layer1Visible + 1), kBlue);
        return;
    }
    // Reached by every id without a picture, so CommandIcon never returns a blank icon.
    Letters(p, "?", kInk);
}

}  // namespace

QIcon CommandIcon(int id) {
    // A QPixmap needs the application object to exist already. Its pixels start out undefined, so
    // the fill has to come before any drawing.
    QPixmap pixmap(16 * kScale, 16 * kScale);
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the icon; a pixmap
        // should not be copied while a painter is still active on it.
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(kScale, kScale);
        Draw(p, id);
    }
    return QIcon(pixmap);
}

}  // namespace vask

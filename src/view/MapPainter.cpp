/*
 * Draws a level through a caller's QPainter: PaintGround puts down notices and the grid, and
 * DrawLevel the elements, kind by kind from the bottom up. Coordinates go from map units to
 * logical units, four to one, and through the ViewMapping to pixels. The drawing method of each
 * kind skips what is hidden, refused by the filter or outside the clip. Lines, sides and polygons
 * sort their strokes into a list for each pen, and the order of the lists decides which pen ends
 * on top. DrawLevel first sets the marker size, pen widths, brush origin and floor range that
 * these methods read, so they must run through it.
 */
#include "view/MapPainter.h"

#include <QFontMetricsF>
#include <QVarLengthArray>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "model/EditorSettings.h"
#include "model/GameText.h"
#include "textures/TextureCache.h"
#include "view/MapIcons.h"

namespace vask {

namespace {

// Height and average character width of the map's text, in logical units.
constexpr int kFontHeight = 125;
constexpr int kFontWidth = 55;
// The grid's reach either way from the centre in map units; the next constant is the same distance
// in logical units, 31744 / 4 = 7936.
constexpr int32_t kGridExtent = 31744;
constexpr int32_t kGridLogicalEnd = 7936;
// How far labels sit above the middle of their element, in map units: DrawLabel subtracts the
// shift before converting.
constexpr int32_t kLineLabelShift = 330;
constexpr int32_t kSideLabelShift = 110;

// A cosmetic pen keeps its width under any painter transform. Widths worked out from the dpi may
// come to nothing, so they are raised to 1, and the flat cap ends a wide stroke at its end point
// where Qt's default square cap would run on.
QPen Cosmetic(const QColor& c, int width, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(c, std::max(width, 1), style);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

const QPen& ThinPen() {
    static const QPen pen = Cosmetic(Qt::black, 1);
    return pen;
}

// Lines go one stroke each: within one stroke Qt carries the dot pattern
// and the joining of ends on from a line into the next, so a line's pixels
// would hang on the line drawn before it, and a painting of part of the
// window, or of some of the elements, would draw it differently.
void StrokeEach(QPainter& p, const QVector<QLineF>& lines) {
    for (const QLineF& l : lines) p.drawLine(l);
}

IconKind IconFor(int16_t type) {
    switch (type) {
        case ObjectMonster: return IconKind::Monster;
        case ObjectPlayer: return IconKind::Player;
        case ObjectSound: return IconKind::Sound;
        default: return IconKind::Common;
    }
}

// Two points or fewer enclose nothing. Shading by height or floor texture fills polygons of every
// type; the other flags depend on the type, and ShadeSpecial takes in platforms and zone borders
// too.
bool Fills(const MapPolygon& poly, uint32_t flags) {
    if (poly.points.size() <= 2) return false;
    return (poly.type == PolygonZoneBorder && (flags & Display::ShadeZoneBorders)) ||
           (poly.type == PolygonPlatform && (flags & Display::ShadePlatforms)) ||
           (poly.type != PolygonNormal && (flags & Display::ShadeSpecial)) ||
           (flags & Display::ShadeHeights) || (flags & Display::ShadeFloorTextures);
}

}  // namespace

// Runs from blue through green to red along half a sine wave. For a range of 0 to 1024, floor 0
// gives (0, 0, 255), 512 gives (128, 255, 127) and 1024 gives (255, 0, 0). A range of one height
// would divide by zero, so it is plain blue.
QColor HeightColour(int floor, int lo, int hi) {
    if (hi == lo) return QColor(0, 0, 255);
    const double t = double(floor - lo) * 3.1415926536 / double(hi - lo);
    const int green = std::clamp(int(std::floor(std::sin(t) * 255 + 0.5)), 0, 255);
    const int a = std::clamp(int(std::floor((0.5 - 0.5 * std::cos(t)) * 255 + 0.5)), 0, 255);
    return QColor(a, green, 255 - a);
}

// Built on the first call, which needs a running Qt application for its font metrics. One font
// pixel stands for one logical unit, so sizes measured with this font are logical sizes.
const QFont& LogicalMapFont() {
    static const QFont font = [] {
        QFont f;
        f.setPixelSize(kFontHeight);
        f.setWeight(QFont::Normal);
        f.setItalic(false);
        const double average = QFontMetricsF(f).averageCharWidth();
        // The stretch is a percentage that brings whatever font the system supplies to the wanted
        // average width: an average of 70 gives 100 * 55 / 70, rounded to 79. The limits are those
        // Qt accepts.
        if (average > 0) f.setStretch(std::clamp(int(std::lround(100.0 * kFontWidth / average)), 1, 4000));
        return f;
    }();
    return font;
}

QSize MeasureMapText(const QString& text) {
    QFontMetricsF fm(LogicalMapFont());
    return QSize(int(std::ceil(fm.horizontalAdvance(text))), int(std::ceil(fm.height())));
}

// Drawing and measuring both take their text from here, so an empty annotation is as wide to a hit
// test as the words shown for it.
QString AnnotationShownText(const Annotation& a) {
    const std::string text = a.Text();
    return text.empty() ? QString("<Empty Annotation>") : QString::fromStdString(GameTextToUtf8(text));
}

int32_t MeasuredAnnotationWidth(const Annotation& a) {
    // Hit tests ask often; texts repeat.
    static std::unordered_map<std::string, int32_t> widths;
    const std::string text = a.Text();
    auto it = widths.find(text);
    if (it != widths.end()) return it->second;
    // Keeps the cache from growing without end as texts are edited; dropped widths are simply
    // measured again.
    if (widths.size() > 4096) widths.clear();
    const int32_t width = MeasureMapText(AnnotationShownText(a)).width();
    widths.emplace(text, width);
    return width;
}

// The resolution is fixed on the image and read back for the painter, so pens and markers do not
// depend on the screen. The level may be null, which gives the notice for an empty scenario.
QImage RenderMapImage(const Level* level, const DirectoryEntry* entry, const ViewMapping& mapping,
                      const ViewPaintState& state) {
    QImage image(mapping.width, mapping.height, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);  // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(MapColours::Background);
    QPainter p(&image);
    MapPainter painter(p, mapping, image.rect(), image.logicalDpiX(), image.logicalDpiY());
    painter.PaintView(level, entry, state);
    return image;
}

// QRect's right() and bottom() are the last pixels inside, so two more make an outer edge one
// pixel beyond the clip: for pixels 0 to 99 the edges are -1 and 101. The clip is only used to
// leave elements out; it is not set on the QPainter.
MapPainter::MapPainter(QPainter& painter, const ViewMapping& mapping, const QRect& clip, int dpiX, int dpiY)
    : p_(painter), m_(mapping), clip_(clip), dpiX_(dpiX), dpiY_(dpiY) {
    // One pixel more on every side, so strokes on the border are not lost.
    clipLogical_ = m_.DeviceToLogical({clip.left() - 1, clip.top() - 1, clip.right() + 2, clip.bottom() + 2});
    deviceFont_ = LogicalMapFont();
    const double sx = m_.ScaleX(), sy = m_.ScaleY();
    // The height follows the vertical scale, at least one pixel since Qt refuses less. Where the
    // scales differ the stretch makes up for it: at 0.1 across and 0.2 down the font is 25 pixels
    // high and its stretch is halved.
    deviceFont_.setPixelSize(std::max(1, int(std::lround(kFontHeight * sy))));
    if (sx != sy)
        deviceFont_.setStretch(std::clamp(int(std::lround(deviceFont_.stretch() * sx / sy)), 1, 4000));
    // Qt places text by its baseline, while positions here are the text's top left corner, so the
    // ascent is added when drawing.
    ascent_ = QFontMetrics(deviceFont_).ascent();
}

// Needs marker_, which DrawLevel sets before it calls the methods that use this. The measuring
// function makes an annotation's bounds follow the text really shown.
HitContext MapPainter::Context() const {
    return HitContext::Make(marker_, CurrentSettings().bmscale, &MeasuredAnnotationWidth);
}

QPointF MapPainter::LogicalToDevice(int32_t lx, int32_t ly) const {
    return QPointF(m_.LogicalToDeviceX(lx), m_.LogicalToDeviceY(ly));
}

QPointF MapPainter::ToDevice(int32_t mapX, int32_t mapY) const {
    return LogicalToDevice(MapToLogical(mapX), MapToLogical(mapY));
}

void MapPainter::DrawMapText(const QString& text, int32_t lx, int32_t ly, const QColor& colour) {
    const QPointF at = LogicalToDevice(lx, ly);
    p_.setFont(deviceFont_);
    p_.setPen(colour);
    p_.drawText(QPointF(at.x(), at.y() + ascent_), text);
}

void MapPainter::PaintView(const Level* level, const DirectoryEntry* entry, const ViewPaintState& state) {
    PaintGround(level, entry, state);
    if (level) DrawLevel(*level, state.displayFlags);
}

// Leaves the background alone: the caller must have filled it.
void MapPainter::PaintGround(const Level* level, const DirectoryEntry* entry, const ViewPaintState& state) {
    p_.setBackgroundMode(Qt::TransparentMode);
    if (!level) {
        // With the origin at zero in a copy of the mapping, the notice stays in the window's
        // corner wherever the view was scrolled.
        ViewMapping atZero = m_;
        atZero.originX = atZero.originY = 0;
        const QPointF at(atZero.LogicalToDeviceX(0), atZero.LogicalToDeviceY(0));
        p_.setFont(deviceFont_);
        p_.setPen(Qt::black);
        p_.drawText(QPointF(at.x(), at.y() + ascent_), "<Empty Scenario>");
        return;
    }
    // Unlike the notice above, this one is tied to the middle of the map and scrolls with it.
    if (entry && entry->nameExtension == DirectoryEntry::kImageMarker) {
        DrawMapText(QString("<Image \"%1\"> Any map data store here cannot be played")
                        .arg(QString::fromStdString(GameTextToUtf8(entry->LevelName()))),
                    0, 0, Qt::black);
    }
    if (state.drawGrid) DrawGrid(state.gridSpacing);
}

void MapPainter::DrawGrid(uint32_t spacing) {
    // A spacing of zero would keep the loops below from ever ending.
    if (spacing == 0) return;
    QVector<QLineF> lines;
    // Lines run the grid's full length even when little of it is in the clip, so their dots start
    // at the same place and a partial painting matches a full one.
    const double top = m_.LogicalToDeviceY(-kGridLogicalEnd), bottom = m_.LogicalToDeviceY(kGridLogicalEnd);
    const double left = m_.LogicalToDeviceX(-kGridLogicalEnd), right = m_.LogicalToDeviceX(kGridLogicalEnd);
    // Counting in 64 bits keeps a huge spacing from overflowing the sum. Lines are counted from
    // the low edge, not the centre: 1024 divides 31744 and gives a line through 0, whereas 1000
    // gives lines at -744 and 256.
    for (int64_t x = -kGridExtent; x <= kGridExtent; x += spacing) {
        const int32_t lx = MapToLogical(int32_t(x));
        if (lx < clipLogical_.left || lx > clipLogical_.right) continue;
        const double dx = m_.LogicalToDeviceX(lx);
        lines.append(QLineF(dx, top, dx, bottom));
    }
    for (int64_t y = -kGridExtent; y <= kGridExtent; y += spacing) {
        const int32_t ly = MapToLogical(int32_t(y));
        if (ly < clipLogical_.top || ly > clipLogical_.bottom) continue;
        const double dy = m_.LogicalToDeviceY(ly);
        lines.append(QLineF(left, dy, right, dy));
    }
    p_.setPen(Cosmetic(MapColours::Grid, 1, Qt::DotLine));
    StrokeEach(p_, lines);
}

void MapPainter::DrawLevel(const Level& level, uint32_t flags) {
    LevelGuard::Scope guard(level.Guard());
    p_.save();
    p_.setBackgroundMode(Qt::TransparentMode);
    p_.setRenderHint(QPainter::Antialiasing, false);
    // Hatches and texture patterns stay fixed to the map while it scrolls.
    const QPointF zero = LogicalToDevice(0, 0);
    // Qt's hatches repeat every 8 pixels, so only the remainder matters. The % operator keeps the
    // sign of its left side, hence the 8 added to negatives: 19 gives 3, and -3 gives 5.
    auto mod8 = [](double v) {
        const long r = std::lround(std::floor(v)) % 8;
        return double(r < 0 ? r + 8 : r);
    };
    brushOrigin_ = QPointF(mod8(zero.x()), mod8(zero.y()));
    // Set before any drawing, since Context and the culling below read it.
    marker_ = ComputeMarkerSize(m_, dpiX_, dpiY_);
    // Pen widths are given in hundredths of a millimetre: half a millimetre, three quarters and
    // one, whatever the device's resolution.
    lineSelWidth_ = HimetricToPixels(50, dpiX_);
    badPolyWidth_ = HimetricToPixels(75, dpiX_);
    sideSelWidth_ = HimetricToPixels(100, dpiX_);

    if (!level.polygons.empty()) {
        floorLow_ = floorHigh_ = level.polygons.front()->floorHeight;
        // Takes in every polygon, even those hidden or outside the clip, so that a room's height
        // colour does not change with the part of the window being painted.
        for (const auto& poly : level.polygons) {
            floorLow_ = std::min(floorLow_, poly->floorHeight);
            floorHigh_ = std::max(floorHigh_, poly->floorHeight);
        }
    } else {
        floorLow_ = level.shadingHeightLow;
        floorHigh_ = level.shadingHeightHigh;
    }

    const bool labels = (flags & Display::IndexLabels) != 0;
    // Later kinds cover earlier ones: polygon fills go over lines and sides, and points end up on
    // top of everything.
    DrawLines(level, flags, labels);
    DrawSides(level, flags, labels);
    DrawPolygons(level, flags, labels);
    DrawObjects(level, flags);
    DrawAnnotations(level, flags, labels ? MapColours::PolygonLabel : QColor(Qt::black));
    DrawPoints(level, flags, labels);

    p_.restore();
}

// An element without a centroid gets no label. Pixel y grows downwards, so subtracting the shift
// moves the text up.
void MapPainter::DrawLabel(int index, const MapElement& e, int32_t shiftUp, const QColor& colour) {
    int32_t cx, cy;
    if (!CentroidOf(e, cx, cy)) return;
    DrawMapText(QString::number(index), MapToLogical(cx), MapToLogical(cy - shiftUp), colour);
}

void MapPainter::DrawLines(const Level& level, uint32_t flags, bool labels) {
    const HitContext ctx = Context();
    QVector<QLineF> plain, dotted, selected;
    QVector<int> labelled;
    for (size_t i = 0; i < level.lines.size(); ++i) {
        const MapLine& line = *level.lines[i];
        // The filter is asked with the position in the level's list, the same index DragPicture
        // keeps its flags by, and before the bounds are worked out.
        if (!IsVisible(line, flags) || line.points.size() < 2 || !Considered(ElementKind::Line, i)) continue;
        MapRect r = MapToLogical(Bounds(line, ctx));
        r.right += marker_.x;
        r.bottom += marker_.y;
        if (!InClip(r)) continue;
        // Each line goes into one list, and being selected outranks being transparent, so a
        // selected transparent line is drawn solid.
        QVector<QLineF>& out = line.IsSelected()                       ? selected
                               : (line.flags & LineFlags::Transparent) ? dotted
                                                                       : plain;
        // A piece with a missing end is left out while the rest of the line is drawn.
        for (size_t k = 0; k + 1 < line.points.size(); ++k)
            if (line.points[k] && line.points[k + 1])
                out.append(QLineF(ToDevice(line.points[k]->x, line.points[k]->y),
                                  ToDevice(line.points[k + 1]->x, line.points[k + 1]->y)));
        if (labels && line.IsSelected()) labelled.append(int(i));
    }
    p_.setPen(Cosmetic(MapColours::Line, 1));
    StrokeEach(p_, plain);
    p_.setPen(Cosmetic(MapColours::Line, 1, Qt::DotLine));
    StrokeEach(p_, dotted);
    // Selected lines come after the others so that their wide pen is not crossed by thin ones; the
    // labels follow once all strokes are down.
    p_.setPen(Cosmetic(MapColours::Line, lineSelWidth_));
    StrokeEach(p_, selected);
    for (int i : labelled) DrawLabel(i, *level.lines[size_t(i)], kLineLabelShift, MapColours::LineLabel);
}

// A side has no shape of its own here: it is drawn along the points of its line, and one without a
// line is skipped.
void MapPainter::DrawSides(const Level& level, uint32_t flags, bool labels) {
    const HitContext ctx = Context();
    QVector<QLineF> full, dotted, panel, selected;
    QVector<int> labelled;
    for (size_t i = 0; i < level.sides.size(); ++i) {
        const MapSide& side = *level.sides[i];
        if (!IsVisible(side, flags) || !side.line || !Considered(ElementKind::Side, i)) continue;
        // Where the polygon is shown, its sides are drawn only when they
        // are selected or control panels.
        if (side.polygon && IsVisible(*side.polygon, flags) && !side.IsSelected() && !side.IsControlPanel())
            continue;
        const MapLine& line = *side.line;
        if (line.points.size() < 2) continue;
        MapRect r = MapToLogical(Bounds(side, ctx));
        r.right += marker_.x;
        r.bottom += marker_.y;
        if (!InClip(r)) continue;
        // The first match decides: a selected control panel is drawn as selected, and a side that
        // is neither selected, a panel nor full is dotted.
        QVector<QLineF>& out = side.IsSelected()       ? selected
                               : side.IsControlPanel() ? panel
                               : side.type == SideFull ? full
                                                       : dotted;
        for (size_t k = 0; k + 1 < line.points.size(); ++k)
            if (line.points[k] && line.points[k + 1])
                out.append(QLineF(ToDevice(line.points[k]->x, line.points[k]->y),
                                  ToDevice(line.points[k + 1]->x, line.points[k + 1]->y)));
        if (labels && side.IsSelected()) labelled.append(int(i));
    }
    p_.setPen(Cosmetic(MapColours::Side, 1));
    StrokeEach(p_, full);
    p_.setPen(Cosmetic(MapColours::Side, 1, Qt::DotLine));
    StrokeEach(p_, dotted);
    p_.setPen(Cosmetic(MapColours::PanelSide, sideSelWidth_));
    StrokeEach(p_, panel);
    // Two sides of one line fall on the same pixels, so the selected ones go last and stay visible
    // over a panel or a dotted side.
    p_.setPen(Cosmetic(MapColours::Side, sideSelWidth_));
    StrokeEach(p_, selected);
    for (int i : labelled) DrawLabel(i, *level.sides[size_t(i)], kSideLabelShift, MapColours::SideLabel);
}

void MapPainter::DrawPolygons(const Level& level, uint32_t flags, bool labels) {
    const HitContext ctx = Context();
    const TextureCache& textures = TextureCache::Instance();
    static const QBrush defaultBrush(MapColours::Background);
    static const QBrush platformBrush(MapColours::Platform, Qt::DiagCrossPattern);
    static const QBrush zoneBrush(MapColours::Zone, Qt::DiagCrossPattern);
    static const QBrush specialBrush(MapColours::Special, Qt::DiagCrossPattern);

    // Fills go first and outlines after all of them, so a neighbour's fill
    // never covers a shared edge.
    // Dotted edges next to a fill need the background under their gaps.
    QVector<QLineF> plain, edgeDot, edgeDotOnFill, selected, bad, badSelected;
    QVector<int> labelled;
    QVarLengthArray<QPointF, kMaxPolygonVertices> vertices;
    // A line between two rooms is stroked once, from its clockwise room
    // unless that one is not drawn. Where that room outlines it with its
    // selected or non-convex pen, that pen covers the same pixels; two rooms
    // with the same such pen stroke it once too.
    auto drawn = [flags](const MapPolygon& q) {
        if (!IsVisible(q, flags) || q.points.empty()) return false;
        for (const MapPoint* v : q.points)
            if (!v) return false;
        return true;
    };
    // Outline pens: none (plain edges), selected, non-convex, both.
    QVector<QLineF>* const outlines[4] = {nullptr, &selected, &bad, &badSelected};
    // The number indexes `outlines`: 1 for selected plus 2 for non-convex, so a selected
    // non-convex room gives 3.
    auto outlinePen = [](const MapPolygon& q) {
        return !PassesConvexityTest(q) ? (q.IsSelected() ? 3 : 2) : q.IsSelected() ? 1 : 0;
    };
    // A line may name a room as its neighbour without being among that room's edges. An edge is
    // left to the other room only when this finds it there.
    auto lists = [](const MapPolygon& q, const MapLine* line) {
        for (size_t j = 0; j < q.points.size() && j < size_t(kMaxPolygonVertices); ++j)
            if (q.lines[j] == line) return true;
        return false;
    };
    p_.setPen(Qt::NoPen);
    p_.setBrushOrigin(brushOrigin_);
    for (size_t i = 0; i < level.polygons.size(); ++i) {
        const MapPolygon& poly = *level.polygons[i];
        if (!IsVisible(poly, flags) || poly.points.empty() || !Considered(ElementKind::Polygon, i)) continue;
        bool complete = true;
        for (const MapPoint* v : poly.points) complete = complete && v;
        if (!complete) continue;
        MapRect b = Bounds(poly, ctx);
        MapRect r = MapToLogical(b);
        // A room squeezed into a single column or row has bounds without width or height; it is
        // given one unit before the clip test.
        if (r.right <= r.left) r.right = r.left + 1;
        if (r.bottom <= r.top) r.bottom = r.top + 1;
        if (!InClip(r.Grown(marker_.x, marker_.y))) continue;

        vertices.clear();
        for (const MapPoint* v : poly.points) vertices.append(ToDevice(v->x, v->y));
        const bool filled = Fills(poly, flags);
        if (filled) {
            const QBrush* brush;
            QBrush made;
            // Shading by height comes before floor textures, and both come before the colours by
            // type.
            if (flags & Display::ShadeHeights) {
                made = QBrush(HeightColour(poly.floorHeight, floorLow_, floorHigh_), Qt::DiagCrossPattern);
                brush = &made;
            } else if (flags & Display::ShadeFloorTextures) {
                brush = &defaultBrush;
                const uint16_t tex = poly.floorTexture;
                // A texture without a brush leaves the room filled with the plain background
                // colour.
                if (const QBrush* pattern = textures.TextureBrush(tex, level.missionInfo.environment))
                    brush = pattern;
            } else {
                // The type picks the brush, not the flag that caused the fill: with only
                // ShadeSpecial set, a platform still gets the platform hatch.
                brush = poly.type == PolygonPlatform     ? &platformBrush
                        : poly.type == PolygonZoneBorder ? &zoneBrush
                                                         : &specialBrush;
            }
            p_.setBrush(*brush);
            p_.drawPolygon(vertices.constData(), int(vertices.size()));
        }

        const int pen = outlinePen(poly);
        QVector<QLineF>* outline = outlines[pen];
        const int n = int(vertices.size());
        // A room of two points has one edge, and one of a single point none. From three points on,
        // the last edge closes the ring: with four, edge 3 runs from vertex 3 back to vertex 0.
        const int edges = n > 2 ? n : n - 1;
        for (int k = 0; k < edges; ++k) {
            QVector<QLineF>* out = outline;
            if (out) {
                const MapLine* line = k < kMaxPolygonVertices ? poly.lines[k] : nullptr;
                const MapPolygon* cw = line ? line->cwPolygon : nullptr;
                // The edge is left to the clockwise room only when that room will stroke it with
                // the same pen. Of two selected rooms the clockwise one does it; beside a plain
                // clockwise room, a selected one strokes its own edge.
                if (cw && cw != &poly && line->ccwPolygon == &poly && drawn(*cw) && outlinePen(*cw) == pen &&
                    lists(*cw, line))
                    continue;
            } else {
                // Edges past the fixed array of lines count as having no line and come out dotted.
                const MapLine* line = k < kMaxPolygonVertices ? poly.lines[k] : nullptr;
                const MapPolygon* other = nullptr;
                if (line && line->cwPolygon && line->ccwPolygon) {
                    other = line->cwPolygon == &poly ? line->ccwPolygon : line->cwPolygon;
                    if (line->cwPolygon != &poly && drawn(*line->cwPolygon)) continue;
                }
                if (line && !(line->flags & LineFlags::Transparent)) {
                    out = &plain;
                } else {
                    // The fill may lie on either side of the edge, and a hidden neighbour fills
                    // nothing.
                    const bool besideFill =
                        filled || (other && IsVisible(*other, flags) && Fills(*other, flags));
                    out = besideFill ? &edgeDotOnFill : &edgeDot;
                }
            }
            out->append(QLineF(vertices[k], vertices[(k + 1) % n]));
        }
        if (labels && poly.IsSelected()) labelled.append(int(i));
    }
    // Strokes begin once the loop has filled every room. From here on later pens win where edges
    // coincide: selected over plain, non-convex over selected, and both at once on top.
    p_.setBrush(Qt::NoBrush);
    p_.setPen(ThinPen());
    StrokeEach(p_, plain);
    // The gaps of dotted edges show the background, not a fill beside them:
    // a solid line of it goes under those, far cheaper than an opaque pen.
    p_.setPen(Cosmetic(MapColours::Background, 1));
    StrokeEach(p_, edgeDotOnFill);
    p_.setPen(Cosmetic(Qt::black, 1, Qt::DotLine));
    StrokeEach(p_, edgeDotOnFill);
    StrokeEach(p_, edgeDot);
    p_.setPen(Cosmetic(MapColours::PolygonSelected, lineSelWidth_));
    StrokeEach(p_, selected);
    p_.setPen(Cosmetic(MapColours::BadPolygon, badPolyWidth_));
    StrokeEach(p_, bad);
    p_.setPen(Cosmetic(MapColours::BadPolygonSelected, badPolyWidth_));
    StrokeEach(p_, badSelected);
    for (int i : labelled) DrawLabel(i, *level.polygons[size_t(i)], 0, MapColours::PolygonLabel);
}

void MapPainter::DrawObjects(const Level& level, uint32_t flags) {
    const HitContext ctx = Context();
    const MapIcons& icons = MapIcons::Instance();
    // Half an icon's side in map units. With h = 128, an object at x = 1000 has its left edge at
    // (1000 - 128) / 4 = 218 and is 256 / 4 = 64 logical units wide.
    const int32_t h = ctx.iconHalf;
    // The composition mode below must not outlast the icons, as annotations and points are drawn
    // afterwards with the normal one.
    p_.save();
    // White icon pixels leave the map as it is.
    p_.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    for (size_t i = 0; i < level.objects.size(); ++i) {
        const MapObject* o = level.objects[i].get();
        if (!IsVisible(*o, flags) || !Considered(ElementKind::Object, i)) continue;
        if (!InClip(MapToLogical(Bounds(*o, ctx)))) continue;
        const MapPoint& at = o->Location();
        const int32_t lx = (at.x - h) / 4, ly = (at.y - h) / 4, side = (2 * h) / 4;
        const QPointF tl = LogicalToDevice(lx, ly), br = LogicalToDevice(lx + side, ly + side);
        const QRectF target(tl, br);
        const bool selected = o->IsSelected();
        QRect source = o->type == ObjectItem ? MapIcons::ItemSource(o->index, selected) : QRect();
        const QImage* image = &icons.ItemSheet();
        // Objects that are not items, and items the sheet has no icon for, take a whole picture
        // chosen by type; for an item that is the common one.
        if (source.isEmpty()) {
            image = &icons.Object(IconFor(o->type), selected);
            source = image->rect();
        }
        const int size = int(std::lround(target.width()));
        if (size < 1) continue;
        // Below its own size an icon is taken from the shrunken copies, placed on whole pixels so
        // that it is not scaled a second time. From 32 pixels up the painter does the scaling.
        if (size < MapIcons::kIconSize)
            p_.drawImage(QPoint(int(std::lround(tl.x())), int(std::lround(tl.y()))),
                         icons.Shrunk(*image, source, size));
        else
            p_.drawImage(target, *image, source);
    }
    p_.restore();
}

void MapPainter::DrawAnnotations(const Level& level, uint32_t flags, const QColor& textColour) {
    const HitContext ctx = Context();
    for (size_t i = 0; i < level.annotations.size(); ++i) {
        const Annotation* a = level.annotations[i].get();
        if (!IsVisible(*a, flags) || !Considered(ElementKind::Annotation, i)) continue;
        if (!InClip(MapToLogical(Bounds(*a, ctx)))) continue;
        const QString shown = AnnotationShownText(*a);
        const QSize size = MeasureMapText(shown);
        const MapPoint& at = a->Location();
        // An annotation's location is the middle of its text's height, so the top lies half a
        // height above it.
        const int32_t lx = MapToLogical(at.x), ly = MapToLogical(at.y - kAnnotationHalfHeight);
        // The highlight uses the size measured in logical units and scales it with the view. It
        // goes down before the text, which it would otherwise cover.
        if (a->IsSelected()) {
            const QPointF tl = LogicalToDevice(lx, ly);
            const QPointF br = LogicalToDevice(lx + size.width(), ly + size.height());
            p_.fillRect(QRectF(tl, br), MapColours::AnnotationSelected);
        }
        DrawMapText(shown, lx, ly, textColour);
    }
}

// Collects the squares to draw, sorts them into layers without overlaps, and paints layer by layer
// so that thousands of points take few painter calls.
void MapPainter::DrawPoints(const Level& level, uint32_t flags, bool labels) {
    const HitContext ctx = Context();
    QVector<int> labelled;
    const QColor outline[2] = {Qt::black, MapColours::PointSelected};
    struct Square {
        QRect r;
        bool selected;
    };
    std::vector<Square> squares;
    squares.reserve(level.points.size());
    int size = 1;
    for (size_t i = 0; i < level.points.size(); ++i) {
        const MapPoint& pt = *level.points[i];
        if (!IsVisible(pt, flags) || !Considered(ElementKind::Point, i)) continue;
        if (!InClip(MapToLogical(Bounds(pt, ctx)).Grown(marker_.x, marker_.y))) continue;
        // With labels on, a selected point is shown by its number in place of its square.
        if (labels && pt.IsSelected()) {
            labelled.append(int(i));
            continue;
        }
        const int32_t lx = MapToLogical(pt.x), ly = MapToLogical(pt.y);
        const QPointF tl = LogicalToDevice(lx - marker_.x, ly - marker_.y);
        const QPointF br = LogicalToDevice(lx + marker_.x, ly + marker_.y);
        // A one-pixel frame filled white, covering its corners' pixels but
        // not the far edge's: two solid fills.
        const QRect r(QPoint(int(std::lround(tl.x())), int(std::lround(tl.y()))),
                      QPoint(int(std::lround(br.x())) - 1, int(std::lround(br.y())) - 1));
        // When zoomed far out both corners can round to the same pixel, and then nothing is drawn.
        if (r.isEmpty()) continue;
        squares.push_back({r, pt.IsSelected()});
        // The grid's cells must be no smaller than the largest square, or overlapping squares
        // could lie more than one cell apart.
        size = std::max({size, r.width(), r.height()});
    }

    // Drawn in index order, a later square covers an earlier one where they
    // overlap. The same picture comes from layers drawn one after another,
    // each in a few batched calls: a square goes one layer above every
    // earlier square it overlaps, so no two squares of a layer overlap.
    // Overlapping squares lie in the same or neighbouring cells of a grid of
    // the squares' size, or larger: with tiny squares (or none, points
    // hidden) a grid of single pixels would cost more than the squares.
    size = std::max(size, 8);
    const QRect area = clip_.adjusted(-size, -size, size, size);
    const int cols = std::max(1, area.width() / size + 1), rows = std::max(1, area.height() / size + 1);
    // Squares beyond the area go into the border cells. Clamping cannot move two cells further
    // apart, so overlapping squares remain in the same or neighbouring ones.
    auto cellOf = [&](const QRect& r) {
        const int cx = std::clamp((r.left() - area.left()) / size, 0, cols - 1);
        const int cy = std::clamp((r.top() - area.top()) / size, 0, rows - 1);
        return size_t(cy) * size_t(cols) + size_t(cx);
    };
    std::vector<int> cellStart(size_t(cols) * size_t(rows) + 1, 0), inCells(squares.size());
    // A counting sort: counts are stored one place up and then summed, so entry c is where cell c
    // starts and c + 1 where it ends. Counts of 2, 0 and 3 give 0, 2, 2, 5.
    for (const Square& q : squares) ++cellStart[cellOf(q.r) + 1];
    for (size_t c = 1; c < cellStart.size(); ++c) cellStart[c] += cellStart[c - 1];
    {
        // A cursor for each cell, so that cellStart stays intact for the search below.
        std::vector<int> next(cellStart.begin(), cellStart.end() - 1);
        for (size_t i = 0; i < squares.size(); ++i) inCells[size_t(next[cellOf(squares[i].r)]++)] = int(i);
    }
    // Each cell lists its squares in index order, so the earlier ones come first.
    std::vector<int> layer(squares.size(), 0);
    int layers = squares.empty() ? 0 : 1;
    for (size_t i = 0; i < squares.size(); ++i) {
        const size_t home = cellOf(squares[i].r);
        const int cx = int(home % size_t(cols)), cy = int(home / size_t(cols));
        for (int y = std::max(0, cy - 1); y <= std::min(rows - 1, cy + 1); ++y)
            for (int x = std::max(0, cx - 1); x <= std::min(cols - 1, cx + 1); ++x) {
                const size_t c = size_t(y) * size_t(cols) + size_t(x);
                for (int k = cellStart[c]; k < cellStart[c + 1]; ++k) {
                    const size_t j = size_t(inCells[size_t(k)]);
                    // Only earlier squares matter, and their layers are already final because
                    // squares are taken in index order.
                    if (j >= i) break;
                    // If square 1 overlaps 0 and square 2 overlaps only 1, the layers are 0, 1 and
                    // 2. A square that overlaps no earlier one stays in layer 0.
                    if (squares[j].r.intersects(squares[i].r)) layer[i] = std::max(layer[i], layer[j] + 1);
                }
            }
        layers = std::max(layers, layer[i] + 1);
    }
    std::vector<int> byLayer(squares.size()), layerStart(size_t(layers) + 1, 0);
    // The same counting sort, now by layer. Without squares there are no layers, and the loop that
    // paints them does not run.
    for (int l : layer) ++layerStart[size_t(l) + 1];
    for (size_t l = 1; l < layerStart.size(); ++l) layerStart[l] += layerStart[l - 1];
    {
        std::vector<int> next(layerStart.begin(), layerStart.end() - 1);
        for (size_t i = 0; i < squares.size(); ++i) byLayer[size_t(next[size_t(layer[i])]++)] = int(i);
    }
    p_.save();
    p_.setPen(Qt::NoPen);
    QVector<QRect> frames[2], insides;
    for (int l = 0; l < layers; ++l) {
        frames[0].clear();
        frames[1].clear();
        insides.clear();
        for (int k = layerStart[size_t(l)]; k < layerStart[size_t(l) + 1]; ++k) {
            const Square& q = squares[size_t(byLayer[size_t(k)])];
            frames[q.selected ? 1 : 0].append(q.r);
            // A square 5 pixels wide keeps a frame of one pixel round a white inside of 3. At 2
            // pixels or less there is no inside, and it stays solid in its outline colour.
            if (q.r.width() > 2 && q.r.height() > 2) insides.append(q.r.adjusted(1, 1, -1, -1));
        }
        // Squares of one layer do not overlap, so taking the unselected ones first does not show.
        for (int c = 0; c < 2; ++c) {
            if (frames[c].isEmpty()) continue;
            p_.setBrush(outline[c]);
            p_.drawRects(frames[c]);
        }
        // The frames above are solid squares, so the insides have to follow them.
        p_.setBrush(MapColours::Background);
        p_.drawRects(insides);
    }
    p_.restore();
    // Numbers are written last, so no square covers them.
    for (int i : labelled) {
        const MapPoint& pt = *level.points[size_t(i)];
        DrawMapText(QString::number(i), MapToLogical(pt.x), MapToLogical(pt.y), Qt::black);
    }
}

}  // namespace vask

// Paints the map view: the notices, the grid and a level with every element
// kind in the fixed order lines, sides, polygons, objects, annotations,
// points, under the view's DisplayFlags (shown kinds, layers, shading modes
// and index labels). Everything is drawn in pixels from the view's mapping,
// so fills, hatches and texture patterns keep their on-screen size and stay
// anchored to the map while it scrolls. Elements outside the repainted part
// of the window are skipped, which keeps large levels fast. The view, the
// command-line renderer and the benchmarks all paint through this class.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

#include "model/Level.h"
#include "scenario/DirectoryEntry.h"
#include "tools/ElementGeometry.h"
#include "tools/ViewMapping.h"

namespace vask {

struct ViewPaintState {
    uint32_t displayFlags = Display::Initial;
    bool drawGrid = true;
    uint32_t gridSpacing = 1024;
};

// The colours and pen widths of the map.
namespace MapColours {
inline const QColor Background(255, 255, 255);
inline const QColor Grid(200, 200, 200);
inline const QColor Line(230, 0, 230);
inline const QColor Side(0, 200, 0);
inline const QColor PanelSide(0, 192, 192);
inline const QColor PointSelected(0, 200, 0);
inline const QColor PolygonSelected(255, 0, 0);
inline const QColor BadPolygonSelected(255, 150, 0);
inline const QColor BadPolygon(200, 200, 0);
inline const QColor Zone(127, 255, 255);
inline const QColor Platform(255, 127, 127);
inline const QColor Special(200, 200, 200);
inline const QColor AnnotationSelected(0, 255, 255);
inline const QColor LineLabel(255, 0, 255);
inline const QColor SideLabel(0, 255, 0);
inline const QColor PolygonLabel(255, 0, 0);
}  // namespace MapColours

// The colour of a floor in height shading, for floors from lo to hi: blue
// at the lowest, green in the middle, red at the highest; blue when all
// floors are equal.
QColor HeightColour(int floor, int lo, int hi);

// The map's text font: 125 logical units high, 55 wide on average.
const QFont& LogicalMapFont();
// A text's size in logical units in that font.
QSize MeasureMapText(const QString& text);
// The text an annotation shows ("<Empty Annotation>" for none) and its drawn
// width in logical units, measured here so that painting writes nothing
// into the level and the tools' boxes follow the drawn text.
QString AnnotationShownText(const Annotation& a);
int32_t MeasuredAnnotationWidth(const Annotation& a);

// The view's painting of a level (or of no level) into a new image with a
// white background, on a 96 dpi surface.
QImage RenderMapImage(const Level* level, const DirectoryEntry* entry, const ViewMapping& mapping,
                      const ViewPaintState& state);

// Which elements a painting draws, asked of each shown one by its position
// in its list before anything else about it is worked out. Whatever an
// element's drawing depends on besides its own points (a neighbour's fill,
// who strokes a shared line) lies on its own pixels, so a painting that
// leaves out elements is exact wherever those draw nothing.
class PaintFilter {
public:
    virtual ~PaintFilter() = default;
    virtual bool Draws(ElementKind kind, size_t index) const = 0;
};

class MapPainter {
public:
    // `clip` is the part of the surface being repainted, in pixels; `dpiX`,
    // `dpiY` those of the surface (for MarkerSize and the rescaled pens).
    MapPainter(QPainter& painter, const ViewMapping& mapping, const QRect& clip, int dpiX, int dpiY);

    // The map view's painting, without the tool overlay. With no level only
    // "<Empty Scenario>" at the top-left corner.
    void PaintView(const Level* level, const DirectoryEntry* entry, const ViewPaintState& state);
    // What PaintView draws under the level: the picture entry's notice and
    // the grid (or, with no level, the empty-scenario notice).
    void PaintGround(const Level* level, const DirectoryEntry* entry, const ViewPaintState& state);
    void DrawGrid(uint32_t spacing);
    void DrawLevel(const Level& level, uint32_t displayFlags);

    // Leaves out what `filter` does not draw (nullptr: none); not owned.
    void SetFilter(const PaintFilter* filter) { filter_ = filter; }

    // MarkerSize of the last level drawing (its initial value before one).
    MarkerSize Marker() const { return marker_; }
    HitContext Context() const;
    const ViewMapping& Mapping() const { return m_; }
    // A map point's pixel, through the logical units the map is drawn in.
    QPointF ToDevice(int32_t mapX, int32_t mapY) const;
    QPointF LogicalToDevice(int32_t lx, int32_t ly) const;
    // Text of the map's font with its top-left corner at a logical point.
    void DrawMapText(const QString& text, int32_t lx, int32_t ly, const QColor& colour);

private:
    bool InClip(const MapRect& logical) const { return logical.Intersects(clipLogical_); }
    bool Considered(ElementKind kind, size_t index) const { return !filter_ || filter_->Draws(kind, index); }
    void DrawLines(const Level& level, uint32_t flags, bool labels);
    void DrawSides(const Level& level, uint32_t flags, bool labels);
    void DrawPolygons(const Level& level, uint32_t flags, bool labels);
    void DrawObjects(const Level& level, uint32_t flags);
    void DrawAnnotations(const Level& level, uint32_t flags, const QColor& textColour);
    void DrawPoints(const Level& level, uint32_t flags, bool labels);
    void DrawLabel(int index, const MapElement& e, int32_t shiftUp, const QColor& colour);

    QPainter& p_;
    ViewMapping m_;
    QRect clip_;
    MapRect clipLogical_;
    int dpiX_, dpiY_;
    MarkerSize marker_;
    const PaintFilter* filter_ = nullptr;
    QFont deviceFont_;
    int ascent_ = 0;
    QPointF brushOrigin_;
    int lineSelWidth_ = 1, badPolyWidth_ = 1, sideSelWidth_ = 1;
    int16_t floorLow_ = 0, floorHigh_ = 0;
};

}  // namespace vask

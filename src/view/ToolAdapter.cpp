/*
 * Runs Tool objects inside the map view: ToolAdapter turns the view's mouse events into ToolInput,
 * runs the tool under the guard, then repaints where its overlay was and now is. Tools change the
 * level through ViewToolHost::BeginEdit, which hands out a document transaction or, where there is
 * none, an edit that can be undone from a copy. Previews and commits of both kinds go through
 * RepaintChange, while a rollback repaints the whole view. Overlay shapes stay in map units until
 * DrawOverlay or OverlayPixels converts them to pixels.
 */
#include "view/ToolAdapter.h"

#include <QPainterPath>

#include "document/Document.h"
#include "model/EditorSettings.h"
#include "model/LevelCopy.h"
#include "tools/TransactionEdit.h"
#include "view/CVaskView.h"

namespace vask {

namespace {

// In pixels: added around the overlay's box and passed along with the bounds of a changed area.
constexpr int kMargin = 4;

// Without a showMessage handler in the view, messages are dropped.
class ViewMessages : public MessageSink {
public:
    explicit ViewMessages(CVaskView& v) : view_(v) {}
    void Message(const std::string& text) override {
        if (view_.showMessage) view_.showMessage(QString::fromStdString(text));
    }

private:
    CVaskView& view_;
};

// Where the document keeps no history, an edit still rolls back exactly
// from a copy taken at its start.
class LooseEdit : public ToolEdit {
public:
    // Clones the whole level at the start, so the cost grows with the level and not with the size
    // of the edit.
    LooseEdit(Level& level, ViewToolHost& host, MapDocument* document)
        : edit_(level), before_(CloneLevel(level)), host_(host), document_(document) {}
    // A copy still held means neither Commit nor Cancel has run, so an edit dropped halfway, for
    // instance by an exception, is rolled back here.
    ~LooseEdit() override {
        if (before_) Cancel();
    }
    Edit& edit() override { return edit_; }
    void Preview() override { host_.RepaintChange(edit_.change()); }
    // Giving up the copy first makes the edit final: a later Cancel or the destructor finds
    // nothing to restore. Returns false when the edit changed nothing.
    bool Commit() override {
        before_.reset();
        const bool changed = !edit_.change().Empty();
        host_.RepaintChange(edit_.change());
        return changed;
    }
    // Swaps contents instead of replacing the Level, so references to it held by the edit and the
    // view stay valid. A second call does nothing.
    void Cancel() override {
        if (!before_) return;
        SwapLevelContents(edit_.level(), *before_);
        before_.reset();
        host_.RepaintAll();
    }

private:
    Edit edit_;
    std::unique_ptr<Level> before_;
    ViewToolHost& host_;
    MapDocument* document_;
};

// A transaction that also repaints the view at once (the document's
// notices repaint the other views).
class ViewTransaction : public TransactionEdit {
public:
    ViewTransaction(Document& d, std::string name, TransactionOptions o, ViewToolHost& host)
        : TransactionEdit(d, std::move(name), std::move(o)), host_(host) {}
    void Preview() override {
        host_.RepaintChange(edit().change());
        // Holds the host's flag up just while the base class previews; the destructor lowers it
        // even if that call throws.
        struct Own {
            ViewToolHost& host;
            explicit Own(ViewToolHost& h) : host(h) { host.SetInOwnPreview(true); }
            ~Own() { host.SetInOwnPreview(false); }
        } own(host_);
        TransactionEdit::Preview();
    }
    bool Commit() override {
        host_.RepaintChange(edit().change());
        return TransactionEdit::Commit();
    }
    void Cancel() override {
        TransactionEdit::Cancel();
        host_.RepaintAll();
    }

private:
    ViewToolHost& host_;
};

// Width 0 is Qt's cosmetic pen, one pixel wide at any zoom. PolygonSel follows the screen instead:
// 50 himetric are half a millimetre, about 1.9 pixels at 96 dpi before rounding, and never under
// 1.
QPen OverlayQPen(OverlayPen pen, const CVaskView& view) {
    switch (pen) {
        case OverlayPen::Rubber: {
            QPen p(Qt::black, 0, Qt::DashLine);
            return p;
        }
        case OverlayPen::PolygonSel: {
            const int w = std::max(1, HimetricToPixels(50, view.logicalDpiX()));
            return QPen(QColor(255, 0, 0), w);
        }
        case OverlayPen::PointSel: return QPen(QColor(0, 200, 0), 0);
        case OverlayPen::Red: return QPen(QColor(255, 0, 0), 0);
        case OverlayPen::RedDashed: return QPen(QColor(220, 0, 0), 0, Qt::DashLine);
    }
    return QPen(Qt::black, 0);
}

}  // namespace

ViewToolHost::ViewToolHost(CVaskView& view) : view_(view), messages_(std::make_unique<ViewMessages>(view)) {}

ViewToolHost::~ViewToolHost() = default;

Level* ViewToolHost::CurrentLevel() {
    // The tools only read it; their changes go through BeginEdit.
    return const_cast<Level*>(view_.CurrentLevel());
}

// A snapshot taken anew for each input, so a changed grid or preference counts from the next event
// on. With no level, fixed spacing and scale stand in.
ToolView ViewToolHost::View() const {
    ToolView v;
    const Level* level = view_.CurrentLevel();
    v.snapOn = view_.SnapOn();
    v.gridSpacing = level ? view_.GridSpacing() : 1024;
    v.snapLeftEdge = view_.SnapLeftEdge();
    v.snapTopEdge = view_.SnapTopEdge();
    v.marker = view_.Marker();
    v.displayFlags = view_.DisplayFlags();
    v.scale = level ? view_.Scale() : kDefaultScale;
    const EditorSettings& s = CurrentSettings();
    v.bmscale = s.bmscale;
    v.dragsens = s.dragsens;
    v.doublesense = s.doublesense != 0;
    return v;
}

// The name, merge key and recorded flag matter only to a transaction; a LooseEdit ignores them.
// That second path dereferences the current level at once, so a level must be open.
std::unique_ptr<ToolEdit> ViewToolHost::BeginEdit(const std::string& name, bool recorded,
                                                  const std::string& mergeKey) {
    MapDocument* doc = view_.Document();
    if (doc && doc->EditDocument())
        return std::make_unique<ViewTransaction>(*doc->EditDocument(), name,
                                                 TransactionOptions{mergeKey, recorded}, *this);
    return std::make_unique<LooseEdit>(*CurrentLevel(), *this, doc);
}

void ViewToolHost::RepaintAll() {
    // Other views repaint from the document's notices.
    view_.update();
}

// Tells the document before repainting. Changes marked as everywhere, or without bounds, repaint
// the whole view; others repaint their bounds grown by 128 map units.
void ViewToolHost::RepaintChange(const Change& change) {
    if (view_.Document()) view_.Document()->LevelEdited(change);
    if (change.everywhere || !change.hasBounds)
        view_.update();
    else
        view_.InvalidateMapRect(change.bounds.Grown(128, 128), kMargin);
}

// With no dialog handler the answer is false and the settings stay untouched.
bool ViewToolHost::AskShapeSettings(ShapeSettings& settings) {
    return view_.askShape ? view_.askShape(settings) : false;
}

bool ViewToolHost::AskStairSettings(StairSettings& settings) {
    return view_.askStairs ? view_.askStairs(settings) : false;
}

void ViewToolHost::ShowStatus(const std::string& text) {
    if (view_.Document()) view_.Document()->ShowStatusText(0, text);
}

// --- the adapter ---------------------------------------------------------------

ToolAdapter::ToolAdapter(CVaskView* owner, std::unique_ptr<Tool> tool)
    : MapTool(owner), tool_(std::move(tool)) {}

// The map point is passed on unsnapped; the snap settings travel beside it in the view snapshot.
ToolInput ToolAdapter::Input(uint32_t keyFlags, int32_t x, int32_t y, QPoint pixel) const {
    ToolInput in;
    in.x = x;
    in.y = y;
    in.keys = keyFlags;
    in.pixelX = pixel.x();
    in.pixelY = pixel.y();
    in.view = view->Host().View();
    return in;
}

// The overlay's box in pixels, empty when there is no overlay. The marker size is converted to map
// units so that Bounds can allow for the squares, and the box then grows by the margin plus the
// widest overlay pen: 4 + 1 = 5 pixels a side when that pen is 1 wide.
QRect ToolAdapter::OverlayPixels() const {
    const Overlay o = tool_->GetOverlay();
    if (o.Empty()) return {};
    const int32_t square = LogicalToMap(view->Marker().x);
    const MapRect r = o.Bounds(square);
    const MapRect px = view->Mapping().LogicalToDevice(MapToLogical(r));
    const int grow = kMargin + std::max(1, HimetricToPixels(50, view->logicalDpiX()));
    return QRect(QPoint(px.left, px.top), QPoint(px.right, px.bottom)).adjusted(-grow, -grow, grow, grow);
}

// The shared path of all tool calls. The gesture flags are copied after the call, still under the
// guard, so the view sees the state the tool ended in.
template <class F>
void ToolAdapter::Run(F&& f) {
    ToolGuard::Scope g(guard);
    f();
    leftDown = tool_->leftDown;
    rightDown = tool_->rightDown;
    leftMoved = tool_->leftMoved;
    rightMoved = tool_->rightMoved;
    busy = tool_->busy;
    const QRect now = OverlayPixels();
    // Updating the old box erases the previous overlay and updating the new one draws the next.
    // When a gesture starts, shown_ is empty and just the new box is updated; when it ends, just
    // the old one.
    if (now != shown_) {
        if (!shown_.isEmpty()) view->update(shown_);
        if (!now.isEmpty()) view->update(now);
        shown_ = now;
    }
}

void ToolAdapter::Activate() {
    Run([&] { tool_->Activate(); });
}
void ToolAdapter::Finish() {
    Run([&] { tool_->Finish(); });
}
void ToolAdapter::Cancel() {
    Run([&] { tool_->Cancel(); });
}
// Input is built inside the lambda, so the view's state is read with the guard already held.
void ToolAdapter::OnLButtonDown(uint32_t k, int32_t x, int32_t y, QPoint p) {
    Run([&] { tool_->LButtonDown(Input(k, x, y, p)); });
}
void ToolAdapter::OnLButtonUp(uint32_t k, int32_t x, int32_t y, QPoint p) {
    Run([&] { tool_->LButtonUp(Input(k, x, y, p)); });
}
void ToolAdapter::OnRButtonDown(uint32_t k, int32_t x, int32_t y, QPoint p) {
    Run([&] { tool_->RButtonDown(Input(k, x, y, p)); });
}
void ToolAdapter::OnRButtonUp(uint32_t k, int32_t x, int32_t y, QPoint p) {
    Run([&] { tool_->RButtonUp(Input(k, x, y, p)); });
}
void ToolAdapter::OnMouseMove(uint32_t k, int32_t x, int32_t y, QPoint p) {
    Run([&] { tool_->MouseMove(Input(k, x, y, p)); });
}

// Holds the guard so that the overlay cannot change while it is being drawn.
void ToolAdapter::Draw(QPainter& painter, uint32_t) {
    ToolGuard::Scope g(guard);
    DrawOverlay(painter, tool_->GetOverlay(), *view);
}

void DrawOverlay(QPainter& painter, const Overlay& overlay, const CVaskView& view) {
    if (overlay.Empty()) return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    const ViewMapping m = view.Mapping();
    // Takes the same route through logical units as OverlayPixels, which keeps the drawing inside
    // the updated box.
    auto at = [&](const OverlayPoint& p) {
        return QPointF(m.LogicalToDeviceX(MapToLogical(p.x)), m.LogicalToDeviceY(MapToLogical(p.y)));
    };
    for (const OverlayShape& s : overlay.shapes) {
        painter.setPen(OverlayQPen(s.pen, view));
        switch (s.kind) {
            case OverlayShape::Kind::Polyline:
            case OverlayShape::Kind::Closed: {
                QPolygonF poly;
                for (const OverlayPoint& p : s.points) poly << at(p);
                // A closed shape of two points is drawn as a plain stroke; as a polygon it would
                // be traced there and back, and dashes would overlap.
                if (s.kind == OverlayShape::Kind::Closed && poly.size() > 2)
                    painter.drawPolygon(poly);
                else
                    painter.drawPolyline(poly);
                break;
            }
            case OverlayShape::Kind::Squares: {
                // Half sizes in pixels: a marker of 40 logical units at a scale of 0.1 gives 4, so
                // a square 8 pixels wide centred on the point.
                const double hx = view.Marker().x * m.ScaleX(), hy = view.Marker().y * m.ScaleY();
                for (const OverlayPoint& p : s.points) {
                    const QPointF c = at(p);
                    painter.drawRect(QRectF(c.x() - hx, c.y() - hy, 2 * hx, 2 * hy));
                }
                break;
            }
            case OverlayShape::Kind::Markers: {
                // A crosshair in a circle; dark strokes, as an AND of the map would show it.
                painter.setPen(QPen(Qt::black, 0));
                // The horizontal scale serves both axes, so the circle stays round. With h at 10
                // pixels its radius is 6 and the crosshair reaches 4 beyond it.
                const double h = MapToLogical(s.half) * m.ScaleX();
                for (const OverlayPoint& p : s.points) {
                    const QPointF c = at(p);
                    painter.drawEllipse(c, h * 0.6, h * 0.6);
                    painter.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
                    painter.drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
                }
                break;
            }
        }
    }
    painter.restore();
}

}  // namespace vask

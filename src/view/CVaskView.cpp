/*
 * Turns Qt events into tool calls, view commands and repaints for the document's current level.
 * Zoom, origin and grid are worked on in a cached copy: State() reloads it when the current level
 * changes, LiveState() hands it out for changes, and StoreViewState() writes it back, which has to
 * happen before the document moves to another level. Mouse pixels pass through Mapping() to become
 * map coordinates before the current tool sees them. Edits go through the document's Apply, and
 * its change notices come back to OnDocumentChange, which decides what to repaint.
 */
#include "view/CVaskView.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "dialogs/AnnotationDialog.h"
#include "editing/Edit.h"
#include "editing/Selection.h"
#include "editing/SelectionQueries.h"
#include "model/DefaultRecords.h"
#include "model/EditorSettings.h"
#include "scenario/DirectoryEntry.h"
#include "tools/GeneratorTools.h"
#include "tools/KeyCommands.h"
#include "tools/PointTool.h"
#include "tools/PolygonTool.h"
#include "tools/RotateTool.h"
#include "tools/SelectionTool.h"
#include "view/MapIcons.h"
#include "view/MapPainter.h"
#include "view/ToolAdapter.h"

namespace vask {

namespace {

constexpr int kInvalidateMargin = 4;
constexpr int32_t kSelectionGrowth = 128;
// Milliseconds of clock() that must have passed since the last context menu returned before a
// right release opens another.
constexpr qint64 kContextMenuPause = 150;

// Shading modes switch each other off; "special" brings platforms and
// zone borders along.
uint32_t ApplyShadingRules(uint32_t flags, uint32_t turnedOn) {
    using namespace Display;
    if (turnedOn & ShadeFloorTextures)
        flags &= ~(ShadeHeights | ShadePlatforms | ShadeZoneBorders | ShadeSpecial);
    if (turnedOn & ShadeHeights)
        flags &= ~(ShadeFloorTextures | ShadePlatforms | ShadeZoneBorders | ShadeSpecial);
    // Platforms and zone borders do not exclude each other, so both may be on at once.
    if (turnedOn & (ShadePlatforms | ShadeZoneBorders)) flags &= ~(ShadeHeights | ShadeFloorTextures);
    if (turnedOn & ShadeSpecial) {
        flags &= ~(ShadeHeights | ShadeFloorTextures);
        // This runs after the clearing steps, so the two bits that special needs end up set
        // whatever was on before.
        flags |= ShadePlatforms | ShadeZoneBorders;
    }
    return flags;
}

// Selected points are left out of the count. Vertices selected along with their line or polygon
// therefore do not raise it to the two at which RightDown leaves the selection alone.
int CountSelected(const Level& level) {
    int n = 0;
    auto count = [&](auto& list) {
        for (auto& e : list) n += e->IsSelected() ? 1 : 0;
    };
    count(level.lines);
    count(level.sides);
    count(level.polygons);
    count(level.objects);
    count(level.annotations);
    return n;
}

}  // namespace

// Only left, right, Shift and Ctrl have a bit; other buttons and modifiers are dropped here and
// tools get no sign of them.
uint32_t KeyFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    uint32_t f = 0;
    if (buttons & Qt::LeftButton) f |= KeyFlags::Left;
    if (buttons & Qt::RightButton) f |= KeyFlags::Right;
    if (modifiers & Qt::ShiftModifier) f |= KeyFlags::Shift;
    if (modifiers & Qt::ControlModifier) f |= KeyFlags::Ctrl;
    return f;
}

CVaskView::CVaskView(MapDocument* document, QWidget* parent) : QWidget(parent), document_(document) {
    // Without tracking, Qt sends moves only while a button is held, and the cursor position in the
    // status bar would stand still otherwise.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint event, so paintEvent has to cover the
    // whole exposed rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    showMessage = [this](const QString& text) { QMessageBox::information(this, "vask", text); };
    // The text is stored in the game's character set, as typed.
    askAnnotation = [this](std::string& text, int& polygonIndex) {
        return AskAnnotation(this, text, polygonIndex);
    };
    clock = [] {
        // The timer is static and starts at the first call, so all views using this default share
        // one time base that begins near 0.
        static QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return timer.elapsed();
    };
    // The host must exist before any tool is made, since the tools are built with a reference to
    // it. It is also declared before tools_, so on destruction the tools go first.
    toolHost_ = std::make_unique<ViewToolHost>(*this);
    const MapIcons& icons = MapIcons::Instance();
    auto install = [&](int mode, std::unique_ptr<vask::Tool> tool, const QCursor& cursor) {
        InstallTool(mode, std::make_unique<ToolAdapter>(this, std::move(tool)), cursor);
    };
    ViewToolHost& host = *toolHost_;
    install(ToolMode::Selection, std::make_unique<SelectionTool>(host), QCursor(Qt::ArrowCursor));
    install(ToolMode::Polygon, std::make_unique<PolygonTool>(host), icons.Crosshair());
    install(ToolMode::Object, std::make_unique<ObjectTool>(host), icons.Crosshair());
    install(ToolMode::Point, std::make_unique<PointTool>(host), icons.Pin());
    // The pan tool is a MapTool itself and takes the view directly, so it needs no ToolAdapter
    // around it.
    InstallTool(ToolMode::Pan, std::make_unique<PanTool>(this), icons.Hand());
    install(ToolMode::Rotate, std::make_unique<RotateTool>(host), icons.CircularArrow());
    install(ToolMode::Bend, std::make_unique<BendTool>(host), icons.Crosshair());
    install(ToolMode::Stairs, std::make_unique<StairsTool>(host), icons.Crosshair());
    install(ToolMode::Ellipse, std::make_unique<EllipseTool>(host), icons.Crosshair());
    // This comes last because SelectTool ignores a mode that has no tool installed yet.
    SelectTool(ToolMode::Selection);
}

// Defined here and not in the header, where ViewToolHost is only declared and unique_ptr could not
// delete it.
CVaskView::~CVaskView() = default;

void CVaskView::Changed() {
    if (stateChanged) stateChanged();
}

const Level* CVaskView::RequireLevel() {
    const Level* level = CurrentLevel();
    if (!level && showMessage) showMessage(kNoMapsMessage);
    return level;
}

CVaskView::ViewState CVaskView::StoredState(const Level& level) {
    return {level.viewScale, level.viewOriginX, level.viewOriginY, level.gridSpacing};
}

const CVaskView::ViewState& CVaskView::State() const {
    // A level the view has not taken up yet shows as it was last stored.
    const Level* level = CurrentLevel();
    // The cache is refreshed on use: whoever asks first after a level switch triggers the reload.
    // That is why the members are mutable and why nothing else has to announce the switch.
    if (level != stateLevel_) {
        stateLevel_ = level;
        state_ = level ? StoredState(*level) : ViewState{};
        // A level whose view was never stored is fitted now and stays pending, so that resizeEvent
        // can fit it again to the final window size.
        fitPending_ = level && !level->viewStored;
        if (fitPending_) FitState();
    }
    return state_;
}

// Writes state_ directly. Going through LiveState() would clear fitPending_, and the level would
// stop following the window size.
void CVaskView::FitState() const {
    const Level* level = stateLevel_;
    if (!level) return;
    MapRect bounds;
    {
        // The level is locked only while its elements are read; the fitting works on the copied
        // bounds.
        LevelGuard::Scope guard(level->Guard());
        bounds = LevelBounds(*level);
    }
    FitMapRect(bounds, width(), height(), 0.05, state_.scale, state_.originX, state_.originY, true);
}

CVaskView::ViewState& CVaskView::LiveState() {
    // The cache must belong to the current level before a caller changes it, or the change would
    // start from the previous level's values.
    State();
    // The user's own zoom or pan from here on.
    fitPending_ = false;
    return state_;
}

void CVaskView::StoreViewState() {
    const Level* level = stateLevel_;
    // The cached pointer is compared with the current level before it is first dereferenced, so
    // values of a level that is no longer current are never written into another one.
    if (!level || !document_ || level != CurrentLevel()) return;
    const ViewState live = state_;
    const ViewState stored = StoredState(*level);
    // An unchanged view makes no edit, so viewStored also stays as it was.
    if (live.scale == stored.scale && live.originX == stored.originX && live.originY == stored.originY &&
        live.grid == stored.grid)
        return;
    EditOptions options;
    options.recorded = false;
    document_->Apply(
        "View",
        [&](Edit& edit) {
            Level& l = edit.level();
            l.viewScale = live.scale;
            l.viewOriginX = live.originX;
            l.viewOriginY = live.originY;
            l.gridSpacing = live.grid;
            l.viewStored = true;
            edit.Touch(ChangeKind::ViewState);
        },
        options, level);
}

void CVaskView::OnDocumentChange(const Change& change) {
    if (!(toolHost_->InOwnPreview() && tool_ && tool_->MovesSelection())) dragPicture_.Drop();
    if (change.kinds.Has(ChangeKind::LevelList)) {
        // The level the view showed stays as it was last stored; the new one
        // is taken up as it is stored.
        stateLevel_ = nullptr;
        // With stateLevel_ cleared, State() reloads even if the new current level has the same
        // address as the old one.
        State();
        update();
        Changed();
        return;
    }
    // A notice that names another level changes nothing on screen. One that names no level is
    // taken to concern the level shown.
    if (change.level && change.level != CurrentLevel()) return;
    // Storing the view writes back what is already on screen, so a view state notice needs no
    // repaint unless the selection changed with it.
    if (change.kinds.Has(ChangeKind::ViewState) && !change.kinds.Has(ChangeKind::Selection)) return;
    if (change.everywhere || !change.hasBounds)
        update();
    else
        InvalidateMapRect(change.bounds.Grown(kSelectionGrowth, kSelectionGrowth), kInvalidateMargin);
    Changed();
}

ViewMapping CVaskView::Mapping() const {
    // The mapping is a snapshot of window size, scale and origin. One taken before a zoom, shift
    // or resize does not follow it and must be fetched again.
    const ViewState& v = State();
    return ViewMapping::Make(width(), height(), v.scale, v.originX, v.originY);
}

void CVaskView::DeviceToMap(QPoint pixel, int32_t& x, int32_t& y) const {
    const ViewMapping m = Mapping();
    x = m.DeviceToMapX(pixel.x());
    y = m.DeviceToMapY(pixel.y());
}

QPointF CVaskView::MapToDevice(int32_t x, int32_t y) const {
    const ViewMapping m = Mapping();
    // Map units are turned into logical units first, since scale and origin are kept in logical
    // terms. The result keeps its fraction of a pixel.
    return QPointF(m.LogicalToDeviceX(MapToLogical(x)), m.LogicalToDeviceY(MapToLogical(y)));
}

void CVaskView::InvalidateMapRect(const MapRect& mapRect, int marginPixels) {
    const MapRect px = Mapping().LogicalToDevice(MapToLogical(mapRect));
    // A QRect built from two points includes both corners: left 10 and right 20 make 11 pixels,
    // and a margin of 4 widens that to 6 through 24, 19 pixels.
    update(QRect(QPoint(px.left, px.top), QPoint(px.right, px.bottom))
               .adjusted(-marginPixels, -marginPixels, marginPixels, marginPixels));
}

void CVaskView::InvalidateSelection() {
    const Level* level = CurrentLevel();
    if (!level) return;
    // These are the bounds at the time of the call. Code that moves the selection has to call this
    // before the move too, or the old place is not repainted.
    const MapRect r = SelectedBounds(*level, Context());
    if (r.IsEmpty()) return;
    InvalidateMapRect(r.Grown(kSelectionGrowth, kSelectionGrowth), kInvalidateMargin);
}

void CVaskView::Snap(int32_t& x, int32_t& y) const {
    const Level* level = CurrentLevel();
    if (!snapOn_ || !level) return;
    x = SnapCoordinate(x, State().grid);
    y = SnapCoordinate(y, State().grid);
}

HitContext CVaskView::Context() const {
    // marker_ is the size used by the last painting, so hit tests match the markers as they are
    // seen on screen.
    return HitContext::Make(marker_, CurrentSettings().bmscale, &MeasuredAnnotationWidth);
}

MapElement* CVaskView::FindElementAt(int32_t x, int32_t y) {
    const Level* level = CurrentLevel();
    return level ? vask::FindElementAt(*level, x, y, displayFlags_, Context()) : nullptr;
}

void CVaskView::SetDisplayFlags(uint32_t flags) {
    // Sets the flags exactly as given; the shading rules are applied by ToggleDisplay before it
    // calls this.
    displayFlags_ = flags;
    update();
    Changed();
}

void CVaskView::SetSnapEdges(bool left, bool top) {
    snapLeft_ = left;
    snapTop_ = top;
}

// --- zoom, pan, grid, levels -------------------------------------------

void CVaskView::ZoomIn() {
    if (!RequireLevel()) return;
    ViewState& v = LiveState();
    // The qualifier is needed because the member function of the same name hides the free one.
    // Mapping() still describes the view before the zoom, and the new values go into v.
    if (vask::ZoomIn(Mapping(), v.scale, v.originX, v.originY)) update();
}

void CVaskView::ZoomOut() {
    if (!RequireLevel()) return;
    ViewState& v = LiveState();
    if (vask::ZoomOut(Mapping(), v.scale, v.originX, v.originY)) update();
}

void CVaskView::ZoomToFit() {
    const Level* level = RequireLevel();
    if (!level) return;
    MapRect bounds;
    {
        LevelGuard::Scope guard(level->Guard());
        bounds = LevelBounds(*level);
    }
    // Taking LiveState() ends the pending fit, so after this command a resize keeps the scale and
    // no longer refits the level.
    ViewState& v = LiveState();
    FitMapRect(bounds, width(), height(), 0.05, v.scale, v.originX, v.originY, true);
    update();
}

void CVaskView::ZoomAt(QPoint pixel, bool in) {
    if (!RequireLevel()) return;
    const ViewMapping m = Mapping();
    ViewState& v = LiveState();
    const bool zoomed = in ? ZoomInAt(m, pixel.x(), pixel.y(), v.scale, v.originX, v.originY)
                           : ZoomOutAt(m, pixel.x(), pixel.y(), v.scale, v.originX, v.originY);
    if (zoomed) update();
}

void CVaskView::CenterView() {
    const Level* level = RequireLevel();
    if (!level) return;
    // When no selected element with points is found, these stay 0 and the view centres on the
    // map's origin.
    int32_t cx = 0, cy = 0;
    {
        LevelGuard::Scope guard(level->Guard());
        MapElement* e = FirstSelectedWithPoints(*level);
        if (e && CentroidOf(*e, cx, cy)) {
            // The centroid is in map units but the origin is logical, so it is converted before
            // CenteredOrigin uses it.
            cx = MapToLogical(cx);
            cy = MapToLogical(cy);
        }
    }
    ViewState& v = LiveState();
    CenteredOrigin(Mapping(), cx, cy, v.originX, v.originY);
    update();
}

void CVaskView::ShiftView(int32_t dLogicalX, int32_t dLogicalY, int32_t limit) {
    if (!CurrentLevel()) return;
    ViewState& v = LiveState();
    const int32_t oldX = v.originX, oldY = v.originY;
    // The sum is made in 64 bits, so a large step cannot overflow before it is clamped.
    v.originX = ClampOrigin(int64_t(oldX) + dLogicalX, limit);
    v.originY = ClampOrigin(int64_t(oldY) + dLogicalY, limit);
    const ViewMapping m = Mapping();
    // Measured from the clamped origin, so at the limit the content moves only as far as the
    // origin did. At a scale of 0.125, a move of 16 is 2 pixels and is scrolled, the content going
    // against the origin; a move of 12 is 1.5 pixels and redraws everything.
    const double px = (v.originX - oldX) * m.ScaleX();
    const double py = (v.originY - oldY) * m.ScaleY();
    if (px == 0 && py == 0) return;
    // Content is shifted only by whole pixels; where the move is not one,
    // shifting would leave old and new drawing out of line, so all is redrawn.
    if (std::abs(px - std::round(px)) < 1e-6 && std::abs(py - std::round(py)) < 1e-6)
        scroll(-int(std::lround(px)), -int(std::lround(py)));
    else
        update();
}

void CVaskView::PanByKey(int key, bool ctrl) {
    if (!RequireLevel()) return;
    // The step is a share of the window in pixels, turned into logical units, so it covers the
    // same part of the screen at every zoom: in a window 800 wide, 200 pixels, or 100 with Ctrl.
    const int divisor = ctrl ? 8 : 4;
    const ViewMapping m = Mapping();
    const int32_t stepX = m.PixelsToLogicalX(width() / divisor);
    const int32_t stepY = m.PixelsToLogicalY(height() / divisor);
    switch (key) {
        case Qt::Key_2: ShiftView(0, stepY, kPanLimit); break;
        case Qt::Key_8: ShiftView(0, -stepY, kPanLimit); break;
        case Qt::Key_4: ShiftView(-stepX, 0, kPanLimit); break;
        case Qt::Key_6: ShiftView(stepX, 0, kPanLimit); break;
        default: break;
    }
}

void CVaskView::DoubleGrid() {
    if (!RequireLevel()) return;
    ViewState& v = LiveState();
    // Starting from 1024, doubling runs through 8192 to 16384 and stops there.
    if (v.grid < 16384) {
        v.grid *= 2;
        update();
    }
}

void CVaskView::HalveGrid() {
    if (!RequireLevel()) return;
    ViewState& v = LiveState();
    // The test is on the value before halving, so 16 still becomes 8, and 8 stays.
    if (v.grid >= 16) {
        v.grid /= 2;
        update();
    }
}

void CVaskView::SetGridSpacing(uint32_t spacing) {
    // Unlike the zoom and grid commands, this does nothing silently when there is no level.
    if (!CurrentLevel()) return;
    LiveState().grid = spacing;
    update();
}

void CVaskView::NextLevel() {
    if (!RequireLevel()) return;
    const int i = document_->CurrentLevelIndex();
    if (i + 1 < document_->LevelCount()) {
        // The view must be stored before the index changes: afterwards the cached level is no
        // longer the current one and StoreViewState() would return without writing. The new
        // level's state is loaded at the next State() call.
        StoreViewState();
        document_->SetCurrentLevelIndex(i + 1);
        update();
        Changed();
    }
}

void CVaskView::PreviousLevel() {
    if (!RequireLevel()) return;
    const int i = document_->CurrentLevelIndex();
    if (i > 0) {
        StoreViewState();
        document_->SetCurrentLevelIndex(i - 1);
        update();
        Changed();
    }
}

void CVaskView::ToggleSnap() {
    snapOn_ = !snapOn_;
    Changed();
}

void CVaskView::ToggleGrid() {
    drawGrid_ = !drawGrid_;
    update();
    Changed();
}

// --- display flags and layers ------------------------------------------

void CVaskView::ToggleDisplay(uint32_t bits) {
    // A group of bits counts as on only when all are set. With bits 11 and flags 01 the group is
    // turned on: the exclusive or gives 10, and the or below completes it to 11.
    const bool on = (displayFlags_ & bits) != bits;
    uint32_t flags = displayFlags_ ^ bits;
    // The rules run only when turning on. Turning special shading off therefore leaves the
    // platforms and zone borders it brought along.
    if (on) flags = ApplyShadingRules(flags | bits, bits);
    SetDisplayFlags(flags);
}

void CVaskView::ToggleLayer(int n) {
    const uint32_t bit = Display::LayerBit(n);
    if (!bit) return;
    displayFlags_ ^= bit;
    update();
    Changed();
}

void CVaskView::AllNoLayers() {
    // Layers are hidden only if every one is shown; a partly shown set is first completed.
    if ((displayFlags_ & Display::AllLayers) == Display::AllLayers)
        displayFlags_ &= ~Display::AllLayers;
    else
        displayFlags_ |= Display::AllLayers;
    update();
    Changed();
}

void CVaskView::SetDefaultLayer(int n) {
    if (n < 0 || n > 8) return;
    SetCurrentLayer(n);
    const uint32_t bit = Display::LayerBit(n);
    // A hidden layer is made visible when it becomes the default. A number without a display bit
    // still becomes the default but changes nothing on screen.
    if (bit && !(displayFlags_ & bit)) {
        displayFlags_ |= bit;
        update();
    }
    Changed();
}

void CVaskView::SetSelectionLayer(int n) {
    if (n < 0 || n > 8) return;
    if (!RequireLevel()) return;
    const HitContext ctx = Context();
    document_->Apply("Set Selection Layer", [&](Edit& edit) {
        Level& level = edit.level();
        LevelGuard::Scope guard(level.Guard());
        // Changing the layer moves nothing, so bounds taken beforehand still cover what has to be
        // repainted.
        const MapRect bounds = SelectedBounds(level, ctx);
        auto apply = [&](auto& list) {
            for (auto& e : list)
                if (e->IsSelected()) SetElementLayer(*e, n);
        };
        apply(level.points);
        apply(level.lines);
        apply(level.sides);
        apply(level.polygons);
        apply(level.objects);
        apply(level.annotations);
        // Empty bounds mean there was no selection to change, and the edit then reports no change.
        if (!bounds.IsEmpty()) {
            edit.Touch(ChangeKind::Layers);
            edit.TouchRect(bounds);
        }
    });
}

void CVaskView::DeleteSelection() {
    if (!RequireLevel()) return;
    // A gesture still running could be working on the very elements that are about to be deleted,
    // so it is ended first.
    BringToRest();
    DeleteSelectionNow(Host());
}

// --- tools ----------------------------------------------------------------

MapTool* CVaskView::Tool(int mode) const {
    // Uses find, since indexing the map would add an empty slot for an unknown mode.
    auto it = tools_.find(mode);
    return it == tools_.end() ? nullptr : it->second.tool.get();
}

void CVaskView::InstallTool(int mode, std::unique_ptr<MapTool> tool, const QCursor& cursor) {
    ToolSlot& slot = tools_[mode];
    // Must be worked out before the slot is assigned: that destroys the old tool, and tool_ would
    // be left pointing at it.
    const bool wasCurrent = tool_ && tool_ == slot.tool.get();
    slot.tool = std::move(tool);
    slot.cursor = cursor;
    if (wasCurrent) {
        tool_ = slot.tool.get();
        setCursor(slot.cursor);
    }
    Changed();
}

void CVaskView::NewAnnotation() {
    if (!RequireLevel()) return;
    int32_t x, y;
    DeviceToMap(QPoint(width() / 2, height() / 2), x, y);
    std::string text = kNewAnnotationText;
    int index = AnnotationPolygonAt(Host(), x, y);
    // Cancel adds nothing. With no hook set, the default text and the polygon found under the
    // centre are used unasked.
    if (askAnnotation && !askAnnotation(text, index)) return;
    AddAnnotation(Host(), x, y, text, index);
}

void CVaskView::PaintInto(QPainter& painter, const QRect& page) {
    painter.save();
    // The smaller ratio fits both sides without distortion: a window of 800 by 600 on a page of
    // 1600 by 900 gets min(2, 1.5) = 1.5 and fills 1200 by 900. The lower bound of 1 avoids
    // dividing by zero.
    const double s =
        std::min(double(page.width()) / std::max(1, width()), double(page.height()) / std::max(1, height()));
    // Moved before scaling, so that the page offset itself is not scaled.
    painter.translate(page.topLeft());
    painter.scale(s, s);
    render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.restore();
}

void CVaskView::BringToRest() {
    if (!tool_ || !tool_->busy || !CurrentLevel()) return;
    // Finish has to precede Cancel, which would otherwise throw the drawn polygon away.
    if (mode_ == ToolMode::Polygon) tool_->Finish();
    tool_->Cancel();
}

void CVaskView::SelectTool(int mode) {
    auto it = tools_.find(mode);
    if (it == tools_.end() || !it->second.tool) return;
    // Choosing the current mode again does not cancel its gesture, though the tool is activated
    // once more below. Unlike BringToRest, this also reaches a tool that is not busy.
    if (CurrentLevel() && mode != mode_ && tool_) {
        if (mode_ == ToolMode::Polygon) tool_->Finish();
        tool_->Cancel();
    }
    mode_ = mode;
    tool_ = it->second.tool.get();
    setCursor(it->second.cursor);
    tool_->Activate();
    Changed();
}

// --- painting ---------------------------------------------------------------

void CVaskView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const Level* level = CurrentLevel();
    const DirectoryEntry* entry = document_ ? document_->CurrentEntry() : nullptr;
    ViewPaintState state{displayFlags_, drawGrid_, State().grid};
    {
        std::optional<ToolGuard::Scope> guard;
        // The current tool's guard is held while the map is painted and released at the end of
        // this block, before the tool draws itself on top.
        if (tool_) guard.emplace(tool_->guard);
        // Without a document that keeps a history its edits send no notice
        // the picture could follow.
        const bool dragging = level && tool_ && tool_->MovesSelection() && document_->EditDocument() &&
                              DragPicture::Serves(state, devicePixelRatioF());
        if (dragging) {
            dragPicture_.Paint(p, event->rect(), Mapping(), logicalDpiX(), logicalDpiY(),
                               int(devicePixelRatioF()), *level, entry, state);
            marker_ = dragPicture_.Marker();
        } else {
            // Any painting outside a drag discards the kept picture, so a later drag cannot start
            // from an outdated one.
            dragPicture_.Drop();
            p.fillRect(event->rect(), MapColours::Background);
            MapPainter painter(p, Mapping(), event->rect(), logicalDpiX(), logicalDpiY());
            painter.PaintView(level, entry, state);
            if (level) marker_ = painter.Marker();
        }
    }
    if (level && tool_) {
        p.save();
        tool_->Draw(p, displayFlags_);
        p.restore();
    }
}

void CVaskView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Takes up a level not yet shown, which may set fitPending_; the fit then uses the new window
    // size.
    State();
    if (fitPending_) FitState();
    update();
}

void CVaskView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        if (document_) document_->ShowLevelName();
        update();
    }
}

void CVaskView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (document_) document_->ShowLevelName();
}

// --- mouse ------------------------------------------------------------------

void CVaskView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        LeftDown(event);
    else if (event->button() == Qt::RightButton)
        RightDown(event);
}

void CVaskView::LeftDown(QMouseEvent* event) {
    if (!RequireLevel()) return;
    int32_t x, y;
    const QPoint pixel = event->position().toPoint();
    DeviceToMap(pixel, x, y);
    if (tool_) tool_->OnLButtonDown(KeyFlagsOf(event->buttons(), event->modifiers()), x, y, pixel);
}

void CVaskView::RightDown(QMouseEvent* event) {
    const Level* level = RequireLevel();
    if (!level || !tool_) return;
    int32_t x, y;
    const QPoint pixel = event->position().toPoint();
    DeviceToMap(pixel, x, y);
    // The press belongs to a running gesture here, so the selection is left alone and no menu
    // target is chosen.
    if (tool_->busy) {
        tool_->OnRButtonDown(KeyFlagsOf(event->buttons(), event->modifiers()), x, y, pixel);
        return;
    }
    // With two or more elements selected, the menu works on all of them wherever the click lands.
    if (CountSelected(*level) >= 2) return;
    const HitContext ctx = Context();
    const uint32_t flags = displayFlags_;
    // Choosing what the context menu works on is no undo step.
    EditOptions options;
    options.recorded = false;
    document_->Apply(
        "Select",
        [&](Edit& edit) {
            Level& l = edit.level();
            LevelGuard::Scope guard(l.Guard());
            // Counted again inside the edit, under the level's guard. If A is selected, a click on
            // A keeps it, a click on B swaps A for B, and a click on empty map leaves nothing
            // selected.
            if (CountSelected(l) == 1) {
                MapElement* only = FirstSelected(l, ElementKind::Unset);
                if (HitTest(*only, x, y, ctx)) return;
                DeselectWithVertices(edit, *only);
            }
            if (MapElement* hit = vask::FindElementAt(l, x, y, flags, ctx)) SelectWithVertices(edit, *hit);
        },
        options);
}

void CVaskView::mouseReleaseEvent(QMouseEvent* event) {
    if (!CurrentLevel() || !tool_) return;
    int32_t x, y;
    const QPoint pixel = event->position().toPoint();
    DeviceToMap(pixel, x, y);
    // On a release Qt's buttons() no longer contains the button let go, so a tool receives
    // OnLButtonUp without the Left bit unless it looks elsewhere.
    const uint32_t flags = KeyFlagsOf(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton) {
        tool_->OnLButtonUp(flags, x, y, pixel);
    } else if (event->button() == Qt::RightButton) {
        if (tool_->busy) {
            tool_->OnRButtonUp(flags, x, y, pixel);
        } else if (clock() - menuClosedAt_ > kContextMenuPause) {
            if (openContextMenu) openContextMenu(event->globalPosition().toPoint());
            // Read again after the hook returns, so time spent inside it does not count towards
            // the pause.
            menuClosedAt_ = clock();
        }
    }
}

bool CVaskView::AutoScroll(QPoint pixel) {
    const int w = width(), h = height();
    const bool outside = pixel.x() < 0 || pixel.x() >= w || pixel.y() < 0 || pixel.y() >= h;
    if (!outside) return false;
    // The mutex is recursive, so a nested call on the same thread does not lock itself out.
    std::lock_guard<std::recursive_mutex> lock(scrollLock_);
    // Each call scrolls a sixteenth of the window: 50 pixels for a width of 800, and none for a
    // width below 16, where the integer division gives 0.
    const int stepX = pixel.x() < 0 ? -(w / 16) : pixel.x() >= w ? w / 16 : 0;
    const int stepY = pixel.y() < 0 ? -(h / 16) : pixel.y() >= h ? h / 16 : 0;
    // The cursor goes back onto the nearest edge pixel.
    const QPoint edge(std::clamp(pixel.x(), 0, std::max(w - 1, 0)),
                      std::clamp(pixel.y(), 0, std::max(h - 1, 0)));
    // The clamp's upper bounds are held at 0 or more because std::clamp requires them not to fall
    // below the lower ones, even for an empty window.
    QCursor::setPos(mapToGlobal(edge));
    // In pan mode the cursor is still put back, but the view is not shifted from here.
    if (mode_ != ToolMode::Pan) {
        const ViewMapping m = Mapping();
        ShiftView(m.PixelsToLogicalX(stepX), m.PixelsToLogicalY(stepY), kAutoScrollLimit);
    }
    return true;
}

void CVaskView::mouseMoveEvent(QMouseEvent* event) {
    if (!CurrentLevel()) return;
    const QPoint pixel = event->position().toPoint();
    int32_t x, y;
    DeviceToMap(pixel, x, y);
    const bool dragging = (event->buttons() & Qt::LeftButton) != 0;
    // AutoScroll is asked only during a left drag. When it scrolls, the tool does not get this
    // move, whose map position was computed before the view shifted.
    if (!(dragging && AutoScroll(pixel)) && tool_)
        tool_->OnMouseMove(KeyFlagsOf(event->buttons(), event->modifiers()), x, y, pixel);
    // Fields 3 and 5 show the map x and y; leaveEvent puts a dash into the same two.
    document_->ShowStatusNumber(3, x);
    document_->ShowStatusNumber(5, y);
}

void CVaskView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (!RequireLevel()) return;
    if (mode_ == ToolMode::Selection) {
        if (openProperties) openProperties();
        return;
    }
    // Qt reports the second press as the double click; the tool still
    // receives it as a press.
    LeftDown(event);
}

void CVaskView::wheelEvent(QWheelEvent* event) {
    const int delta = int(int16_t(event->angleDelta().y()));
    // Only the sign counts, so one event is one zoom step however large the delta; purely
    // horizontal scrolling has a delta of 0 and does nothing.
    if (delta != 0) ZoomAt(event->position().toPoint(), delta > 0);
    // Accepted even when nothing zoomed, so the wheel does not go on to a parent widget.
    event->accept();
}

// --- keys -------------------------------------------------------------------

void CVaskView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Modifier keys alone are no command.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta) return;
    if (!RequireLevel()) return;
    const uint32_t flags = KeyFlagsOf(Qt::NoButton, event->modifiers());
    // The tool sees the key before its gesture is ended below. A repeat count of 2 marks a key
    // held down.
    if (tool_) tool_->OnKeyDown(key, event->isAutoRepeat() ? 2 : 1, flags);
    // Escape is left out because BringToRest would finish a polygon being drawn, while ViewKey
    // cancels it.
    if (key != Qt::Key_Escape) BringToRest();
    if (!ViewKey(event)) QWidget::keyPressEvent(event);
}

bool CVaskView::ViewKey(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool keypad = mods & Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    if (key == Qt::Key_Escape) {
        if (tool_ && tool_->busy) tool_->Cancel();
        return true;
    }
    if (key == Qt::Key_Space) {
        if (tool_) {
            if (mode_ == ToolMode::Polygon) tool_->Finish();
            tool_->Cancel();
        }
        // Space switches to panning and back: from the polygon tool the first press saves that
        // mode and selects Pan, the second selects the polygon tool again.
        if (mode_ != ToolMode::Pan) {
            savedMode_ = mode_;
            SelectTool(ToolMode::Pan);
        } else {
            // Copied first, since savedMode_ is overwritten before the switch.
            const int back = savedMode_;
            savedMode_ = ToolMode::Pan;
            SelectTool(back);
        }
        return true;
    }
    // Keypad keys are kept out, so an arrow sent from the keypad does not nudge the selection; Alt
    // and Meta combinations are left to others as well.
    if (!keypad && !(mods & (Qt::AltModifier | Qt::MetaModifier))) {
        const bool shift = mods & Qt::ShiftModifier;
        switch (key) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down: {
                const Arrow a = key == Qt::Key_Left    ? Arrow::Left
                                : key == Qt::Key_Right ? Arrow::Right
                                : key == Qt::Key_Up    ? Arrow::Up
                                                       : Arrow::Down;
                NudgeSelection(Host(), a, shift, ctrl);
                return true;
            }
            case Qt::Key_Home:
            case Qt::Key_End: {
                const double step = TurnStep(shift, ctrl);
                // Home and End turn by the same step in opposite directions.
                TurnSelection(Host(), key == Qt::Key_Home ? step : -step);
                return true;
            }
            case Qt::Key_Delete:
                // Shift+Delete is Cut; Delete alone asks nothing (undo covers it).
                if (shift || ctrl) break;
                // No BringToRest is needed here: keyPressEvent has already called it for every key
                // but Escape.
                DeleteSelectionNow(Host());
                return true;
            default: break;
        }
    }
    // The digits pan only from the keypad; those of the main row fall through and are reported as
    // not handled.
    if (keypad) {
        switch (key) {
            case Qt::Key_2:
            case Qt::Key_4:
            case Qt::Key_6:
            case Qt::Key_8: PanByKey(key, ctrl); return true;
            default: break;
        }
    }
    return false;
}

void CVaskView::keyReleaseEvent(QKeyEvent* event) {
    if (!CurrentLevel() || !tool_) return;
    tool_->OnKeyUp(event->key(), 1, KeyFlagsOf(Qt::NoButton, event->modifiers()));
}

void CVaskView::leaveEvent(QEvent* event) {
    // Off the map the cursor has no map position to show.
    document_->ShowStatusText(3, "-");
    document_->ShowStatusText(5, "-");
    QWidget::leaveEvent(event);
}

}  // namespace vask

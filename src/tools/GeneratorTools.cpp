/*
 * Two drag tools that turn a press, a move and a release into generated geometry. The press and
 * moves store snapped, clamped map positions, and busy marks the drag as running, which is also
 * when the overlay is drawn. The release asks the host for settings, then builds inside one edit
 * that is committed or cancelled as a whole.
 */
#include "tools/GeneratorTools.h"

#include "editing/MapLimits.h"
#include "editing/Selection.h"

namespace vask {

namespace {

double SquaredLength(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const double dx = double(x1) - x0, dy = double(y1) - y0;
    return dx * dx + dy * dy;
}

}  // namespace

void StairsTool::LButtonDown(const ToolInput& in) {
    leftDown = 1;
    leftMoved = 0;
    busy = 1;
    // The marker size is taken at the press and used by the overlay for the whole drag.
    markerHalf_ = in.view.IconHalf();
    startX_ = endX_ = ClampCoordinate(in.view.SnapX(in.x));
    startY_ = endY_ = ClampCoordinate(in.view.SnapY(in.y));
}

void StairsTool::MouseMove(const ToolInput& in) {
    if (!busy) return;
    endX_ = ClampCoordinate(in.view.SnapX(in.x));
    endY_ = ClampCoordinate(in.view.SnapY(in.y));
}

void StairsTool::LButtonUp(const ToolInput& in) {
    leftDown = 0;
    if (!busy) return;
    // Cleared before the early returns below, so each of them ends the drag.
    busy = 0;
    if (!host_.CurrentLevel()) return;
    // This precedes the length test, so a plain click also clears the selection.
    ChangeSelection([](Edit& e) { DeselectAll(e); });
    endX_ = ClampCoordinate(in.view.SnapX(in.x));
    endY_ = ClampCoordinate(in.view.SnapY(in.y));
    // The drag must be longer than 16 units: 16 along one axis gives 256 and stops, 17 gives 289
    // and goes on.
    if (SquaredLength(startX_, startY_, endX_, endY_) <= 256) return;
    StairSettings& settings = CurrentStairSettings();
    if (!host_.AskStairSettings(settings)) return;
    // Opened after the settings are accepted, so declining them leaves no edit to cancel.
    ToolEdit& e = Open("Stairs");
    if (AddStairs(e.edit(), startX_, startY_, endX_, endY_, settings, host_.Messages()))
        CommitEdit();
    else
        CancelEdit();
}

Overlay StairsTool::GetOverlay() const {
    Overlay o;
    if (!busy) return o;
    o.shapes.push_back(
        {OverlayShape::Kind::Polyline, OverlayPen::Red, {{startX_, startY_}, {endX_, endY_}}, 0});
    o.shapes.push_back(
        {OverlayShape::Kind::Markers, OverlayPen::Red, {{startX_, startY_}, {endX_, endY_}}, markerHalf_});
    return o;
}

void EllipseTool::LButtonDown(const ToolInput& in) {
    Tool::LButtonDown(in);
    busy = 1;
    ax_ = bx_ = ClampCoordinate(in.view.SnapX(in.x));
    ay_ = by_ = ClampCoordinate(in.view.SnapY(in.y));
}

void EllipseTool::MouseMove(const ToolInput& in) {
    if (!busy) return;
    bx_ = ClampCoordinate(in.view.SnapX(in.x));
    by_ = ClampCoordinate(in.view.SnapY(in.y));
}

void EllipseTool::LButtonUp(const ToolInput& in) {
    Tool::LButtonUp(in);
    if (!busy) return;
    busy = 0;
    // The release point itself is not used: the rectangle is where the last
    // move left it.
    if (!host_.CurrentLevel() || SquaredLength(ax_, ay_, bx_, by_) <= 16384) return;
    // The diagonal is now longer than 128 units, whose square is 16384.
    ShapeSettings& settings = CurrentShapeSettings();
    if (!host_.AskShapeSettings(settings)) return;
    // The drag may run in any direction, so the corners are sorted: (500,100) to (200,300) becomes
    // left 200, top 100, right 500, bottom 300.
    const MapRect rect{std::min(ax_, bx_), std::min(ay_, by_), std::max(ax_, bx_), std::max(ay_, by_)};
    ToolEdit& e = Open("Ellipse");
    if (AddEllipse(e.edit(), rect, settings, host_.Messages()))
        CommitEdit();
    else
        CancelEdit();
}

// Drops the drag without building anything; unlike Cancel it requests no repaint.
void EllipseTool::Finish() {
    busy = 0;
}

void EllipseTool::Cancel() {
    busy = 0;
    host_.RepaintAll();
}

Overlay EllipseTool::GetOverlay() const {
    Overlay o;
    if (!busy) return o;
    const int32_t l = std::min(ax_, bx_), r = std::max(ax_, bx_);
    const int32_t t = std::min(ay_, by_), b = std::max(ay_, by_);
    o.shapes.push_back(
        {OverlayShape::Kind::Closed, OverlayPen::RedDashed, {{l, t}, {r, t}, {r, b}, {l, b}}, 0});
    return o;
}

}  // namespace vask

/*
 * Gives the map tools their default behaviour: button events record which button is down and clear
 * its moved flag, while moves, keys and overlay drawing do nothing unless a tool overrides them.
 * PanTool builds on this to scroll the map: the press starts a gesture, moves shift the view and
 * the release ends it.
 */
#include "view/MapTool.h"

#include <cmath>

#include "model/EditorSettings.h"
#include "view/CVaskView.h"

namespace vask {

void MapTool::Cancel() {
    if (view) view->update();
}

void MapTool::Draw(QPainter&, uint32_t) {}

void MapTool::OnLButtonDown(uint32_t, int32_t, int32_t, QPoint) {
    ToolGuard::Scope g(guard);
    leftDown = 1;
    leftMoved = 0;
}

void MapTool::OnLButtonUp(uint32_t, int32_t, int32_t, QPoint) {
    ToolGuard::Scope g(guard);
    leftDown = 0;
}

void MapTool::OnRButtonDown(uint32_t, int32_t, int32_t, QPoint) {
    ToolGuard::Scope g(guard);
    rightDown = 1;
    rightMoved = 0;
}

void MapTool::OnRButtonUp(uint32_t, int32_t, int32_t, QPoint) {
    ToolGuard::Scope g(guard);
    rightDown = 0;
}

void MapTool::OnMouseMove(uint32_t, int32_t, int32_t, QPoint) {}

void MapTool::OnKeyDown(int, int, uint32_t) {}

void MapTool::OnKeyUp(int, int, uint32_t) {}

// The distance is in map units and is halved under snapping with doublesense, so twice the drag is
// needed. With a marker of 50 and dragsens 1 the limit is 200 tenths: 20 units start a drag, or 40
// when halved.
bool MapTool::DragStarted(int32_t pressX, int32_t pressY, int32_t x, int32_t y) const {
    double d = std::hypot(double(x) - pressX, double(y) - pressY);
    const EditorSettings& s = CurrentSettings();
    if (view && view->SnapOn() && s.doublesense) d /= 2;
    const double mx = view ? view->Marker().x : MarkerSize{}.x;
    // 0.4 x Mx x dragsens, kept in whole tenths so a drag of exactly that
    // length counts.
    return d * 10.0 >= 4.0 * mx * s.dragsens;
}

void PanTool::OnLButtonDown(uint32_t, int32_t, int32_t, QPoint pixel) {
    ToolGuard::Scope g(guard);
    leftMoved = 0;
    leftDown = 1;
    busy = 1;
    last_ = pixel;
}

void PanTool::OnMouseMove(uint32_t, int32_t, int32_t, QPoint pixel) {
    ToolGuard::Scope g(guard);
    if (!leftDown || !busy || !view || !view->CurrentLevel()) return;
    const ViewMapping m = view->Mapping();
    // The map follows the cursor.
    const int32_t dx = m.DeviceToLogicalX(pixel.x()) - m.DeviceToLogicalX(last_.x());
    const int32_t dy = m.DeviceToLogicalY(pixel.y()) - m.DeviceToLogicalY(last_.y());
    // Each move shifts only by the step since the previous one; measuring from the press would add
    // the earlier steps again.
    last_ = pixel;
    if (dx || dy) leftMoved = 1;
    view->ShiftView(-dx, -dy, kPanLimit);
}

void PanTool::OnLButtonUp(uint32_t, int32_t, int32_t, QPoint) {
    ToolGuard::Scope g(guard);
    leftDown = 0;
    busy = 0;
}

}  // namespace vask

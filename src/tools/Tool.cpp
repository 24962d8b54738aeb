/*
 * Supplies the default button handling, the drag threshold and the lifetime of the gesture's
 * single open edit.
 */
#include "tools/Tool.h"

#include <cmath>

namespace vask {

Tool::~Tool() = default;

void Tool::Cancel() {
    host_.RepaintAll();
}

void Tool::LButtonDown(const ToolInput&) {
    leftDown = 1;
    leftMoved = 0;
}

void Tool::LButtonUp(const ToolInput&) {
    leftDown = 0;
}

void Tool::RButtonDown(const ToolInput&) {
    rightDown = 1;
    rightMoved = 0;
}

void Tool::RButtonUp(const ToolInput&) {
    rightDown = 0;
}

void Tool::MouseMove(const ToolInput&) {}

bool Tool::DragStarted(const ToolView& view, int32_t pressX, int32_t pressY, int32_t x, int32_t y) {
    // With marker.x 50 and dragsens 40 a drag starts at 800 map units, or at 1600 when snapping
    // doubles it.
    double d = std::hypot(double(x) - pressX, double(y) - pressY);
    if (view.snapOn && view.doublesense) d /= 2;
    // 0.4 x Mx x dragsens, in whole tenths so a drag of exactly that length counts.
    return d * 10.0 >= 4.0 * view.marker.x * view.dragsens;
}

ToolEdit& Tool::Open(const std::string& name, bool recorded) {
    if (!edit_) edit_ = host_.BeginEdit(name, recorded, "");
    return *edit_;
}

void Tool::CommitEdit() {
    if (!edit_) return;
    // Emptying edit_ before the commit means the next Open begins a new edit; the old one is
    // destroyed on return.
    auto e = std::move(edit_);
    e->Commit();
}

void Tool::CancelEdit() {
    if (!edit_) return;
    auto e = std::move(edit_);
    e->Cancel();
}

}  // namespace vask

/*
 * Turns left-button gestures into selecting and moving. A press on an element without Ctrl holds
 * it, and a drag past the threshold moves the selection inside one open edit; other presses open
 * an unrecorded edit and stretch a rubber band, whose selection is rebuilt at each mouse move.
 * held_ and area_ tell the two gestures apart between calls. Release commits, while Cancel rolls a
 * move back but keeps what the band has selected.
 */
#include "tools/SelectionTool.h"

#include "editing/Selection.h"
#include "tools/SelectionMoves.h"

namespace vask {

void SelectionTool::LButtonDown(const ToolInput& in) {
    Level* level = host_.CurrentLevel();
    if (!level) return;
    const HitContext ctx = ContextOf(in.view);
    leftDown = 1;
    busy = 1;
    pressX_ = in.x;
    pressY_ = in.y;
    modifiers_ = in.keys & (KeyFlags::Shift | KeyFlags::Ctrl);
    drawn_ = 0;
    leftMoved = 0;
    offsetX_ = offsetY_ = 0;
    grabX_ = in.view.SnapX(in.x);
    grabY_ = in.view.SnapY(in.y);
    area_ = 0;
    wasSelected_ = 0;
    held_ = FindElementAt(*level, in.x, in.y, in.view.displayFlags, ctx);
    if (held_ && !in.Ctrl()) {
        // A selected point counts as unselected, so pressing it without Shift drops the rest of
        // the selection at once. Other kinds wait for the release, since the press may begin a
        // drag of everything selected.
        wasSelected_ = held_->IsSelected() && held_->kind != ElementKind::Point;
        if (!wasSelected_) {
            MapElement* held = held_;
            const bool add = modifiers_ != 0;
            ChangeSelection([&](Edit& e) {
                if (!add) DeselectAll(e);
                SelectWithVertices(e, *held);
            });
        }
    } else {
        // Ctrl can bring a hit element here, and MouseMove tests held_ before area_.
        held_ = nullptr;
        cornerX_ = grabX_;
        cornerY_ = grabY_;
        area_ = 1;
        // The band's selection changes live; it is no undo step.
        Edit& e = Open("Select", false).edit();
        if (modifiers_)
            ForEverySnapshot(e, &MapElement::TakeSnapshot);
        else
            DeselectAll(e);
        edit_->Preview();
    }
    level = host_.CurrentLevel();
    const MapRect b = SelectedBounds(*level, ctx);
    // Distance from the press to the edge that snaps, measured after the selection change: left
    // 900 pressed at 1000 gives -100.
    offsetX_ = in.view.snapLeftEdge ? b.left - pressX_ : b.right - pressX_ - 1;
    offsetY_ = in.view.snapTopEdge ? b.top - pressY_ : b.bottom - pressY_ - 1;
}

void SelectionTool::DragSelection(const ToolInput& in, Edit& edit) {
    Level& level = edit.level();
    const int32_t tx = in.view.SnapX(in.x + offsetX_);
    const int32_t ty = in.view.SnapY(in.y + offsetY_);
    // The edge snaps, not the pointer: with offset -100, press 1000 and grid 1024, a pointer at
    // 1700 puts the edge at 1600, which snaps to 2048, so dx is 1148.
    const MoveDelta d = ClampMove(level, tx - offsetX_ - pressX_, ty - offsetY_ - pressY_);
    if (d.clamped) host_.ShowStatus(kOutsideMapStatus);
    MoveSelection(edit, d.dx, d.dy);
    // Advancing by the clamped delta keeps the offset true, so the next event moves just the
    // remainder.
    pressX_ += d.dx;
    pressY_ += d.dy;
    grabX_ = pressX_;
    grabY_ = pressY_;
}

MapRect SelectionTool::BandRect() const {
    return MapRect{std::min(grabX_, cornerX_), std::min(grabY_, cornerY_), std::max(grabX_, cornerX_),
                   std::max(grabY_, cornerY_)}
        .Grown(1, 1);
}

void SelectionTool::MouseMove(const ToolInput& in) {
    if (!busy || !leftDown) return;
    if (held_) {
        // The threshold holds back only the first move; pressX_ follows the drag, so testing again
        // would make slow drags stick.
        if (!drawn_ && !DragStarted(in.view, pressX_, pressY_, in.x, in.y)) return;
        ToolEdit& e = Open("Move");
        DragSelection(in, e.edit());
        drawn_ = 1;
        leftMoved = 1;
        e.Preview();
    } else if (area_ && edit_) {
        cornerX_ = in.view.SnapX(in.x);
        cornerY_ = in.view.SnapY(in.y);
        Edit& e = edit_->edit();
        // Starting over at each move lets a shrinking band release what it no longer covers.
        DeselectAll(e);
        ForEverySnapshot(e, &MapElement::MergeSnapshot);
        SelectInRect(e, BandRect(), in.view.displayFlags, ContextOf(in.view));
        drawn_ = 1;
        edit_->Preview();
    }
}

void SelectionTool::LButtonUp(const ToolInput& in) {
    if (!busy) return;
    if (held_) {
        MapElement* held = held_;
        if (leftMoved) {
            CommitEdit();
        } else if (!wasSelected_) {
            // It was selected at the press.
        } else if (modifiers_ & KeyFlags::Shift) {
            ChangeSelection([&](Edit& e) { DeselectWithVertices(e, *held); });
        } else {
            ChangeSelection([&](Edit& e) {
                DeselectAll(e);
                SelectWithVertices(e, *held);
            });
        }
    } else if (area_) {
        cornerX_ = in.view.SnapX(in.x);
        cornerY_ = in.view.SnapY(in.y);
        // MouseMove merges snapshots even when none was taken at the press, so one left behind
        // would return in a later band.
        if (edit_) ForEverySnapshot(edit_->edit(), &MapElement::ClearSnapshot);
        area_ = 0;
        CommitEdit();
    }
    held_ = nullptr;
    leftDown = 0;
    busy = 0;
}

void SelectionTool::Cancel() {
    if (area_) {
        // The selection made so far stays.
        if (edit_) ForEverySnapshot(edit_->edit(), &MapElement::ClearSnapshot);
        area_ = 0;
        CommitEdit();
    } else {
        // A cancelled drag leaves the selection where it was, and no step.
        CancelEdit();
    }
    held_ = nullptr;
    leftDown = 0;
    busy = 0;
    host_.RepaintAll();
}

Overlay SelectionTool::GetOverlay() const {
    Overlay o;
    if (!area_) return o;
    const int32_t l = std::min(grabX_, cornerX_), r = std::max(grabX_, cornerX_);
    const int32_t t = std::min(grabY_, cornerY_), b = std::max(grabY_, cornerY_);
    o.shapes.push_back({OverlayShape::Kind::Closed, OverlayPen::Rubber, {{l, t}, {r, t}, {r, b}, {l, b}}, 0});
    return o;
}

}  // namespace vask

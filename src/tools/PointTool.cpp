/*
 * Turns mouse gestures into point merges, line splits and placed objects. A press looks for a
 * point under the cursor: if there is one, the moves preview a selection of it and the point under
 * the cursor, and the release merges the two. If there is none, the release splits the line at the
 * click. Each path runs inside an edit taken from Open and ends it with CommitEdit or CancelEdit.
 * The object tool does its whole work on the press.
 */
#include "tools/PointTool.h"

#include <cstdlib>

#include "editing/MapLimits.h"
#include "editing/PointMerging.h"
#include "editing/PolygonConstruction.h"
#include "editing/Selection.h"
#include "model/DefaultRecords.h"
#include "tools/SelectionMoves.h"

namespace vask {

void PointTool::LButtonDown(const ToolInput& in) {
    Level* level = host_.CurrentLevel();
    if (!level) return;
    leftDown = 1;
    busy = 1;
    dragged_ = 0;
    target_ = nullptr;
    leftMoved = 0;
    cursorX_ = in.x;
    cursorY_ = in.y;
    held_ = NearestPoint(*level, in.x, in.y, ContextOf(in.view));
    // With no point under the cursor no edit is opened; the release then treats the gesture as a
    // click on a line.
    if (!held_) return;
    // The candidate selection of the drag is no undo step.
    Edit& e = Open("Select", false).edit();
    DeselectAll(e);
    SelectWithVertices(e, *held_);
    ForEverySnapshot(e, &MapElement::TakeSnapshot);
    edit_->Preview();
}

void PointTool::MouseMove(const ToolInput& in) {
    if (!leftDown) return;
    // The distance is the sum of both axes: with marker.x 64, a move of 100 across and 92 down
    // gives 192 and counts as a drag. Once set, dragged_ stays set until the next press.
    if (std::abs(int64_t(in.x) - cursorX_) + std::abs(int64_t(in.y) - cursorY_) >= 3 * in.view.marker.x)
        dragged_ = 1;
    if (!held_ || !edit_) return;
    cursorX_ = in.x;
    cursorY_ = in.y;
    Edit& e = edit_->edit();
    const HitContext ctx = ContextOf(in.view);
    target_ = NearestPoint(e.level(), in.x, in.y, ctx);
    // The selection is rebuilt on each move, so a target the cursor has left drops out again.
    DeselectAll(e);
    SelectWithVertices(e, *held_);
    if (target_ && target_ != held_ && HitTest(*target_, in.x, in.y, ctx)) SelectWithVertices(e, *target_);
    edit_->Preview();
}

void PointTool::LButtonUp(const ToolInput& in) {
    leftDown = 0;
    target_ = nullptr;
    if (!busy) return;
    busy = 0;
    Level* level = host_.CurrentLevel();
    if (!level) return;
    const HitContext ctx = ContextOf(in.view);
    if (held_) {
        MapPoint* held = held_;
        held_ = nullptr;
        MapPoint* t = NearestPoint(*level, in.x, in.y, ctx);
        // The nearest point may be the held one itself, so a release near the start merges
        // nothing.
        const bool merge = t && t != held && HitTest(*t, in.x, in.y, ctx);
        if (!merge) {
            if (edit_) DeselectAll(edit_->edit());
            CommitEdit();
            return;
        }
        // The selection edit is closed first, so the merge gets a history step of its own.
        CommitEdit();
        ToolEdit& e = Open("Merge Points");
        Level& l = e.level();
        DeselectAll(e.edit());
        SelectWithVertices(e.edit(), *held);
        SelectWithVertices(e.edit(), *t);
        // The point count shows whether MergeSelectedPoints did anything. If it is unchanged, the
        // edit is cancelled instead of committed.
        const size_t before = l.points.size();
        MergeSelectedPoints(e.edit(), host_.Messages());
        const bool merged = l.points.size() != before;
        DeselectAll(e.edit());
        if (merged)
            CommitEdit();
        else
            CancelEdit();
        return;
    }
    if (dragged_) return;
    MapLine* line = FindNearestLine(*level, in.x, in.y);
    // Being the nearest line is not enough, it must also pass the hit test at the click.
    if (!line || !HitTest(*line, in.x, in.y, ctx)) return;
    ToolEdit& e = Open("Add Point");
    if (SplitLine(e.edit(), *line, in.x, in.y, host_.Messages()))
        CommitEdit();
    else
        CancelEdit();
}

void PointTool::Cancel() {
    // No gesture outlives a command: what the drag selected is dropped.
    if (edit_) DeselectAll(edit_->edit());
    CommitEdit();
    held_ = target_ = nullptr;
    leftDown = 0;
    // With busy cleared, a button release that still arrives returns early.
    busy = 0;
    host_.RepaintAll();
}

Overlay PointTool::GetOverlay() const {
    Overlay o;
    if (!leftDown || !held_) return o;
    o.shapes.push_back({OverlayShape::Kind::Polyline,
                        OverlayPen::PointSel,
                        {{held_->x, held_->y}, {cursorX_, cursorY_}},
                        0});
    return o;
}

void ObjectTool::LButtonDown(const ToolInput& in) {
    Tool::LButtonDown(in);
    if (!host_.CurrentLevel()) return;
    // Snapping comes before clamping, because the nearest grid position may lie beyond the edge.
    const int32_t x = ClampCoordinate(in.view.SnapX(in.x));
    const int32_t y = ClampCoordinate(in.view.SnapY(in.y));
    ToolEdit& e = Open("Place Object");
    Level& level = e.level();
    auto object = NewFromDefault<MapObject>();
    object->Location().x = x;
    object->Location().y = y;
    object->Location().layer = object->layer;
    object->x = int16_t(x);
    object->y = int16_t(y);
    object->polygon = VisiblePolygonAt(level, x, y, in.view.displayFlags);
    MapObject* o = level.Add(std::move(object));
    int entry = -1;
    // Items use their index directly as the placement entry and monsters start at
    // kFirstMonsterPlacement; other types keep -1 and skip the table.
    if (o && o->type == ObjectMonster) entry = kFirstMonsterPlacement + o->index;
    if (o && o->type == ObjectItem) entry = o->index;
    if (o) e.edit().TouchAt(ChangeKind::Objects, *o, true);
    if (entry >= 0 && entry < kItemPlacementCount) {
        // Counted after the object was added, so the new one is included.
        level.itemPlacement[size_t(entry)].initialCount = int16_t(level.CountOccurrences(entry));
        e.edit().Touch(ChangeKind::Mission);
    }
    CommitEdit();
}

}  // namespace vask

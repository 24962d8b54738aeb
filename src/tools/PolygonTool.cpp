/*
 * Builds a polygon from successive clicks inside one open edit. Each press finds or creates a
 * vertex and hands it to the PolygonConstruction, whose answer decides whether drawing goes on or
 * Done closes the edit. The construction is made on the first click with the edit open at that
 * time, so that edit has to stay open until Done or Discard. busy, construction_ and vertexCount_
 * are reset together at the end.
 */
#include "tools/PolygonTool.h"

#include "editing/MapLimits.h"
#include "tools/SelectionMoves.h"

namespace vask {

PolygonTool::~PolygonTool() {
    Discard();
}

// Tries the exact click, then the snapped position, and adds a point if both fail. The second
// search keeps a new point from being stacked on one already at that grid position.
MapPoint* PolygonTool::VertexPoint(Edit& edit, const ToolInput& in) {
    Level& level = edit.level();
    const HitContext ctx = ContextOf(in.view);
    if (MapPoint* p = FindPointAt(level, in.x, in.y, in.view.displayFlags, ctx)) return p;
    // A grid point beyond the map's edge is taken back onto the edge.
    const int32_t sx = ClampCoordinate(in.view.SnapX(in.x));
    const int32_t sy = ClampCoordinate(in.view.SnapY(in.y));
    if (MapPoint* p = FindPointAt(level, sx, sy, in.view.displayFlags, ctx)) return p;
    MapPoint* p = level.Add(std::make_unique<MapPoint>(sx, sy));
    if (p) edit.TouchAt(ChangeKind::Points, *p);
    return p;
}

void PolygonTool::LButtonDown(const ToolInput& in) {
    if (!host_.CurrentLevel()) return;
    leftDown = 1;
    ToolEdit& e = Open("Polygon");
    MapPoint* p = VertexPoint(e.edit(), in);
    if (!p) return;
    if (!busy || !construction_) {
        busy = 1;
        construction_ = std::make_unique<PolygonConstruction>(e.edit());
        construction_->StartPolygon(*p);
        vertexCount_ = 1;
        e.Preview();
        return;
    }
    const PolygonConstruction::Step step = construction_->AddPolygonPoint(*p);
    // Other results leave the count as it is, since no vertex was added.
    if (step == PolygonConstruction::Step::Added) ++vertexCount_;
    if (step == PolygonConstruction::Step::Finished || step == PolygonConstruction::Step::Abandoned)
        Done(step);
    else
        e.Preview();
}

void PolygonTool::RButtonDown(const ToolInput& in) {
    Tool::RButtonDown(in);
}

void PolygonTool::RButtonUp(const ToolInput& in) {
    Tool::RButtonUp(in);
    if (busy) Finish();
}

void PolygonTool::Done(PolygonConstruction::Step step) {
    // The construction works on the open edit, so it goes before that edit is closed.
    construction_.reset();
    if (step == PolygonConstruction::Step::Finished)
        CommitEdit();
    else
        CancelEdit();
    busy = 0;
    vertexCount_ = 0;
}

void PolygonTool::Finish() {
    if (!busy || !construction_) return;
    // The construction decides whether the vertices make a polygon; an answer other than Finished
    // cancels the whole edit.
    Done(construction_->FinishPolygon());
}

void PolygonTool::Discard() {
    // The construction removes the points only it used before the edit rolls
    // the rest back, so nothing of the polygon is left either way.
    if (construction_) construction_->AbandonPolygon();
    construction_.reset();
    CancelEdit();
    busy = 0;
    vertexCount_ = 0;
}

void PolygonTool::Cancel() {
    if (busy) Discard();
    vertexCount_ = 0;
    host_.RepaintAll();
}

Overlay PolygonTool::GetOverlay() const {
    Overlay o;
    const MapPolygon* poly = Drawing();
    if (!busy || !poly) return o;
    OverlayShape s;
    // One or two vertices have no area, so they are drawn as an open line; from three on the
    // outline is closed.
    s.kind = poly->VertexCount() > 2 ? OverlayShape::Kind::Closed : OverlayShape::Kind::Polyline;
    s.pen = OverlayPen::PolygonSel;
    for (const MapPoint* p : poly->points)
        if (p) s.points.push_back({p->x, p->y});
    o.shapes.push_back(std::move(s));
    return o;
}

}  // namespace vask

#pragma once

#include <memory>

#include "editing/PolygonConstruction.h"
#include "tools/Tool.h"

namespace vask {

// Draws a polygon vertex by vertex: each click takes the point there or a
// new point on the grid; the first vertex again, a right click, the eighth
// vertex or Finish completes it. The whole polygon is one step; Cancel
// leaves nothing behind.
class PolygonTool : public Tool {
public:
    using Tool::Tool;
    ~PolygonTool() override;
    void LButtonDown(const ToolInput& in) override;
    void RButtonDown(const ToolInput& in) override;
    void RButtonUp(const ToolInput& in) override;
    void Finish() override;
    void Cancel() override;
    Overlay GetOverlay() const override;

    int32_t VertexCount() const { return vertexCount_; }
    // The polygon being drawn (not in the level), or nullptr.
    const MapPolygon* Drawing() const { return construction_ ? construction_->Polygon() : nullptr; }

private:
    MapPoint* VertexPoint(Edit& edit, const ToolInput& in);
    void Discard();
    void Done(PolygonConstruction::Step step);

    std::unique_ptr<PolygonConstruction> construction_;
    int32_t vertexCount_ = 0;
};

}  // namespace vask

#pragma once

#include "tools/Tool.h"

namespace vask {

// Drags the line along which a run of steps is laid; the release asks for
// the stair settings and builds the steps.
class StairsTool : public Tool {
public:
    using Tool::Tool;
    // A stairs drag is not interrupted by Esc or a tool switch.
    void Cancel() override {}
    void LButtonDown(const ToolInput& in) override;
    void MouseMove(const ToolInput& in) override;
    void LButtonUp(const ToolInput& in) override;
    Overlay GetOverlay() const override;

private:
    int32_t startX_ = 0, startY_ = 0, endX_ = 0, endY_ = 0;
    int32_t markerHalf_ = 128;
};

// Drags the rectangle that bounds an elliptical room; the release asks for
// the shape and builds it.
class EllipseTool : public Tool {
public:
    using Tool::Tool;
    void Finish() override;
    void Cancel() override;
    void LButtonDown(const ToolInput& in) override;
    void MouseMove(const ToolInput& in) override;
    void LButtonUp(const ToolInput& in) override;
    Overlay GetOverlay() const override;

private:
    int32_t ax_ = 0, ay_ = 0, bx_ = 0, by_ = 0;
};

}  // namespace vask

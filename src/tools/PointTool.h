#pragma once

#include "tools/Tool.h"

namespace vask {

// A click on a line puts a new point into it; dragging a point onto another
// merges the two.
class PointTool : public Tool {
public:
    using Tool::Tool;
    void LButtonDown(const ToolInput& in) override;
    void MouseMove(const ToolInput& in) override;
    void LButtonUp(const ToolInput& in) override;
    void Cancel() override;
    Overlay GetOverlay() const override;

private:
    MapPoint* held_ = nullptr;
    MapPoint* target_ = nullptr;
    int32_t cursorX_ = 0, cursorY_ = 0;
    int32_t dragged_ = 0;
};

// Places a new object from the default object record at the snapped click.
class ObjectTool : public Tool {
public:
    using Tool::Tool;
    void LButtonDown(const ToolInput& in) override;
};

}  // namespace vask

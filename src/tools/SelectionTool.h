#pragma once

#include "tools/Tool.h"

namespace vask {

// Click selects, Shift adds, a drag on a selected element moves the whole
// selection with its snapping edge on the grid, and a drag on empty map (or
// any drag with Ctrl) selects inside a rubber band.
class SelectionTool : public Tool {
public:
    using Tool::Tool;
    void LButtonDown(const ToolInput& in) override;
    void MouseMove(const ToolInput& in) override;
    void LButtonUp(const ToolInput& in) override;
    void Cancel() override;
    Overlay GetOverlay() const override;
    bool MovesSelection() const override { return busy && held_ && drawn_; }

    bool AreaDragging() const { return area_ != 0; }

protected:
    // The drag of a held element once past the threshold; the level is the
    // gesture's open edit.
    virtual void DragSelection(const ToolInput& in, Edit& edit);
    // The rubber band's rectangle, grown by one unit on every side.
    MapRect BandRect() const;

    int32_t grabX_ = 0, grabY_ = 0;
    int32_t pressX_ = 0, pressY_ = 0;
    int32_t cornerX_ = 0, cornerY_ = 0;
    int32_t offsetX_ = 0, offsetY_ = 0;
    MapElement* held_ = nullptr;
    int32_t drawn_ = 0;
    int32_t area_ = 0;
    uint32_t modifiers_ = 0;
    int32_t wasSelected_ = 0;
};

}  // namespace vask

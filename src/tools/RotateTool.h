#pragma once

#include <complex>
#include <vector>

#include "tools/SelectionTool.h"

namespace vask {

// Works like the selection tool, but a drag on a selected element turns the
// selection about its centre by the angle the cursor sweeps.
class RotateTool : public SelectionTool {
public:
    using SelectionTool::SelectionTool;
    void Activate() override;
    void LButtonDown(const ToolInput& in) override;
    void MouseMove(const ToolInput& in) override;
    void LButtonUp(const ToolInput& in) override;
    void Cancel() override;
    Overlay GetOverlay() const override;

    OverlayPoint Centre() const { return centre_; }

protected:
    void DragSelection(const ToolInput& in, Edit& edit) override;

private:
    void TakeCentre();
    OverlayPoint centre_;
    int32_t centreShown_ = 0;
    int32_t markerHalf_ = 256;
};

// Two clicks set a pivot A and an axis point B; the cursor then bends the
// selected points along an arc (with Shift, also scales them about A) as a
// preview, until a third click applies it (or, on B, drops it).
class BendTool : public Tool {
public:
    using Tool::Tool;
    void Activate() override;
    void LButtonUp(const ToolInput& in) override;
    void MouseMove(const ToolInput& in) override;
    void Finish() override;
    void Cancel() override;
    Overlay GetOverlay() const override;

    int32_t Step() const { return step_; }
    // Where the selected points would go, in selection order.
    std::vector<OverlayPoint> Preview() const;

private:
    struct Copy {
        size_t index;            // position of the bent point in the level's list
        double x, y;             // preview position
        std::complex<double> z;  // offset from A at the second click
    };
    void Apply(int32_t cx, int32_t cy, bool scale);
    void Forget();

    int32_t step_ = 0;
    int32_t ax_ = 0, ay_ = 0, bx_ = 0, by_ = 0;
    std::vector<Copy> copies_;
    double angle_ = 0;  // continuous cursor angle
    double theta0_ = 0;
    double ab_ = 0;
    std::complex<double> r_;
    bool scaling_ = false;
    int32_t markerHalf_ = 256;
};

}  // namespace vask

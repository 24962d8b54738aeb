// The tools' common protocol, free of Qt. A tool keeps the state of its
// gesture; what it changes in the level goes through a ToolEdit it opens at
// the first change and ends with the gesture, so a gesture is one undo step
// and a cancelled one leaves none.
#pragma once

#include <memory>
#include <string>

#include "tools/Overlay.h"
#include "tools/ToolHost.h"

namespace vask {

inline constexpr char kOutsideMapStatus[] = "Not done: points would leave the map (-32768 to 32767)";

class Tool {
public:
    explicit Tool(ToolHost& host) : host_(host) {}
    virtual ~Tool();
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    int32_t leftDown = 0;
    int32_t rightDown = 0;
    int32_t leftMoved = 0;
    int32_t rightMoved = 0;
    int32_t busy = 0;  // mid-gesture: the view gives it the right button and Esc

    virtual void Activate() {}
    // Ends a gesture by completing it where that means something.
    virtual void Finish() {}
    // Ends a gesture without its effect; by default repaints everything.
    virtual void Cancel();
    virtual void LButtonDown(const ToolInput& in);
    virtual void LButtonUp(const ToolInput& in);
    virtual void RButtonDown(const ToolInput& in);
    virtual void RButtonUp(const ToolInput& in);
    virtual void MouseMove(const ToolInput& in);
    virtual Overlay GetOverlay() const { return {}; }
    // Mid-drag of the selection: the open edit changes nothing but the
    // places of what FindMovingElements names (the view keeps a picture of
    // the rest meanwhile).
    virtual bool MovesSelection() const { return false; }

    // Whether a drag from the press point has gone far enough to move things.
    static bool DragStarted(const ToolView& view, int32_t pressX, int32_t pressY, int32_t x, int32_t y);

protected:
    ToolHost& host_;
    // The open edit of the gesture, if any.
    std::unique_ptr<ToolEdit> edit_;

    // The open edit, beginning one named `name` when none is open.
    ToolEdit& Open(const std::string& name, bool recorded = true);
    void CommitEdit();
    void CancelEdit();
    // A selection-only change made at once.
    template <class F>
    void ChangeSelection(F&& change) {
        if (edit_) {
            change(edit_->edit());
            return;
        }
        auto e = host_.BeginEdit("Select", false, "");
        change(e->edit());
        e->Commit();
    }
};

}  // namespace vask

// The tool protocol of the map view. The view owns one object of every
// tool, keeps one current and hands it the mouse, keys and the overlay
// drawing. A tool keeps only the state of its gesture; the changes it makes
// go through the level's operations. Every operation that touches tool
// state holds the tool's ToolGuard (and takes it before a LevelGuard).
#pragma once

#include <QPoint>
#include <cstdint>
#include <mutex>

#include "tools/ToolInput.h"

class QPainter;

namespace vask {

class CVaskView;

// Re-entrant lock with a nesting count; painting holds it while the level
// is drawn so that a tool operation and a painting never interleave.
class ToolGuard {
public:
    void Enter() {
        mutex_.lock();
        ++depth_;
    }
    void Leave() {
        --depth_;
        mutex_.unlock();
    }
    int Depth() const { return depth_; }

    class Scope {
    public:
        explicit Scope(ToolGuard& g) : g_(g) { g_.Enter(); }
        ~Scope() { g_.Leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ToolGuard& g_;
    };

private:
    std::recursive_mutex mutex_;
    int depth_ = 0;
};

class MapTool {
public:
    explicit MapTool(CVaskView* owner) : view(owner) {}
    virtual ~MapTool() = default;
    MapTool(const MapTool&) = delete;
    MapTool& operator=(const MapTool&) = delete;

    CVaskView* view;  // the owning view; not owned
    ToolGuard guard;
    int32_t leftDown = 0;
    int32_t rightDown = 0;
    int32_t leftMoved = 0;
    int32_t rightMoved = 0;
    int32_t busy = 0;  // mid-gesture: the view gives it the right button and Esc

    virtual void Activate() {}
    virtual void Finish() {}
    // Ends any gesture; by default repaints the view.
    virtual void Cancel();
    // The tool's overlay, drawn after the level.
    virtual void Draw(QPainter& painter, uint32_t displayFlags);
    // Map point unsnapped, pixel point as received.
    virtual void OnLButtonDown(uint32_t keyFlags, int32_t x, int32_t y, QPoint pixel);
    virtual void OnLButtonUp(uint32_t keyFlags, int32_t x, int32_t y, QPoint pixel);
    virtual void OnRButtonDown(uint32_t keyFlags, int32_t x, int32_t y, QPoint pixel);
    virtual void OnRButtonUp(uint32_t keyFlags, int32_t x, int32_t y, QPoint pixel);
    virtual void OnMouseMove(uint32_t keyFlags, int32_t x, int32_t y, QPoint pixel);
    virtual void OnKeyDown(int key, int repeat, uint32_t keyFlags);
    virtual void OnKeyUp(int key, int repeat, uint32_t keyFlags);
    // See Tool::MovesSelection.
    virtual bool MovesSelection() const { return false; }

    // Whether a drag from the press point has gone far enough to move
    // elements (the selection and rotate tools use it).
    bool DragStarted(int32_t pressX, int32_t pressY, int32_t x, int32_t y) const;
};

// Drags the map: the map follows the cursor.
class PanTool : public MapTool {
public:
    using MapTool::MapTool;
    void OnLButtonDown(uint32_t keyFlags, int32_t x, int32_t y, QPoint pixel) override;
    void OnLButtonUp(uint32_t keyFlags, int32_t x, int32_t y, QPoint pixel) override;
    void OnMouseMove(uint32_t keyFlags, int32_t x, int32_t y, QPoint pixel) override;

private:
    QPoint last_;
};

}  // namespace vask

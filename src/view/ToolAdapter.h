// The map view's side of the Qt-free tools: a MapTool that turns the view's
// events into input records for a core tool and draws the tool's overlay,
// and the host through which the tools reach the view and the document.
#pragma once

#include <QPainter>
#include <functional>
#include <memory>

#include "tools/Tool.h"
#include "view/MapTool.h"

namespace vask {

class CVaskView;

class ViewToolHost : public ToolHost {
public:
    explicit ViewToolHost(CVaskView& view);
    ~ViewToolHost() override;

    Level* CurrentLevel() override;
    ToolView View() const override;
    std::unique_ptr<ToolEdit> BeginEdit(const std::string& name, bool recorded,
                                        const std::string& mergeKey) override;
    void RepaintAll() override;
    bool AskShapeSettings(ShapeSettings& settings) override;
    bool AskStairSettings(StairSettings& settings) override;
    void ShowStatus(const std::string& text) override;
    MessageSink& Messages() override { return *messages_; }

    // Repaints what an edit changed so far.
    void RepaintChange(const Change& change);
    // Whether the document's notice being sent is the preview of an edit of
    // this view's tools.
    bool InOwnPreview() const { return inOwnPreview_; }
    void SetInOwnPreview(bool on) { inOwnPreview_ = on; }

private:
    CVaskView& view_;
    bool inOwnPreview_ = false;
    std::unique_ptr<MessageSink> messages_;
};

class ToolAdapter : public MapTool {
public:
    ToolAdapter(CVaskView* owner, std::unique_ptr<Tool> tool);

    Tool& Core() { return *tool_; }
    const Tool& Core() const { return *tool_; }

    void Activate() override;
    void Finish() override;
    void Cancel() override;
    void Draw(QPainter& painter, uint32_t displayFlags) override;
    void OnLButtonDown(uint32_t keyFlags, int32_t x, int32_t y, QPoint pixel) override;
    void OnLButtonUp(uint32_t keyFlags, int32_t x, int32_t y, QPoint pixel) override;
    void OnRButtonDown(uint32_t keyFlags, int32_t x, int32_t y, QPoint pixel) override;
    void OnRButtonUp(uint32_t keyFlags, int32_t x, int32_t y, QPoint pixel) override;
    void OnMouseMove(uint32_t keyFlags, int32_t x, int32_t y, QPoint pixel) override;
    bool MovesSelection() const override { return tool_->MovesSelection(); }

    // The pixels the overlay covers at present.
    QRect OverlayPixels() const;

private:
    ToolInput Input(uint32_t keyFlags, int32_t x, int32_t y, QPoint pixel) const;
    // Copies the core's state the view reads, and repaints where the
    // overlay was and where it is now.
    template <class F>
    void Run(F&& f);

    std::unique_ptr<Tool> tool_;
    QRect shown_;
};

// Draws an overlay with the view's mapping (map units to pixels).
void DrawOverlay(QPainter& painter, const Overlay& overlay, const CVaskView& view);

}  // namespace vask

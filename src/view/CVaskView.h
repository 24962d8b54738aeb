// The map view: shows the current level of its document as a plan, zooms,
// pans, snaps to the grid, shows the cursor position in the status bar and
// hands mouse and key events to the current tool. The view owns no map
// data: it keeps DisplayFlags, the snap and grid flags and its tools; the
// per-level scale, origin and grid spacing live in the Level, so switching
// levels shows each as it was last seen; a level never seen before opens
// fitted to the window. Painting goes through MapPainter.
#pragma once

#include <QCursor>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "editing/Change.h"
#include "editing/Generators.h"
#include "tools/ElementGeometry.h"
#include "tools/ViewMapping.h"
#include "view/DragPicture.h"
#include "view/MapDocument.h"
#include "view/MapTool.h"

namespace vask {

class ViewToolHost;

inline constexpr const char* kNoMapsMessage =
    "There are no maps in the current scenario.\nUse 'Add New Level' in the Scenario menu to create a new "
    "level";

class CVaskView : public QWidget {
public:
    explicit CVaskView(MapDocument* document, QWidget* parent = nullptr);
    ~CVaskView() override;

    MapDocument* Document() const { return document_; }
    const Level* CurrentLevel() const { return document_ ? document_->CurrentLevel() : nullptr; }

    // Coordinates (all from the current level's scale and origin).
    ViewMapping Mapping() const;
    void DeviceToMap(QPoint pixel, int32_t& x, int32_t& y) const;
    QPointF MapToDevice(int32_t x, int32_t y) const;
    // Repaints a map rectangle grown by `marginPixels` on every side.
    void InvalidateMapRect(const MapRect& mapRect, int marginPixels);
    // Repaints the selection's bounds grown by 128 map units and 4 pixels.
    void InvalidateSelection();
    // The snapped map point (unchanged while snap is off).
    void Snap(int32_t& x, int32_t& y) const;
    MarkerSize Marker() const { return marker_; }
    HitContext Context() const;
    MapElement* FindElementAt(int32_t x, int32_t y);

    // View flags.
    uint32_t DisplayFlags() const { return displayFlags_; }
    void SetDisplayFlags(uint32_t flags);
    bool SnapOn() const { return snapOn_; }
    bool DrawGridOn() const { return drawGrid_; }
    bool SnapLeftEdge() const { return snapLeft_; }
    bool SnapTopEdge() const { return snapTop_; }
    void SetSnapEdges(bool left, bool top);

    // The view's commands; each shows the no-maps message without a level
    // where it needs one.
    void ZoomIn();
    void ZoomOut();
    // The whole level in the window.
    void ZoomToFit();
    // The wheel's zoom: about a pixel, which keeps the map point under it.
    void ZoomAt(QPoint pixel, bool in);
    void CenterView();
    // Numeric keypad 2, 4, 6, 8 (Qt::Key_2 ...): a quarter (Ctrl: an eighth)
    // of the window down, left, right, up.
    void PanByKey(int key, bool ctrl);
    void DoubleGrid();
    void HalveGrid();
    void SetGridSpacing(uint32_t spacing);
    void NextLevel();
    void PreviousLevel();
    void ToggleSnap();
    void ToggleGrid();
    // Toggles display bits, with the shading rules between the modes.
    void ToggleDisplay(uint32_t bits);
    void ToggleLayer(int n);
    void AllNoLayers();
    void SetDefaultLayer(int n);
    void SetSelectionLayer(int n);
    // The Delete key: the selection goes at once, as one undo step.
    void DeleteSelection();

    // The live zoom, pan and grid of the level shown. The view keeps them
    // and writes them back to the level (no undo step) when the document
    // asks, before the level is switched or saved.
    double Scale() const { return State().scale; }
    int32_t OriginX() const { return State().originX; }
    int32_t OriginY() const { return State().originY; }
    uint32_t GridSpacing() const { return State().grid; }
    void StoreViewState();
    // Repaints what a change notice of the document touches.
    void OnDocumentChange(const Change& change);

    // Tools.
    // Ends a busy tool's gesture before a command or key runs: a polygon
    // being drawn is finished (or, below three vertices, dropped), any
    // other gesture cancelled.
    void BringToRest();
    void SelectTool(int mode);
    int CurrentMode() const { return mode_; }
    MapTool* CurrentTool() const { return tool_; }
    MapTool* Tool(int mode) const;
    // Makes a tool available for a mode (replacing what was there).
    void InstallTool(int mode, std::unique_ptr<MapTool> tool, const QCursor& cursor);
    // Moves the origin by a logical amount (clamped to +-limit) and shifts
    // the window's content to match, repainting what is uncovered.
    void ShiftView(int32_t dLogicalX, int32_t dLogicalY, int32_t limit);

    // What the tools reach the view and document through.
    ViewToolHost& Host() { return *toolHost_; }
    const ViewToolHost& Host() const { return *toolHost_; }
    // The generator dialogs of the stairs and ellipse tools; false (and no
    // shape) when not set or cancelled.
    std::function<bool(ShapeSettings&)> askShape;
    std::function<bool(StairSettings&)> askStairs;
    // The annotation dialog: text and polygon index; false for Cancel. By
    // default asks for the text only.
    std::function<bool(std::string& text, int& polygonIndex)> askAnnotation;

    // "New Map Annotation...": an annotation at the window's centre.
    void NewAnnotation();
    // Draws what the window shows, scaled into `page` of the painter's device.
    void PaintInto(QPainter& painter, const QRect& page);
    // Whether the last painting kept a picture of what stays put while the
    // selection is dragged.
    bool HoldsDragPicture() const { return dragPicture_.Holds(); }

    // Hooks for the frame and for tests. Defaults: a message box; no
    // context menu; no properties; a monotonic clock in ms.
    std::function<void(const QString& text)> showMessage;
    std::function<void(QPoint globalPos)> openContextMenu;
    std::function<void()> openProperties;  // double click with the selection tool
    std::function<void()> stateChanged;    // flags, tool or snap changed: update the actions
    std::function<qint64()> clock;

    // Shows the no-maps message unless there is a level; returns the level.
    const Level* RequireLevel();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct ViewState {
        double scale = kDefaultScale;
        int32_t originX = 0;
        int32_t originY = 0;
        uint32_t grid = 1024;
    };
    static ViewState StoredState(const Level& level);
    const ViewState& State() const;
    ViewState& LiveState();
    // Fits the level shown into the window (for a level with no view of its own).
    void FitState() const;

    struct ToolSlot {
        std::unique_ptr<MapTool> tool;
        QCursor cursor;
    };
    void Changed();
    void LeftDown(QMouseEvent* event);
    void RightDown(QMouseEvent* event);
    void RightUp(QMouseEvent* event);
    bool AutoScroll(QPoint pixel);
    bool ViewKey(QKeyEvent* event);

    MapDocument* document_;
    mutable const Level* stateLevel_ = nullptr;  // the level state_ belongs to
    mutable ViewState state_;
    // The level shown had no view of its own and is fitted to the window
    // until the user zooms or pans.
    mutable bool fitPending_ = false;
    uint32_t displayFlags_ = Display::Initial;
    bool snapOn_ = true;
    bool snapLeft_ = true;
    bool snapTop_ = true;
    bool drawGrid_ = true;
    MarkerSize marker_;
    std::unique_ptr<ViewToolHost> toolHost_;
    std::map<int, ToolSlot> tools_;
    int mode_ = 0;
    MapTool* tool_ = nullptr;
    int savedMode_ = ToolMode::Selection;
    bool shown_ = false;
    qint64 menuClosedAt_ = -1000000;
    // While the selection is dragged: the picture of what stays put. Kept
    // only where the document's notices reach the view; dropped on every
    // notice that is not the drag's own.
    DragPicture dragPicture_;
    std::recursive_mutex scrollLock_;
};

// Key-state bits of a Qt mouse or key event.
uint32_t KeyFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

}  // namespace vask

// "Perspective Walkthrough": a window showing the current level through the
// walkthrough renderer, with a camera steered by the keys (arrows turn and
// walk, Z/X step aside, D/C rise and sink, Q/A make the blocks finer or
// coarser, Shift or Caps Lock three times as fast) and by dragging the mouse.
// It follows edits of the level as they happen; its size and block size are
// kept between openings.
#pragma once

#include <QImage>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include "render3d/TexelSource.h"
#include "render3d/WalkCamera.h"
#include "render3d/WalkRenderer.h"
#include "render3d/WalkScene.h"

namespace vask {

class Level;
struct Change;

class CDialog3D : public QWidget {
public:
    static constexpr const char* kTitle = "Perspective Walkthrough";
    static constexpr const char* kSizeKey = "Walkthrough/size";
    static constexpr const char* kBlockKey = "Walkthrough/block";
    static constexpr int kTickMs = 40;

    // Shows `level`, which must have polygons and outlive the window (it
    // closes when told the level went away, see FollowLevel).
    explicit CDialog3D(const Level& level, QWidget* parent = nullptr);
    ~CDialog3D() override;

    // The level was edited; without a notice everything is prepared again.
    void FollowEdit(const Change* change = nullptr);
    // The document now shows `level`; another level (or none) closes the window.
    void FollowLevel(const Level* level);

    // One timer step: the keys, then a frame when something changed.
    void Tick();

    const WalkCamera& Camera() const { return camera_; }
    int BlockSize() const { return block_; }
    int FramesRendered() const { return frames_; }
    const WalkFrameStats& LastStats() const { return stats_; }
    // The last frame as shown.
    QImage Frame() const;
    // What the window says about the last frame ("" when all was well).
    QString Status() const { return status_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Prepare();
    void MakeBuffers();
    void Render();
    bool Down(int key) const { return held_.contains(key) || pressed_.contains(key); }

    const Level* level_;
    CollectionTexels texels_;
    WalkScene scene_;
    WalkCamera camera_;
    WalkRenderer renderer_;
    WalkFrame frame_;
    WalkFrameStats stats_;
    int textureGeneration_ = -1;
    int block_ = 4;
    int changes_ = 1;
    int frames_ = 0;
    QString status_;
    QSet<int> held_, pressed_;
    bool dragging_ = false;
    int dragX_ = 0;
    bool wasActive_ = false;
    QTimer timer_;
};

}  // namespace vask

/*
 * Shows a walk-through 3D view of one level, drawn by a software renderer into a pixel buffer.
 * Input handlers, edits and resizes adjust the state and raise changes_; the timer's Tick applies
 * the keys, renders once if anything was raised, and asks for a repaint, so painting only copies
 * the finished frame. The level is borrowed through level_, and the window closes itself when
 * another level takes its place or when it loses activation.
 */
#include "view/CDialog3D.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>

#include "editing/Change.h"
#include "model/Level.h"
#include "textures/TextureCache.h"

namespace vask {

namespace {
constexpr float kMouseTurn = 0.005f;  // radians per pixel dragged
constexpr int kWarnChain = 18;        // chains this long show in red
const char* kFailedSearch = "Some columns found no way out of a polygon; they are drawn black";
const char* kLongChain = "Some columns see through more polygons than are followed; the rest is drawn black";
}  // namespace

CDialog3D::CDialog3D(const Level& level, QWidget* parent)
    : QWidget(parent, Qt::Window), level_(&level), texels_(TextureCache::Instance().Walls()) {
    setWindowTitle(kTitle);
    setAccessibleName(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    QSettings settings;
    // Stored settings may hold anything, so block size and window size are forced into a usable
    // range.
    block_ = std::clamp(settings.value(kBlockKey, 4).toInt(), 1, WalkRenderer::kMaxBlock);
    resize(settings.value(kSizeKey, QSize(640, 480)).toSize().expandedTo(QSize(64, 48)));

    // The order matters: ClampHeight reads the prepared scene, and the buffers must exist before
    // the first tick renders into them.
    Prepare();
    camera_.Start(level);
    camera_.ClampHeight(scene_);
    MakeBuffers();
    connect(&timer_, &QTimer::timeout, this, &CDialog3D::Tick);
    timer_.start(kTickMs);
}

CDialog3D::~CDialog3D() = default;

void CDialog3D::Prepare() {
    // Remembering the generation the scene was built from lets Tick notice when the textures have
    // been replaced.
    textureGeneration_ = TextureCache::Instance().Generation();
    scene_.Prepare(*level_, texels_);
}

void CDialog3D::FollowEdit(const Change* change) {
    if (!level_) return;
    if (change) {
        // A null change means a full rebuild; when Follow returns false, the camera and the
        // picture are left as they are.
        if (!scene_.Follow(*change, *level_, texels_)) return;
    } else {
        Prepare();
    }
    // The camera stays where it stood while a polygon there still holds it.
    if (!camera_.Locate(scene_)) camera_.Start(*level_);
    camera_.ClampHeight(scene_);
    ++changes_;
}

void CDialog3D::FollowLevel(const Level* level) {
    if (level == level_) return;
    // Cleared first, so that a late Tick or FollowEdit returns early instead of reading a level
    // that is no longer shown. Closing also deletes the widget, through WA_DeleteOnClose.
    level_ = nullptr;
    timer_.stop();
    close();
}

void CDialog3D::MakeBuffers() {
    frame_.width = std::max(1, width());
    frame_.height = std::max(1, height());
    // The new buffer holds only kFar until the next Render, so changes_ is raised to bring one
    // about.
    frame_.pixels.assign(size_t(frame_.width) * size_t(frame_.height), WalkRenderer::kFar);
    ++changes_;
}

void CDialog3D::Tick() {
    if (!level_) return;
    const bool fast = Down(Qt::Key_CapsLock) || Down(Qt::Key_Shift);
    const float k = fast ? 3.0f : 1.0f;
    const float step = WalkCamera::kMoveStep * k, turn = WalkCamera::kTurnStep * k;
    if (Down(Qt::Key_Q)) block_ = std::max(1, block_ - 1), ++changes_;
    if (Down(Qt::Key_A)) block_ = std::min(WalkRenderer::kMaxBlock, block_ + 1), ++changes_;
    auto turnBy = [&](float radians) {
        camera_.Turn(radians);
        ++changes_;
    };
    auto move = [&](float f, float r, float u) {
        camera_.Move(scene_, f, r, u);
        ++changes_;
    };
    if (Down(Qt::Key_Left)) turnBy(-turn);
    if (Down(Qt::Key_Right)) turnBy(turn);
    if (Down(Qt::Key_Up)) move(step, 0, 0);
    if (Down(Qt::Key_Down)) move(-step, 0, 0);
    if (Down(Qt::Key_Z)) move(0, -step, 0);
    if (Down(Qt::Key_X)) move(0, step, 0);
    if (Down(Qt::Key_D)) move(0, 0, step);
    if (Down(Qt::Key_C)) move(0, 0, -step);
    // From here pressed_ collects the keys struck before the next tick, including those released
    // again in between.
    pressed_.clear();

    if (frame_.width != std::max(1, width()) || frame_.height != std::max(1, height())) MakeBuffers();
    // A new shapes file replaces the texels the scene points at.
    if (textureGeneration_ != TextureCache::Instance().Generation()) {
        Prepare();
        ++changes_;
    }
    // An idle window costs no rendering; several changes between two ticks share one frame.
    if (changes_ == 0) return;
    Render();
    changes_ = 0;
    update();
}

void CDialog3D::Render() {
    stats_ = renderer_.Render(scene_, camera_, block_, block_, frame_);
    ++frames_;
    const QString was = status_;
    // A failed search takes precedence over a long chain when a frame has both.
    status_ = stats_.failedSearches > 0 ? kFailedSearch : stats_.longChains > 0 ? kLongChain : QString();
    if (!status_.isEmpty() && status_ != was) setToolTip(status_);
}

QImage CDialog3D::Frame() const {
    // The QImage constructor only wraps the buffer's memory; the copy lets the result outlive the
    // next resize or render.
    return QImage(reinterpret_cast<const uchar*>(frame_.pixels.data()), frame_.width, frame_.height,
                  frame_.width * 4, QImage::Format_RGB32)
        .copy();
}

void CDialog3D::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage image(reinterpret_cast<const uchar*>(frame_.pixels.data()), frame_.width, frame_.height,
                       frame_.width * 4, QImage::Format_RGB32);
    p.drawImage(0, 0, image);
    // WA_OpaquePaintEvent stops Qt from clearing the background, so strips the frame does not
    // reach must be filled here.
    if (width() > frame_.width || height() > frame_.height) {
        p.fillRect(frame_.width, 0, width() - frame_.width, height(), Qt::black);
        p.fillRect(0, frame_.height, width(), height() - frame_.height, Qt::black);
    }
    // How many polygons the longest sight line of the frame went through.
    const QString chain = QString(" %1 ").arg(std::max(0, stats_.longestChain - 1));
    const bool deep = stats_.longestChain >= kWarnChain;
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(deep ? Qt::red : Qt::white);
    p.setPen(deep ? Qt::white : Qt::black);
    const QFontMetrics fm(font());
    p.drawText(4, 4 + fm.ascent(), chain);
    if (!status_.isEmpty()) p.drawText(4, height() - 4 - fm.descent(), " " + status_ + " ");
}

void CDialog3D::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    MakeBuffers();
}

void CDialog3D::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    held_.insert(event->key());
    if (!event->isAutoRepeat()) pressed_.insert(event->key());
}

void CDialog3D::keyReleaseEvent(QKeyEvent* event) {
    // While a key stays down, auto-repeat can send releases too; honouring them would drop the key
    // from held_ and make the motion stutter.
    if (!event->isAutoRepeat()) held_.remove(event->key());
}

void CDialog3D::mousePressEvent(QMouseEvent* event) {
    dragging_ = event->button() == Qt::LeftButton;
    dragX_ = int(event->position().x());
}

void CDialog3D::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const int x = int(event->position().x());
    if (x == dragX_) return;
    // Each event turns by its own distance since the last one, 100 pixels making half a radian.
    camera_.Turn(float(x - dragX_) * kMouseTurn);
    dragX_ = x;
    ++changes_;
}

void CDialog3D::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
}

void CDialog3D::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    // Like a tool that lives only while it is used: leaving it closes it.
    if (isActiveWindow()) {
        wasActive_ = true;
        ++changes_;
    } else if (wasActive_) {
        close();
    }
}

void CDialog3D::closeEvent(QCloseEvent* event) {
    // Stopping the timer keeps Tick from running between the close and the deferred deletion.
    timer_.stop();
    QSettings settings;
    settings.setValue(kSizeKey, size());
    settings.setValue(kBlockKey, block_);
    QWidget::closeEvent(event);
}

}  // namespace vask

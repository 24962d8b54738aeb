/*
 * Paint compares a Key of everything the still picture depends on with the one held, and calls
 * Make when they differ. Make renders the ground and, over a copy of it, the still elements, and
 * notes for each list position whether that element moves and which pixels it may cover. Each
 * Paint then has MarkMoving mark the tiles under the moving elements, redraws those tiles on
 * fresh_ from the ground up, and puts still_ and then the tiles on the screen. Flags and
 * rectangles are looked up by list position, so they hold only while the level's lists keep their
 * order.
 */
#include "view/DragPicture.h"

#include <algorithm>
#include <cmath>

#include "model/EditorSettings.h"
#include "textures/TextureCache.h"

namespace vask {

namespace {

// The pixels an element may cover, from a logical rectangle round its
// points: point squares reach a marker beyond them, text a font height,
// pens `margin` pixels. It may say more than the element covers, never less.
class Reach {
public:
    Reach(const ViewMapping& m, MarkerSize marker, int margin)
        : sx_(m.ScaleX()),
          sy_(m.ScaleY()),
          ox_(m.originX),
          oy_(m.originY),
          marker_(marker),
          margin_(margin),
          font_(LogicalMapFont().pixelSize()) {}

    // Widens the rectangle in logical units, scales it, rounds outwards and adds the margin in
    // pixels. With a scale of 0.1, origin 0, marker 20 and margin 4, a logical left of 100 gives
    // (100 - 20) * 0.1 = 8, less 4, so 4; a right of 200 gives 22 + 4 = 26.
    MapRect Pixels(ElementKind kind, const MapRect& logical) const {
        double gx = marker_.x, gy = marker_.y;
        if (kind == ElementKind::Annotation) {
            gx += font_;
            gy += font_;
        }
        // Converting a double outside the integer's range is undefined, so it is clamped first; a
        // billion leaves room to add the margin without overflow.
        auto px = [](double v) { return int32_t(std::clamp(v, -1e9, 1e9)); };
        return {px(std::floor((logical.left - gx - ox_) * sx_)) - margin_,
                px(std::floor((logical.top - gy - oy_) * sy_)) - margin_,
                px(std::ceil((logical.right + gx - ox_) * sx_)) + margin_,
                px(std::ceil((logical.bottom + gy - oy_) * sy_)) + margin_};
    }

    // The most pixels anything reaches beyond its rectangle.
    int Farthest() const {
        // Takes the larger marker side and the larger scale and adds the font height for every
        // kind, so one number serves both axes and all elements.
        return margin_ + int(std::ceil((std::max(marker_.x, marker_.y) + font_) * std::max(sx_, sy_))) + 1;
    }

private:
    double sx_, sy_, ox_, oy_;
    MarkerSize marker_;
    int32_t margin_;
    double font_;
};

// The numbers are positions in movingFlags_ and stillReach_ and must keep to the order in which
// Make fills them. A kind without a slot gives -1, which both filters answer by drawing it.
int Slot(ElementKind kind) {
    switch (kind) {
        case ElementKind::Point: return 0;
        case ElementKind::Line: return 1;
        case ElementKind::Side: return 2;
        case ElementKind::Polygon: return 3;
        case ElementKind::Object: return 4;
        case ElementKind::Annotation: return 5;
        default: return -1;
    }
}

using ByKind = std::array<std::vector<uint8_t>, 6>;

// Lets through what does not move. It keeps a reference to the flags, which must outlive it; an
// index beyond them counts as still.
class StillFilter : public PaintFilter {
public:
    explicit StillFilter(const ByKind& moving) : moving_(moving) {}
    bool Draws(ElementKind kind, size_t index) const override {
        const int slot = Slot(kind);
        if (slot < 0) return true;
        const std::vector<uint8_t>& flags = moving_[size_t(slot)];
        return index >= flags.size() || !flags[index];
    }

private:
    const ByKind& moving_;
};

// Moving elements lie in the tiles by their making; a still one is drawn
// where the pixels it may cover, worked out once, reach a tile.
class TileFilter : public PaintFilter {
public:
    TileFilter(const TileMask& tiles, const ByKind& moving, const std::array<std::vector<MapRect>, 6>& still)
        : tiles_(tiles), moving_(moving), still_(still) {}
    // Wherever the tables cannot decide, the answer is to draw: an element too many costs time, as
    // only the marked tiles are copied from the image, while one left out would be missing from
    // them.
    bool Draws(ElementKind kind, size_t index) const override {
        const int slot = Slot(kind);
        if (slot < 0) return true;
        const std::vector<uint8_t>& flags = moving_[size_t(slot)];
        const std::vector<MapRect>& reach = still_[size_t(slot)];
        if (index >= flags.size() || index >= reach.size() || flags[index]) return true;
        const MapRect& px = reach[index];
        return tiles_.Reaches(px.left, px.top, px.right, px.bottom);
    }

private:
    const TileMask& tiles_;
    const ByKind& moving_;
    const std::array<std::vector<MapRect>, 6>& still_;
};

// The positions index the flags directly; Make takes them from the same level whose list sizes it
// passes.
void Flag(std::vector<uint8_t>& flags, size_t size, const std::vector<size_t>& moving) {
    flags.assign(size, 0);
    for (size_t i : moving) flags[i] = 1;
}

// The image holds dpr times as many pixels each way, but painters on it still work in view pixels.
// Dots per metre follow from the dpi: 96 / 0.0254 rounds to 3780.
QImage MakeImage(const ViewMapping& m, int dpiX, int dpiY, int dpr) {
    QImage image(m.width * dpr, m.height * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
    return image;
}

}  // namespace

// --- TileMask -----------------------------------------------------------------

void TileMask::Reset(int width, int height) {
    // At least one pixel, so there is at least one tile. Tile counts round up: 100 pixels give
    // (100 + 15) / 16 = 7 columns, the last only 4 pixels wide.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    cols_ = (width_ + kTile - 1) / kTile;
    rows_ = (height_ + kTile - 1) / kTile;
    marked_.assign(size_t(cols_) * size_t(rows_), 0);
    // The extra first row and column stay zero, so lookups at the window's top and left edges need
    // no special case.
    sums_.assign(size_t(cols_ + 1) * size_t(rows_ + 1), 0);
}

// Turns a pixel rectangle into inclusive tile ranges, or gives false when it is inverted or wholly
// outside. Edges are clamped before dividing: in a window 100 wide, -40 to 40 becomes columns 0 to
// 2.
bool TileMask::Tiles(int left, int top, int right, int bottom, int& c0, int& r0, int& c1, int& r1) const {
    if (right < left || bottom < top || right < 0 || bottom < 0 || left >= width_ || top >= height_)
        return false;
    c0 = std::max(left, 0) / kTile;
    r0 = std::max(top, 0) / kTile;
    c1 = std::min(right, width_ - 1) / kTile;
    r1 = std::min(bottom, height_ - 1) / kTile;
    return true;
}

void TileMask::Mark(int left, int top, int right, int bottom) {
    int c0, r0, c1, r1;
    if (!Tiles(left, top, right, bottom, c0, r0, c1, r1)) return;
    for (int r = r0; r <= r1; ++r)
        std::fill_n(marked_.begin() + ptrdiff_t(r) * cols_ + c0, c1 - c0 + 1, uint8_t(1));
}

// Each entry counts the marked tiles above and to the left of it: the tile itself, plus the sums
// above and beside it, less the part both contain. Going row by row, the entries needed are
// already there.
void TileMask::Seal() {
    const size_t stride = size_t(cols_) + 1;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c)
            sums_[size_t(r + 1) * stride + size_t(c + 1)] =
                marked_[size_t(r) * size_t(cols_) + size_t(c)] + sums_[size_t(r) * stride + size_t(c + 1)] +
                sums_[size_t(r + 1) * stride + size_t(c)] - sums_[size_t(r) * stride + size_t(c)];
}

bool TileMask::Reaches(int left, int top, int right, int bottom) const {
    int c0, r0, c1, r1;
    if (!Tiles(left, top, right, bottom, c0, r0, c1, r1)) return false;
    const size_t stride = size_t(cols_) + 1;
    // Four lookups count the marked tiles whatever the rectangle's size. With a first row of 0, 1,
    // 1 the sums below it are 0, 0, 1, 2, so columns 1 to 2 hold 2 - 0 = 2.
    const int n = sums_[size_t(r1 + 1) * stride + size_t(c1 + 1)] -
                  sums_[size_t(r0) * stride + size_t(c1 + 1)] - sums_[size_t(r1 + 1) * stride + size_t(c0)] +
                  sums_[size_t(r0) * stride + size_t(c0)];
    return n > 0;
}

std::vector<QRect> TileMask::Runs() const {
    std::vector<QRect> runs;
    for (int r = 0; r < rows_; ++r) {
        const uint8_t* row = marked_.data() + size_t(r) * size_t(cols_);
        for (int c = 0; c < cols_;) {
            if (!row[c]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < cols_ && row[c]) ++c;
            // Columns 2 to 4 of row 1 give x 32, y 16, 48 wide and 16 high; the intersection cuts
            // tiles that hang over the window's right or bottom edge.
            runs.push_back(QRect(start * kTile, r * kTile, (c - start) * kTile, kTile) &
                           QRect(0, 0, width_, height_));
        }
    }
    return runs;
}

// --- DragPicture --------------------------------------------------------------

bool DragPicture::Serves(const ViewPaintState& state, qreal devicePixelRatio) {
    // Paint takes the ratio as an integer and multiplies tile edges by it, so 2.0 passes and 1.5,
    // whose floor is 1, does not.
    return !(state.displayFlags & Display::IndexLabels) && devicePixelRatio >= 1 &&
           devicePixelRatio == std::floor(devicePixelRatio);
}

// The flags and rectangles may stay, as the next Paint finds held_ false and has Make fill them
// again.
void DragPicture::Drop() {
    held_ = false;
    moving_ = {};
    ground_ = QImage();
    still_ = QImage();
    fresh_ = QImage();
}

void DragPicture::Make(const Key& key, const ViewMapping& m, const Level& level, const DirectoryEntry* entry,
                       const ViewPaintState& state) {
    // The steps build on each other: marker and margin shape the rectangles, and the flags must be
    // filled before the still elements are drawn through them.
    key_ = key;
    held_ = true;
    marker_ = ComputeMarkerSize(m, key.dpiX, key.dpiY);
    // The widest pen is a selected side's, half of it beside the line.
    margin_ = 2 + HimetricToPixels(100, std::max(key.dpiX, key.dpiY));
    moving_ = FindMovingElements(level);
    Flag(movingFlags_[0], level.points.size(), moving_.points);
    Flag(movingFlags_[1], level.lines.size(), moving_.lines);
    Flag(movingFlags_[2], level.sides.size(), moving_.sides);
    Flag(movingFlags_[3], level.polygons.size(), moving_.polygons);
    Flag(movingFlags_[4], level.objects.size(), moving_.objects);
    Flag(movingFlags_[5], level.annotations.size(), moving_.annotations);

    // Where each element may draw, from the rectangle the painter tests
    // grown once more by a marker: still elements keep it while the drag lasts.
    {
        const HitContext ctx = HitContext::Make(marker_, CurrentSettings().bmscale, &MeasuredAnnotationWidth);
        const Reach reach(m, marker_, margin_);
        // Moving elements get a rectangle too, so that positions match the lists, but TileFilter
        // looks at their flag first and never uses it.
        auto fill = [&](std::vector<MapRect>& out, const auto& list) {
            out.resize(list.size());
            for (size_t i = 0; i < list.size(); ++i) {
                const MapElement& e = *list[i];
                out[i] = reach.Pixels(e.kind, MapToLogical(Bounds(e, ctx)).Grown(marker_.x, marker_.y));
            }
        };
        fill(stillReach_[0], level.points);
        fill(stillReach_[1], level.lines);
        fill(stillReach_[2], level.sides);
        fill(stillReach_[3], level.polygons);
        fill(stillReach_[4], level.objects);
        fill(stillReach_[5], level.annotations);
    }
    const QRect window(0, 0, m.width, m.height);
    ground_ = MakeImage(m, key.dpiX, key.dpiY, key.dpr);
    // PaintGround draws only notices and the grid, so the background colour has to be laid down
    // here.
    ground_.fill(MapColours::Background);
    {
        QPainter p(&ground_);
        MapPainter(p, m, window, key.dpiX, key.dpiY).PaintGround(&level, entry, state);
    }
    // ground_ is kept bare beside the picture, because Paint restores the marked tiles from it in
    // each frame.
    still_ = ground_.copy();
    // The old contents of fresh_ do not matter, since each tile is overwritten with ground before
    // use. The ratio is compared as well because size() counts device pixels: 200 may be 200 at
    // ratio 1 or 100 at ratio 2.
    if (fresh_.size() != still_.size() || fresh_.devicePixelRatio() != still_.devicePixelRatio())
        fresh_ = MakeImage(m, key.dpiX, key.dpiY, key.dpr);
    QPainter p(&still_);
    MapPainter painter(p, m, window, key.dpiX, key.dpiY);
    StillFilter still(movingFlags_);
    painter.SetFilter(&still);
    painter.DrawLevel(level, state.displayFlags);
}

// Marks where the moving elements are now. The places they have left need no marking, because
// every frame begins with a copy of still_, which does not contain them.
void DragPicture::MarkMoving(const Level& level, const ViewMapping& m) {
    tiles_.Reset(m.width, m.height);
    const HitContext ctx = HitContext::Make(marker_, CurrentSettings().bmscale, &MeasuredAnnotationWidth);
    const Reach reach(m, marker_, margin_);
    auto mark = [&](const auto& list, const std::vector<size_t>& moving) {
        for (size_t i : moving) {
            if (i >= list.size()) continue;
            const MapElement& e = *list[i];
            const MapRect px = reach.Pixels(e.kind, MapToLogical(Bounds(e, ctx)));
            tiles_.Mark(px.left, px.top, px.right, px.bottom);
        }
    };
    mark(level.points, moving_.points);
    mark(level.lines, moving_.lines);
    mark(level.sides, moving_.sides);
    mark(level.polygons, moving_.polygons);
    mark(level.objects, moving_.objects);
    mark(level.annotations, moving_.annotations);
    tiles_.Seal();
}

void DragPicture::Paint(QPainter& painter, const QRect& rect, const ViewMapping& m, int dpiX, int dpiY,
                        int dpr, const Level& level, const DirectoryEntry* entry,
                        const ViewPaintState& state) {
    LevelGuard::Scope guard(level.Guard());
    // Whatever alters a still element's pixels belongs in the key. The origin is in it, so
    // scrolling during a drag makes the picture again; `rect` is not, because the picture covers
    // the whole window.
    const Key key{&level,
                  entry,
                  m.width,
                  m.height,
                  m.extentX,
                  m.extentY,
                  m.originX,
                  m.originY,
                  dpiX,
                  dpiY,
                  std::max(dpr, 1),
                  state.displayFlags,
                  state.drawGrid,
                  state.gridSpacing,
                  CurrentSettings().bmscale,
                  TextureCache::Instance().Generation()};
    if (!held_ || !(key == key_)) Make(key, m, level, entry, state);

    MarkMoving(level, m);
    std::vector<QRect> runs;
    for (const QRect& run : tiles_.Runs())
        if (run.intersects(rect)) runs.push_back(run & rect);
    const int k = key.dpr;
    // Source rectangles count the image's own pixels: at ratio 2 the run at (32, 16), 48 by 16, is
    // read from (64, 32), 96 by 32.
    auto source = [k](const QRect& r) { return QRect(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
    if (!runs.empty()) {
        QRect bounds;
        for (const QRect& r : runs) bounds |= r;
        QPainter p(&fresh_);
        // The ground lies under everything and never moves.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : runs) p.drawImage(r, ground_, source(r));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // What the painter's clip leaves out must not reach the runs: it
        // tests rectangles round the elements' points, and pens, squares and
        // text reach beyond those. Within the window it culls as a painting
        // of the whole window does.
        const Reach reach(m, marker_, margin_);
        const int beyond = reach.Farthest();
        const QRect clip = bounds.adjusted(-beyond, -beyond, beyond, beyond) & QRect(0, 0, m.width, m.height);
        // The clip only culls elements and does not confine the painter, so strokes may land
        // outside the runs on fresh_. Those pixels are not copied.
        MapPainter fresh(p, m, clip, dpiX, dpiY);
        TileFilter filter(tiles_, movingFlags_, stillReach_);
        fresh.SetFilter(&filter);
        fresh.DrawLevel(level, state.displayFlags);
    }
    // The still picture goes first, for the tiles must replace it where elements move.
    painter.drawImage(rect, still_, source(rect));
    for (const QRect& r : runs) painter.drawImage(r, fresh_, source(r));
}

}  // namespace vask

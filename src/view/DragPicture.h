// The map view's painting while the selection is dragged. A picture of
// everything that stays put is made once; each frame copies it and paints
// afresh only the tiles the moving elements cover now. There everything
// that reaches a tile is painted in the usual order on a second image whose
// tiles are copied over the picture; outside them only still elements draw,
// so the result is, pixel for pixel, what MapPainter::PaintView gives.
// The picture is made again when the view, its flags, the icon scale or the
// textures differ from those it was made with. It knows nothing of edits:
// the view drops it on every change notice that is not the drag's own.
#pragma once

#include <QImage>
#include <QPainter>
#include <array>
#include <vector>

#include "scenario/DirectoryEntry.h"
#include "tools/SelectionMoves.h"
#include "view/MapPainter.h"

namespace vask {

// Which tiles of a window of pixels are marked, with a summed table for
// asking whether a rectangle reaches any of them.
class TileMask {
public:
    static constexpr int kTile = 16;

    void Reset(int width, int height);
    // Pixel rectangles with both edges inside.
    void Mark(int left, int top, int right, int bottom);
    // Call after the last Mark, before Reaches and Runs.
    void Seal();
    bool Reaches(int left, int top, int right, int bottom) const;
    // The marked tiles as rectangles of pixels within the window, a run of
    // neighbouring tiles of a row each.
    std::vector<QRect> Runs() const;

private:
    bool Tiles(int left, int top, int right, int bottom, int& c0, int& r0, int& c1, int& r1) const;

    int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
    std::vector<uint8_t> marked_;
    std::vector<int> sums_;  // (cols + 1) x (rows + 1)
};

class DragPicture {
public:
    // Whether the picture can stand for the painting: not with index labels,
    // which are drawn away from their elements, and only at a whole device
    // pixel ratio, where tiles fall on whole pixels.
    static bool Serves(const ViewPaintState& state, qreal devicePixelRatio);

    // Paints `rect` (pixels of the view) of `level` under `mapping` on the
    // painter's device, background included, while the level's selection is
    // being moved. `dpr` is the device's (whole) pixel ratio.
    void Paint(QPainter& painter, const QRect& rect, const ViewMapping& mapping, int dpiX, int dpiY, int dpr,
               const Level& level, const DirectoryEntry* entry, const ViewPaintState& state);
    // The marker size of the last painting.
    MarkerSize Marker() const { return marker_; }
    // Forgets the picture: the level changed other than by the drag, or the
    // drag is over.
    void Drop();
    bool Holds() const { return held_; }

private:
    struct Key {
        const Level* level = nullptr;
        const DirectoryEntry* entry = nullptr;
        int width = 0, height = 0;
        int32_t extentX = 0, extentY = 0, originX = 0, originY = 0;
        int dpiX = 0, dpiY = 0, dpr = 0;
        uint32_t displayFlags = 0;
        bool drawGrid = false;
        uint32_t gridSpacing = 0;
        int32_t bmscale = 0;
        int textures = 0;
        bool operator==(const Key&) const = default;
    };
    void Make(const Key& key, const ViewMapping& mapping, const Level& level, const DirectoryEntry* entry,
              const ViewPaintState& state);
    void MarkMoving(const Level& level, const ViewMapping& mapping);

    bool held_ = false;
    Key key_;
    MarkerSize marker_;
    int margin_ = 0;
    MovingElements moving_;
    // By kind (points, lines, sides, polygons, objects, annotations), by
    // list position: whether the element moves.
    std::array<std::vector<uint8_t>, 6> movingFlags_;
    // By kind, by list position: the pixels each element may cover, as it
    // was when the picture was made.
    std::array<std::vector<MapRect>, 6> stillReach_;
    // The ground (background, notice and grid), the picture of what stays
    // put, and the image the moving tiles are painted on.
    QImage ground_, still_, fresh_;
    TileMask tiles_;
};

}  // namespace vask

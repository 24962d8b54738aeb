// Levels, textures and frames for the walkthrough's tests.
#pragma once

#include <map>
#include <vector>

#include "render3d/TexelSource.h"
#include "render3d/WalkCamera.h"
#include "render3d/WalkRenderer.h"
#include "render3d/WalkScene.h"
#include "view/TestLevel.h"

namespace vask::test {

// Every texture value is a cell of one colour, 0xFF000000 | value, unless a
// test paints it.
class TestTexels : public TexelSource {
public:
    TexelCell Cell(uint16_t texture, int) const override {
        if (IsBlankTexture(texture)) return {};
        auto& cell = cells_[texture];
        if (cell.empty()) cell.assign(128 * 128, 0xFF000000u | texture);
        return {cell.data(), 128};
    }
    // A texture whose texel at (column, row) tells both.
    void Paint(uint16_t texture) {
        auto& cell = cells_[texture];
        cell.resize(128 * 128);
        for (int r = 0; r < 128; ++r)
            for (int c = 0; c < 128; ++c)
                cell[size_t(r * 128 + c)] = 0xFF000000u | uint32_t(c << 8) | uint32_t(r);
    }

private:
    mutable std::map<uint16_t, std::vector<uint32_t>> cells_;
};

inline uint32_t Colour(uint16_t texture) {
    return 0xFF000000u | texture;
}

// Sets every side of a polygon to a full wall with its own texture
// (base + edge number).
inline void Walls(MapPolygon* p, uint16_t base) {
    for (int k = 0; k < p->VertexCount(); ++k) {
        p->sides[k]->type = SideFull;
        p->sides[k]->primary.texture = uint16_t(base + k);
    }
}

struct Walk {
    TestLevel t;
    TestTexels texels;
    WalkScene scene;
    WalkCamera camera;
    WalkRenderer renderer;
    WalkFrame frame;
    WalkFrameStats stats;

    void Prepare() { scene.Prepare(t.level, texels); }
    // Renders W x H pixels with blocks of `block`.
    void Render(int w, int h, int block = 1) {
        frame.width = w;
        frame.height = h;
        frame.pixels.assign(size_t(w) * h, 0x12345678u);
        stats = renderer.Render(scene, camera, block, block, frame);
    }
    // x from the left, y from the bottom, as the renderer counts rows.
    uint32_t At(int x, int y) const { return frame.pixels[size_t(frame.height - 1 - y) * frame.width + x]; }
};

}  // namespace vask::test

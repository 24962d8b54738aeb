/*
 * Draws the scene by casting one ray per block of pixels. For each column of blocks it first
 * follows the ray's direction across the map from the camera's polygon, recording in chain_ each
 * edge it leaves through. Each block of that column then walks the chain from the near end until
 * its height meets a wall, a floor or a ceiling. This sharing works because the camera never
 * pitches, so the edges crossed do not depend on the row.
 */
#include "render3d/WalkRenderer.h"

#include <algorithm>
#include <cmath>

#include "render3d/WalkCamera.h"
#include "render3d/WalkScene.h"

namespace vask {

namespace {

// Texel coordinates come from map units modulo 1024 (one texel covers 8);
// anything this large is a ray that went astray, not a place in the level.
constexpr float kFarAway = 1e8f;

// Truncates toward zero; false for what no int holds (and NaN).
bool Trunc(float v, int& out) {
    // Written as a negated range test because NaN fails both comparisons; converting such values
    // to int would be undefined.
    if (!(v > -kFarAway && v < kFarAway)) return false;
    out = int(v);
    return true;
}

uint32_t Texel(const TexelCell& cell, int column, int row) {
    return cell.texels ? cell.At(column, row) : WalkRenderer::kBlank;
}

}  // namespace

WalkFrameStats WalkRenderer::Render(const WalkScene& scene, const WalkCamera& camera, int blockWidth,
                                    int blockHeight, WalkFrame& frame) {
    WalkFrameStats stats;
    const int W = frame.width, H = frame.height;
    if (W <= 0 || H <= 0 || frame.pixels.size() < size_t(W) * size_t(H)) return stats;
    const int bw = std::clamp(blockWidth, 1, kMaxBlock), bh = std::clamp(blockHeight, 1, kMaxBlock);
    uint32_t* const out = frame.pixels.data();

    if (!scene.Usable(camera.polygon)) {
        std::fill(out, out + size_t(W) * H, kFar);
        ++stats.failedSearches;
        return stats;
    }

    // The view spans 90 degrees across and 60 degrees down whatever the frame's shape. With W =
    // 640, x = 320 gives a = 0, straight ahead.
    const float tanH = 1.0f, tanV = std::tan(float(M_PI) / 6);
    const float sx = tanH / (float(W) / 2), sy = tanV / (float(H) / 2);
    const float* F = camera.m[0];
    const float* R = camera.m[1];
    const float* U = camera.m[2];
    const float ox = camera.x, oy = camera.y, oz = camera.z;
    const std::vector<WalkPolygon>& polys = scene.Polygons();
    // The edge by which the last column left the camera's polygon. Nearby columns often leave by
    // the same one, so the search starts there.
    int guess = 0;

    for (int x = 0; x < W; x += bw) {
        const float a = -tanH + float(x) * sx;
        // The column's rays share their direction on the map.
        const float dx = F[0] + a * R[0], dy = F[1] + a * R[1];

        chain_.clear();
        End end = End::Void;
        int at = camera.polygon;
        int g = guess;
        while (true) {
            // Bounds the walk even when neighbours lead round in a circle.
            if (int(chain_.size()) >= kMaxChain - 1) {
                end = End::Long;
                ++stats.longChains;
                break;
            }
            const WalkPolygon& p = polys[size_t(at)];
            const int n = p.count;
            if (g < 0 || g >= n) g = 0;
            int v = (g + 1) % n;
            // The cross product's sign tells on which side of the ray a vertex lies. The edge from
            // v to the next vertex is the exit when the sign goes from >= 0 to <= 0; the entry
            // edge runs the other way. With n = 4 and g = 0, edges 0, 3, 2, 1 are tried in that
            // order.
            float cPrev = (p.x[v] - ox) * dy - (p.y[v] - oy) * dx;
            int exit = -1;
            for (int step = 0; step < n; ++step) {
                v = (v + n - 1) % n;
                const float c = (p.x[v] - ox) * dy - (p.y[v] - oy) * dx;
                if (c >= 0 && cPrev <= 0) {
                    exit = v;
                    break;
                }
                cPrev = c;
            }
            if (exit < 0) {
                end = End::Failed;
                ++stats.failedSearches;
                break;
            }
            if (chain_.empty()) guess = exit;

            const WalkEdge& e = p.edges[exit];
            // Where the ray crosses the edge's line, from the camera.
            const float px = p.x[exit], py = p.y[exit];
            const float c1 = e.ux * (oy - py) - e.uy * (ox - px);
            const float c2 = e.ux * (oy + dy - py) - e.uy * (ox + dx - px);
            // c1 and c2 are the edge line's cross products at the camera and one direction step
            // further on. They change evenly, so 300 and 200 put the crossing at s = 3. A ray
            // parallel to the edge divides by zero and is caught below.
            const float s = c1 / (c1 - c2);
            if (!std::isfinite(s)) {
                end = End::Bad;
                break;
            }
            Link link{at, exit, s, {0, 0}};
            const int nx = (exit + 1) % n;
            const float hx = ox + s * dx, hy = oy + s * dy;
            const float u = (p.x[nx] - hx) * e.ux + (p.y[nx] - hy) * e.uy;
            int ui = 0;
            if (!Trunc(u, ui)) {
                end = End::Bad;
                break;
            }
            // Masking after the negation keeps the column within 0 to 127. A distance of 100 to
            // the edge's end with offset 0 gives 924, column 115.
            link.wallColumn[0] = ((-(ui + e.primaryX)) & 1023) / 8;
            link.wallColumn[1] = ((-(ui + e.secondaryX)) & 1023) / 8;
            chain_.push_back(link);

            // The link is already stored, so this edge's wall can still be drawn; end stays Void
            // for rays that pass it.
            if (!e.hasLine || e.neighbour < 0) break;  // the void lies behind
            if (!scene.Usable(e.neighbour)) {
                end = End::Bad;
                break;
            }
            at = e.neighbour;
            g = 0;
        }
        stats.longestChain = std::max(stats.longestChain, int(chain_.size()));

        const int x1 = std::min(W, x + bw);
        for (int y = 0; y < H; y += bh) {
            const float b = -tanV + float(y) * sy;
            // The link's s was found from dx and dy alone. It fits every row because U has no
            // horizontal part.
            const float Dz = F[2] + a * R[2] + b * U[2];
            const float Dx = F[0] + a * R[0] + b * U[0], Dy = F[1] + a * R[1] + b * U[1];
            uint32_t colour = kFar;
            size_t i = 0;
            for (;; ++i) {
                if (i == chain_.size()) {
                    // Past the last edge the chain holds.
                    colour = end == End::Void ? kVoid : kFar;
                    if (end == End::Bad) ++stats.badRays;
                    break;
                }
                const Link& l = chain_[i];
                const WalkPolygon& p = polys[size_t(l.polygon)];
                const float hz = oz + l.s * Dz;
                // At this height the ray reaches the edge inside the polygon. Otherwise it has met
                // the floor or ceiling first, and the code below the block handles it.
                if (hz > p.floor && hz < p.ceiling) {
                    const WalkEdge& e = p.edges[l.edge];
                    if (!e.hasLine) {
                        colour = kVoid;
                        break;
                    }
                    if (!e.hasSide) continue;
                    const TexelCell* cell;
                    float anchor;
                    int16_t yOffset;
                    int column;
                    // Type 0 covers the full height; other types draw above the opening, below it,
                    // or let the ray through to the next link.
                    if (e.sideType == 0 || hz > e.lowestCeiling) {
                        cell = &e.primary, anchor = p.ceiling, yOffset = e.primaryY, column = l.wallColumn[0];
                    } else if (hz < e.highestFloor) {
                        const bool low = e.sideType == 2;
                        cell = low ? &e.primary : &e.secondary;
                        anchor = e.highestFloor;
                        yOffset = low ? e.primaryY : e.secondaryY;
                        column = l.wallColumn[low ? 0 : 1];
                    } else {
                        continue;  // through the opening
                    }
                    int depth = 0;
                    if (!Trunc(anchor - hz, depth)) {
                        ++stats.badRays;
                        break;
                    }
                    // With the anchor at 1024, hz = 1000 and no offset, the depth is 24 and the
                    // row 3.
                    const int row = ((depth + yOffset) & 1023) / 8;
                    colour = Texel(*cell, column, row);
                    break;
                }
                // The floor or the ceiling of this polygon.
                const bool floor = Dz < 0;
                const float t = ((floor ? p.floor : p.ceiling) - oz) / Dz;
                int tx = 0, ty = 0;
                // Dz is tested before t is used, as a level ray never meets the plane.
                if (Dz == 0 || !Trunc(ox + t * Dx, tx) || !Trunc(oy + t * Dy, ty)) {
                    ++stats.badRays;
                    break;
                }
                const int column = ((floor ? p.floorOriginX : p.ceilingOriginX) + tx) & 1023;
                const int v = ((floor ? p.floorOriginY : p.ceilingOriginY) + ty) & 1023;
                // Cell rows run top first, so v = 0 reads the bottom row, 127.
                colour = Texel(floor ? p.floorTexels : p.ceilingTexels, column / 8, 127 - v / 8);
                break;
            }
            // Row 0 is the bottom of the picture; the block grows upwards.
            const int top = std::max(0, H - y - bh), bottom = H - y;
            for (int r = top; r < bottom; ++r)
                std::fill(out + size_t(r) * W + x, out + size_t(r) * W + x1, colour);
        }
    }
    return stats;
}

}  // namespace vask

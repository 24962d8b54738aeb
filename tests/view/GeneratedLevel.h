// A large level made in code: a grid of square rooms sharing their edges,
// with platforms, zone borders, objects and notes sprinkled in, for
// measuring how the map view copes with big levels.
#pragma once

#include <memory>
#include <string>

#include "model/DefaultRecords.h"
#include "model/Level.h"

namespace vask::test {

// About `polygons` rooms (rounded to a square grid) of `size` map units,
// centred on map point (0, 0).
inline std::unique_ptr<Level> GenerateGridLevel(int polygons, int32_t size = 256) {
    auto level = std::make_unique<Level>();
    int n = 1;
    while (n * n < polygons) ++n;
    const int32_t x0 = -n * size / 2, y0 = -n * size / 2;
    auto P = [&](int i, int j) { return level->points[size_t(j * (n + 1) + i)].get(); };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) level->Add(std::make_unique<MapPoint>(x0 + i * size, y0 + j * size));
    // Horizontal lines first (n per row), then vertical (n + 1 per row).
    auto H = [&](int i, int j) { return level->lines[size_t(j * n + i)].get(); };
    auto V = [&](int i, int j) { return level->lines[size_t((n + 1) * n + j * (n + 1) + i)].get(); };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i < n; ++i) {
            auto l = NewFromDefault<MapLine>();
            l->points = {P(i, j), P(i + 1, j)};
            level->Add(std::move(l));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i <= n; ++i) {
            auto l = NewFromDefault<MapLine>();
            l->points = {P(i, j), P(i, j + 1)};
            level->Add(std::move(l));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            auto poly = NewFromDefault<MapPolygon>();
            poly->points = {P(i, j), P(i + 1, j), P(i + 1, j + 1), P(i, j + 1)};
            poly->vertexCount = 4;
            poly->lines[0] = H(i, j);
            poly->lines[1] = V(i + 1, j);
            poly->lines[2] = H(i, j + 1);
            poly->lines[3] = V(i, j);
            const int k = j * n + i;
            poly->type = k % 17 == 0 ? PolygonPlatform : k % 23 == 0 ? PolygonZoneBorder : PolygonNormal;
            poly->floorHeight = int16_t((i + j) % 16 * 64);
            poly->floorTexture = uint16_t((17 << 8) | (k % 30));
            MapPolygon* q = level->Add(std::move(poly));
            H(i, j)->cwPolygon = q;
            H(i, j + 1)->ccwPolygon = q;
            V(i + 1, j)->cwPolygon = q;
            V(i, j)->ccwPolygon = q;
            if (k % 50 == 0) {
                auto o = NewFromDefault<MapObject>();
                o->type = int16_t(k % 6);
                o->index = int16_t(k % 36);
                o->Location().x = x0 + i * size + size / 2;
                o->Location().y = y0 + j * size + size / 2;
                level->Add(std::move(o));
            }
        }
    for (int k = 0; k < 20; ++k) {
        auto a = NewFromDefault<Annotation>();
        a->SetText("Room " + std::to_string(k));
        a->Location().x = x0 + (k * 7 % n) * size;
        a->Location().y = y0 + (k * 11 % n) * size;
        level->Add(std::move(a));
    }
    return level;
}

}  // namespace vask::test

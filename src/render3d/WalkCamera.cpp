/*
 * Places the walkthrough camera in a level and moves it from polygon to polygon. Move turns a
 * camera-space step into a world-space one for Displace, which keeps position and polygon index in
 * step and ends in ClampHeight. Start reads the level rather than the scene, so the height it sets
 * is not yet held below the ceiling.
 */
#include "render3d/WalkCamera.h"

#include <cmath>

#include "model/Level.h"
#include "render3d/WalkScene.h"

namespace vask {

namespace {
constexpr int16_t kPlayerObject = 3;
}

bool WalkCamera::Start(const Level& level) {
    const MapPolygon* start = nullptr;
    for (const auto& p : level.polygons)
        if (p->IsSelected()) {
            start = p.get();
            break;
        }
    if (!start) {
        const MapObject* player = level.FirstObjectOfType(kPlayerObject);
        if (player && player->polygonIndex >= 0 && size_t(player->polygonIndex) < level.polygons.size())
            start = level.polygons[size_t(player->polygonIndex)].get();
    }
    if (!start && !level.polygons.empty()) start = level.polygons.front().get();
    if (!start) return false;
    polygon = level.IndexOf(start);
    int32_t cx = 0, cy = 0;
    start->Centroid(cx, cy);
    x = float(cx);
    y = float(cy);
    z = float(start->floorHeight) + kEyeHeight;
    return true;
}

void WalkCamera::Face(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    m[0][0] = c, m[0][1] = s, m[0][2] = 0;
    m[1][0] = -s, m[1][1] = c, m[1][2] = 0;
    m[2][0] = 0, m[2][1] = 0, m[2][2] = 1;
}

void WalkCamera::Turn(float radians) {
    // Turning left by t: forward' = f cos t - r sin t, right' = r cos t + f sin t.
    const float c = std::cos(radians), s = std::sin(-radians);
    // Both old components are read before either row is written, since each new row needs both.
    // The up row stays as it is, which keeps the view level.
    for (int i = 0; i < 3; ++i) {
        const float f = m[0][i], r = m[1][i];
        m[0][i] = f * c - r * s;
        m[1][i] = r * c + f * s;
    }
}

bool WalkCamera::Move(const WalkScene& scene, float forward, float right, float up) {
    const float dx = forward * m[0][0] + right * m[1][0] + up * m[2][0];
    const float dy = forward * m[0][1] + right * m[1][1] + up * m[2][1];
    const float dz = forward * m[0][2] + right * m[1][2] + up * m[2][2];
    return Displace(scene, dx, dy, dz);
}

bool WalkCamera::Displace(const WalkScene& scene, float dx, float dy, float dz) {
    const float ox = x, oy = y, oz = z;
    x += dx;
    y += dy;
    z += dz;
    bool moved = true;
    // With an unusable polygon there is nothing to test against, so the displacement stands
    // unchecked.
    if (scene.Usable(polygon) && !scene.Contains(polygon, x, y)) {
        const WalkPolygon& here = scene.Polygons()[size_t(polygon)];
        int found = -1;
        // Just the direct neighbours are tried, so a step long enough to clear a whole neighbour
        // is refused like a step into a wall.
        for (int k = 0; k < here.count && found < 0; ++k) {
            const int n = here.edges[k].neighbour;
            if (n >= 0 && scene.Contains(n, x, y)) found = n;
        }
        if (found < 0) {
            x = ox, y = oy, z = oz;
            moved = false;
        } else {
            const WalkPolygon& there = scene.Polygons()[size_t(found)];
            // From floor 0 to floor 300 the eye goes to 812; a rise of 200 keeps z and leaves it
            // to ClampHeight.
            if (std::fabs(there.floor - here.floor) > kStepLimit) z = there.floor + kEyeHeight;
            polygon = found;
        }
    }
    ClampHeight(scene);
    return moved;
}

void WalkCamera::ClampHeight(const WalkScene& scene) {
    if (!scene.Usable(polygon)) return;
    const WalkPolygon& p = scene.Polygons()[size_t(polygon)];
    if (z < p.floor + kHeadroom) z = p.floor + kHeadroom;
    if (z > p.ceiling - kHeadroom) z = p.ceiling - kHeadroom;
    // The ceiling limit can push the eye back under the floor limit. With floor 0 and ceiling 200,
    // z = 50 becomes 128, then 72, then the middle, 100.
    if (z < p.floor + kHeadroom) z = (p.floor + p.ceiling) / 2;
}

bool WalkCamera::Locate(const WalkScene& scene) {
    if (scene.Contains(polygon, x, y)) return true;
    if (scene.Usable(polygon))
        for (const WalkEdge& e : scene.Polygons()[size_t(polygon)].edges)
            if (e.neighbour >= 0 && scene.Contains(e.neighbour, x, y)) {
                polygon = e.neighbour;
                return true;
            }
    for (int i = 0; i < scene.Count(); ++i)
        if (scene.Contains(i, x, y)) {
            polygon = i;
            return true;
        }
    return false;
}

}  // namespace vask

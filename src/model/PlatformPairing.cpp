#include "model/PlatformPairing.h"

#include <unordered_set>

namespace vask {

namespace {

int16_t AsIndex(size_t position) {
    return position <= size_t(INT16_MAX) ? int16_t(position) : int16_t(NONE);
}

}  // namespace

LoadedPairing PairPlatformsAsLoaded(Level& level) {
    std::vector<int> platformPolygons;
    for (size_t i = 0; i < level.polygons.size(); ++i) {
        MapPolygon& q = *level.polygons[i];
        q.platform = nullptr;
        if (q.type == PolygonPlatform) platformPolygons.push_back(int(i));
    }
    return PairPlatformsAsLoaded(level, platformPolygons);
}

LoadedPairing PairPlatformsAsLoaded(Level& level, std::span<const int> platformPolygons) {
    LoadedPairing found;
    std::unordered_map<int16_t, Platform*> firstNaming;
    std::unordered_map<const Platform*, int16_t> position;
    for (size_t i = 0; i < level.platforms.size(); ++i) {
        Platform* p = level.platforms[i].get();
        firstNaming.try_emplace(p->polygonIndex, p);
        position.emplace(p, AsIndex(i));
        p->polygon = nullptr;
    }
    auto pair = [](MapPolygon& q, Platform& p) {
        q.platform = &p;
        p.polygon = &q;
    };
    for (int i : platformPolygons) {
        MapPolygon& q = *level.polygons[size_t(i)];
        if (i > INT16_MAX) continue;
        auto it = firstNaming.find(int16_t(i));
        if (it == firstNaming.end()) continue;
        if (q.permutation != position[it->second]) found.stalePermutation.push_back(i);
        pair(q, *it->second);
    }
    for (int i : platformPolygons) {
        MapPolygon& q = *level.polygons[size_t(i)];
        if (q.platform) continue;
        Platform* p = q.permutation >= 0 && size_t(q.permutation) < level.platforms.size()
                          ? level.platforms[size_t(q.permutation)].get()
                          : nullptr;
        if (p && !p->polygon) {
            found.byPermutation.push_back(i);
            pair(q, *p);
        } else {
            found.withoutPlatform.push_back(i);
        }
    }
    for (int i : platformPolygons) {
        MapPolygon& q = *level.polygons[size_t(i)];
        q.permutation = q.platform ? position[q.platform] : int16_t(NONE);
    }
    return found;
}

std::unordered_map<const Platform*, MapPolygon*> PlatformOwners(const Level& level) {
    std::unordered_set<const Platform*> inLevel;
    for (const auto& p : level.platforms) inLevel.insert(p.get());
    std::unordered_map<const Platform*, MapPolygon*> owners;
    for (const auto& q : level.polygons)
        if (q->type == PolygonPlatform && inLevel.count(q->platform) && q->platform->polygon == q.get())
            owners.emplace(q->platform, q.get());
    for (const auto& q : level.polygons)
        if (q->type == PolygonPlatform && inLevel.count(q->platform)) owners.emplace(q->platform, q.get());
    return owners;
}

}  // namespace vask

/*
 * Pairs platform polygons with platform records in both directions after loading, and picks one
 * owning polygon per platform for saving. Loading runs in two passes, first by the polygon index
 * in the records, then by the polygons' permutations, and rewrites the permutations only after
 * both have read them.
 */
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
        // The second pass takes a set link to mean already paired, so old links must go first.
        q.platform = nullptr;
        if (q.type == PolygonPlatform) platformPolygons.push_back(int(i));
    }
    return PairPlatformsAsLoaded(level, platformPolygons);
}

LoadedPairing PairPlatformsAsLoaded(Level& level, std::span<const int> platformPolygons) {
    LoadedPairing found;
    // The position of the first record naming each polygon, by the polygon's
    // position (-1 for none): a table rather than a map, since every load pairs.
    std::vector<int> firstNaming(level.platforms.empty() ? 0 : level.polygons.size(), -1);
    for (size_t i = 0; i < level.platforms.size(); ++i) {
        Platform* p = level.platforms[i].get();
        const size_t named = size_t(p->polygonIndex);  // a negative index is out of the table too
        // Only the first record counts: if records 0 and 2 both name polygon 5, the entry stays 0
        // and record 2 is left for the permutation pass.
        if (named < firstNaming.size() && firstNaming[named] < 0) firstNaming[named] = int(i);
        // From here on a null polygon link marks the record as free.
        p->polygon = nullptr;
    }
    auto pair = [](MapPolygon& q, Platform& p) {
        q.platform = &p;
        p.polygon = &q;
    };
    for (int i : platformPolygons) {
        MapPolygon& q = *level.polygons[size_t(i)];
        if (size_t(i) >= firstNaming.size() || firstNaming[size_t(i)] < 0) continue;
        const size_t first = size_t(firstNaming[size_t(i)]);
        if (q.permutation != AsIndex(first)) found.stalePermutation.push_back(i);
        pair(q, *level.platforms[first]);
    }
    // Runs after the first pass is complete, so that a permutation cannot take a record that names
    // a later polygon. If polygon 3 has permutation 0 but record 0 names platform polygon 7,
    // polygon 3 goes without.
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
    // A polygon and a record pair at most once each: the permutation of each
    // paired polygon is its record's position.
    for (int i : platformPolygons) level.polygons[size_t(i)]->permutation = int16_t(NONE);
    // A record at a position above 32767 does not fit the field, so its polygon keeps NONE
    // although the two are linked.
    for (size_t i = 0; i < level.platforms.size(); ++i)
        if (MapPolygon* q = level.platforms[i]->polygon) q->permutation = AsIndex(i);
    return found;
}

std::unordered_map<const Platform*, MapPolygon*> PlatformOwners(const Level& level) {
    // A polygon's platform link is followed below only when this set has it.
    std::unordered_set<const Platform*> inLevel;
    for (const auto& p : level.platforms) inLevel.insert(p.get());
    std::unordered_map<const Platform*, MapPolygon*> owners;
    for (const auto& q : level.polygons)
        if (q->type == PolygonPlatform && inLevel.count(q->platform) && q->platform->polygon == q.get())
            owners.emplace(q->platform, q.get());
    // emplace leaves an existing entry alone, so this pass only fills gaps. If polygons 2 and 6
    // link one platform that links back to 6, then 6 owns it; if it links back to neither, 2 does.
    for (const auto& q : level.polygons)
        if (q->type == PolygonPlatform && inLevel.count(q->platform)) owners.emplace(q->platform, q.get());
    return owners;
}

}  // namespace vask

#include "editing/LinkIndex.h"

#include <functional>

namespace vask {

LinkIndex::LinkIndex(Level& level, uint64_t generation) : level_(level), generation_(generation) {
    byEnds_.reserve(level.lines.size());
    namers_.reserve(level.sides.size());
    for (const auto& line : level.lines) {
        AddedLine(*line);
        Name(line->cwSide, line.get());
        if (line->ccwSide != line->cwSide) Name(line->ccwSide, line.get());
    }
    for (const auto& polygon : level.polygons)
        for (int k = 0; k < kMaxPolygonVertices; ++k) {
            MapSide* side = polygon->sides[k];
            bool named = false;
            for (int j = 0; j < k && !named; ++j) named = polygon->sides[j] == side;
            if (side && !named) Name(side, polygon.get());
        }
    fingerprint_ = Take(level);
}

LinkIndex::Fingerprint LinkIndex::Take(const Level& level) {
    Fingerprint f;
    f.level = &level;
    f.lines = level.lines.size();
    f.sides = level.sides.size();
    f.polygons = level.polygons.size();
    f.lineData = level.lines.data();
    f.sideData = level.sides.data();
    f.polygonData = level.polygons.data();
    return f;
}

bool LinkIndex::InStep(const Level& level, uint64_t generation) const {
    return generation == generation_ && Take(level) == fingerprint_;
}

void LinkIndex::Seal(const Level& level, uint64_t generation) {
    generation_ = generation;
    fingerprint_ = Take(level);
}

size_t LinkIndex::EndsHash::operator()(const Ends& e) const {
    const size_t a = std::hash<const void*>()(e.first);
    const size_t b = std::hash<const void*>()(e.second);
    return a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2));
}

LinkIndex::Ends LinkIndex::Key(const MapPoint* a, const MapPoint* b) {
    return std::less<const MapPoint*>()(a, b) ? Ends{a, b} : Ends{b, a};
}

MapLine* LinkIndex::FindLine(const MapPoint* a, const MapPoint* b) const {
    auto it = byEnds_.find(Key(a, b));
    return it == byEnds_.end() ? nullptr : it->second;
}

void LinkIndex::AddedLine(MapLine& line) {
    if (line.Start() && line.End()) byEnds_.emplace(Key(line.Start(), line.End()), &line);
}

void LinkIndex::Name(const MapSide* side, MapElement* by) {
    if (side) namers_[side].push_back(by);
}

void LinkIndex::Made(MapSide& side, MapLine& line, MapPolygon& polygon) {
    Name(&side, &line);
    Name(&side, &polygon);
}

void LinkIndex::Drop(MapSide& side) {
    auto& sides = level_.sides;
    size_t at = sides.size();
    // A side dropped while building is nearly always one of the newest.
    while (at > 0 && sides[at - 1].get() != &side) --at;
    if (at == 0) {
        // Not in the level: nothing indexed names it for sure, so look everywhere.
        UnlinkSide(level_, side);
        namers_.erase(&side);
        return;
    }
    auto found = namers_.find(&side);
    if (found != namers_.end()) {
        for (MapElement* by : found->second) {
            if (by->kind == ElementKind::Line) {
                auto* line = static_cast<MapLine*>(by);
                if (line->cwSide == &side) line->cwSide = nullptr;
                if (line->ccwSide == &side) line->ccwSide = nullptr;
            } else if (by != adding_) {
                for (MapSide*& slot : static_cast<MapPolygon*>(by)->sides)
                    if (slot == &side) slot = nullptr;
            }
        }
        namers_.erase(found);
    }
    side.line = nullptr;
    side.polygon = nullptr;
    level_.moveSet.Drop();
    sides.erase(sides.begin() + std::ptrdiff_t(at - 1));
}

}  // namespace vask

/*
 * Two hash tables follow a level while polygons are added: one finds the line for a pair of
 * points, the other finds the lines and polygons that name a side. The constructor fills both from
 * the level's lists, then AddedLine, Made and Drop carry later changes into them. InStep compares
 * a generation number, list sizes and buffer addresses with those taken at the last Seal, so the
 * index must be sealed again after each run of changes.
 */
#include "editing/LinkIndex.h"

#include <functional>

namespace vask {

namespace {

// Stands for a taken-out entry. It must differ from null, which ends a probe, and it is compared
// but not dereferenced.
const MapSide* const kGone = reinterpret_cast<const MapSide*>(uintptr_t(1));

// The tables use just the low bits of a hash, and aligned addresses are alike there, so the high
// bits are folded down into them.
size_t Mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    return size_t(x);
}

size_t HashOf(const void* p) {
    return Mix(uint64_t(reinterpret_cast<uintptr_t>(p)));
}

size_t HashOf(const void* a, const void* b) {
    return Mix(uint64_t(reinterpret_cast<uintptr_t>(a)) * 31 + uint64_t(reinterpret_cast<uintptr_t>(b)));
}

}  // namespace

template <class Slot>
void LinkIndex::Grow(std::vector<Slot>& table, size_t needed) {
    // A power of two lets hash & mask pick a slot, and at least half the slots stay empty: 100
    // entries get 256 slots. Old contents are lost, so a caller with entries moves them out first.
    size_t capacity = 16;
    while (capacity < 2 * needed) capacity <<= 1;
    table.assign(capacity, Slot{});
}

LinkIndex::LinkIndex(Level& level, uint64_t generation) : level_(level), generation_(generation) {
    Grow(ends_, level.lines.size() + 64);
    Grow(namers_, 2 * level.sides.size() + 64);
    for (const auto& line : level.lines) {
        AddedLine(*line);
        Name(line->cwSide, line.get());
        // One side on both faces gets one entry, and so does a side that a polygon below repeats
        // in its slots.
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

MapLine* LinkIndex::FindLine(const MapPoint* a, const MapPoint* b) const {
    // Puts the ends in the address order AddedLine stores. std::less is needed because < on
    // unrelated pointers has no guaranteed order.
    if (std::less<const MapPoint*>()(b, a)) std::swap(a, b);
    const size_t mask = ends_.size() - 1;
    for (size_t i = HashOf(a, b) & mask;; i = (i + 1) & mask) {
        const EndsSlot& s = ends_[i];
        if (!s.line) return nullptr;
        if (s.a == a && s.b == b) return s.line;
    }
}

void LinkIndex::InsertEnds(const MapPoint* a, const MapPoint* b, MapLine* line) {
    if (2 * (endsUsed_ + 1) > ends_.size()) {
        std::vector<EndsSlot> old;
        old.swap(ends_);
        Grow(ends_, 2 * (endsUsed_ + 1));
        endsUsed_ = 0;
        for (const EndsSlot& s : old)
            if (s.line) InsertEnds(s.a, s.b, s.line);
    }
    const size_t mask = ends_.size() - 1;
    size_t i = HashOf(a, b) & mask;
    while (ends_[i].line) {
        if (ends_[i].a == a && ends_[i].b == b) return;  // the first line keeps the pair
        i = (i + 1) & mask;
    }
    ends_[i] = {a, b, line};
    ++endsUsed_;
}

void LinkIndex::AddedLine(MapLine& line) {
    const MapPoint* a = line.Start();
    const MapPoint* b = line.End();
    if (!a || !b) return;
    if (std::less<const MapPoint*>()(b, a)) std::swap(a, b);
    InsertEnds(a, b, &line);
}

void LinkIndex::Name(const MapSide* side, MapElement* by) {
    if (!side) return;
    if (2 * (namersUsed_ + 1) > namers_.size()) {
        std::vector<NamerSlot> old;
        old.swap(namers_);
        size_t live = 0;
        for (const NamerSlot& s : old) live += s.side && s.side != kGone;
        // Sized by live entries alone, since rehashing sheds the taken-out ones; the table may
        // even shrink.
        Grow(namers_, 2 * (live + 1));
        namersUsed_ = 0;
        for (const NamerSlot& s : old)
            if (s.side && s.side != kGone) Name(s.side, s.by);
    }
    const size_t mask = namers_.size() - 1;
    size_t i = HashOf(side) & mask;
    while (namers_[i].side) i = (i + 1) & mask;
    namers_[i] = {side, by};
    ++namersUsed_;
}

void LinkIndex::Made(MapSide& side, MapLine& line, MapPolygon& polygon) {
    Name(&side, &line);
    Name(&side, &polygon);
}

void LinkIndex::Drop(MapSide& side) {
    auto& sides = level_.sides;
    // One past the side's position, so 0 means it is not in the list.
    size_t at = sides.size();
    // A side dropped while building is nearly always one of the newest.
    while (at > 0 && sides[at - 1].get() != &side) --at;
    const size_t mask = namers_.size() - 1;
    // Every entry naming it goes: the side is destroyed or unlinked for good.
    for (size_t i = HashOf(&side) & mask; namers_[i].side; i = (i + 1) & mask) {
        NamerSlot& s = namers_[i];
        if (s.side != &side) continue;
        // Writing null here would cut the probe chain and hide entries placed after this one.
        s.side = kGone;
        if (at == 0) continue;
        if (s.by->kind == ElementKind::Line) {
            auto* line = static_cast<MapLine*>(s.by);
            if (line->cwSide == &side) line->cwSide = nullptr;
            if (line->ccwSide == &side) line->ccwSide = nullptr;
        } else if (s.by != adding_) {
            for (MapSide*& slot : static_cast<MapPolygon*>(s.by)->sides)
                if (slot == &side) slot = nullptr;
        }
    }
    if (at == 0) {
        // Not in the level: nothing indexed names it for sure, so look everywhere.
        UnlinkSide(level_, side);
        return;
    }
    side.line = nullptr;
    side.polygon = nullptr;
    level_.moveSet.Drop();
    // Erasing comes last, as `side` may not be used after it. The shorter list also makes InStep
    // fail until the next Seal.
    sides.erase(sides.begin() + std::ptrdiff_t(at - 1));
}

}  // namespace vask

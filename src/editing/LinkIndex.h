// Lookup tables for a run of polygon additions in one edit: the line that
// joins two points, and every line face and polygon slot that names a side.
// With them each addition costs what the polygon touches instead of a scan
// of the whole level per edge and per dropped side. An Edit owns one and
// throws it away when something else changes lines, sides or polygons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/Level.h"
#include "model/LineSides.h"

namespace vask {

class LinkIndex : public SideRecords {
public:
    LinkIndex(Level& level, uint64_t generation);

    // Whether the tables still describe the level: nothing recorded a change
    // since they were sealed and the lists are the ones they were built from.
    bool InStep(const Level& level, uint64_t generation) const;
    void Seal(const Level& level, uint64_t generation);

    // The first line in list order joining a and b, in either direction.
    MapLine* FindLine(const MapPoint* a, const MapPoint* b) const;
    // A line just appended to the line list.
    void AddedLine(MapLine& line);
    // The polygon being registered: it names sides but is not in the list
    // yet, so dropping a side leaves its slots alone, as a scan of the list would.
    void SetAdding(const MapPolygon* polygon) { adding_ = polygon; }

    void Made(MapSide& side, MapLine& line, MapPolygon& polygon) override;
    void Drop(MapSide& side) override;

private:
    struct Fingerprint {
        const Level* level = nullptr;
        size_t lines = 0, sides = 0, polygons = 0;
        const void* lineData = nullptr;
        const void* sideData = nullptr;
        const void* polygonData = nullptr;
        bool operator==(const Fingerprint&) const = default;
    };
    static Fingerprint Take(const Level& level);

    // Both tables are flat (open addressing), so a lookup costs about one
    // cache miss and an entry no allocation of its own.
    struct EndsSlot {
        const MapPoint* a = nullptr;  // the lower address of the two ends
        const MapPoint* b = nullptr;
        MapLine* line = nullptr;
    };
    // One entry per (side, namer); a side has as many entries as namers.
    struct NamerSlot {
        const MapSide* side = nullptr;  // null: never used; kGone: taken out
        MapElement* by = nullptr;
    };
    void InsertEnds(const MapPoint* a, const MapPoint* b, MapLine* line);
    void Name(const MapSide* side, MapElement* by);
    template <class Slot>
    static void Grow(std::vector<Slot>& table, size_t needed);

    Level& level_;
    uint64_t generation_;
    Fingerprint fingerprint_;
    const MapPolygon* adding_ = nullptr;
    std::vector<EndsSlot> ends_;
    size_t endsUsed_ = 0;
    std::vector<NamerSlot> namers_;
    size_t namersUsed_ = 0;  // live and taken-out entries: both lengthen probes
};

}  // namespace vask

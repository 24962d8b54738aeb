// Lookup tables for a run of polygon additions in one edit: the line that
// joins two points, and every line face and polygon slot that names a side.
// With them each addition costs what the polygon touches instead of a scan
// of the whole level per edge and per dropped side. An Edit owns one and
// throws it away when something else changes lines, sides or polygons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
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
    using Ends = std::pair<const MapPoint*, const MapPoint*>;
    struct EndsHash {
        size_t operator()(const Ends& e) const;
    };
    struct Fingerprint {
        const Level* level = nullptr;
        size_t lines = 0, sides = 0, polygons = 0;
        const void* lineData = nullptr;
        const void* sideData = nullptr;
        const void* polygonData = nullptr;
        bool operator==(const Fingerprint&) const = default;
    };
    static Fingerprint Take(const Level& level);
    static Ends Key(const MapPoint* a, const MapPoint* b);
    void Name(const MapSide* side, MapElement* by);

    Level& level_;
    uint64_t generation_;
    Fingerprint fingerprint_;
    const MapPolygon* adding_ = nullptr;
    std::unordered_map<Ends, MapLine*, EndsHash> byEnds_;
    // Lines and polygons naming each side; an entry may outlive its link (it
    // is checked before it is cleared), never the element it names.
    std::unordered_map<const MapSide*, std::vector<MapElement*>> namers_;
};

}  // namespace vask

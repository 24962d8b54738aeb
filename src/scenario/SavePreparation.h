// Derives a level's stored fields from its links and geometry just before it
// is encoded: indexes, line direction and lengths, point heights and flags,
// polygon areas and centres, side exclusion zones and the polygons of objects
// and annotations. It repairs nothing: line flags, side flags, textures and
// sound indexes are stored as held (the save pipeline's repairs run before). Between loading
// and saving the links are authoritative; this is the one place that turns
// them back into indexes. Texture descriptors and medium types are stored as
// held: the game loads whatever collections and liquids a level names.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "model/EditorSettings.h"
#include "model/Level.h"
#include "model/ObjectPlacement.h"
#include "model/Reporting.h"

namespace vask {

// Positions of the level's elements for the records that name them. Each
// element carries the position it was last numbered with (the decoder numbers
// what it reads); a lookup checks it against the list, and the first stale
// one of a list numbers that list again. So preparing a record never searches
// a list, and an element of no list (or of another level) has no position.
// Take it after PrepareLevel (which may remove platforms) and keep the lists
// unchanged while it is used.
class SavePositions {
public:
    explicit SavePositions(Level& level);
    int Of(const MapPoint* p) const { return Find(level_.points, p, numbered_[0]); }
    int Of(const MapLine* l) const { return Find(level_.lines, l, numbered_[1]); }
    int Of(const MapSide* s) const { return Find(level_.sides, s, numbered_[2]); }
    int Of(const MapPolygon* p) const { return Find(level_.polygons, p, numbered_[3]); }
    int Of(const Platform* p) const;
    int Of(const MapObject* o) const { return Find(level_.objects, o, numbered_[4]); }

private:
    template <class T>
    static int Find(std::vector<std::unique_ptr<T>>& list, const T* e, bool& numbered) {
        if (!e) return NONE;
        if (At(list, e)) return int(e->listPosition);
        if (numbered) return NONE;
        for (size_t i = 0; i < list.size(); ++i) list[i]->listPosition = int32_t(i);
        numbered = true;
        return At(list, e) ? int(e->listPosition) : NONE;
    }
    template <class T>
    static bool At(const std::vector<std::unique_ptr<T>>& list, const T* e) {
        const int32_t i = e->listPosition;
        return i >= 0 && size_t(i) < list.size() && list[size_t(i)].get() == e;
    }
    Level& level_;
    mutable bool numbered_[5] = {};
    std::unordered_map<const Platform*, int> platforms_;
};

// What the record preparation needs besides the element itself.
struct SaveContext {
    SaveContext(Level& l, const EditorSettings& s, ReportSink* r = nullptr);
    Level& level;
    const EditorSettings& settings;
    ReportSink* report;  // told what the save cannot store as the game needs it
    SavePositions positions;
    // The level's polygons as a set, made when the first object or annotation
    // asks (most levels are mostly geometry).
    const PolygonSet& Polygons();

private:
    std::optional<PolygonSet> polygons_;
};

// Number of whole records of the kept chunks with this tag (the sound
// records that polygons name by index live in kept 'ambi' and 'bonk').
int KeptRecordCount(const Level& level, uint32_t tag, size_t recordSize);

// Points every platform at the one platform polygon it is written for,
// removes platforms that no platform polygon links (naming each on `report`)
// and resets every point's stored fields (flags 4, heights -32768 and 32767,
// supporting polygon the last polygon that uses it). Holds the LevelGuard.
void PrepareLevel(Level& level, ReportSink* report = nullptr);

// Each runs just before the element's record is encoded, in chunk order:
// lines before polygons before sides before points.
void PrepareRecord(SaveContext& ctx, MapLine& line);
void PrepareRecord(SaveContext& ctx, MapPolygon& polygon);
void PrepareRecord(SaveContext& ctx, MapSide& side);
void PrepareRecord(SaveContext& ctx, MapObject& object);
void PrepareRecord(SaveContext& ctx, Annotation& annotation);
void PrepareRecord(SaveContext& ctx, Platform& platform);

// The exclusion zone of every side that has a line (run after the polygons
// and before the sides are written), or of one side.
void ComputeExclusionZones(Level& level);
void ComputeExclusionZone(MapSide& side);

// Area as stored: the sum over the fan from vertex 0 of (|cross| + 1) / 2,
// computed in 64 bits and clamped to the 32-bit field.
int32_t PolygonArea(const MapPolygon& polygon);

}  // namespace vask

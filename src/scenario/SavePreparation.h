// Derives a level's stored fields from its links and geometry just before it
// is encoded: indexes, line direction and lengths, point heights and flags,
// polygon areas and centres, side exclusion zones and the polygons of objects
// and annotations. It repairs nothing: line flags, side flags, textures and
// sound indexes are stored as held (the save pipeline's repairs run before). Between loading
// and saving the links are authoritative; this is the one place that turns
// them back into indexes. Texture descriptors and medium types are stored as
// held: the game loads whatever collections and liquids a level names.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include "model/EditorSettings.h"
#include "model/Level.h"
#include "model/ObjectPlacement.h"
#include "model/Reporting.h"

namespace vask {

// The positions of a list laid out back to back, from addresses alone. (Here
// rather than inside SavePositions: clang 14 leaves the code of a member
// template there undefined.)
template <class T>
struct AddressRange {
    uintptr_t base = 0;
    size_t bytes = 0;
    int Of(const T* e) const {
        // Unsigned: an address below the first, null too, is far past the end.
        const size_t offset = size_t(reinterpret_cast<uintptr_t>(e) - base);
        if (offset >= bytes) return NONE;
        // The list's elements fill the range back to back, so any T inside it
        // is one of them and lies a whole number of steps in: the division is
        // exact, a shift and a multiplication by the inverse of the odd part.
        return int((offset >> kShift) * kInverse);
    }
    static constexpr size_t kStep = ElementRun::Footprint(sizeof(T));
    static constexpr int kShift = std::countr_zero(kStep);
    static constexpr size_t kInverse = [] {
        const size_t odd = kStep >> kShift;
        size_t x = odd;  // right to 3 bits; each step doubles them
        for (int i = 0; i < 5; ++i) x *= 2 - odd * x;
        return x;
    }();
    static_assert((kStep >> kShift) * kInverse == 1);
};

// Positions of the level's elements for the records that name them. A list
// whose elements lie back to back in its order (as a level just read has
// them) gives a position from the address alone, without visiting the
// element. Otherwise each element carries the position it was last numbered
// with (the decoder numbers what it reads); a lookup checks it against the
// list, and the first stale one of a list numbers that list again. So
// preparing a record never searches a list, and an element of no list (or of
// another level) has no position. Take it after PrepareLevel (which may
// remove platforms) and keep the lists unchanged while it is used.
class SavePositions {
public:
    explicit SavePositions(Level& level);
    int Of(const MapPoint* p) const { return points_.Of(p); }
    int Of(const MapLine* l) const { return lines_.Of(l); }
    int Of(const MapSide* s) const { return sides_.Of(s); }
    int Of(const MapPolygon* p) const { return polygons_.Of(p); }
    int Of(const Platform* p) const;
    int Of(const MapObject* o) const { return objects_.Of(o); }

    // Positions from addresses alone, for a level whose points, lines, sides
    // and polygons all lie back to back and number at most 32767 each (a
    // level just read): a copy the preparation keeps in registers, and every
    // position fits its 16-bit field as it is.
    struct Lean {
        AddressRange<MapPoint> points;
        AddressRange<MapLine> lines;
        AddressRange<MapSide> sides;
        AddressRange<MapPolygon> polygons;
    };
    // Null unless the level is laid out so.
    const Lean* LeanPositions() const { return lean_ ? &*lean_ : nullptr; }

private:
    template <class T>
    class List {
    public:
        explicit List(std::vector<std::unique_ptr<T>>& list);
        // Set when the list lies back to back and fits 16 bits.
        std::optional<AddressRange<T>> Lean() const {
            if (list_.size() > size_t(INT16_MAX)) return std::nullopt;
            return range_;
        }
        int Of(const T* e) const {
            if (!e) return NONE;
            if (range_) return range_->Of(e);
            if (At(e)) return int(e->listPosition);
            if (numbered_) return NONE;
            for (size_t i = 0; i < list_.size(); ++i) list_[i]->listPosition = int32_t(i);
            numbered_ = true;
            return At(e) ? int(e->listPosition) : NONE;
        }

    private:
        bool At(const T* e) const {
            const int32_t i = e->listPosition;
            return i >= 0 && size_t(i) < list_.size() && list_[size_t(i)].get() == e;
        }
        std::vector<std::unique_ptr<T>>& list_;
        std::optional<AddressRange<T>> range_;  // when back to back
        mutable bool numbered_ = false;
    };

    List<MapPoint> points_;
    List<MapLine> lines_;
    List<MapSide> sides_;
    List<MapPolygon> polygons_;
    List<MapObject> objects_;
    std::unordered_map<const Platform*, int> platforms_;
    std::optional<Lean> lean_;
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
// lines before polygons before sides before points. A line gives the sides on
// its faces that name it their exclusion zones (it has their length at hand);
// a side computes its own only when its line did not.
void PrepareRecord(SaveContext& ctx, MapLine& line);
void PrepareRecord(SaveContext& ctx, MapPolygon& polygon);
void PrepareRecord(SaveContext& ctx, MapSide& side);
void PrepareRecord(SaveContext& ctx, MapObject& object);
void PrepareRecord(SaveContext& ctx, Annotation& annotation);
void PrepareRecord(SaveContext& ctx, Platform& platform);
// The same for consecutive elements of a list, in order, with the source of
// indexes chosen once for all.
void PrepareRecords(SaveContext& ctx, std::span<const std::unique_ptr<MapLine>> lines);
void PrepareRecords(SaveContext& ctx, std::span<const std::unique_ptr<MapPolygon>> polygons);
void PrepareRecords(SaveContext& ctx, std::span<const std::unique_ptr<MapSide>> sides);
void PrepareRecords(SaveContext& ctx, std::span<const std::unique_ptr<MapObject>> objects);
void PrepareRecords(SaveContext& ctx, std::span<const std::unique_ptr<Annotation>> annotations);
void PrepareRecords(SaveContext& ctx, std::span<const std::unique_ptr<Platform>> platforms);

// The exclusion zone of every side that has a line, or of one side, outside
// a save.
void ComputeExclusionZones(Level& level);
void ComputeExclusionZone(MapSide& side);

// Area as stored: the sum over the fan from vertex 0 of (|cross| + 1) / 2,
// computed in 64 bits and clamped to the 32-bit field.
int32_t PolygonArea(const MapPolygon& polygon);

}  // namespace vask

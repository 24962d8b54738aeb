// What one edit changed, as the views, the title and the command states learn
// it: which kinds of records, where on the map, and whether links between
// elements (or the elements themselves) were replaced so that a caller's
// cached element pointers are no longer valid.
#pragma once

#include <cstdint>

#include "model/Geometry.h"

namespace vask {

class Level;

enum class ChangeKind : uint32_t {
    Points = 1u << 0,
    Lines = 1u << 1,
    Sides = 1u << 2,
    Polygons = 1u << 3,
    Objects = 1u << 4,
    Annotations = 1u << 5,
    Lights = 1u << 6,
    Media = 1u << 7,
    Platforms = 1u << 8,
    Terminals = 1u << 9,
    Mission = 1u << 10,  // mission info, item placement, the MAPS record
    Selection = 1u << 11,
    Layers = 1u << 12,
    Picture = 1u << 13,
    ViewState = 1u << 14,
    LevelList = 1u << 15,  // the scenario's levels or which one is current
};

// A set of ChangeKind bits.
class ChangeKinds {
public:
    constexpr ChangeKinds() = default;
    constexpr ChangeKinds(ChangeKind k) : bits_(uint32_t(k)) {}
    static constexpr ChangeKinds FromBits(uint32_t bits) {
        ChangeKinds k;
        k.bits_ = bits;
        return k;
    }
    // Every kind a level holds (not the level list).
    static constexpr ChangeKinds AllOfLevel() { return FromBits((1u << 15) - 1); }

    constexpr uint32_t Bits() const { return bits_; }
    constexpr bool Has(ChangeKind k) const { return (bits_ & uint32_t(k)) != 0; }
    constexpr bool Any() const { return bits_ != 0; }
    constexpr ChangeKinds operator|(ChangeKinds o) const { return FromBits(bits_ | o.bits_); }
    constexpr ChangeKinds& operator|=(ChangeKinds o) {
        bits_ |= o.bits_;
        return *this;
    }
    constexpr bool operator==(const ChangeKinds&) const = default;

private:
    uint32_t bits_ = 0;
};

constexpr ChangeKinds operator|(ChangeKind a, ChangeKind b) {
    return ChangeKinds(a) | ChangeKinds(b);
}

// The map's geometry and what hangs on it.
inline constexpr ChangeKinds kGeometryKinds = ChangeKind::Points | ChangeKind::Lines | ChangeKind::Sides |
                                              ChangeKind::Polygons | ChangeKind::Objects |
                                              ChangeKind::Annotations | ChangeKind::Platforms;

struct Change {
    ChangeKinds kinds;
    bool linksChanged = false;
    // Where the change lies: `everywhere`, or the union of the touched
    // rectangles (map units, right and bottom exclusive) when hasBounds, or
    // nowhere on the map (level list only).
    bool everywhere = false;
    bool hasBounds = false;
    MapRect bounds;
    const Level* level = nullptr;  // nullptr when only the level list changed

    bool Empty() const { return !kinds.Any() && !linksChanged; }
    // Whether a view showing `area` must repaint.
    bool Touches(const MapRect& area) const;
    void AddRect(const MapRect& rect);
    // Unions `other` into this; a change of another level makes the level unknown.
    void Merge(const Change& other);
};

}  // namespace vask

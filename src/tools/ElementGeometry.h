// What the map view asks of each element kind: is it shown under the view's
// display flags, what rectangle does it cover, does a click hit it and how
// near is the click (so the nearest of several candidates can be picked),
// and does it lie inside a selection rectangle. All positions are map units.
// This is plain arithmetic over the level model, free of Qt.
#pragma once

#include <cstdint>

#include "model/Level.h"
#include "tools/ViewMapping.h"

namespace vask {

// Bits of the view's DisplayFlags.
namespace Display {
inline constexpr uint32_t Points = 0x10;
inline constexpr uint32_t Lines = 0x20;
inline constexpr uint32_t Sides = 0x40;
inline constexpr uint32_t Polygons = 0x80;
inline constexpr uint32_t Objects = 0x100;  // objects and annotations
inline constexpr uint32_t IndexLabels = 0x200;
inline constexpr uint32_t ShadeHeights = 0x800;
inline constexpr uint32_t ShadeFloorTextures = 0x1000;
inline constexpr uint32_t ShadePlatforms = 0x2000;
inline constexpr uint32_t ShadeZoneBorders = 0x4000;
inline constexpr uint32_t ShadeSpecial = 0x8000;
inline constexpr uint32_t AllLayers = 0xFF0000;
inline constexpr uint32_t Initial = 0xFFE1D0;
// Layer n (1..8) is visible while this bit is set.
inline constexpr uint32_t LayerBit(int n) {
    return n >= 1 && n <= 8 ? 0x8000u << n : 0u;
}
}  // namespace Display

// What hit tests depend on besides the element: the view's MarkerSize
// (logical units) and the object icon half-size H = 4 x "bmscale".
struct HitContext {
    MarkerSize marker;
    int32_t iconHalf = 128;
    // The drawn width of an annotation's text in logical units; without it
    // the box is estimated from the number of characters.
    int32_t (*textWidth)(const Annotation&) = nullptr;

    static HitContext Make(MarkerSize m, int32_t bmscale, int32_t (*width)(const Annotation&) = nullptr) {
        return {m, 4 * bmscale, width};
    }
};

// Without a measure an annotation's box is estimated at this many map units
// per character.
inline constexpr int32_t kUnmeasuredCharWidth = 505;
inline constexpr int32_t kAnnotationHalfHeight = 220;
inline constexpr double kFarAway = 1e40;

bool IsVisible(const MapElement& e, uint32_t displayFlags);
MapRect Bounds(const MapElement& e, const HitContext& ctx);
bool HitTest(const MapElement& e, int32_t x, int32_t y, const HitContext& ctx);
double Distance(const MapElement& e, int32_t x, int32_t y, const HitContext& ctx);
bool IsInsideRect(const MapElement& e, const MapRect& r, const HitContext& ctx);
bool IsWellFormed(const MapElement& e);

// The convexity test of the polygon outline: every turn is clockwise on
// the screen (or straight); fewer than 3 vertices pass.
bool PassesConvexityTest(const MapPolygon& p);

// The element under the cursor: visible and hit, nearest by Distance; on a
// tie the earlier kind in the order lines, sides, polygons, objects,
// annotations, points, and the lower index, wins. nullptr when none.
MapElement* FindElementAt(const Level& level, int32_t x, int32_t y, uint32_t displayFlags, const HitContext& ctx);

// Setting a polygon's layer sets it on its lines and sides; a side's on its line.
void SetElementLayer(MapElement& e, int32_t layer);

// Moving objects and annotations, and the saved location that undoes it.
void MoveLocation(MapElement& e, int32_t dx, int32_t dy);
void SaveLocation(MapElement& e);
void SwapLocation(MapElement& e);

// The element's centroid; false (and nothing set) when a point is missing.
bool CentroidOf(const MapElement& e, int32_t& x, int32_t& y);

// The first selected element in the order lines, sides, polygons, objects,
// annotations, when it has at least one point; points do not count.
MapElement* FirstSelectedWithPoints(const Level& level);
// The map rectangle covered by the level's points, objects and annotations.
MapRect LevelBounds(const Level& level);

// Union of the Bounds of every selected element (empty when none).
MapRect SelectedBounds(const Level& level, const HitContext& ctx);

}  // namespace vask

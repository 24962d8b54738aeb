/*
 * Walks the level's lists and hands each match to SelectWithVertices, holding the level's guard
 * for the whole walk. Matches are added to whatever is already selected, so running two queries in
 * a row gives their union. SelectByFinderChoice only routes a dialog entry to one of the other
 * queries, and FirstSelected reads the selection back without changing it.
 */
#include "editing/SelectionQueries.h"

#include <algorithm>
#include <limits>

#include "editing/Selection.h"

namespace vask {

namespace {

// These are the same twelve types that PanelTargetOf maps to PanelTarget::Tag, three for each
// environment run. A type added to one list has to be added to the other, or the two disagree on
// what a tag switch is.
bool IsTagSwitch(int16_t type) {
    static constexpr int16_t kTagSwitches[] = {3, 6, 9, 15, 19, 20, 26, 30, 31, 37, 41, 42};
    return std::find(std::begin(kTagSwitches), std::end(kTagSwitches), type) != std::end(kTagSwitches);
}

// List order decides which element wins. The pointer is borrowed from the list, which keeps
// ownership.
template <class List>
MapElement* FirstSelectedIn(const List& list) {
    for (const auto& e : list)
        if (e->IsSelected()) return e.get();
    return nullptr;
}

}  // namespace

// The permutation counts as a tag only on a tag switch. A light switch of type 4 with permutation
// 7 refers to lightsource 7, so a search for tag 7 passes it by. A Platform polygon may have no
// Platform attached, hence the null test before its tag is read.
void SelectByTag(Edit& edit, int16_t tag) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    for (auto& polygon : level.polygons)
        if (polygon->type == PolygonPlatform && polygon->platform && polygon->platform->tag == tag)
            SelectWithVertices(edit, *polygon);
    for (auto& side : level.sides)
        if (side->IsControlPanel() && IsTagSwitch(side->controlPanelType) &&
            side->controlPanelPermutation == tag)
            SelectWithVertices(edit, *side);
}

// One matching surface is enough, and a surface that is switched off is not compared. With floors,
// ceilings and mediaSurfaces all false no polygon can match, which leaves a sides-only search.
void SelectByLight(Edit& edit, int16_t light, bool floors, bool ceilings, bool sides, bool mediaSurfaces) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    for (auto& polygon : level.polygons)
        if ((floors && polygon->floorLightsource == light) ||
            (ceilings && polygon->ceilingLightsource == light) ||
            (mediaSurfaces && polygon->mediaLightsource == light))
            SelectWithVertices(edit, *polygon);
    if (!sides) return;
    for (auto& side : level.sides)
        if (side->primaryLightsource == light || side->secondaryLightsource == light ||
            side->transparentLightsource == light)
            SelectWithVertices(edit, *side);
}

void SelectPolygonsByMedium(Edit& edit, int16_t medium) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    for (auto& polygon : level.polygons)
        if (polygon->media == medium) SelectWithVertices(edit, *polygon);
}

// A polygon is dropped at the first switched-on test it fails, so with every switch off all
// polygons are selected. With floorAbove 0 and floorBelow 1024 both on, floors from 1 to 1023
// match, while 0 and 1024 do not.
void SelectByHeight(Edit& edit, const HeightQuery& q) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    for (auto& polygon : level.polygons) {
        const int16_t floor = polygon->floorHeight;
        const int16_t ceiling = polygon->ceilingHeight;
        if (q.floorBelowOn && !(floor < q.floorBelow)) continue;
        if (q.floorAboveOn && !(floor > q.floorAbove)) continue;
        if (q.ceilingBelowOn && !(ceiling < q.ceilingBelow)) continue;
        if (q.ceilingAboveOn && !(ceiling > q.ceilingAbove)) continue;
        SelectWithVertices(edit, *polygon);
    }
}

// Selecting a side leaves polygons as they were, so the walk does not feed on its own results.
void SelectSidesOfSelectedPolygons(Edit& edit) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    for (auto& side : level.sides)
        if (side->polygon && side->polygon->IsSelected()) SelectWithVertices(edit, *side);
}

void SelectByIndex(Edit& edit, ElementKind kind, int32_t index) {
    Level& level = edit.level();
    if (kind == ElementKind::Annotation) return;
    LevelGuard::Scope hold(level.Guard());
    if (MapElement* element = level.ElementAt(kind, index)) SelectWithVertices(edit, *element);
}

void SelectByFinderChoice(Edit& edit, FinderChoice choice, int32_t index) {
    switch (choice) {
        case FinderChoice::Polygon: SelectByIndex(edit, ElementKind::Polygon, index); break;
        case FinderChoice::Side: SelectByIndex(edit, ElementKind::Side, index); break;
        case FinderChoice::Object: SelectByIndex(edit, ElementKind::Object, index); break;
        case FinderChoice::Line: SelectByIndex(edit, ElementKind::Line, index); break;
        case FinderChoice::Point: SelectByIndex(edit, ElementKind::Point, index); break;
        // Without the range test, index 65539 would be cast to 3 and select the polygons of medium
        // 3.
        case FinderChoice::MediaPolygons:
            // A medium number outside 16 bits names no medium; it must not wrap onto one.
            if (index >= std::numeric_limits<int16_t>::min() && index <= std::numeric_limits<int16_t>::max())
                SelectPolygonsByMedium(edit, int16_t(index));
            break;
        case FinderChoice::None: break;
    }
}

// Each search runs only while nothing has been found, so the order of these lines is the priority.
// With a side and a polygon both selected, Unset returns the side. Points are left out of Unset
// because selecting a polygon selects its vertices as well.
MapElement* FirstSelected(const Level& level, ElementKind kind) {
    if (kind == ElementKind::Point) return FirstSelectedIn(level.points);
    auto wanted = [kind](ElementKind k) { return kind == ElementKind::Unset || kind == k; };
    MapElement* found = nullptr;
    if (!found && wanted(ElementKind::Line)) found = FirstSelectedIn(level.lines);
    if (!found && wanted(ElementKind::Side)) found = FirstSelectedIn(level.sides);
    if (!found && wanted(ElementKind::Polygon)) found = FirstSelectedIn(level.polygons);
    if (!found && wanted(ElementKind::Object)) found = FirstSelectedIn(level.objects);
    if (!found && wanted(ElementKind::Annotation)) found = FirstSelectedIn(level.annotations);
    return found;
}

}  // namespace vask

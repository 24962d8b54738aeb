/*
 * Owns a level's elements, one list of unique pointers per kind, and translates between element
 * pointers, kinds and list positions. A new level starts from the shared default records.
 * AddElement, ElementAt and Count choose the list by ElementKind, and a position returned by
 * AddElement can be passed to ElementAt with the same kind. Adding, destroying and writing the
 * scratch value happen under the level's guard, while the index lookups take no hold themselves.
 */
#include "model/Level.h"

#include "model/DefaultRecords.h"

namespace vask {

namespace {

template <class List, class T>
int PositionIn(const List& list, const T* item) {
    // Without this test a null item would match the first empty entry in the list.
    if (!item) return NONE;
    // A linear search by address, so looking up every element of a list this way costs time in the
    // square of its length.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item) return int(i);
    return NONE;
}

// Takes over the element and returns its index, 0 for the first in a list. The cast is unchecked:
// the caller must have matched the element's kind to T.
template <class T>
int Append(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<MapElement>& element) {
    list.emplace_back(static_cast<T*>(element.release()));
    return int(list.size()) - 1;
}

// Deletes a list's elements through one sweep, so that those a level read
// back to back are released together.
template <class T>
void Sweep(std::vector<std::unique_ptr<T>>& list, ElementSweep& sweep) {
    // Each element is read once, at its start and at the word before it (the
    // run it came from): ask for that a few ahead, in a loop of its own up to
    // the last few. The bounds are taken once: read from the list, they would
    // be loaded again after every store that empties an entry.
    constexpr size_t kAhead = 8;
    std::unique_ptr<T>* const entries = list.data();
    const size_t n = list.size();
    // With 20 entries this is 12: steps 0 to 11 ask for entries 8 to 19, and the last 8 are
    // deleted without asking. The comparison keeps the unsigned subtraction from wrapping on short
    // lists.
    const size_t asked = n > kAhead ? n - kAhead : 0;
    size_t i = 0;
    for (; i < asked; ++i) {
        // The address is worked out as an integer, so an empty entry merely wraps around, and a
        // prefetch of a bad address does not fault.
        __builtin_prefetch(reinterpret_cast<const void*>(
            reinterpret_cast<uintptr_t>(entries[i + kAhead].get()) - sizeof(void*)));
        // Releasing empties the entry before the element is deleted, so the clear() below finds
        // only null pointers and deletes nothing twice.
        sweep.Delete(entries[i].release());
    }
    for (; i < n; ++i) sweep.Delete(entries[i].release());
    list.clear();
}

// Returns null for a negative index or one at or past the end, so callers may pass an index
// without checking it first. The list keeps ownership.
template <class List>
MapElement* At(const List& list, int index) {
    if (index < 0 || size_t(index) >= list.size()) return nullptr;
    return list[size_t(index)].get();
}

}  // namespace

Level::Level() : missionInfo(Defaults().missionInfo) {
    itemPlacement.fill(Defaults().itemPlacement);
    mapsRecord.tag = MakeTag("MAPS");
    mapsRecord.bytes = {0x00, 0x2B, 0x00, 0x0E, 0x02, 0x5E, 0x02, 0x98, 0x00, 0x05, 0x7D, 0x00, 0x7D, 0x00};
    // Taken from the bytes just set, 14 here, so the two agree if the bytes are edited.
    mapsRecord.length = uint32_t(mapsRecord.bytes.size());
}

Level::~Level() {
    LevelGuard::Scope hold(guard_);
    // Dropped while all the elements still exist.
    moveSet.Drop();
    // Elements that refer to points go before the points.
    ElementSweep sweep;
    Sweep(polygons, sweep);
    Sweep(lines, sweep);
    Sweep(sides, sweep);
    Sweep(objects, sweep);
    Sweep(annotations, sweep);
    Sweep(platforms, sweep);
    // One sweep serves all seven lists, so elements of the same run are counted together across
    // them. It is declared after the guard's scope and therefore releases its last count before
    // the guard is let go.
    Sweep(points, sweep);
    lightsources.clear();
    media.clear();
    terminals.clear();
    keptChunks.clear();
    mapsRecord.bytes.clear();
    picture.reset();
    pictureColours.reset();
}

// Takes ownership in every case and returns the new index. For a null element or a kind without a
// case here it returns -1, and the element is deleted with the parameter.
int Level::AddElement(std::unique_ptr<MapElement> element) {
    if (!element) return -1;
    LevelGuard::Scope hold(guard_);
    switch (element->kind) {
        // The move set is dropped before the list changes, and only for kinds that are really
        // added.
        case ElementKind::Point: moveSet.Drop(); return Append(points, element);
        case ElementKind::Line: moveSet.Drop(); return Append(lines, element);
        case ElementKind::Side: moveSet.Drop(); return Append(sides, element);
        case ElementKind::Polygon: moveSet.Drop(); return Append(polygons, element);
        case ElementKind::Object: moveSet.Drop(); return Append(objects, element);
        case ElementKind::Annotation: moveSet.Drop(); return Append(annotations, element);
        default: return -1;
    }
}

MapElement* Level::ElementAt(ElementKind kind, int index) const {
    switch (kind) {
        case ElementKind::Point: return At(points, index);
        case ElementKind::Line: return At(lines, index);
        case ElementKind::Side: return At(sides, index);
        case ElementKind::Polygon: return At(polygons, index);
        case ElementKind::Object: return At(objects, index);
        case ElementKind::Annotation: return At(annotations, index);
        default: return nullptr;
    }
}

// Valid indices for ElementAt run from 0 to one less than this. Other kinds give 0, even though
// the level has further lists such as platforms.
int Level::Count(ElementKind kind) const {
    switch (kind) {
        case ElementKind::Point: return int(points.size());
        case ElementKind::Line: return int(lines.size());
        case ElementKind::Side: return int(sides.size());
        case ElementKind::Polygon: return int(polygons.size());
        case ElementKind::Object: return int(objects.size());
        case ElementKind::Annotation: return int(annotations.size());
        default: return 0;
    }
}

int Level::IndexOfPoint(const MapPoint* point) const {
    return PositionIn(points, point);
}
int Level::IndexOf(const MapLine* line) const {
    return PositionIn(lines, line);
}
int Level::IndexOf(const MapSide* side) const {
    return PositionIn(sides, side);
}
int Level::IndexOf(const MapPolygon* polygon) const {
    return PositionIn(polygons, polygon);
}
int Level::IndexOf(const Platform* platform) const {
    return PositionIn(platforms, platform);
}

int Level::CountOccurrences(int entry) const {
    // Entry 5 counts items of index 5; entry 66 counts monsters of index 66 - 64 = 2.
    int16_t type = entry < kFirstMonsterPlacement ? ObjectItem : ObjectMonster;
    int index = entry < kFirstMonsterPlacement ? entry : entry - kFirstMonsterPlacement;
    int n = 0;
    for (const auto& o : objects)
        if (o->type == type && o->index == index) ++n;
    return n;
}

MapPoint* Level::FirstSelectedPoint() {
    LevelGuard::Scope hold(guard_);
    // List order decides when several points are selected: the lowest index wins.
    for (const auto& p : points)
        if (p->IsSelected()) return p.get();
    return nullptr;
}

MapObject* Level::FirstObjectOfType(int16_t type) const {
    for (const auto& o : objects)
        if (o->type == type) return o.get();
    return nullptr;
}

// Writes the value into the elements of five lists; points and platforms are not touched.
void Level::SetVertexScratch(uint32_t value) {
    LevelGuard::Scope hold(guard_);
    for (auto& e : lines) e->SetVertexScratch(value);
    for (auto& e : sides) e->SetVertexScratch(value);
    for (auto& e : polygons) e->SetVertexScratch(value);
    for (auto& e : objects) e->SetVertexScratch(value);
    for (auto& e : annotations) e->SetVertexScratch(value);
}

}  // namespace vask

/*
 * Copies a level, exchanges two levels and estimates a level's size. CloneLevel first copies the
 * plain records, then the element lists through CopyList, which notes each old address with its
 * new one in a Remap. Only then does it rewrite the links inside the copies, since these still
 * name the source's elements, and last it translates the MoveSet. SwapLevelContents needs none of
 * this, because the elements stay where they are and only their owners change.
 */
#include "model/LevelCopy.h"

#include <unordered_map>
#include <utility>

namespace vask {

namespace {

// Every member of Level must be copied and swapped here; a new member
// changes the size and stops the build until it is.
#if defined(__x86_64__) || defined(__aarch64__)
static_assert(sizeof(Level) == 2112, "Level changed: update CloneLevel and SwapLevelContents");
#endif

// Old address to new, for one kind of element.
template <class T>
class Remap {
public:
    // An empty list entry is noted under a null key, which does no harm because the lookup answers
    // null before it searches.
    void Note(const T* from, T* to) { map_[from] = to; }
    // An address that was never noted gives nullptr, so a stray link is cut in the clone instead
    // of reaching back into the source level.
    T* operator()(const T* from) const {
        if (!from) return nullptr;
        auto it = map_.find(from);
        return it == map_.end() ? nullptr : it->second;
    }
    void Reserve(size_t n) { map_.reserve(n); }

private:
    std::unordered_map<const T*, T*> map_;
};

// Null entries are copied as null to keep positions equal on both sides; CloneLevel relies on that
// when it walks the two lists with one index. The copied elements are not ready for use until
// their links are remapped.
template <class T>
void CopyList(const std::vector<std::unique_ptr<T>>& from, std::vector<std::unique_ptr<T>>& to,
              Remap<T>& remap) {
    to.reserve(from.size());
    remap.Reserve(from.size());
    for (const auto& e : from) {
        auto copy = e ? std::make_unique<T>(*e) : nullptr;
        remap.Note(e.get(), copy.get());
        to.push_back(std::move(copy));
    }
}

// Points beyond the element's own room take heap storage of their own (and
// a word for its size).
size_t HeapPoints(const PointList& points) {
    const size_t n = points.HeapCapacity();
    return n ? n + 1 : 0;
}

template <class T>
size_t ListBytes(const std::vector<std::unique_ptr<T>>& list) {
    // Capacity is counted rather than size, as the spare slots take memory too: 5 entries in room
    // for 8 count as 8 pointers.
    size_t n = list.capacity() * sizeof(void*);
    for (const auto& e : list)
        if (e) n += sizeof(T) + HeapPoints(e->points) * sizeof(void*);
    return n;
}

}  // namespace

std::unique_ptr<Level> CloneLevel(const Level& level) {
    auto out = std::make_unique<Level>();
    Level& c = *out;
    c.gridSpacing = level.gridSpacing;
    c.viewScale = level.viewScale;
    c.viewOriginX = level.viewOriginX;
    c.viewOriginY = level.viewOriginY;
    c.viewStored = level.viewStored;
    c.shadingHeightLow = level.shadingHeightLow;
    c.shadingHeightHigh = level.shadingHeightHigh;
    c.missionInfo = level.missionInfo;
    c.itemPlacement = level.itemPlacement;
    c.mapsRecord = level.mapsRecord;
    c.keptChunks = level.keptChunks;
    c.lightsources = level.lightsources;
    c.media = level.media;
    c.terminals = level.terminals;
    if (level.picture) c.picture = std::make_unique<LevelImage>(*level.picture);
    if (level.pictureColours) c.pictureColours = std::make_unique<LevelPalette>(*level.pictureColours);

    Remap<MapPoint> points;
    Remap<MapLine> lines;
    Remap<MapSide> sides;
    Remap<MapPolygon> polygons;
    Remap<MapObject> objects;
    Remap<Annotation> annotations;
    Remap<Platform> platforms;
    // All lists are copied before the first link is rewritten, because links run both ways: a line
    // names its sides and a side names its line. A map that was still incomplete would turn good
    // links into nullptr.
    CopyList(level.points, c.points, points);
    CopyList(level.lines, c.lines, lines);
    CopyList(level.sides, c.sides, sides);
    CopyList(level.polygons, c.polygons, polygons);
    CopyList(level.objects, c.objects, objects);
    CopyList(level.annotations, c.annotations, annotations);
    CopyList(level.platforms, c.platforms, platforms);
    // The private location points of objects and annotations.
    for (size_t i = 0; i < level.objects.size(); ++i)
        if (level.objects[i]) points.Note(&level.objects[i]->Location(), &c.objects[i]->Location());
    // These points are in no point list, so CopyList has not noted them. Without these entries a
    // MoveSet that names such a point would get nullptr for it in the clone.
    for (size_t i = 0; i < level.annotations.size(); ++i)
        if (level.annotations[i])
            points.Note(&level.annotations[i]->Location(), &c.annotations[i]->Location());

    auto remapPoints = [&points](MapElement& e) {
        for (MapPoint*& p : e.points) p = points(p);
    };
    for (auto& l : c.lines) {
        if (!l) continue;
        remapPoints(*l);
        l->cwPolygon = polygons(l->cwPolygon);
        l->ccwPolygon = polygons(l->ccwPolygon);
        l->cwSide = sides(l->cwSide);
        l->ccwSide = sides(l->ccwSide);
    }
    for (auto& s : c.sides) {
        if (!s) continue;
        remapPoints(*s);
        s->polygon = polygons(s->polygon);
        s->line = lines(s->line);
    }
    for (auto& p : c.polygons) {
        if (!p) continue;
        remapPoints(*p);
        p->platform = platforms(p->platform);
        // Empty slots stay empty and filled ones keep their place, so line and side slots still
        // correspond.
        for (auto& l : p->lines) l = lines(l);
        for (auto& s : p->sides) s = sides(s);
    }
    // Objects and annotations need only their polygon link changed; their copy constructor has
    // already aimed points[0] at the copy's own location.
    for (auto& o : c.objects)
        if (o) o->polygon = polygons(o->polygon);
    for (auto& a : c.annotations)
        if (a) a->polygon = polygons(a->polygon);
    for (auto& p : c.platforms)
        if (p) p->polygon = polygons(p->polygon);

    // Each source entry yields one entry here, in the same order, even when it maps to nullptr, so
    // positions within the MoveSet do not shift.
    const MoveSet& m = level.moveSet;
    c.moveSet.valid = m.valid;
    c.moveSet.saved = m.saved;
    for (MapPoint* p : m.points) c.moveSet.points.push_back(points(p));
    // The kind is tested before each cast because static_cast checks nothing, and it also picks
    // the map to search. An element of another kind ends up as nullptr.
    for (MapElement* e : m.objects) {
        MapElement* to = nullptr;
        if (e && e->kind == ElementKind::Object)
            to = objects(static_cast<const MapObject*>(e));
        else if (e && e->kind == ElementKind::Annotation)
            to = annotations(static_cast<const Annotation*>(e));
        c.moveSet.objects.push_back(to);
    }
    return out;
}

void SwapLevelContents(Level& a, Level& b) {
    if (&a == &b) return;
    // Both guards are held until the last member is exchanged, so a holder of either guard does
    // not meet a half-swapped level. The guards themselves stay with their Level objects.
    LevelGuard::Scope holdA(a.Guard());
    LevelGuard::Scope holdB(b.Guard());
    using std::swap;
    swap(a.gridSpacing, b.gridSpacing);
    swap(a.viewScale, b.viewScale);
    swap(a.viewOriginX, b.viewOriginX);
    swap(a.viewOriginY, b.viewOriginY);
    swap(a.viewStored, b.viewStored);
    swap(a.shadingHeightLow, b.shadingHeightLow);
    swap(a.shadingHeightHigh, b.shadingHeightHigh);
    swap(a.missionInfo, b.missionInfo);
    swap(a.itemPlacement, b.itemPlacement);
    swap(a.mapsRecord, b.mapsRecord);
    swap(a.keptChunks, b.keptChunks);
    // Swapping the vectors hands over the owning pointers without moving an element, so links
    // between elements need no remapping.
    swap(a.points, b.points);
    swap(a.lines, b.lines);
    swap(a.sides, b.sides);
    swap(a.polygons, b.polygons);
    swap(a.objects, b.objects);
    swap(a.annotations, b.annotations);
    swap(a.platforms, b.platforms);
    swap(a.lightsources, b.lightsources);
    swap(a.media, b.media);
    swap(a.terminals, b.terminals);
    // The MoveSet points at elements of the lists above and has to change levels together with
    // them.
    swap(a.moveSet, b.moveSet);
    swap(a.picture, b.picture);
    swap(a.pictureColours, b.pictureColours);
}

size_t LevelMemoryUse(const Level& level) {
    // This covers the members held in place; what follows adds the storage they own elsewhere.
    size_t n = sizeof(Level);
    n +=
        ListBytes(level.points) + ListBytes(level.lines) + ListBytes(level.sides) + ListBytes(level.polygons);
    n += ListBytes(level.objects) + ListBytes(level.annotations);
    // Each object and annotation owns a separately allocated location point that its own sizeof
    // leaves out: 3 objects and 2 annotations add 5 points.
    n += level.objects.size() * sizeof(MapPoint) + level.annotations.size() * sizeof(MapPoint);
    n += level.lightsources.capacity() * sizeof(LightSource) + level.media.capacity() * sizeof(Medium);
    for (const Terminal& t : level.terminals) {
        n += sizeof(Terminal) + t.rawText.capacity() + t.fontChanges.capacity() * sizeof(TerminalFontChange);
        for (const TerminalPage& p : t.pages) {
            n += sizeof(TerminalPage);
            for (const auto& line : p.lines) n += sizeof(std::string) + line.capacity();
        }
    }
    // Only the bytes are added for mapsRecord, whose RawChunk lies inside Level; the kept chunks
    // live in a vector, so their own size counts as well.
    n += level.mapsRecord.bytes.capacity();
    for (const RawChunk& k : level.keptChunks) n += sizeof(RawChunk) + k.bytes.capacity();
    if (level.picture) n += sizeof(LevelImage) + level.picture->pixels.capacity();
    if (level.pictureColours)
        n += sizeof(LevelPalette) + level.pictureColours->colours.capacity() * sizeof(PaletteColour);
    n += level.moveSet.points.capacity() * sizeof(void*) * 2 +
         level.moveSet.objects.capacity() * sizeof(void*);
    return n;
}

}  // namespace vask

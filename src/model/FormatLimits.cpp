/*
 * Lists the places where a level exceeds what the format can store, without changing the level.
 * FindLimitBreaches checks list sizes first, then points, polygon vertex counts, objects and
 * annotations, and passes each breach to a Finder. The Finder stops accepting at the caller's
 * maximum, so breaches found early can crowd out later kinds. An empty result means that none of
 * these checks failed.
 */
#include "model/FormatLimits.h"

#include <cstdint>
#include <cstdio>
#include <limits>

namespace vask {
namespace {

constexpr int32_t kMin = std::numeric_limits<int16_t>::min();
constexpr int32_t kMax = std::numeric_limits<int16_t>::max();

// Takes the wide value, so the test happens before any narrowing: 32767 passes and 32768 does not.
bool Stores(int32_t v) {
    return v >= kMin && v <= kMax;
}

// Collects messages up to a fixed number. Once full it ignores further ones, and the loops below
// ask Full() to stop early. A maximum of 0 is full from the start.
class Finder {
public:
    explicit Finder(size_t max) : max_(max) {}

    bool Full() const { return out_.size() >= max_; }

    template <class... Args>
    void Add(const char* format, Args... args) {
        if (Full()) return;
        char buffer[256];
        // The size argument bounds the write: a longer message is cut to 255 characters and still
        // terminated.
        std::snprintf(buffer, sizeof buffer, format, args...);
        out_.push_back({buffer});
    }

    // Gives one breach per element even when both coordinates are outside; (40000, 5) is reported
    // once, with both values.
    void Position(const char* kind, size_t index, int32_t x, int32_t y) {
        if (!Stores(x) || !Stores(y))
            Add("%s %zu: lies at (%d, %d), outside the map's -32768 to 32767", kind, index, x, y);
    }

    // Moves the list out, so this is the last call on a Finder.
    std::vector<LimitBreach> Take() { return std::move(out_); }

private:
    size_t max_;
    std::vector<LimitBreach> out_;
};

}  // namespace

std::vector<LimitBreach> FindLimitBreaches(const Level& level, size_t maxBreaches) {
    Finder f(maxBreaches);
    const std::pair<const char*, size_t> lists[] = {
        {"points", level.points.size()},       {"lines", level.lines.size()},
        {"sides", level.sides.size()},         {"polygons", level.polygons.size()},
        {"objects", level.objects.size()},     {"annotations", level.annotations.size()},
        {"platforms", level.platforms.size()}, {"lightsources", level.lightsources.size()},
        {"media", level.media.size()},         {"terminals", level.terminals.size()},
    };
    for (const auto& [name, size] : lists)
        if (size > kMaxListElements)
            f.Add("The level has %zu %s; a level can hold at most %zu", size, name, kMaxListElements);

    // Each save asks, and nearly every level is inside the limits: a pass
    // without branches says whether the one that names each breach is needed.
    bool pointsInside = true;
    // The single & evaluates both tests without a jump, and one failure keeps the flag false to
    // the end.
    for (const auto& p : level.points) pointsInside &= Stores(p->x) & Stores(p->y);
    // With all points inside, the condition fails at once and no point is visited again.
    for (size_t i = 0; i < level.points.size() && !pointsInside && !f.Full(); ++i)
        f.Position("Point", i, level.points[i]->x, level.points[i]->y);
    bool polygonsFit = true;
    for (const auto& p : level.polygons) polygonsFit &= p->VertexCount() <= kMaxPolygonVertices;
    for (size_t i = 0; i < level.polygons.size() && !polygonsFit && !f.Full(); ++i) {
        const int n = level.polygons[i]->VertexCount();
        if (n > kMaxPolygonVertices)
            f.Add("Polygon %zu: has %d vertices; a polygon can hold at most %d", i, n, kMaxPolygonVertices);
    }
    // Objects and annotations are checked in a single pass, with no flag computed beforehand.
    for (size_t i = 0; i < level.objects.size() && !f.Full(); ++i) {
        const MapPoint& at = level.objects[i]->Location();
        f.Position("Object", i, at.x, at.y);
    }
    for (size_t i = 0; i < level.annotations.size() && !f.Full(); ++i) {
        const MapPoint& at = level.annotations[i]->Location();
        f.Position("Annotation", i, at.x, at.y);
    }
    return f.Take();
}

}  // namespace vask

/*
 * Checks PointList, the list of MapPoint pointers held by map elements, which keeps short lists in
 * room inside the element and longer ones on the heap. One test drives random edits on a PointList
 * and a std::vector side by side; the others set up exact sizes around the room's limit and copy,
 * move, swap or shrink the lists. InItsOwnStorage is the shared check that a list's points lie
 * where its HeapCapacity() says they do. The Kind table lets the same test body run over lines,
 * sides and polygons, and the last test ties the storage rules to LevelMemoryUse.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/Annotation.h"
#include "model/Level.h"
#include "model/LevelCopy.h"
#include "model/MapLine.h"
#include "model/MapObject.h"
#include "model/MapPoint.h"
#include "model/MapPolygon.h"
#include "model/MapSide.h"
#include "model/PointList.h"

namespace vask {
namespace {

constexpr size_t kPolygonRoom = kMaxPolygonVertices;

// Whether a list keeps its points inside the `bytes` of `owner`.
bool StoredIn(const PointList& l, const void* owner, size_t bytes) {
    // Only the address of the first point is tested, against the half-open range from `owner` to
    // `owner + bytes`, so data() equal to the end counts as outside.
    const auto* p = reinterpret_cast<const char*>(l.data());
    const auto* o = static_cast<const char*>(owner);
    return p >= o && p < o + bytes;
}

// Where a list's points must be: in its own element's room while they fit
// (its heap storage counted otherwise), never in anyone else's.
::testing::AssertionResult InItsOwnStorage(const PointList& l, const void* owner, size_t bytes) {
    if (l.size() > l.capacity()) return ::testing::AssertionFailure() << "size past capacity";
    // No heap storage means the points must be inside the owner, so the size is held to
    // SlotCount(). A list with no slots can then only be empty, and its data() is not looked at.
    if (l.HeapCapacity() == 0) {
        if (l.size() > l.SlotCount()) return ::testing::AssertionFailure() << "more points than room, no heap";
        if (l.SlotCount() && !StoredIn(l, owner, bytes))
            return ::testing::AssertionFailure() << "points in storage outside the owner";
    } else if (StoredIn(l, owner, bytes)) {
        // The opposite mismatch: heap storage is reported, yet data() still points into the owner.
        // The memory estimate would then count storage the points don't use.
        return ::testing::AssertionFailure() << "heap storage counted for points in the owner";
    }
    return ::testing::AssertionSuccess();
}

// A point list must act as the vector it replaced, with no room of its own,
// in a line's room and in a polygon's, on both sides of the room's limit:
// every edit is done to a std::vector too and the two compared.
TEST(PointList, ActsAsAVectorAcrossTheInlineLimit) {
    std::vector<MapPoint> pool(40);
    // Wraps the index, so an edit can pass its raw random number: 43 picks pool[3]. The pool is
    // never resized, which keeps these addresses valid for the whole test.
    auto pt = [&](size_t i) { return &pool[i % pool.size()]; };
    using Edit = std::function<void(PointList&, std::vector<MapPoint*>&, size_t)>;
    // Each edit gets the list, the model vector and one random number, and must leave both with
    // the same contents. Edits that should not change the contents leave the vector alone.
    const std::vector<std::pair<const char*, Edit>> edits = {
        {"push_back", [&](auto& l, auto& v, size_t r) { l.push_back(pt(r)), v.push_back(pt(r)); }},
        {"pop_back",
         [](auto& l, auto& v, size_t) {
             // pop_back on an empty vector is undefined, so an empty pair is left as it is.
             if (!v.empty()) l.pop_back(), v.pop_back();
         }},
        {"insert",
         [&](auto& l, auto& v, size_t r) {
             // The divisor is size + 1 so that the end is a possible position too: with 4 points,
             // r = 9 gives 9 % 5 = 4, an append.
             const size_t at = r % (v.size() + 1);
             l.insert(l.begin() + at, pt(r)), v.insert(v.begin() + std::ptrdiff_t(at), pt(r));
         }},
        {"insert range",
         [&](auto& l, auto& v, size_t r) {
             // Five points are more than a line's room of two, so a single insert can carry an
             // empty line list straight past its limit.
             const std::vector<MapPoint*> more = {pt(r), pt(r + 1), pt(r + 2), pt(r + 3), pt(r + 4)};
             const size_t at = r % (v.size() + 1);
             l.insert(l.begin() + at, more.begin(), more.end());
             v.insert(v.begin() + std::ptrdiff_t(at), more.begin(), more.end());
         }},
        {"erase",
         [](auto& l, auto& v, size_t r) {
             if (v.empty()) return;
             const size_t at = r % v.size();
             l.erase(l.begin() + at), v.erase(v.begin() + std::ptrdiff_t(at));
         }},
        {"resize", [&](auto& l, auto& v, size_t r) { l.resize(r % 20, pt(r)), v.resize(r % 20, pt(r)); }},
        {"assign", [&](auto& l, auto& v, size_t r) { l.assign(r % 12, pt(r)), v.assign(r % 12, pt(r)); }},
        {"assign own tail",
         [](auto& l, auto& v, size_t r) {
             const size_t from = v.empty() ? 0 : r % v.size();
             l.assign(l.begin() + from, l.end());
             v.assign(v.begin() + std::ptrdiff_t(from), v.end());
         }},
        {"copy",
         [](auto& l, auto&, size_t) {
             // The list goes out to a copy and comes back, so the vector needs no matching step:
             // the contents must be what they were.
             PointList copy(l);
             l = copy;
         }},
        {"move",
         [](auto& l, auto&, size_t) {
             // The second move assigns to a list that has just been moved from, which must
             // therefore still accept new contents.
             PointList moved(std::move(l));
             l = std::move(moved);
         }},
        {"swap",
         [](auto& l, auto&, size_t r) {
             // The other list holds 0 to 10 null pointers, so a line's list meets partners on both
             // sides of its limit. The second swap must bring the original contents back.
             PointList other(std::vector<MapPoint*>(r % 11, nullptr));
             l.swap(other);
             other.swap(l);
         }},
        {"from vector", [](auto& l, auto& v, size_t) { l = std::vector<MapPoint*>(v); }},
        {"clear", [](auto& l, auto& v, size_t r) {
             // Clears on only about one draw in seven, so that lists get the chance to grow long
             // between clears.
             if (r % 7 == 0) l.clear(), v.clear();
         }}};
    PointList loose;
    MapLine line;
    MapPolygon polygon;
    // Ties a list to the object whose bytes may hold its points. It keeps a reference, so the
    // edits work on the real member and not on a copy, whose storage would be elsewhere.
    struct Owner {
        const char* name;
        PointList& list;
        const void* object;
        size_t bytes;
    };
    for (const Owner& owner : {Owner{"on its own", loose, &loose, sizeof loose},
                               Owner{"of a line", line.points, &line, sizeof line},
                               Owner{"of a polygon", polygon.points, &polygon, sizeof polygon}}) {
        // The fixed seed is set again for each owner, so all three get the same edits with the
        // same numbers, and a failing step number can be reproduced.
        std::mt19937 random(7);
        PointList& list = owner.list;
        std::vector<MapPoint*> want;
        for (int step = 0; step < 3000; ++step) {
            const auto& [name, edit] = edits[random() % edits.size()];
            edit(list, want, random());
            // ASSERT and not EXPECT: once list and vector differ, the later steps would only
            // repeat the failure.
            ASSERT_EQ(list, want) << owner.name << " after " << name << " at step " << step;
            // Goes through the conversion to a vector, a separate path from the comparison
            // operator used above.
            ASSERT_EQ(std::vector<MapPoint*>(list), want);
            ASSERT_TRUE(InItsOwnStorage(list, owner.object, owner.bytes))
                << owner.name << " after " << name << " at step " << step;
        }
    }
}

// Uses lists outside any element, at 3 points, at a polygon's room and 5 past it. Writing to the
// copy must not show in the source, and refilling the moved-from source must not show in the list
// that took its points.
TEST(PointList, CopiesAndMovesLeaveIndependentLists) {
    MapPoint a, b;
    for (size_t n : {size_t(3), kPolygonRoom, kPolygonRoom + 5}) {
        PointList source;
        source.assign(n, &a);
        PointList copy = source;
        copy[0] = &b;
        EXPECT_EQ(source[0], &a) << n;
        PointList moved = std::move(source);
        EXPECT_TRUE(source.empty()) << n;
        EXPECT_EQ(moved.size(), n);
        source.push_back(&b);  // the moved-from list is usable again
        EXPECT_EQ(moved[0], &a) << n;
        EXPECT_EQ(source, (std::vector<MapPoint*>{&b}));
    }
}

// The kinds whose list is whatever they were given; `room` is how many
// points each keeps inside itself.
struct Kind {
    const char* name;
    size_t room;
    size_t bytes;
    // These three hide the concrete type behind MapElement, so one test body can loop over the
    // kinds. `copy` and `assign` cast down without a check: pass them only elements of this kind.
    std::function<std::unique_ptr<MapElement>()> make;
    std::function<std::unique_ptr<MapElement>(const MapElement&)> copy;
    std::function<void(MapElement&, const MapElement&)> assign;
};

// Builds the table entry for T. `copy` runs T's copy constructor and `assign` T's own assignment
// operator, so what is tested is the element's copying and not just that of its list.
template <class T>
Kind KindOf(const char* name, size_t room) {
    return {name,
            room,
            sizeof(T),
            [] { return std::make_unique<T>(); },
            [](const MapElement& e) { return std::make_unique<T>(static_cast<const T&>(e)); },
            [](MapElement& to, const MapElement& from) { static_cast<T&>(to) = static_cast<const T&>(from); }};
}

// The order matters: MovesBetweenElementsAndLooseLists takes the polygon by its index, 2. The
// rooms given here are checked against SlotCount() in the copy test.
std::vector<Kind> ListingKinds() {
    return {KindOf<MapLine>("line", 2), KindOf<MapSide>("side", 2), KindOf<MapPolygon>("polygon", kPolygonRoom)};
}

// Indexing is unchecked, so `n` must not exceed pool.size(). The largest request in these tests is
// 3 * room + 5, which a pool of 40 covers for rooms up to 11 (3 * 11 + 5 = 38). The pointers stay
// valid only while the pool is neither resized nor destroyed.
std::vector<MapPoint*> First(std::vector<MapPoint>& pool, size_t n) {
    std::vector<MapPoint*> v;
    for (size_t i = 0; i < n; ++i) v.push_back(&pool[i]);
    return v;
}

// An element is made by copying a default and copied for undo: a copy has
// its own points, in its own room when they fit (no heap storage, even when
// the list assigned to had some), and outlives the original.
TEST(PointList, ElementCopiesKeepTheirPointsInTheirOwnRoom) {
    std::vector<MapPoint> pool(40);
    MapPoint other;
    for (const Kind& kind : ListingKinds()) {
        // For a line with room for 2 this gives 0, 1, 2, 3 and 11 points: empty, partly filled,
        // exactly full, one too many and far past the room.
        for (size_t n : {size_t(0), size_t(1), kind.room, kind.room + 1, 3 * kind.room + 5}) {
            // With room + 3 points the target is already on the heap before the assignment, 5
            // points for a line, so a short source must bring it back into its room.
            for (size_t before : {size_t(0), kind.room + 3}) {
                SCOPED_TRACE(std::string(kind.name) + " of " + std::to_string(n) + " points, assigned to one of " +
                             std::to_string(before));
                const std::vector<MapPoint*> want = First(pool, n);
                auto source = kind.make();
                EXPECT_EQ(source->points.SlotCount(), kind.room);
                source->points = want;
                auto copied = kind.copy(*source);
                auto assigned = kind.make();
                // Filled with a point that is not in the pool, so any old entry surviving the
                // assignment shows up in the comparison with `want`.
                assigned->points.assign(before, &other);
                kind.assign(*assigned, *source);
                for (MapElement* e : {copied.get(), assigned.get()}) {
                    EXPECT_EQ(e->points, want);
                    EXPECT_TRUE(InItsOwnStorage(e->points, e, kind.bytes));
                    if (n <= kind.room) {
                        EXPECT_EQ(e->points.HeapCapacity(), 0u);
                    }
                    if (n > 0) {
                        EXPECT_NE(e->points.data(), source->points.data());
                    }
                }
                if (n > 0) {
                    copied->points[0] = &other;
                    EXPECT_EQ(source->points[0], &pool[0]) << "the copy shares the original's points";
                }
                // With the original destroyed, a list still pointing into its storage would now
                // read freed memory. The points themselves belong to the pool and live on.
                source.reset();
                EXPECT_EQ(std::vector<MapPoint*>(assigned->points), want) << "the original is gone";
            }
        }
    }
}

// Covers one point, a full room and one past it. In the last case the points are on the heap,
// where releasing the old storage before reading the source would lose them.
TEST(PointList, ElementAssignedToItselfKeepsItsPoints) {
    std::vector<MapPoint> pool(40);
    for (const Kind& kind : ListingKinds()) {
        for (size_t n : {size_t(1), kind.room, kind.room + 1}) {
            SCOPED_TRACE(std::string(kind.name) + " of " + std::to_string(n) + " points");
            auto e = kind.make();
            e->points = First(pool, n);
            const MapElement& same = *e;
            kind.assign(*e, same);
            // The list's own assignment operator is called directly here; the line above reaches
            // it only by way of the element's.
            e->points = same.points;
            EXPECT_EQ(e->points, First(pool, n));
            EXPECT_TRUE(InItsOwnStorage(e->points, e.get(), kind.bytes));
        }
    }
}

// A list that outgrows its room moves to the heap, keeps its storage while
// it shrinks, and is back in its room once replaced by a list that fits.
TEST(PointList, ElementListGrowsPastItsRoomAndBack) {
    std::vector<MapPoint> pool(40);
    for (const Kind& kind : ListingKinds()) {
        SCOPED_TRACE(kind.name);
        auto e = kind.make();
        PointList& l = e->points;
        for (size_t i = 0; i < kind.room; ++i) l.push_back(&pool[i]);
        EXPECT_EQ(l.HeapCapacity(), 0u);
        // One point past the room. The heap storage must then hold the whole list, hence a
        // capacity above `room` and not merely above zero.
        l.push_back(&pool[kind.room]);
        EXPECT_GT(l.HeapCapacity(), kind.room);
        EXPECT_EQ(l, First(pool, kind.room + 1));
        l.erase(l.begin() + 1, l.end());
        EXPECT_EQ(l, First(pool, 1));
        EXPECT_TRUE(InItsOwnStorage(l, e.get(), kind.bytes));
        // Copying goes by the number of points, not by the capacity of the source: one point fits
        // the room, whatever storage the shrunk list still has.
        EXPECT_EQ(kind.copy(*e)->points.HeapCapacity(), 0u) << "a copy of the shrunk list";
        l = {&pool[5]};
        EXPECT_EQ(l.HeapCapacity(), 0u);
        EXPECT_TRUE(InItsOwnStorage(l, e.get(), kind.bytes));
        // Adds room + 1 points to the one already there and so crosses the limit a second time.
        // For a line that is pool[1] to pool[3] after pool[5], four points in all, with pool[room
        // + 1] last.
        for (size_t i = 1; i < kind.room + 2; ++i) l.push_back(&pool[i]);
        EXPECT_EQ(l[0], &pool[5]);
        EXPECT_EQ(l.back(), &pool[kind.room + 1]);
        EXPECT_GT(l.HeapCapacity(), 0u);
    }
}

// Moves and swaps between elements and lists on their own carry the points
// and leave each list in its own storage, the one moved from empty and usable.
TEST(PointList, MovesBetweenElementsAndLooseLists) {
    std::vector<MapPoint> pool(40);
    MapPoint extra;
    // The target is a polygon for all kinds, so for lines and sides the two rooms differ in size
    // and a list may have to change between heap and room on the way.
    const Kind polygon = ListingKinds()[2];
    for (const Kind& kind : ListingKinds()) {
        for (size_t n : {size_t(1), kind.room + 4}) {
            SCOPED_TRACE(std::string(kind.name) + " of " + std::to_string(n) + " points");
            const std::vector<MapPoint*> want = First(pool, n);
            auto from = kind.make();
            auto to = polygon.make();
            // Leaves `extra` in the list it checks, which is why `from->points` is set to `want`
            // again before each further step.
            auto CheckSourceEmptied = [&](PointList& l, const void* owner, size_t bytes) {
                EXPECT_TRUE(l.empty());
                l.push_back(&extra);
                EXPECT_EQ(l, std::vector<MapPoint*>{&extra});
                EXPECT_TRUE(InItsOwnStorage(l, owner, bytes));
            };

            from->points = want;
            to->points.assign(2, &extra);
            to->points = std::move(from->points);
            EXPECT_EQ(to->points, want) << "element from element";
            EXPECT_TRUE(InItsOwnStorage(to->points, to.get(), polygon.bytes));
            CheckSourceEmptied(from->points, from.get(), kind.bytes);

            from->points = want;
            // One point sits in the element's own room, which can't be handed over, so the loose
            // list must take the pointers into storage of its own.
            PointList loose(std::move(from->points));
            EXPECT_EQ(loose, want) << "loose from element";
            EXPECT_FALSE(StoredIn(loose, from.get(), kind.bytes));
            CheckSourceEmptied(from->points, from.get(), kind.bytes);

            from->points = std::move(loose);
            EXPECT_EQ(from->points, want) << "element from loose";
            EXPECT_TRUE(InItsOwnStorage(from->points, from.get(), kind.bytes));
            CheckSourceEmptied(loose, &loose, sizeof loose);

            // Three points exceed a line's or side's room but not a list of room + 4, so the swap
            // pairs short and long lists in both directions.
            const std::vector<MapPoint*> three = First(pool, 3);
            from->points = want;
            to->points = three;
            swap(from->points, to->points);
            EXPECT_EQ(from->points, three) << "swapped";
            EXPECT_EQ(to->points, want);
            EXPECT_TRUE(InItsOwnStorage(from->points, from.get(), kind.bytes));
            EXPECT_TRUE(InItsOwnStorage(to->points, to.get(), polygon.bytes));
        }
    }
}

// A point lists itself and an object or annotation its location, in its own
// room, whether made, copied or assigned.
TEST(PointList, SelfListingKindsListTheirOwnPointInTheirRoom) {
    auto check = [](const char* name, const auto& e, const MapPoint* own) {
        SCOPED_TRACE(name);
        // Comparing addresses catches a copy that took over the original's list as it stood: it
        // would still name the original's point instead of its own. The const_cast is needed only
        // because the list holds non-const pointers.
        EXPECT_EQ(e.points, std::vector<MapPoint*>{const_cast<MapPoint*>(own)});
        EXPECT_EQ(e.points.HeapCapacity(), 0u);
        EXPECT_TRUE(InItsOwnStorage(e.points, &e, sizeof e));
    };
    MapPoint p(1, 2);
    MapPoint pCopy(p), pAssigned;
    pAssigned = p;
    for (const MapPoint* e : {&p, &pCopy, &pAssigned}) check("point", *e, e);
    MapObject o;
    MapObject oCopy(o), oAssigned;
    oAssigned = o;
    for (const MapObject* e : {&o, &oCopy, &oAssigned}) check("object", *e, &e->Location());
    Annotation a;
    Annotation aCopy(a), aAssigned;
    aAssigned = a;
    for (const Annotation* e : {&a, &aCopy, &aAssigned}) check("annotation", *e, &e->Location());
}

// With two entries, index 1 is the last valid one and 2, equal to the size, the first that must
// throw. The entries can be null because nothing dereferences them.
TEST(PointList, AtChecksTheIndex) {
    PointList list = {nullptr, nullptr};
    EXPECT_NO_THROW(list.at(1));
    EXPECT_THROW(list.at(2), std::out_of_range);
}

// The history bounds its memory by this estimate: points kept inside an
// element are part of the element, and only longer lists add heap storage.
TEST(PointList, MemoryEstimateCountsInlinePointsOnce) {
    Level none;
    // The cost of an empty level is subtracted, leaving only what the added points account for.
    const size_t base = LevelMemoryUse(none);
    Level points;
    for (int i = 0; i < 100; ++i) points.Add(std::make_unique<MapPoint>(i, i));
    // An upper bound: the points themselves plus the level's array of pointers to them. Counting
    // each point's inline list a second time would exceed it.
    EXPECT_LE(LevelMemoryUse(points) - base,
              100 * sizeof(MapPoint) + points.points.capacity() * sizeof(void*));

    // Makes a level of `n` points and one polygon listing them all. The points are added first
    // because the polygon takes its pointers from the level's own list.
    auto withVertices = [](size_t n) {
        auto level = std::make_unique<Level>();
        for (size_t i = 0; i < n; ++i) level->Add(std::make_unique<MapPoint>(int(i), 0));
        auto polygon = std::make_unique<MapPolygon>();
        for (auto& p : level->points) polygon->points.push_back(p.get());
        level->Add(std::move(polygon));
        return level;
    };
    const auto small = withVertices(3), big = withVertices(kPolygonRoom + 4);
    // The levels differ by (kPolygonRoom + 4) - 3 = kPolygonRoom + 1 points.
    const size_t morePoints = (kPolygonRoom + 1) * sizeof(MapPoint);
    // A lower bound. Past its room the whole list is on the heap, so all kPolygonRoom + 4 pointers
    // count and not just the 4 that didn't fit.
    EXPECT_GE(LevelMemoryUse(*big) - LevelMemoryUse(*small),
              morePoints + (kPolygonRoom + 4) * sizeof(void*))
        << "a list past the inline room counts its heap storage";
}

}  // namespace
}  // namespace vask

/*
 * Tests the pointer list that keeps up to kInline points inside itself and moves longer lists to
 * the heap. Random edits run on a list and a std::vector side by side, and any difference stops
 * the test. Further tests cover independence after copy and move, index checking, and the memory
 * estimate, which depends on where the points are stored.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "model/Level.h"
#include "model/LevelCopy.h"
#include "model/MapPoint.h"
#include "model/PointList.h"

namespace vask {
namespace {

// A point list must act as the vector it replaced, on both sides of the
// inline limit: every edit is done to a std::vector too and the two compared.
TEST(PointList, ActsAsAVectorAcrossTheInlineLimit) {
    std::vector<MapPoint> pool(40);
    // Wraps the number, so any random value names a point that exists.
    auto pt = [&](size_t i) { return &pool[i % pool.size()]; };
    using Edit = std::function<void(PointList&, std::vector<MapPoint*>&, size_t)>;
    const std::vector<std::pair<const char*, Edit>> edits = {
        {"push_back", [&](auto& l, auto& v, size_t r) { l.push_back(pt(r)), v.push_back(pt(r)); }},
        {"pop_back",
         [](auto& l, auto& v, size_t) {
             if (!v.empty()) l.pop_back(), v.pop_back();
         }},
        {"insert",
         [&](auto& l, auto& v, size_t r) {
             // One more than the size, so inserting at the very end is also drawn. The position is
             // worked out once, before either list changes.
             const size_t at = r % (v.size() + 1);
             l.insert(l.begin() + at, pt(r)), v.insert(v.begin() + std::ptrdiff_t(at), pt(r));
         }},
        {"insert range",
         [&](auto& l, auto& v, size_t r) {
             const std::vector<MapPoint*> more = {pt(r), pt(r + 1), pt(r + 2), pt(r + 3), pt(r + 4)};
             const size_t at = r % (v.size() + 1);
             l.insert(l.begin() + at, more.begin(), more.end());
             v.insert(v.begin() + std::ptrdiff_t(at), more.begin(), more.end());
         }},
        {"erase",
         [](auto& l, auto& v, size_t r) {
             // Also keeps the modulo below from dividing by zero.
             if (v.empty()) return;
             const size_t at = r % v.size();
             l.erase(l.begin() + at), v.erase(v.begin() + std::ptrdiff_t(at));
         }},
        {"resize", [&](auto& l, auto& v, size_t r) { l.resize(r % 20, pt(r)), v.resize(r % 20, pt(r)); }},
        {"assign", [&](auto& l, auto& v, size_t r) { l.assign(r % 12, pt(r)), v.assign(r % 12, pt(r)); }},
        {"copy",
         [](auto& l, auto&, size_t) {
             // The vector is left alone: a round trip through a copy must give back the same
             // contents.
             PointList copy(l);
             l = copy;
         }},
        {"move",
         [](auto& l, auto&, size_t) {
             PointList moved(std::move(l));
             l = std::move(moved);
         }},
        {"from vector", [](auto& l, auto& v, size_t) { l = std::vector<MapPoint*>(v); }},
        {"clear", [](auto& l, auto& v, size_t r) {
             // Takes effect for about one draw in seven, which gives the list room to grow past
             // the inline limit between clears.
             if (r % 7 == 0) l.clear(), v.clear();
         }}};
    // A fixed seed gives the same run each time, so the step number in a failure message can be
    // reproduced.
    std::mt19937 random(7);
    PointList list;
    std::vector<MapPoint*> want;
    for (int step = 0; step < 3000; ++step) {
        const auto& [name, edit] = edits[random() % edits.size()];
        edit(list, want, random());
        ASSERT_EQ(list, want) << "after " << name << " at step " << step;
        ASSERT_EQ(std::vector<MapPoint*>(list), want);
    }
}

TEST(PointList, CopiesAndMovesLeaveIndependentLists) {
    MapPoint a, b;
    // Well inside, exactly full, and past the inline room, since copying and moving work
    // differently for inline and heap storage.
    for (size_t n : {size_t(3), PointList::kInline, PointList::kInline + 5}) {
        PointList source;
        source.assign(n, &a);
        PointList copy = source;
        copy[0] = &b;
        EXPECT_EQ(source[0], &a) << n;
        PointList moved = std::move(source);
        // A moved-from list must be empty at every length, even where its points were held inline
        // and had to be copied over.
        EXPECT_TRUE(source.empty()) << n;
        EXPECT_EQ(moved.size(), n);
        source.push_back(&b);  // the moved-from list is usable again
        EXPECT_EQ(moved[0], &a) << n;
        EXPECT_EQ(source, (std::vector<MapPoint*>{&b}));
    }
}

TEST(PointList, AtChecksTheIndex) {
    PointList list = {nullptr, nullptr};
    EXPECT_NO_THROW(list.at(1));
    EXPECT_THROW(list.at(2), std::out_of_range);
}

// The history bounds its memory by this estimate: points kept inside an
// element are part of the element, and only longer lists add heap storage.
TEST(PointList, MemoryEstimateCountsInlinePointsOnce) {
    Level none;
    const size_t base = LevelMemoryUse(none);
    Level points;
    for (int i = 0; i < 100; ++i) points.Add(std::make_unique<MapPoint>(i, i));
    // An upper bound: counting the inline pointers again on top of sizeof(MapPoint) would exceed
    // it.
    EXPECT_LE(LevelMemoryUse(points) - base,
              100 * sizeof(MapPoint) + points.points.capacity() * sizeof(void*));

    auto withVertices = [](size_t n) {
        auto level = std::make_unique<Level>();
        for (size_t i = 0; i < n; ++i) level->Add(std::make_unique<MapPoint>(int(i), 0));
        auto polygon = std::make_unique<MapPolygon>();
        for (auto& p : level->points) polygon->points.push_back(p.get());
        level->Add(std::move(polygon));
        return level;
    };
    const auto small = withVertices(3), big = withVertices(PointList::kInline + 4);
    // The larger level has kInline + 4 points against 3, which makes kInline + 1 more.
    const size_t morePoints = (PointList::kInline + 1) * sizeof(MapPoint);
    EXPECT_GE(LevelMemoryUse(*big) - LevelMemoryUse(*small),
              morePoints + (PointList::kInline + 4) * sizeof(void*))
        << "a list past the inline room counts its heap storage";
}

}  // namespace
}  // namespace vask

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/ElementPool.h"
#include "model/MapLine.h"

using namespace vask;

namespace {

// Lines made back to back in a run, as the decoder makes them.
std::vector<std::unique_ptr<MapLine>> MakeInRun(ElementRun& run, size_t n, char*& base) {
    base = static_cast<char*>(run.TakeArray(sizeof(MapLine), n));
    std::vector<std::unique_ptr<MapLine>> lines;
    for (size_t i = 0; i < n; ++i) {
        void* slot = base ? run.Claim(base + i * ElementRun::Footprint(sizeof(MapLine))) : run.Take(sizeof(MapLine));
        lines.emplace_back(::new (slot) MapLine());
        lines.back()->flags = uint16_t(i);
    }
    return lines;
}

}  // namespace

TEST(ElementPool, RunTakesWhatFitsBackToBack) {
    const size_t step = ElementRun::Footprint(sizeof(MapLine));
    ElementRun run(3 * step);
    char* base = static_cast<char*>(run.TakeArray(sizeof(MapLine), 2));
    EXPECT_EQ(run.TakeArray(sizeof(MapLine), 2), nullptr) << "room for one more only";
    if (!base) GTEST_SKIP() << "elements come from the general heap in this build";
    EXPECT_EQ(run.TakeArray(sizeof(MapLine), 1), base + 2 * step);
    EXPECT_EQ(run.TakeArray(sizeof(MapLine), 1), nullptr);
    // Nothing was made in the storage taken: it goes with the run.
    for (char* p : {base, base + step, base + 2 * step}) MapLine::operator delete(run.Claim(p), sizeof(MapLine));
}

// Elements outlive their run, are deleted one at a time or together in any
// order, and storage of the run never reaches the free lists while the run's
// other elements live.
TEST(ElementPool, RunElementsAreFreedLikeAnyOther) {
    constexpr size_t kCount = 64;
    char* base = nullptr;
    std::vector<std::unique_ptr<MapLine>> lines;
    {
        ElementRun run(kCount * ElementRun::Footprint(sizeof(MapLine)));
        lines = MakeInRun(run, kCount, base);
    }
    for (size_t i = 0; i < kCount; i += 2) lines[i].reset();
    std::vector<std::unique_ptr<MapLine>> fresh;
    for (size_t i = 0; i < kCount; ++i) {
        fresh.push_back(std::make_unique<MapLine>());
        const char* p = reinterpret_cast<const char*>(fresh.back().get());
        if (base) {
            EXPECT_FALSE(p >= base && p < base + kCount * ElementRun::Footprint(sizeof(MapLine)))
                << "a freed element of the run was handed out again";
        }
    }
    for (size_t i = 1; i < kCount; i += 2) EXPECT_EQ(lines[i]->flags, i) << "the run's storage is still held";
    ElementSweep sweep;
    for (size_t i = kCount; i-- > 0;) {
        sweep.Delete(lines[i].release());
        sweep.Delete(fresh[i].release());
    }
}

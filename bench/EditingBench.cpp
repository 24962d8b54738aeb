// Cost of the editing operations on large levels: a grid of rooms that share
// their walls, as a big hand-made level would be.
#include <benchmark/benchmark.h>

#include "editing/Editing.h"

namespace {

using namespace vask;

// An n by n grid of 256-unit rooms registered one by one with AddPolygon.
void BuildGrid(Level& level, int n) {
    Edit edit(level);
    std::vector<MapPoint*> pts;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            pts.push_back(level.Add(std::make_unique<MapPoint>(x * 256 - 16000, y * 256 - 16000)));
    auto at = [&](int x, int y) { return pts[size_t(y * (n + 1) + x)]; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            auto q = NewPolygon(edit);
            q->floorHeight = int16_t(((x + y) % 3) * 128);
            q->points = {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)};
            AddPolygon(edit, std::move(q));
        }
}

void BM_BuildGrid(benchmark::State& state) {
    for (auto _ : state) {
        Level level;
        BuildGrid(level, int(state.range(0)));
        benchmark::DoNotOptimize(level.lines.size());
    }
    state.SetLabel(std::to_string(state.range(0) * state.range(0)) + " polygons");
}
BENCHMARK(BM_BuildGrid)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

// Deleting every other column of rooms.
void BM_DeleteHalf(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Level level;
        Edit edit(level);
        BuildGrid(level, int(state.range(0)));
        for (auto& q : level.polygons)
            if (((q->points[0]->x + 16000) / 256) % 2 == 0) SelectWithVertices(edit, *q);
        state.ResumeTiming();
        DeleteSelections(edit);
        benchmark::DoNotOptimize(level.polygons.size());
    }
}
BENCHMARK(BM_DeleteHalf)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

// One user action in a big level: raising a block of rooms.
void BM_RaiseBlock(benchmark::State& state) {
    Level level;
    Edit edit(level);
    BuildGrid(level, int(state.range(0)));
    for (int i = 0; i < 100; ++i) SelectWithVertices(edit, *level.polygons[size_t(i)]);
    for (auto _ : state) {
        RunHeightCommand(edit, HeightCommand::RaisePolygon);
        RunHeightCommand(edit, HeightCommand::LowerPolygon);
    }
}
BENCHMARK(BM_RaiseBlock)->Arg(60)->Unit(benchmark::kMillisecond);

// One merge of two corners in a big level.
void BM_MergeCorner(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Level level;
        Edit edit(level);
        BuildGrid(level, int(state.range(0)));
        level.points[0]->Select();
        level.points[1]->Select();
        NullSink quiet;
        state.ResumeTiming();
        MergeSelectedPoints(edit, quiet);
    }
}
BENCHMARK(BM_MergeCorner)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Undo and redo measured against the edit they take back, on the largest
// corpus level; and how the cost per polygon of building and deleting rooms
// grows from 3,600 to 30,000 polygons (a ratio of 1 means linear), on this
// thread's processor time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <utility>

#include "document/Document.h"
#include "document/ScenarioFiles.h"
#include "document/Transaction.h"
#include "editing/Editing.h"
#include "scenario/Scenario.h"

namespace {

using namespace vask;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// This thread's processor time: on a shared machine, waiting for a core
// would otherwise count as cost.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The level with the most polygons of all corpus files, alone in a scenario.
std::unique_ptr<Scenario> LargestCorpusLevel() {
    std::unique_ptr<Level> best;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(VASK_CORPUS_DIR, ec)) {
        const std::string ext = e.path().extension().string();
        if (ext != ".sceA" && ext != ".sce2") continue;
        Scenario s(false);
        std::string error;
        if (!OpenScenario(s, e.path().string(), EditorSettings::Defaults(), {}, error)) continue;
        for (auto& level : s.levels)
            if (!best || level->polygons.size() > best->polygons.size()) best = std::move(level);
    }
    if (!best) return nullptr;
    auto scenario = std::make_unique<Scenario>(false);
    scenario->levels.push_back(std::move(best));
    scenario->entries.emplace_back();
    return scenario;
}

// Times an edit of the current level, its undo and its redo, and reports
// each of the last two as a multiple of the edit.
template <class Change>
void UndoAgainstEdit(benchmark::State& state, Change change) {
    double edit = 0, undo = 0, redo = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scenario = LargestCorpusLevel();
        if (!scenario) {
            state.SkipWithError("no corpus level");
            return;
        }
        Document doc(std::move(scenario));
        state.ResumeTiming();
        auto t0 = Clock::now();
        {
            Transaction t(doc, "edit");
            change(t.edit());
            t.Commit();
        }
        edit += Seconds(t0);
        t0 = Clock::now();
        doc.GetHistory().Undo();
        undo += Seconds(t0);
        t0 = Clock::now();
        doc.GetHistory().Redo();
        redo += Seconds(t0);
        state.counters["polygons"] = double(doc.CurrentLevel()->polygons.size());
    }
    state.counters["edit_ms"] = 1000 * edit / double(state.iterations());
    state.counters["undo_x_edit"] = undo / edit;
    state.counters["redo_x_edit"] = redo / edit;
}

void BM_UndoDeleteHalfOfLargestLevel(benchmark::State& state) {
    UndoAgainstEdit(state, [](Edit& edit) {
        Level& level = edit.level();
        for (size_t i = 0; i < level.polygons.size(); i += 2) SelectWithVertices(edit, *level.polygons[i]);
        DeleteSelections(edit);
    });
}
BENCHMARK(BM_UndoDeleteHalfOfLargestLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoRaiseEveryFloorOfLargestLevel(benchmark::State& state) {
    UndoAgainstEdit(state, [](Edit& edit) {
        for (auto& p : edit.level().polygons) SelectWithVertices(edit, *p);
        RunHeightCommand(edit, HeightCommand::RaiseFloor);
    });
}
BENCHMARK(BM_UndoRaiseEveryFloorOfLargestLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

// An n by n grid of 128-unit rooms sharing their walls, built with AddPolygon.
double BuildGrid(Level& level, int n) {
    Edit edit(level);
    std::vector<MapPoint*> pts;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            pts.push_back(level.Add(std::make_unique<MapPoint>(x * 128 - 16000, y * 128 - 16000)));
    auto at = [&](int x, int y) { return pts[size_t(y * (n + 1) + x)]; };
    const double t0 = ThreadSeconds();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            auto q = NewPolygon(edit);
            q->points = {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)};
            AddPolygon(edit, std::move(q));
        }
    return ThreadSeconds() - t0;
}

// Deletes every other room; returns the seconds it took.
double DeleteHalf(Level& level) {
    Edit edit(level);
    for (size_t i = 0; i < level.polygons.size(); i += 2) SelectWithVertices(edit, *level.polygons[i]);
    const double t0 = ThreadSeconds();
    DeleteSelections(edit);
    return ThreadSeconds() - t0;
}

// Seconds per polygon of building an n by n grid and of deleting half of it,
// the least of a few runs (the runs differ only by what else the machine does).
std::pair<double, double> PerPolygon(int n, int runs) {
    double build = 1e9, remove = 1e9;
    for (int r = 0; r < runs; ++r) {
        Level level;
        build = std::min(build, BuildGrid(level, n) / (n * n));
        remove = std::min(remove, DeleteHalf(level) / ((n * n + 1) / 2));
    }
    return {build, remove};
}

void BM_PerPolygonCostFrom3600To30000(benchmark::State& state) {
    const int small = 60, large = 174;  // 3,600 and 30,276 rooms
    double buildRatio = 0, deleteRatio = 0;
    for (auto _ : state) {
        const auto [buildSmall, deleteSmall] = PerPolygon(small, 5);
        const auto [buildLarge, deleteLarge] = PerPolygon(large, 3);
        buildRatio = buildLarge / buildSmall;
        deleteRatio = deleteLarge / deleteSmall;
        state.counters["build_us_per_polygon_3600"] = 1e6 * buildSmall;
        state.counters["build_us_per_polygon_30000"] = 1e6 * buildLarge;
        state.counters["delete_us_per_polygon_3600"] = 1e6 * deleteSmall;
        state.counters["delete_us_per_polygon_30000"] = 1e6 * deleteLarge;
    }
    state.counters["build_ratio"] = buildRatio;
    state.counters["delete_ratio"] = deleteRatio;
}
BENCHMARK(BM_PerPolygonCostFrom3600To30000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

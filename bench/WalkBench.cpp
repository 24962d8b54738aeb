// Frame times of the walkthrough renderer. At 640 x 480 with one ray per
// pixel the largest corpus level is set beside a level of one room, seen
// from the same kind of place (where the walkthrough starts, facing east):
// their ratio shows whether a frame's cost follows the pixels rather than the
// level's size (goal: at most 2). At 1280 x 800 the frame is set beside
// filling the same buffer once, the least any frame costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "model/DefaultRecords.h"
#include "model/EditorSettings.h"
#include "render3d/TexelSource.h"
#include "render3d/WalkCamera.h"
#include "render3d/WalkRenderer.h"
#include "render3d/WalkScene.h"
#include "scenario/Scenario.h"
#include "textures/WallCollections.h"
#include "view/TestLevel.h"

using namespace vask;

namespace {

// The machine is shared, so the printed times are this thread's CPU time.
double CpuMs() {
    // Seconds and nanoseconds are both brought to milliseconds: 2 s and 500,000 ns give 2000 + 0.5
    // = 2000.5. Only differences between two calls on the same thread mean anything.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// What one measurement renders. The level is borrowed, so its owner must outlive the subject; a
// null level means the subject has not been set up, which OneRoom and Largest both test for.
struct Subject {
    const Level* level = nullptr;
    std::string name;
    WalkScene scene;
    WalkCamera camera;
};

// Built on the first call, which comes through Aim and so after main has run ResetDefaults.
const WallCollections& Walls() {
    static const WallCollections walls;  // placeholders: real texel reads, no file needed
    return walls;
}

const CollectionTexels& Texels() {
    static const CollectionTexels texels(Walls());
    return texels;
}

// Needs s.level set. The order matters: ClampHeight reads the scene, so Prepare must have filled
// it, and it adjusts the height of a camera that Start has already placed.
void Aim(Subject& s) {
    s.scene.Prepare(*s.level, Texels());
    s.camera.Start(*s.level);
    s.camera.ClampHeight(s.scene);
}

// Builds the room on the first call and hands out the same subject afterwards, so the benchmarks
// and the summary in main measure the same scene.
Subject& OneRoom() {
    static test::TestLevel t;
    static Subject s;
    if (!s.level) {
        MapPolygon* room = t.Square(0, 0, 2048);
        room->ceilingHeight = 1024;
        room->floorTexture = 0x1101;
        room->ceilingTexture = 0x1102;
        // The four sides get textures 0x1103 to 0x1106, so no two walls share one.
        for (int k = 0; k < 4; ++k) room->sides[k]->primary.texture = uint16_t(0x1103 + k);
        s.level = &t.level;
        s.name = "one room";
        Aim(s);
    }
    return s;
}

// The corpus level with the most polygons; nullptr without a corpus.
Subject* Largest() {
    // Owns the scenarios that s.level points into, for the life of the program. One that was
    // overtaken by a larger level later in the search stays here too.
    static std::vector<std::unique_ptr<Scenario>> kept;
    static Subject s;
    static bool looked = false;
    if (looked) return s.level ? &s : nullptr;
    // Set before the search, so a search that found nothing is not repeated on the next call.
    looked = true;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the result is then nullptr.
    for (const auto& e : std::filesystem::directory_iterator(VASK_CORPUS_DIR, ec)) {
        const std::string ext = e.path().extension().string();
        if (ext != ".sce2" && ext != ".sceA") continue;
        auto scenario = std::make_unique<Scenario>();
        std::string error;
        if (!scenario->Load(e.path().string(), CurrentSettings(), {}, error)) continue;
        bool better = false;
        // Strictly more polygons are needed to win, so among equals the first one met stays.
        for (size_t i = 0; i < scenario->levels.size(); ++i)
            if (!s.level || scenario->levels[i]->polygons.size() > s.level->polygons.size()) {
                s.level = scenario->levels[i].get();
                s.name = e.path().filename().string() + " level " + std::to_string(i);
                better = true;
            }
        // Moving the unique_ptr leaves the Scenario where it is, so the level pointer taken above
        // stays valid. Without this step it would dangle at the end of the round.
        if (better) kept.push_back(std::move(scenario));
    }
    if (s.level) Aim(s);
    return s.level ? &s : nullptr;
}

// Mean CPU time of one frame; rounds must be above zero, as it divides the total.
double FrameMs(Subject& s, int w, int h, int rounds) {
    WalkRenderer renderer;
    WalkFrame frame;
    frame.width = w;
    frame.height = h;
    frame.pixels.resize(size_t(w) * size_t(h));
    // One frame before the clock starts, so the first use of the new renderer and buffer is not
    // counted.
    renderer.Render(s.scene, s.camera, 1, 1, frame);
    const double start = CpuMs();
    for (int r = 0; r < rounds; ++r) {
        renderer.Render(s.scene, s.camera, 1, 1, frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
    return (CpuMs() - start) / rounds;
}

// Mean CPU time of writing each pixel once, measured like FrameMs but without a first untimed
// round.
double FillMs(int w, int h, int rounds) {
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    const double start = CpuMs();
    for (int r = 0; r < rounds; ++r) {
        // The value changes with the round (0xFF000000, then 0xFF000001), and the two calls below
        // make the compiler treat the buffer as read, so no fill can be dropped as repeated or
        // unused.
        std::fill(pixels.begin(), pixels.end(), uint32_t(0xFF000000u + uint32_t(r)));
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    return (CpuMs() - start) / rounds;
}

// Shared body of the two rendering benchmarks. A null subject ends the run as skipped, before any
// timing.
void Frame(benchmark::State& state, Subject* s) {
    if (!s) {
        state.SkipWithError("no corpus");
        return;
    }
    WalkRenderer renderer;
    WalkFrame frame;
    // The two numbers of Args are width and height: {640, 480} gives a buffer of 307,200 pixels.
    // It is allocated outside the loop, so only Render is timed.
    frame.width = int(state.range(0));
    frame.height = int(state.range(1));
    frame.pixels.resize(size_t(frame.width) * size_t(frame.height));
    for (auto _ : state) {
        const WalkFrameStats stats = renderer.Render(s->scene, s->camera, 1, 1, frame);
        benchmark::DoNotOptimize(stats);
    }
    state.SetLabel(s->name);
}

// The room is set up while the argument is evaluated, before the timed loop in Frame starts.
void BM_OneRoom(benchmark::State& state) {
    Frame(state, &OneRoom());
}
void BM_LargestCorpusLevel(benchmark::State& state) {
    Frame(state, Largest());
}
void BM_FillBuffer(benchmark::State& state) {
    std::vector<uint32_t> pixels(size_t(state.range(0)) * size_t(state.range(1)));
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), 0xFF000000u);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_OneRoom)
    ->Args({640, 480})
    ->Args({1280, 800})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_LargestCorpusLevel)
    ->Args({640, 480})
    ->Args({1280, 800})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_FillBuffer)->Args({1280, 800})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    // Must come first: the levels built or loaded below are made after the default records are in
    // place.
    ResetDefaults();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Subject& room = OneRoom();
    const double roomMs = FrameMs(room, 640, 480, 50);
    if (Subject* big = Largest()) {
        const double bigMs = FrameMs(*big, 640, 480, 50);
        // With 6 ms for the large level and 4 ms for the room the ratio prints as 1.50. The goal
        // is only printed; the exit code is 0 whatever the ratio.
        std::printf(
            "CPU time per frame, 640x480, block 1: %s (%zu polygons) %.2f ms, one room %.2f ms, ratio %.2f "
            "(goal <= 2)\n",
            big->name.c_str(), big->level->polygons.size(), bigMs, roomMs, bigMs / roomMs);
        const double frameMs = FrameMs(*big, 1280, 800, 20);
        // The last figure printed below is the quotient: a frame of 10 ms and a fill of 0.25 ms
        // print as 40 times.
        const double fillMs = FillMs(1280, 800, 50);
        std::printf(
            "CPU time, 1280x800, block 1: frame %.2f ms, filling the buffer once %.3f ms (%.0f times)\n",
            frameMs, fillMs, frameMs / fillMs);
    } else {
        std::printf("no corpus at %s: 640x480 one room %.2f ms\n", VASK_CORPUS_DIR, roomMs);
    }
    return 0;
}

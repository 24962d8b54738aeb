// Decoding and encoding speed of one level: the largest level of the corpus
// and a generated level of 30000 polygons, each next to a plain memcpy of the
// same bytes so the ratio says how far the codec is from copying. The level
// check is off (fixload, fixsave 0): this measures the codec alone.
//
// Run a release build: build/release/bench/LevelCodecBench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "scenario/LevelCodec.h"
#include "scenario/SafeFile.h"
#include "scenario/Scenario.h"

using namespace vask;

namespace {

// Used when the generated level is encoded in main and in both codec benchmarks, so the stored
// bytes and the timed runs come from the same settings. Fields other than the two set here keep
// the values a new EditorSettings has.
EditorSettings CodecOnly() {
    EditorSettings s;
    s.fixload = s.fixsave = 0;
    return s;
}

// One input for the three benchmarks registered per sample. LargestCorpusLevel fills both fields,
// while main fills only region for the generated level, whose name stays empty.
struct Sample {
    std::string name;
    std::vector<uint8_t> region;  // the level's chunks as stored
};

// The level with the most bytes among the corpus files we can read.
bool LargestCorpusLevel(Sample& out) {
    const std::filesystem::path dir(VASK_CORPUS_DIR);
    std::error_code ec;
    // A missing directory is an ordinary outcome: main then goes on with the generated level
    // alone.
    if (!std::filesystem::is_directory(dir, ec)) return false;
    size_t best = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        std::vector<uint8_t> file;
        std::string error;
        // Files that can't be read, or whose header doesn't parse, are passed over and their error
        // text is dropped, so other files in the directory do no harm.
        if (!ReadWholeFile(e.path().string(), kMaxScenarioFileSize, file, error)) continue;
        ScenarioHeader header;
        if (!ReadScenarioHeader(file.data(), file.size(), header, error)) continue;
        bool complete = true;
        for (const DirectoryEntry& entry :
             ReadScenarioDirectory(file.data(), file.size(), header, complete)) {
            // The offset is tested first so that the subtraction after it can't go below zero and
            // wrap. In a file of 1000 bytes, an entry at 900 with length 200 is skipped, because
            // only 100 bytes remain.
            if (entry.dataOffset >= file.size() || entry.dataLength > file.size() - entry.dataOffset)
                continue;
            // Only a strictly longer entry replaces the best one, so a tie keeps the level found
            // first. As best starts at 0, empty entries are never taken, and the return value
            // tells whether anything was found.
            if (entry.dataLength <= best) continue;
            best = entry.dataLength;
            out.name = e.path().filename().string();
            // The bytes are copied out because the file buffer ends with this pass of the outer
            // loop.
            out.region.assign(file.begin() + entry.dataOffset,
                              file.begin() + entry.dataOffset + entry.dataLength);
        }
    }
    return best > 0;
}

// 30000 polygons: a plane of that many needs at least 45000 lines, more than
// the format's 16-bit indexes can name, so three storeys of 100 x 100 squares
// share one grid of points, lines and sides (20200 lines, one side each).
void GenerateLevel(Level& level) {
    // The origin comes to -12800, so the grid runs from -12800 to 12800 on both axes, centred on
    // zero.
    constexpr int kCells = 100, kStoreys = 3, kSize = 256, kOrigin = -kCells * kSize / 2;
    // Points lie row by row with 101 to a row, one more than the cells: point(2, 1) is index 1 *
    // 101 + 2 = 103. The loop below must add them in this same order.
    auto point = [&](int col, int row) { return level.points[size_t(row * (kCells + 1) + col)].get(); };
    for (int row = 0; row <= kCells; ++row) {
        for (int col = 0; col <= kCells; ++col) {
            level.points.push_back(std::make_unique<MapPoint>(kOrigin + col * kSize, kOrigin + row * kSize));
        }
    }
    level.lightsources.emplace_back();
    // Line (col,row)-(col+1,row) and (col,row)-(col,row+1).
    std::vector<MapLine*> horizontal, vertical;
    // Makes a line and its single side together and links them both ways, so lines[i] and sides[i]
    // belong to each other. The raw pointers are taken before the unique_ptrs are moved into the
    // level; the move leaves the objects where they are, so the pointers stay good.
    auto addLine = [&](MapPoint* a, MapPoint* b) {
        auto line = std::make_unique<MapLine>();
        line->points = {a, b};
        line->flags = LineFlags::Solid;
        line->lowestAdjacentCeiling = 1024;
        MapLine* raw = line.get();
        level.lines.push_back(std::move(line));
        auto side = std::make_unique<MapSide>();
        side->points = {a, b};
        side->line = raw;
        side->primary.texture = 0x1105;
        raw->cwSide = side.get();
        level.sides.push_back(std::move(side));
        return raw;
    };
    // 101 rows of 100 lines, found again as row * 100 + col. The vertical ones below are 100 rows
    // of 101, found as row * 101 + col. The two strides differ, and the lookup for each polygon
    // depends on both.
    for (int row = 0; row <= kCells; ++row)
        for (int col = 0; col < kCells; ++col)
            horizontal.push_back(addLine(point(col, row), point(col + 1, row)));
    for (int row = 0; row < kCells; ++row)
        for (int col = 0; col <= kCells; ++col)
            vertical.push_back(addLine(point(col, row), point(col, row + 1)));
    for (int storey = 0; storey < kStoreys; ++storey) {
        for (int row = 0; row < kCells; ++row) {
            for (int col = 0; col < kCells; ++col) {
                auto poly = std::make_unique<MapPolygon>();
                poly->points = {point(col, row), point(col + 1, row), point(col + 1, row + 1),
                                point(col, row + 1)};
                // Same order as the points: line k joins point k to the next one, giving top,
                // right, bottom, left. The square at col 2, row 1 gets horizontal 102, vertical
                // 104, horizontal 202 and vertical 103.
                MapLine* lines[4] = {
                    horizontal[size_t(row * kCells + col)], vertical[size_t(row * (kCells + 1) + col + 1)],
                    horizontal[size_t((row + 1) * kCells + col)], vertical[size_t(row * (kCells + 1) + col)]};
                poly->floorTexture = 0x1100;
                poly->ceilingTexture = 0x1101;
                // Storeys stack without gaps: floors at 0, 1024 and 2048, with the highest ceiling
                // at 3072, well inside 16 bits.
                poly->floorHeight = int16_t(storey * 1024);
                poly->ceilingHeight = int16_t(storey * 1024 + 1024);
                for (int k = 0; k < 4; ++k) {
                    poly->lines[k] = lines[k];
                    // Upper storeys name the same lines, but the lines and sides don't point back
                    // to them. Without this test each storey would overwrite the owners set by the
                    // one before.
                    if (storey > 0) continue;
                    // The first storey owns the lines. The top and right edges run
                    // the line's way (this square is on its clockwise face), the
                    // bottom and left edges against it; sides face clockwise.
                    if (k < 2) {
                        lines[k]->cwPolygon = poly.get();
                        lines[k]->cwSide->polygon = poly.get();
                        poly->sides[k] = lines[k]->cwSide;
                    } else {
                        // An inner line gets its two owners from two different squares: a
                        // horizontal one is the top of the square below it and the bottom of the
                        // square above it. No side is set here, since each line has only the
                        // clockwise one.
                        lines[k]->ccwPolygon = poly.get();
                    }
                }
                level.polygons.push_back(std::move(poly));
            }
        }
    }
}

// The yardstick for the ratios. The target buffer is allocated before the loop, so the time holds
// the copy alone.
void Memcpy(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        // This and the clobber below make the copied bytes count as used; otherwise the compiler
        // could drop a memcpy whose result nobody reads.
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void Decode(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    const EditorSettings settings = CodecOnly();
    NullSink sink;
    const DirectoryEntry entry;
    for (auto _ : state) {
        // Each pass decodes into a new level, so the time also includes building the level's
        // objects and destroying them at the end of the pass.
        Level level;
        if (!DecodeLevel(bytes.data(), bytes.size(), entry, level, settings, sink))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(level.polygons.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// Decodes the bytes once, outside the loop, to get a level to write; only the encoding is timed.
// The output vector lives across passes.
void Encode(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    const EditorSettings settings = CodecOnly();
    NullSink sink;
    const DirectoryEntry entry;
    Level level;
    DecodeLevel(bytes.data(), bytes.size(), entry, level, settings, sink);
    std::vector<uint8_t> out;
    std::string error;
    for (auto _ : state) {
        if (!EncodeLevel(level, entry, settings, sink, out, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.data());
    }
    // Counts the stored size of the sample, as the other two benchmarks do, so the three
    // throughput figures share one base.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// Keeps each benchmark's time per iteration to print the ratios at the end:
// the median of the repetitions when there are several (which is all that
// --benchmark_report_aggregates_only reports), else the last run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times[name] = run.GetAdjustedRealTime();
                medians.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !medians.count(name)) {
                times[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;

private:
    std::set<std::string> medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    static Sample corpus, generated;
    std::vector<std::string> samples;
    if (LargestCorpusLevel(corpus)) {
        std::printf("Largest corpus level: %s, %zu bytes\n", corpus.name.c_str(), corpus.region.size());
        samples.push_back("corpus");
    } else {
        std::printf("Corpus not found at %s: skipping the corpus level\n", VASK_CORPUS_DIR);
    }
    {
        Level level;
        GenerateLevel(level);
        std::string error;
        NullSink sink;
        // The generated level exists as objects only, so it is encoded once here to get the bytes
        // that all three benchmarks start from. Without them there is nothing to measure, hence
        // the early exit.
        if (!EncodeLevel(level, DirectoryEntry(), CodecOnly(), sink, generated.region, error)) {
            std::fprintf(stderr, "Could not encode the generated level: %s\n", error.c_str());
            return 1;
        }
        std::printf("Generated level: %zu polygons, %zu lines, %zu bytes\n", level.polygons.size(),
                    level.lines.size(), generated.region.size());
        samples.push_back("generated");
    }
    for (const std::string& name : samples) {
        const std::vector<uint8_t>& bytes = name == "corpus" ? corpus.region : generated.region;
        // bytes is a reference to one of the samples' vectors, not to a loop variable, so the
        // captured reference still holds when the benchmarks run after this loop.
        benchmark::RegisterBenchmark(("Memcpy/" + name).c_str(), [&bytes](benchmark::State& s) {
            Memcpy(s, bytes);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Decode/" + name).c_str(), [&bytes](benchmark::State& s) {
            Decode(s, bytes);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Encode/" + name).c_str(), [&bytes](benchmark::State& s) {
            Encode(s, bytes);
        })->Unit(benchmark::kMicrosecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const std::string& name : samples) {
        const auto copy = reporter.times.find("Memcpy/" + name);
        // A command-line filter may have left the memcpy run out; with no baseline, or a zero one,
        // there is no ratio to print.
        if (copy == reporter.times.end() || copy->second <= 0) continue;
        for (const char* op : {"Decode", "Encode"}) {
            // Both times are in microseconds, as registered, so they divide directly: 2500 for
            // decoding against 100 for copying prints 25.
            const auto t = reporter.times.find(std::string(op) + "/" + name);
            if (t != reporter.times.end())
                std::printf("%s/%s takes %.0f times as long as memcpy of the same bytes\n", op, name.c_str(),
                            t->second / copy->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}

// How long a full repaint of the map view takes for a big level at
// 1600 x 1000, beside the time QPainter needs to stroke the level's lines
// as plain lines (the counter "ratio" is repaint time / line time).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <chrono>
#include <cstdio>
#include <vector>

#include "model/DefaultRecords.h"
#include "model/EditorSettings.h"
#include "model/Reporting.h"
#include "scenario/Scenario.h"
#include "tools/ElementGeometry.h"
#include "view/GeneratedLevel.h"
#include "view/MapPainter.h"

using namespace vask;

namespace {

// The repaint and the plain lines are drawn at this same size, so their times can be compared.
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

// The level's own lines, in the same place, stroked with a plain one-pixel
// pen in one call: the least any painting of the level has to do.
double StrokePlainLinesMs(const Level& level, const ViewMapping& m, int rounds) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // The end points are turned into pixels before the clock starts, so the baseline holds only
    // clearing and stroking, not the coordinate work.
    QVector<QLineF> lines;
    for (const auto& l : level.lines) {
        if (l->points.size() != 2) continue;
        auto at = [&](const MapPoint* p) {
            return QPointF(m.LogicalToDeviceX(MapToLogical(p->x)), m.LogicalToDeviceY(MapToLogical(p->y)));
        };
        lines.append(QLineF(at(l->points[0]), at(l->points[1])));
    }
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
        image.fill(Qt::white);
        QPainter p(&image);
        // Width 0 is Qt's cosmetic pen, one pixel wide at any scale.
        p.setPen(QPen(Qt::black, 0));
        p.drawLines(lines);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
           rounds;
}

// Repaints the whole window: fitted to the level, or at `zoom` around its centre.
void RepaintLevel(benchmark::State& state, Level& level, uint32_t flags, double zoom = 0) {
    // Works out the view first, then times the repaints with its own clock beside the library's,
    // because the ratio needs a mean in milliseconds. The baseline runs after the loop with the
    // same mapping.
    double scale;
    int32_t ox, oy;
    FitMapRect(LevelBounds(level), kWidth, kHeight, 0.05, scale, ox, oy);
    if (zoom > 0) {
        // The fitted view tells which logical point lies in the middle of the window.
        // CenteredOrigin then finds the origin for the new scale from that point; the mapping
        // passed to it has origin 0, 0 because the origin is what is being sought.
        const ViewMapping fitted = ViewMapping::Make(kWidth, kHeight, scale, ox, oy);
        CenteredOrigin(ViewMapping::Make(kWidth, kHeight, zoom, 0, 0), fitted.DeviceToLogicalX(kWidth / 2),
                       fitted.DeviceToLogicalY(kHeight / 2), ox, oy);
        scale = zoom;
    }
    const ViewMapping m = ViewMapping::Make(kWidth, kHeight, scale, ox, oy);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const auto start = std::chrono::steady_clock::now();
    int rounds = 0;
    for (auto _ : state) {
        // Clearing the image is part of each round here and in the baseline, so it weighs on both
        // sides of the ratio.
        image.fill(Qt::white);
        QPainter p(&image);
        MapPainter painter(p, m, image.rect(), 96, 96);
        painter.PaintView(&level, nullptr, ViewPaintState{flags, true});
        ++rounds;
    }
    const double repaintMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / rounds;
    // At least three rounds, so that a repaint slow enough to run only once is still compared with
    // an averaged baseline.
    const double linesMs = StrokePlainLinesMs(level, m, std::max(rounds, 3));
    state.counters["polygons"] = double(level.polygons.size());
    state.counters["lines"] = double(level.lines.size());
    state.counters["repaint_ms"] = repaintMs;
    state.counters["plain_lines_ms"] = linesMs;
    state.counters["ratio"] = repaintMs / linesMs;
}

// The corpus level with the most polygons, with the scenario that owns it.
struct CorpusLevel {
    // Must live as long as level, which points into this scenario's list.
    std::unique_ptr<Scenario> scenario;
    Level* level = nullptr;
    QString name;
};

const CorpusLevel& LargestCorpusLevel() {
    // The library may call a benchmark function several times while it looks for an iteration
    // count; the static makes the search through the corpus happen once.
    static CorpusLevel largest = [] {
        CorpusLevel best;
        QDir dir(VASK_CORPUS_DIR);
        // Sorted by name, and a later level must have strictly more polygons to win, so equal
        // sizes give the same choice on every run.
        for (const QString& f : dir.entryList({"*.sceA", "*.sce2"}, QDir::Files, QDir::Name)) {
            auto scenario = std::make_unique<Scenario>();
            NullSink sink;
            std::string error;
            if (!scenario->Load(dir.filePath(f).toStdString(), CurrentSettings(),
                                ScenarioSinks{nullptr, &sink, &sink, nullptr}, error))
                continue;
            Level* pick = nullptr;
            for (auto& l : scenario->levels)
                if (!pick || l->polygons.size() > pick->polygons.size()) pick = l.get();
            if (pick && (!best.level || pick->polygons.size() > best.level->polygons.size())) {
                best.level = pick;
                best.name = f;
                // Moving the unique_ptr doesn't move the scenario, so pick stays valid. The
                // scenario held before is destroyed here, after level has stopped pointing into
                // it.
                best.scenario = std::move(scenario);
            }
        }
        return best;
    }();
    return largest;
}

void BM_RepaintLargestCorpusLevel(benchmark::State& state) {
    const CorpusLevel& c = LargestCorpusLevel();
    if (!c.level) {
        state.SkipWithError("no corpus at " VASK_CORPUS_DIR);
        return;
    }
    state.SetLabel(c.name.toStdString());
    RepaintLevel(state, *c.level, Display::Initial);
}
BENCHMARK(BM_RepaintLargestCorpusLevel)->Unit(benchmark::kMillisecond);

void BM_RepaintGenerated30000(benchmark::State& state) {
    // Generated on the first call and kept, so repeated calls don't build it again; this happens
    // outside the timed loop.
    static std::unique_ptr<Level> level = test::GenerateGridLevel(30000);
    RepaintLevel(state, *level, Display::Initial);
}
BENCHMARK(BM_RepaintGenerated30000)->Unit(benchmark::kMillisecond);

// At the editor's first zoom only part of the level is in the window.
void BM_RepaintGenerated30000AtScale256(benchmark::State& state) {
    static std::unique_ptr<Level> level = test::GenerateGridLevel(30000);
    RepaintLevel(state, *level, Display::Initial, 256.0);
}
BENCHMARK(BM_RepaintGenerated30000AtScale256)->Unit(benchmark::kMillisecond);

void BM_RepaintGenerated30000Textures(benchmark::State& state) {
    static std::unique_ptr<Level> level = test::GenerateGridLevel(30000);
    // Takes three kinds of shading out of the initial flags and adds floor textures, leaving every
    // other display bit as it was.
    const uint32_t flags =
        (Display::Initial & ~(Display::ShadePlatforms | Display::ShadeZoneBorders | Display::ShadeSpecial)) |
        Display::ShadeFloorTextures;
    RepaintLevel(state, *level, flags);
}
BENCHMARK(BM_RepaintGenerated30000Textures)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the QGuiApplication, which picks its platform when constructed. Offscreen
    // lets the benchmark run without a display; a value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Comes before any benchmark body, so levels are loaded and generated with the defaults
    // already in place.
    ResetDefaults();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

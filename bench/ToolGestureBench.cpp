// The map while a gesture runs on the largest corpus level, at 1600 x 1000:
// a full repaint after each move of a drag of 1,000 selected elements, as the
// view paints it (from its picture of what stays put), and the repaint of
// only the rectangle a rubber band covers. Both are given as multiples of
// stroking the level's own lines plainly (counter "ratio"); the drag's first
// frame, which makes the picture, is counter "first_frame_ms".
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>

#include "document/Document.h"
#include "editing/Selection.h"
#include "model/DefaultRecords.h"
#include "model/EditorSettings.h"
#include "model/Reporting.h"
#include "scenario/Scenario.h"
#include "tools/SelectionTool.h"
#include "tools/TransactionEdit.h"
#include "view/DragPicture.h"
#include "view/MapPainter.h"

using namespace vask;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Gives the yardstick for both benchmarks: mean milliseconds to clear the image and stroke each
// two-point line of the level. The end points are converted before the clock starts, so the
// mapping's arithmetic isn't counted, while the fill and the painter's setup are.
double StrokePlainLinesMs(const Level& level, const ViewMapping& m, int rounds) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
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
        // Width 0 is Qt's cosmetic pen, one pixel wide at whatever scale, so the yardstick doesn't
        // vary with line thickness.
        p.setPen(QPen(Qt::black, 0));
        p.drawLines(lines);
    }
    return Ms(std::chrono::steady_clock::now() - start) / rounds;
}

// The document holding the corpus level with the most polygons.
struct Corpus {
    std::unique_ptr<Document> document;
    QString name;
};

// Loads the corpus on the first call and keeps it until exit. Both benchmarks therefore work on
// the same Document, and a selection one of them makes can still be there when the other starts.
// The document is null when no file yields a level with polygons, so callers test it first.
Corpus& LargestCorpusLevel() {
    static Corpus largest = [] {
        Corpus best;
        size_t bestPolygons = 0;
        QDir dir(VASK_CORPUS_DIR);
        for (const QString& f : dir.entryList({"*.sceA", "*.sce2"}, QDir::Files, QDir::Name)) {
            auto scenario = std::make_unique<Scenario>();
            NullSink sink;
            std::string error;
            if (!scenario->Load(dir.filePath(f).toStdString(), CurrentSettings(),
                                ScenarioSinks{nullptr, &sink, &sink, nullptr}, error))
                continue;
            int pick = -1;
            // The strict comparison keeps the first of equals: polygon counts 40, 90, 90 give pick
            // 1. A scenario without levels leaves pick at -1.
            for (size_t i = 0; i < scenario->levels.size(); ++i)
                if (pick < 0 ||
                    scenario->levels[i]->polygons.size() > scenario->levels[size_t(pick)]->polygons.size())
                    pick = int(i);
            // Since bestPolygons starts at 0, a level without polygons is never taken. On a tie
            // between files the earlier name stays, as the directory is listed in name order.
            if (pick < 0 || scenario->levels[size_t(pick)]->polygons.size() <= bestPolygons) continue;
            // Must be read before the next statement, which moves the scenario into the Document
            // and leaves this pointer null.
            bestPolygons = scenario->levels[size_t(pick)]->polygons.size();
            best.document = std::make_unique<Document>(std::move(scenario));
            best.document->ChooseLevel(pick);
            best.name = f;
        }
        return best;
    }();
    return largest;
}

class BenchHost : public ToolHost {
public:
    explicit BenchHost(Document& d) : document_(d) {}
    // Set by the benchmark before the first event; the input lambdas copy it into each ToolInput,
    // so the tool sees the same view from the host and from the event.
    ToolView view;
    Level* CurrentLevel() override { return const_cast<Level*>(document_.CurrentLevel()); }
    ToolView View() const override { return view; }
    std::unique_ptr<ToolEdit> BeginEdit(const std::string& name, bool recorded,
                                        const std::string& mergeKey) override {
        return std::make_unique<TransactionEdit>(document_, name, TransactionOptions{mergeKey, recorded});
    }
    // Does nothing, because the benchmarks paint each frame themselves, and a repaint the tool
    // asks for must not add to the measured time.
    void RepaintAll() override {}
    bool AskShapeSettings(ShapeSettings&) override { return false; }
    bool AskStairSettings(StairSettings&) override { return false; }
    void ShowStatus(const std::string&) override {}
    MessageSink& Messages() override { return sink_; }

private:
    // Not owned: the document must outlive the host, which the static Corpus ensures.
    Document& document_;
    NullSink sink_;
};

ViewMapping FittedMapping(const Level& level) {
    double scale;
    int32_t ox, oy;
    FitMapRect(LevelBounds(level), kWidth, kHeight, 0.05, scale, ox, oy);
    return ViewMapping::Make(kWidth, kHeight, scale, ox, oy);
}

// Counts flags on the elements themselves, so a vertex shared by several selected polygons counts
// once. Selected lines and sides are not included.
size_t SelectedPolygonsAndPoints(const Level& level) {
    size_t count = 0;
    for (auto& q : level.polygons) count += q->IsSelected();
    for (auto& q : level.points) count += q->IsSelected();
    return count;
}

// Selects polygons (with their vertices) until 1,000 elements are selected;
// returns a point inside the first.
bool SelectThousand(Level& level, int32_t& x, int32_t& y) {
    Edit edit(level);
    DeselectAll(edit);
    bool first = true;
    for (auto& p : level.polygons) {
        // Recounts the whole level before each polygon, which is slow but happens outside the
        // timed part. The total can pass 1,000, since a polygon comes with its vertices: separate
        // squares add 5 each and stop at exactly 200 squares, shared corners add fewer.
        if (SelectedPolygonsAndPoints(level) >= 1000) break;
        if (p->points.size() < 3) continue;
        if (first) {
            p->Centroid(x, y);
            first = false;
        }
        SelectWithVertices(edit, *p);
    }
    // Counted again because the loop also ends when the polygons run out. On false, x and y may
    // never have been set.
    return SelectedPolygonsAndPoints(level) >= 1000;
}

void BM_RepaintWhileDraggingThousandElements(benchmark::State& state) {
    Corpus& c = LargestCorpusLevel();
    if (!c.document) {
        state.SkipWithError("no corpus at " VASK_CORPUS_DIR);
        return;
    }
    state.SetLabel(c.name.toStdString());
    Level& level = const_cast<Level&>(*c.document->CurrentLevel());
    int32_t x = 0, y = 0;
    if (!SelectThousand(level, x, y)) {
        state.SkipWithError("the level has fewer than 1,000 elements");
        return;
    }
    const ViewMapping m = FittedMapping(level);
    BenchHost host(*c.document);
    host.view.snapOn = false;
    host.view.displayFlags = Display::Initial;
    SelectionTool tool(host);
    // With Shift, whatever the press holds joins the selection instead of
    // replacing it, so the drag moves all of it.
    auto at = [&](int32_t px, int32_t py) {
        ToolInput in;
        in.x = px;
        in.y = py;
        in.keys = KeyFlags::Left | KeyFlags::Shift;
        in.view = host.view;
        return in;
    };
    tool.LButtonDown(at(x, y));
    tool.MouseMove(at(x + 2048, y));  // past the threshold: the drag's edit is open
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Lives across the frames so that the picture made in the first one serves the rest; declared
    // inside the loop, each frame would cost as much as the first.
    DragPicture picture;
    std::chrono::steady_clock::duration painting{}, first{};
    int rounds = 0, step = 0;
    for (auto _ : state) {
        // Runs 1 to 15, then 0, so each frame has a new position while the drag stays near the
        // press: x is 2,048 to 3,008 units from it, y 0 to 480.
        step = (step + 1) % 16;
        tool.MouseMove(at(x + 2048 + 64 * step, y + 32 * step));
        // Starts after the mouse move, so the counters hold painting alone, whereas the library's
        // own time per iteration includes the move.
        const auto start = std::chrono::steady_clock::now();
        QPainter p(&image);
        picture.Paint(p, image.rect(), m, 96, 96, 1, level, nullptr, ViewPaintState{Display::Initial, true});
        p.end();
        const auto took = std::chrono::steady_clock::now() - start;
        // The first frame is also part of the total: 40 ms followed by nine frames of 4 ms gives a
        // repaint_ms of 7.6.
        if (rounds == 0) first = took;
        painting += took;
        ++rounds;
    }
    // Counted while the drag is still open, to show that the press kept the whole selection; a
    // smaller one would make the repaint look cheaper.
    const size_t dragged = SelectedPolygonsAndPoints(level);
    tool.Cancel();
    if (dragged < 1000) {
        state.SkipWithError("the drag lost the selection");
        return;
    }
    const double repaintMs = Ms(painting) / rounds;
    state.counters["first_frame_ms"] = Ms(first);
    const double linesMs = StrokePlainLinesMs(level, m, std::max(rounds, 3));
    state.counters["repaint_ms"] = repaintMs;
    state.counters["plain_lines_ms"] = linesMs;
    state.counters["ratio"] = repaintMs / linesMs;
}
BENCHMARK(BM_RepaintWhileDraggingThousandElements)->Unit(benchmark::kMillisecond);

void BM_RubberBandRepaintsItsRectangleOnly(benchmark::State& state) {
    Corpus& c = LargestCorpusLevel();
    if (!c.document) {
        state.SkipWithError("no corpus at " VASK_CORPUS_DIR);
        return;
    }
    state.SetLabel(c.name.toStdString());
    Level& level = const_cast<Level&>(*c.document->CurrentLevel());
    {
        // The scope ends this Edit before the tool starts its gesture.
        Edit edit(level);
        DeselectAll(edit);
    }
    const ViewMapping m = FittedMapping(level);
    BenchHost host(*c.document);
    host.view.snapOn = false;
    SelectionTool tool(host);
    // A band from the window's centre over a quarter of it each way.
    const int32_t x0 = m.DeviceToMapX(kWidth / 2), y0 = m.DeviceToMapY(kHeight / 2);
    const int32_t x1 = m.DeviceToMapX(kWidth * 3 / 4), y1 = m.DeviceToMapY(kHeight * 3 / 4);
    auto at = [&](int32_t px, int32_t py) {
        ToolInput in;
        in.x = px;
        in.y = py;
        in.keys = KeyFlags::Left | KeyFlags::Ctrl;
        in.view = host.view;
        return in;
    };
    tool.LButtonDown(at(x0, y0));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the frames below paint only inside the band's
    // rectangle.
    image.fill(Qt::white);
    std::chrono::steady_clock::duration painting{};
    int rounds = 0, step = 0;
    double covered = 0;
    for (auto _ : state) {
        step = (step + 1) % 16;
        tool.MouseMove(at(x1 - 64 * step, y1 - 64 * step));
        const MapRect band = tool.GetOverlay().Bounds(0);
        // Grown after the conversion to device units, so the margin is 4 pixels at any zoom.
        const MapRect px = m.LogicalToDevice(MapToLogical(band)).Grown(4, 4);
        // A QRect built from two corners includes both: a band from 800 to 1200, grown to 796 to
        // 1204, is 409 pixels wide.
        const QRect clip(QPoint(px.left, px.top), QPoint(px.right, px.bottom));
        const auto start = std::chrono::steady_clock::now();
        QPainter p(&image);
        p.setClipRect(clip);
        p.fillRect(clip, Qt::white);
        MapPainter painter(p, m, clip, 96, 96);
        painter.PaintView(&level, nullptr, ViewPaintState{Display::Initial, true});
        p.end();
        painting += std::chrono::steady_clock::now() - start;
        // Overwritten each frame, so window_share describes the last one. A clip of 409 x 259
        // pixels gives about 0.066.
        covered = double(clip.width()) * clip.height() / (double(kWidth) * kHeight);
        ++rounds;
    }
    tool.Cancel();
    const double repaintMs = Ms(painting) / rounds;
    // The yardstick still strokes the whole level over the whole window, so a ratio below 1 is
    // possible here.
    const double linesMs = StrokePlainLinesMs(level, m, std::max(rounds, 3));
    state.counters["repaint_ms"] = repaintMs;
    state.counters["plain_lines_ms"] = linesMs;
    state.counters["ratio"] = repaintMs / linesMs;
    state.counters["window_share"] = covered;
}
BENCHMARK(BM_RubberBandRepaintsItsRectangleOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QGuiApplication, which picks its platform plugin when constructed. A value
    // already set in the environment wins; otherwise the benchmark runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ResetDefaults();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

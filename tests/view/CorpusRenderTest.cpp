// Paints every level of the corpus the way the map view shows it and looks
// for polygons, lines and objects where the level's coordinates put them.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/Corpus.h"
#include "model/DefaultRecords.h"
#include "model/EditorSettings.h"
#include "model/Reporting.h"
#include "scenario/Scenario.h"
#include "tools/ElementGeometry.h"
#include "view/MapPainter.h"

namespace vask {
namespace {

constexpr int kSize = 800;

// The test environment names the corpus; listing the tests happens before
// that environment is set, so the build's own path stands in.
QString CorpusDir() {
    const char* dir = std::getenv("VASK_CORPUS_DIR");
    // A variable that is set but empty yields an empty string, not the default folder, and the
    // test then skips itself.
    return dir ? QString::fromLocal8Bit(dir) : QString(VASK_DEFAULT_CORPUS_DIR);
}

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    for (const std::string& path : test::ScenarioFilesIn(CorpusDir().toStdString()))
        files.push_back(test::FileName(path));
    if (files.empty()) files.push_back("none");
    return files;
}

// Looks at a square of (2 x radius + 1) pixels a side, 5 x 5 for radius 2, which absorbs rounding
// between computed and painted positions. Pixels outside the image are passed over, so a point
// near the border needs no check by the caller.
bool NotWhiteNear(const QImage& img, QPointF at, int radius) {
    const int cx = int(at.x()), cy = int(at.y());
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (img.valid(x, y) && (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
}

class CorpusRenderTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusRenderTest, LevelsAppearWhereTheirCoordinatesSay) {
    if (CorpusDir().isEmpty() || !QDir(CorpusDir()).exists())
        GTEST_SKIP() << "corpus folder not found (VASK_CORPUS_DIR)";
    ResetDefaults();
    Scenario scenario;
    NullSink sink;
    ScenarioSinks sinks;
    sinks.report = &sink;
    sinks.messages = &sink;
    std::string error;
    const QString path = QDir(CorpusDir()).filePath(QString::fromStdString(GetParam()));
    // Which files load is the scenario reader's business; what loads must paint.
    if (!scenario.Load(path.toStdString(), CurrentSettings(), sinks, error))
        GTEST_SKIP() << GetParam() << " does not load: " << error;
    ASSERT_FALSE(scenario.levels.empty());
    for (size_t li = 0; li < scenario.levels.size(); ++li) {
        SCOPED_TRACE(testing::Message() << GetParam() << " level " << li);
        Level& level = *scenario.levels[li];
        double scale;
        int32_t ox, oy;
        FitMapRect(LevelBounds(level), kSize, kSize, 0.04, scale, ox, oy);
        const ViewMapping m = ViewMapping::Make(kSize, kSize, scale, ox, oy);
        const QImage img =
            RenderMapImage(&level, &scenario.entries[li], m, ViewPaintState{Display::Initial, false});
        // Goes through the same mapping the picture is painted with, from map to logical to device
        // units. The checks below thus compare drawing and coordinates at one scale and origin.
        auto px = [&](int32_t x, int32_t y) {
            return QPointF(m.LogicalToDeviceX(MapToLogical(x)), m.LogicalToDeviceY(MapToLogical(y)));
        };

        // Every second pixel in both directions gives 160000 samples, of which more than 100 must
        // differ from white. Levels without polygons and objects are left before the check, as
        // they may well be blank.
        int ink = 0;
        for (int y = 0; y < kSize; y += 2)
            for (int x = 0; x < kSize; x += 2) ink += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        if (level.polygons.empty() && level.objects.empty()) continue;
        EXPECT_GT(ink, 100) << "blank";

        // Outlines run along every edge of the polygons; sample the middle
        // of edges long enough that no point square covers it.
        int edges = 0, edgesSeen = 0;
        for (const auto& poly : level.polygons) {
            const int n = poly->VertexCount();
            // The modulo closes the outline: with four vertices, k = 3 joins the last one to the
            // first. The limit of 400 counts sampled edges for the whole level, so short edges and
            // missing points do not use it up.
            for (int k = 0; k < n && edges < 400; ++k) {
                const MapPoint* a = poly->points[size_t(k)];
                const MapPoint* b = poly->points[size_t((k + 1) % n)];
                if (!a || !b) continue;
                const QPointF pa = px(a->x, a->y), pb = px(b->x, b->y);
                if (QLineF(pa, pb).length() < 24) continue;
                ++edges;
                edgesSeen += NotWhiteNear(img, (pa + pb) / 2, 2);
            }
        }
        EXPECT_EQ(edgesSeen, edges) << "polygon edges missing";

        // Lines of polygons lie under the outlines.
        int lines = 0, linesSeen = 0;
        for (const auto& line : level.lines) {
            // Lines with a missing end have no middle to sample, and those without a polygon on
            // either side have no outline over them, so neither kind is counted.
            if (line->points.size() != 2 || !line->points[0] || !line->points[1]) continue;
            if (!line->cwPolygon && !line->ccwPolygon) continue;
            const QPointF pa = px(line->points[0]->x, line->points[0]->y);
            const QPointF pb = px(line->points[1]->x, line->points[1]->y);
            if (QLineF(pa, pb).length() < 24 || lines >= 400) continue;
            ++lines;
            linesSeen += NotWhiteNear(img, (pa + pb) / 2, 2);
        }
        EXPECT_EQ(linesSeen, lines) << "lines missing";

        // Each object's icon changes the picture where the object stands.
        if (!level.objects.empty()) {
            // Same level and mapping with only the Objects flag cleared, so a pixel that differs
            // between the two pictures must come from the objects.
            const QImage without =
                RenderMapImage(&level, &scenario.entries[li], m,
                               ViewPaintState{Display::Initial & ~Display::Objects, false});
            // Points are drawn last, so an object under a point's square is
            // covered by it; those are left out.
            std::vector<QPointF> points;
            for (const auto& p : level.points) points.push_back(px(p->x, p->y));
            auto nearPoint = [&](QPointF at) {
                for (const QPointF& p : points)
                    if (std::abs(p.x() - at.x()) < 6 && std::abs(p.y() - at.y()) < 6) return true;
                return false;
            };
            int objects = 0, objectsSeen = 0;
            for (const auto& o : level.objects) {
                const QPointF at = px(o->Location().x, o->Location().y);
                // The margin of 2 keeps the 5 x 5 comparison below inside both images: the largest
                // pixel is 797 + 2 = 799. Unlike NotWhiteNear, that loop does not test whether a
                // pixel is valid.
                if (objects >= 200 || at.x() < 2 || at.y() < 2 || at.x() >= kSize - 2 ||
                    at.y() >= kSize - 2 || nearPoint(at))
                    continue;
                ++objects;
                bool changed = false;
                for (int dy = -2; dy <= 2 && !changed; ++dy)
                    for (int dx = -2; dx <= 2 && !changed; ++dx)
                        changed = img.pixel(int(at.x()) + dx, int(at.y()) + dy) !=
                                  without.pixel(int(at.x()) + dx, int(at.y()) + dy);
                objectsSeen += changed;
            }
            EXPECT_EQ(objectsSeen, objects) << "objects missing";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusRenderTest, testing::ValuesIn(CorpusFiles()),
                         [](const testing::TestParamInfo<std::string>& param) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique within the suite. The cast is needed
                             // because isalnum is undefined for negative char values, which
                             // non-ASCII file names can contain.
                             std::string name = param.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace vask

int main(int argc, char** argv) {
    // Has to come before the QGuiApplication, which picks its platform plugin when it is
    // constructed. A platform already chosen in the environment is kept, otherwise the tests run
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Makes the README's picture of the editor: the real main window, offscreen,
// with the sample scenario open, floor texture shading on and our own
// made-up textures. The sample has a handful of rooms; so that the picture
// shows a level of the size real ones have, its rooms are repeated on a
// grid (in memory only, nothing is saved).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>

#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVaskApp.h"
#include "app/CVaskDoc.h"
#include "editing/Edit.h"
#include "model/DefaultRecords.h"
#include "textures/DemoShapes.h"
#include "view/CVaskView.h"
#include "tools/ElementGeometry.h"

using namespace vask;

namespace {

// Copies every room, line, side, object and note of the level onto an
// n x n grid, `step` map units apart, with the original in the middle,
// keeping the copies' links among themselves; each copy's floors take the
// next textures of their set.
void RepeatRooms(Level& level, int n, int32_t step) {
    const size_t points = level.points.size(), lines = level.lines.size(), sides = level.sides.size();
    const size_t polygons = level.polygons.size(), objects = level.objects.size(),
                 notes = level.annotations.size();
    for (int gy = -n / 2; gy <= n / 2; ++gy)
        for (int gx = -n / 2; gx <= n / 2; ++gx) {
            if (gx == 0 && gy == 0) continue;
            const int32_t dx = gx * step, dy = gy * step;
            std::map<const void*, void*> copy;
            for (size_t i = 0; i < points; ++i) {
                const MapPoint& p = *level.points[i];
                copy[&p] = level.Add(std::make_unique<MapPoint>(p.x + dx, p.y + dy));
            }
            for (size_t i = 0; i < lines; ++i)
                copy[level.lines[i].get()] = level.Add(std::make_unique<MapLine>(*level.lines[i]));
            for (size_t i = 0; i < sides; ++i)
                copy[level.sides[i].get()] = level.Add(std::make_unique<MapSide>(*level.sides[i]));
            for (size_t i = 0; i < polygons; ++i)
                copy[level.polygons[i].get()] = level.Add(std::make_unique<MapPolygon>(*level.polygons[i]));
            auto map = [&](auto* p) { return p ? static_cast<decltype(p)>(copy.at(p)) : nullptr; };
            auto remapPoints = [&](MapElement& e) {
                for (MapPoint*& p : e.points) p = map(p);
            };
            for (size_t i = 0; i < lines; ++i) {
                MapLine& l = *static_cast<MapLine*>(copy.at(level.lines[i].get()));
                remapPoints(l);
                l.cwPolygon = map(l.cwPolygon);
                l.ccwPolygon = map(l.ccwPolygon);
                l.cwSide = map(l.cwSide);
                l.ccwSide = map(l.ccwSide);
            }
            for (size_t i = 0; i < sides; ++i) {
                MapSide& s = *static_cast<MapSide*>(copy.at(level.sides[i].get()));
                remapPoints(s);
                s.line = map(s.line);
                s.polygon = map(s.polygon);
            }
            for (size_t i = 0; i < polygons; ++i) {
                MapPolygon& q = *static_cast<MapPolygon*>(copy.at(level.polygons[i].get()));
                remapPoints(q);
                for (int k = 0; k < kMaxPolygonVertices; ++k) {
                    q.lines[k] = map(q.lines[k]);
                    q.sides[k] = map(q.sides[k]);
                }
                q.platform = nullptr;
                if (q.floorTexture != NO_TEXTURE && !(q.floorTexture & 0x0800))
                    q.floorTexture = uint16_t((q.floorTexture & 0xFF00) |
                                              ((q.floorTexture + 30 + gx + 3 * (gy + n)) % 30));
            }
            for (size_t i = 0; i < objects; ++i) {
                auto o = std::make_unique<MapObject>(*level.objects[i]);
                o->Location().x += dx;
                o->Location().y += dy;
                o->polygon = map(o->polygon);
                level.Add(std::move(o));
            }
            for (size_t i = 0; i < notes && gx == -gy; ++i) {
                auto a = std::make_unique<Annotation>(*level.annotations[i]);
                a->Location().x += dx;
                a->Location().y += dy;
                a->polygon = map(a->polygon);
                level.Add(std::move(a));
            }
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: vask-screenshot SAMPLE.sce2 OUT.png\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    const QString shapes = dir.filePath("demo.shp2");
    {
        const auto bytes = test::BuildDemoShapes();
        QFile f(shapes);
        if (!f.open(QIODevice::WriteOnly)) return 2;
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    QCoreApplication::setOrganizationName("Kestrove");
    QCoreApplication::setApplicationName("vask");
    QSettings().setValue("Settings/shapes", shapes);

    CVaskApp editor;
    if (!editor.InitInstance({"vask", QString::fromLocal8Bit(argv[1])})) return 2;
    CMainFrame& frame = *editor.MainFrame();
    frame.showNormal();
    frame.resize(1600, 1000);
    QApplication::processEvents();
    // Offscreen windows are never activated, so the child is looked up.
    const auto documents = frame.Documents();
    CChildFrame* child = documents.empty() || frame.ChildrenOf(*documents.front()).empty()
                             ? nullptr
                             : frame.ChildrenOf(*documents.front()).front();
    if (!child || !child->View().CurrentLevel()) {
        std::fprintf(stderr, "vask-screenshot: %s opened no level\n", argv[1]);
        return 2;
    }
    CVaskView& view = child->View();
    const MapRect bounds = LevelBounds(*view.CurrentLevel());
    // As many copies as fit in the map's 16-bit coordinates.
    const int32_t step = std::max(bounds.right - bounds.left, bounds.bottom - bounds.top) + 1024;
    const int n = std::clamp(
        2 * int((30000 - std::max(std::abs(bounds.left), std::abs(bounds.right))) / step) + 1, 1, 15);
    child->Document().Apply("Repeat rooms", [&](Edit& edit) {
        RepeatRooms(edit.level(), n, step);
        edit.TouchEverywhere(ChangeKinds::AllOfLevel(), true);
    });
    const Level& level = *view.CurrentLevel();
    std::fprintf(stderr, "%zu polygons, %zu lines, %zu objects\n", level.polygons.size(), level.lines.size(),
                 level.objects.size());
    view.ToggleDisplay(Display::ShadeFloorTextures);
    view.ZoomToFit();
    QApplication::processEvents();
    // A cursor over the map, so the status bar shows its position.
    const QPoint at(view.width() / 2, view.height() / 2);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view.mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);
    QApplication::processEvents();
    if (!frame.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) return 2;
    return 0;
}

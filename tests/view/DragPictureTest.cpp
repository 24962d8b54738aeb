// The painting while the selection is dragged, from a picture of what stays
// put, against a painting of the whole window, pixel for pixel: on a small
// level under every drawing mode, on the largest corpus level, and in the
// map view while a real drag runs and the level changes from elsewhere.
#include <QtTest>

#include "document/Document.h"
#include "document/Transaction.h"
#include "editing/Selection.h"
#include "model/EditorSettings.h"
#include "model/LevelCopy.h"
#include "scenario/Scenario.h"
#include "textures/TextureCache.h"
#include "tools/SelectionMoves.h"
#include "view/CVaskView.h"
#include "view/DragPicture.h"
#include "view/TestLevel.h"

using namespace vask;

namespace {

// Scale 1024: a pixel is 4 map units; map (0, 0) at pixel (50, 50).
constexpr int kSize = 400;
// Map point (x, y) lands on pixel (50 + x / 4, 50 + y / 4), so (256, 256) is drawn at (114, 114).
ViewMapping TestMapping() {
    return ViewMapping::Make(kSize, kSize, 1024.0, -50, -50);
}

// kSize counts logical pixels; at a ratio of 2 the image has 800 x 800 device pixels. 3780 dots
// per metre is about 96 dpi, in keeping with the 96 passed to the painters.
QImage Blank(int dpr, QRgb colour = qRgb(255, 255, 255)) {
    QImage image(kSize * dpr, kSize * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(colour);
    return image;
}

// The reference image: one direct painting by MapPainter on white, with no DragPicture involved.
QImage Whole(const Level& level, const DirectoryEntry* entry, const ViewMapping& m,
             const ViewPaintState& state, int dpr) {
    QImage image = Blank(dpr);
    QPainter p(&image);
    MapPainter(p, m, QRect(0, 0, m.width, m.height), 96, 96).PaintView(&level, entry, state);
    return image;
}

// Where two images differ inside `area` (device pixels), or empty.
QString Difference(const QImage& got, const QImage& want, const QRect& area) {
    // The count goes up only where the colours differ, because && stops before it otherwise, and
    // the position is kept only while the count was still 0. The masks leave out the alpha byte.
    int count = 0;
    QPoint first;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF) && count++ == 0) first = {x, y};
    if (!count) return {};
    return QString("%1 pixels differ, the first at (%2, %3): %4 instead of %5")
        .arg(count)
        .arg(first.x())
        .arg(first.y())
        .arg(got.pixel(first) & 0xFFFFFF, 6, 16, QChar('0'))
        .arg(want.pixel(first) & 0xFFFFFF, 6, 16, QChar('0'));
}

// Rooms a, b (sharing a wall, the wall transparent) and a platform c in a
// row, a non-convex room below, points packed so close that their squares
// overlap, an object on a's wall and notes.
struct Fixture {
    test::TestLevel t;
    MapPolygon* a = nullptr;
    MapObject* object = nullptr;
    Annotation* note = nullptr;

    Fixture() {
        a = t.Square(0, 0, 256);
        // Room b reuses points 1 and 2 of room a, so moving a with its vertices also bends b,
        // which is not selected itself.
        const int first = int(t.level.points.size());
        t.Point(512, 0);
        t.Point(512, 256);
        t.Polygon({1, first, first + 1, 2});
        t.LineBetween(t.P(1), t.P(2))->flags |= LineFlags::Transparent;
        t.Square(640, 0, 256, PolygonPlatform);
        // Listed the other way round: fails the convexity test.
        const int bad = int(t.level.points.size());
        for (auto [x, y] : {std::pair{0, 400}, {0, 600}, {300, 600}, {300, 400}}) t.Point(x, y);
        t.Polygon({bad, bad + 1, bad + 2, bad + 3});
        // At scale 1024 these five points are 3 pixels apart, every second one 2 pixels lower.
        for (int k = 0; k < 5; ++k) t.Point(700 + 12 * k, 500 + 8 * (k % 2));
        object = t.Object(128, 256);
        t.Object(600, 300, ObjectMonster);
        note = t.Note(760, 1300, "moving");
        t.Note(40, 1400, "still");
        // Polygon 1 is room b and polygon 2 the platform, in the order they were added; unequal
        // heights give the height shading something to tell apart.
        t.level.polygons[1]->floorHeight = 512;
        t.level.polygons[2]->floorHeight = -256;
    }
    // Selects one of several kinds and leaves others of the same kind still. The point third from
    // the end is the middle one of the five packed points, so a moving square starts out between
    // still ones that it overlaps.
    void Select() {
        Edit edit(t.level);
        SelectWithVertices(edit, *a);
        t.P(int(t.level.points.size()) - 3)->Select();
        object->Select();
        note->Select();
    }
};

// A one-level document with a history whose notices reach the view, as the
// application's document passes them on.
class NoticeDocument : public MapDocument, public DocumentObserver {
public:
    // Registers itself as observer, so the document's notices arrive in OnChange; the destructor
    // takes the registration back while the document member still exists.
    explicit NoticeDocument(std::unique_ptr<Scenario> s) : document(std::move(s)) {
        document.AddObserver(this);
    }
    ~NoticeDocument() override { document.RemoveObserver(this); }
    Document document;
    CVaskView* view = nullptr;

    // The view pointer is not owned and stays null until a test sets it; notices before that go
    // nowhere.
    void OnChange(const Change& change) override {
        if (view) view->OnDocumentChange(change);
    }
    const Level* CurrentLevel() const override { return document.CurrentLevel(); }
    int CurrentLevelIndex() const override { return document.CurrentLevelIndex(); }
    int LevelCount() const override { return document.LevelCount(); }
    const DirectoryEntry* CurrentEntry() const override { return document.CurrentEntry(); }
    void SetCurrentLevelIndex(int index) override { document.ChooseLevel(index); }
    // Runs the operation in a transaction of the document itself, so the level passed in is not
    // looked at.
    bool Apply(const std::string& name, const std::function<void(Edit&)>& op, const EditOptions& options,
               const Level*) override {
        Transaction t(document, name, TransactionOptions{options.mergeKey, options.recorded});
        op(t.edit());
        t.Commit();
        return true;
    }
    void ShowLevelName() override {}
    void ShowStatusNumber(int, int) override {}
    void ShowStatusText(int, const std::string&) override {}
    Document* EditDocument() override { return &document; }
};

// `buttons` is the state after the event: the left button for a press or a move while dragging,
// none for a release. A move event names no button of its own, as Qt expects.
void Mouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent ev(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    // sendEvent delivers at once, so the widget has handled the event when this returns and its
    // state can be checked on the next line.
    QCoreApplication::sendEvent(&w, &ev);
}

}  // namespace

class DragPictureTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so settings and
    // textures changed by one do not reach the next.
    void init() {
        ResetDefaults();
        CurrentSettings() = EditorSettings::Defaults();
        TextureCache::Instance().UsePlaceholder();
    }

    // Supplies the rows for the test of the same name without _data, which runs once for each.
    // Values are streamed in the order of the columns.
    void equalsAPaintingOfTheWholeWindow_data() {
        QTest::addColumn<uint>("flags");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<int>("dpr");
        QTest::addColumn<bool>("pictureEntry");
        QTest::addColumn<QRect>("rect");
        const QRect all(0, 0, kSize, kSize);
        // Qt Test checks each value's type against its column, so the flags are kept as uint, and
        // combining them with | or & leaves them uint.
        const uint initial = Display::Initial;
        QTest::newRow("initial") << initial << true << 1 << false << all;
        QTest::newRow("lines shown") << (initial | Display::Lines) << false << 1 << false << all;
        QTest::newRow("heights") << (initial | Display::ShadeHeights) << true << 1 << false << all;
        QTest::newRow("floor textures")
            << (initial | Display::ShadeFloorTextures) << false << 1 << false << all;
        QTest::newRow("no points, no objects")
            << (initial & ~(Display::Points | Display::Objects)) << true << 1 << false << all;
        QTest::newRow("picture entry") << initial << true << 1 << true << all;
        QTest::newRow("double pixel ratio") << (initial | Display::Lines) << true << 2 << false << all;
        // Covers pixels 70 to 279 across and 30 to 189 down, which leaves a margin on all sides to
        // show painting outside the rectangle.
        QTest::newRow("part of the window") << initial << true << 1 << false << QRect(70, 30, 210, 160);
    }

    void equalsAPaintingOfTheWholeWindow() {
        QFETCH(uint, flags);
        QFETCH(bool, grid);
        QFETCH(int, dpr);
        QFETCH(bool, pictureEntry);
        QFETCH(QRect, rect);
        Fixture f;
        f.Select();
        DirectoryEntry entry;
        entry.nameExtension = DirectoryEntry::kImageMarker;
        entry.SetLevelName("Title");
        const DirectoryEntry* shownEntry = pictureEntry ? &entry : nullptr;
        // A grid step of 256 map units is 64 pixels at the first scale.
        const ViewPaintState state{flags, grid, 256};
        // One picture lives through all steps, so the later ones test its reuse and not just its
        // making.
        DragPicture picture;
        ViewMapping m = TestMapping();
        // Room a's corner onto pixel (64, 64), where tiles of 16 pixels meet,
        // so that pens and squares reach across; over the neighbour, over the
        // platform and the packed points, off the window's edge, back; then
        // zoomed out, which makes a new picture.
        const std::vector<std::pair<int32_t, int32_t>> moves = {{56, 56},   {40, -16}, {400, 0},
                                                                {300, 400}, {1300, 0}, {-2096, -440}};
        // Seven rounds. The moves add up: room a's corner goes to (56, 56), (96, 40), (496, 40),
        // (796, 440), (2096, 440) and back to (0, 0). At x 2096 it would be at pixel 574, beyond
        // the 400 of the window. The last round leaves the level alone and changes only the
        // mapping.
        for (size_t step = 0; step <= moves.size(); ++step) {
            if (step < moves.size()) {
                Edit edit(f.t.level);
                MoveSelection(edit, moves[step].first, moves[step].second);
            } else {
                m = ViewMapping::Make(kSize, kSize, 700.0, -100, -80);
            }
            // What the picture does not paint stays as it was.
            QImage got = Blank(dpr, qRgb(1, 2, 3));
            {
                // The inner block ends the painter before the image is read.
                QPainter p(&got);
                picture.Paint(p, rect, m, 96, 96, dpr, f.t.level, shownEntry, state);
            }
            // The reference starts out white and the other image nearly black, so the picture has
            // to paint the background too, not only the elements.
            const QImage want = Whole(f.t.level, shownEntry, m, state, dpr);
            // The rectangle is in logical pixels, while the comparison reads device pixels: at a
            // ratio of 2, the whole window becomes 800 x 800.
            const QRect device(rect.topLeft() * dpr, rect.size() * dpr);
            const QString diff = Difference(got, want, device);
            QVERIFY2(diff.isEmpty(), qPrintable(QString("step %1: %2").arg(step).arg(diff)));
            // Only the row with a partial rectangle gets here. The pixels diagonally outside two
            // corners, (69, 29) and (280, 190), must keep the colour filled in before painting.
            if (rect.width() < kSize) {
                QCOMPARE(got.pixel(device.topLeft() - QPoint(1, 1)) & 0xFFFFFF, 0x010203u);
                QCOMPARE(got.pixel(device.bottomRight() + QPoint(1, 1)) & 0xFFFFFF, 0x010203u);
            }
            // Must be true after each painting, including the one that had to start afresh for the
            // new scale.
            QVERIFY(picture.Holds());
        }
    }

    void servesNeitherIndexLabelsNorPartPixels() {
        QVERIFY(DragPicture::Serves(ViewPaintState{Display::Initial, true}, 1.0));
        QVERIFY(DragPicture::Serves(ViewPaintState{Display::Initial, true}, 2.0));
        // Each refusal differs from an accepted call in a single respect: the label flag here, the
        // broken ratio below.
        QVERIFY(!DragPicture::Serves(ViewPaintState{Display::Initial | Display::IndexLabels, true}, 1.0));
        QVERIFY(!DragPicture::Serves(ViewPaintState{Display::Initial, true}, 1.5));
    }

    void equalsAPaintingOfTheLargestCorpusLevel() {
        // The level with the most polygons, 1,000 of its elements dragged.
        const QDir dir(VASK_CORPUS_DIR);
        // Owns the best scenario so far; a better one replaces and frees it, so not all of the
        // corpus stays in memory.
        std::unique_ptr<Scenario> best;
        size_t bestIndex = 0, bestPolygons = 0;
        // Sorted by name, and only a strictly larger level replaces the best one, so a tie goes to
        // the first file and the choice is the same on each run.
        for (const QString& name : dir.entryList({"*.sceA", "*.sce2"}, QDir::Files, QDir::Name)) {
            auto scenario = std::make_unique<Scenario>();
            NullSink sink;
            std::string error;
            if (!scenario->Load(dir.filePath(name).toStdString(), CurrentSettings(),
                                ScenarioSinks{nullptr, &sink, &sink, nullptr}, error))
                continue;
            size_t pick = 0;
            for (size_t i = 0; i < scenario->levels.size(); ++i)
                if (scenario->levels[i]->polygons.size() > scenario->levels[pick]->polygons.size()) pick = i;
            // Emptiness is tested first, because pick is 0 even when there are no levels. With
            // bestPolygons starting at 0, a level without polygons is not chosen either.
            if (scenario->levels.empty() || scenario->levels[pick]->polygons.size() <= bestPolygons) continue;
            bestPolygons = scenario->levels[pick]->polygons.size();
            bestIndex = pick;
            best = std::move(scenario);
        }
        // Without corpus files the test counts as skipped, not failed. The macro must be a string
        // literal, as it is joined to the text before it.
        if (!best) QSKIP("no corpus levels at " VASK_CORPUS_DIR);
        Level& level = *best->levels[bestIndex];
        {
            Edit edit(level);
            DeselectAll(edit);
            size_t selected = 0;
            for (auto& p : level.polygons) {
                // Tested before a room is added, so the last room can take the total past 1,000.
                if (selected >= 1000) break;
                if (p->points.size() < 3) continue;
                SelectWithVertices(edit, *p);
                // Counted afresh after each room, since neighbours share vertices: two square
                // rooms with a common wall make 2 polygons and 6 points, 8 in all, where adding 5
                // per room would give 10.
                selected = 0;
                for (auto& q : level.polygons) selected += q->IsSelected();
                for (auto& q : level.points) selected += q->IsSelected();
            }
        }
        double scale;
        int32_t ox, oy;
        FitMapRect(LevelBounds(level), 1200, 800, 0.05, scale, ox, oy);
        const ViewMapping m = ViewMapping::Make(1200, 800, scale, ox, oy);
        const ViewPaintState state{Display::Initial | Display::Lines, true};
        DragPicture picture;
        for (int step = 0; step < 3; ++step) {
            {
                Edit edit(level);
                // Each move adds to the one before: the selection is 0, then (700, 300), then
                // (2100, 900) from its start. The first painting therefore takes place with
                // everything where it was loaded.
                MoveSelection(edit, 700 * step, 300 * step);
            }
            // Not filled beforehand: the picture has to write each pixel itself, background
            // included.
            QImage got(1200, 800, QImage::Format_RGB32);
            {
                QPainter p(&got);
                picture.Paint(p, got.rect(), m, 96, 96, 1, level, nullptr, state);
            }
            QImage want(1200, 800, QImage::Format_RGB32);
            want.fill(MapColours::Background);
            {
                QPainter p(&want);
                MapPainter(p, m, want.rect(), 96, 96).PaintView(&level, nullptr, state);
            }
            const QString diff = Difference(got, want, got.rect());
            QVERIFY2(diff.isEmpty(), qPrintable(QString("step %1: %2").arg(step).arg(diff)));
        }
    }

    void theViewPaintsFromThePictureWhileDraggingAndFollowsEditsFromElsewhere() {
        auto scenario = std::make_unique<Scenario>(false);
        Level& level = scenario->AddLevel();
        Fixture f;
        f.Select();
        SwapLevelContents(level, f.t.level);
        // Set after the swap, so that the swap cannot replace them. The values are those of
        // TestMapping, which keeps the fixture's pixel positions true in the view.
        level.viewStored = true;
        level.viewScale = 1024;
        level.viewOriginX = -50;
        level.viewOriginY = -50;
        NoticeDocument doc(std::move(scenario));
        // Declared after the document, so it is destroyed first, while the document it was given
        // still exists.
        CVaskView view(&doc);
        doc.view = &view;
        view.resize(kSize, kSize);
        // Refers to the live level, so the reference painting follows each drag step and edit.
        const Level& shown = *doc.CurrentLevel();
        // Takes mapping, flags, grid and resolution from the view, so that the two images can
        // differ only in how they were painted.
        auto whole = [&] {
            QImage want(kSize, kSize, QImage::Format_RGB32);
            want.fill(MapColours::Background);
            QPainter p(&want);
            MapPainter(p, view.Mapping(), want.rect(), view.logicalDpiX(), view.logicalDpiY())
                .PaintView(&shown, doc.CurrentEntry(),
                           ViewPaintState{view.DisplayFlags(), view.DrawGridOn(), view.GridSpacing()});
            return want;
        };
        auto check = [&](const char* when) {
            // grab() makes the view paint right away; what HoldsDragPicture says after a check is
            // therefore the outcome of that painting.
            const QImage got = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QString diff = Difference(got, whole(), got.rect());
            QVERIFY2(diff.isEmpty(), qPrintable(QString("%1: %2").arg(when, diff)));
        };

        view.ToggleSnap();
        // The toggle depends on the starting state, so this makes sure it turned snapping off and
        // not on.
        QVERIFY(!view.SnapOn());
        check("before the drag");
        // An ordinary painting, with no drag under way, must not make a picture.
        QVERIFY(!view.HoldsDragPicture());
        // Room a's centre is pixel (82, 82).
        Mouse(view, QEvent::MouseButtonPress, QPoint(82, 82), Qt::LeftButton);
        Mouse(view, QEvent::MouseMove, QPoint(100, 90), Qt::LeftButton);
        Mouse(view, QEvent::MouseMove, QPoint(140, 100), Qt::LeftButton);
        // Confirms that the mouse events really started a move; otherwise the checks below would
        // compare ordinary paintings.
        QVERIFY(view.CurrentTool()->MovesSelection());
        check("dragging");
        QVERIFY(view.HoldsDragPicture());
        // In all 108 pixels right and 48 down from the press, which is 432 by 192 map units.
        Mouse(view, QEvent::MouseMove, QPoint(190, 130), Qt::LeftButton);
        check("dragged further");
        QVERIFY(view.HoldsDragPicture());

        // The still platform moves under the drag, through another edit.
        Level& live = const_cast<Level&>(shown);
        MapPolygon* platform = live.polygons[2].get();
        // An unselected platform belongs to what the picture treats as still, so moving it makes
        // the kept picture out of date.
        QVERIFY(!platform->IsSelected());
        {
            Edit edit(live);
            // 200 map units are 50 pixels, enough to show up if the old picture were used again.
            for (MapPoint* p : platform->points) p->y += 200;
            // The points are changed directly, so the edit has to be told; its change record is
            // what the notice below carries to the view.
            edit.TouchAt(ChangeKind::Points, *platform);
            doc.document.Notify(edit.change());
        }
        // The notice alone drops the picture, before anything is painted. The check that follows
        // paints again, with the drag still running, and so makes a new one.
        QVERIFY(!view.HoldsDragPicture());
        check("after an edit from elsewhere");
        QVERIFY(view.HoldsDragPicture());

        Mouse(view, QEvent::MouseButtonRelease, QPoint(190, 130), Qt::NoButton);
        // Letting go ends the need for the picture at once, and the painting in the next check
        // must not bring it back.
        QVERIFY(!view.HoldsDragPicture());
        check("released");
        QVERIFY(!view.HoldsDragPicture());
    }
};

QTEST_MAIN(DragPictureTest)
#include "DragPictureTest.moc"

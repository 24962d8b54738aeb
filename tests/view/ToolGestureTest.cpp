// Real mouse and key events on the map view with a document that keeps a
// history: every gesture of the tools, each followed by the level check's
// structural passes, a save and load, and an undo back to the bytes before.
#include <QtTest>

#include "common/LevelChecks.h"
#include "document/Document.h"
#include "document/Transaction.h"
#include "editing/Selection.h"
#include "model/DefaultRecords.h"
#include "model/EditorSettings.h"
#include "scenario/Scenario.h"
#include "tools/PolygonTool.h"
#include "view/CVaskView.h"
#include "view/ToolAdapter.h"

using namespace vask;

namespace {

// A one-level document with a history, seen through the view's interface.
class HistoryDocument : public MapDocument {
public:
    HistoryDocument() : document(OneLevel()) {}
    Document document;
    // Not owned. It stays null until init has built the view, so Apply tests it before asking for
    // a repaint.
    QWidget* view = nullptr;
    QStringList status;

    const Level* CurrentLevel() const override { return document.CurrentLevel(); }
    int CurrentLevelIndex() const override { return document.CurrentLevelIndex(); }
    int LevelCount() const override { return document.LevelCount(); }
    const DirectoryEntry* CurrentEntry() const override { return document.CurrentEntry(); }
    void SetCurrentLevelIndex(int index) override { document.ChooseLevel(index); }
    // Runs the operation inside one transaction and commits it, so the name given here is what
    // UndoName later returns to Changed. The merge key is passed on to the transaction;
    // keysNudgeTurnAndDelete relies on several edits ending up as one step.
    bool Apply(const std::string& name, const std::function<void(Edit&)>& op, const EditOptions& options,
               const Level*) override {
        Transaction t(document, name, TransactionOptions{options.mergeKey, options.recorded});
        op(t.edit());
        t.Commit();
        if (view) view->update();
        return true;
    }
    void ShowLevelName() override {}
    void ShowStatusNumber(int, int) override {}
    void ShowStatusText(int, const std::string& text) override { status << QString::fromStdString(text); }
    Document* EditDocument() override { return &document; }

private:
    static std::unique_ptr<Scenario> OneLevel() {
        auto s = std::make_unique<Scenario>(false);
        // The gestures are given in pixels of the default view.
        s->AddLevel().viewStored = true;
        return s;
    }
};

// Map units to the pixel that shows them at scale 256 with origin 0.
QPoint Px(int32_t x, int32_t y) {
    // Integer division drops the remainder: 1040 becomes pixel 65, and 3900 becomes 243, which
    // stands for 3888. Coordinates that are not multiples of 16 therefore reach the tools slightly
    // changed. In the 800 by 600 view of these tests, x has to stay below 12800 and y below 9600
    // to fall inside.
    return QPoint(x / 16, y / 16);
}

// Delivers the event synchronously, so a test can check the level on the next line. As Qt does for
// real input, a press lists its button among the held ones, a move names no button of its own, and
// a release no longer lists the button let go.
void Send(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers mods) {
    QMouseEvent ev(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), button, buttons, mods);
    QCoreApplication::sendEvent(&w, &ev);
}

}  // namespace

// Each test gets a fresh document and view from init. The usual order within a test is Begin, one
// gesture, then Changed or Unchanged, which compare against what Begin stored.
class ToolGestureTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HistoryDocument> doc;
    // Holds a plain pointer to doc. Declared after it, so it is destroyed first, the same order
    // that cleanup follows.
    std::unique_ptr<CVaskView> view;
    QStringList messages;
    std::vector<uint8_t> before;
    int stepsBefore = 0;

    const Level& level() { return *doc->CurrentLevel(); }
    History& history() { return doc->document.GetHistory(); }

    void Press(int32_t x, int32_t y, Qt::KeyboardModifiers m = Qt::NoModifier,
               Qt::MouseButton b = Qt::LeftButton) {
        Send(*view, QEvent::MouseButtonPress, Px(x, y), b, b, m);
    }
    // Passing NoButton for the held buttons makes this a hover, which the bend gestures need
    // between their clicks.
    void MoveTo(int32_t x, int32_t y, Qt::KeyboardModifiers m = Qt::NoModifier,
                Qt::MouseButtons b = Qt::LeftButton) {
        Send(*view, QEvent::MouseMove, Px(x, y), Qt::NoButton, b, m);
    }
    void Release(int32_t x, int32_t y, Qt::KeyboardModifiers m = Qt::NoModifier,
                 Qt::MouseButton b = Qt::LeftButton) {
        Send(*view, QEvent::MouseButtonRelease, Px(x, y), b, Qt::NoButton, m);
    }
    void Click(int32_t x, int32_t y, Qt::KeyboardModifiers m = Qt::NoModifier) {
        Press(x, y, m);
        Release(x, y, m);
    }
    // Moves in four equal parts, the last of them exactly on the end point, and releases there. A
    // drag from 2048 to 2368 passes 2128, 2208 and 2288, so the tool sees intermediate positions
    // and not one jump.
    void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Qt::KeyboardModifiers m = Qt::NoModifier) {
        Press(x0, y0, m);
        for (int i = 1; i <= 4; ++i) MoveTo(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4, m);
        Release(x1, y1, m);
    }

    // Notes the level before a gesture.
    void Begin() {
        before = test::LevelBytes(level());
        stepsBefore = history().Position();
    }
    // After a gesture that changed the level: one step, a sound level that
    // saves and loads back, and an undo that gives the old bytes back (then
    // a redo, so the next gesture builds on this one).
    void Changed(const char* name) {
        // Exactly one new step is required, so a gesture that recorded two edits or none fails
        // here. Qt's check macros leave by return: a failure ends this helper, while the calling
        // test runs on although it is already marked as failed.
        QCOMPARE(history().Position(), stepsBefore + 1);
        QCOMPARE(QString::fromStdString(history().UndoName()), QString(name));
        const auto findings = test::StructuralFindings(level());
        QVERIFY2(findings.empty(), findings.empty() ? "" : findings[0].c_str());
        const auto now = test::LevelBytes(level());
        QVERIFY(now != before);
        // Compares a saved and reloaded copy with the level in memory, so a value that the file
        // format does not carry over shows up as a difference.
        QVERIFY(test::ReloadedBytes(level()) == now);
        QVERIFY(history().Undo());
        QVERIFY(test::LevelBytes(level()) == before);
        QVERIFY(history().Redo());
        QVERIFY(test::LevelBytes(level()) == now);
    }
    // After a gesture that must leave no step.
    void Unchanged() {
        QCOMPARE(history().Position(), stepsBefore);
        QVERIFY(test::LevelBytes(level()) == before);
    }
    // Draws a rectangle clockwise on screen; the fifth click, back on the first corner, closes it.
    // The polygon tool stays selected afterwards, so a test that wants another tool has to choose
    // it after calling this.
    void Room(int32_t l, int32_t t, int32_t r, int32_t b) {
        view->SelectTool(ToolMode::Polygon);
        Click(l, t);
        Click(r, t);
        Click(r, b);
        Click(l, b);
        Click(l, t);
    }
    // Finds an exact position and gives null if no point is there, so the tests use it both to
    // show that a point arrived and that one has left.
    MapPoint* PointAt(int32_t x, int32_t y) {
        for (auto& p : level().points)
            if (p->x == x && p->y == y) return p.get();
        return nullptr;
    }
    int SelectedPolygons() {
        int n = 0;
        for (auto& p : level().polygons) n += p->IsSelected() ? 1 : 0;
        return n;
    }

private slots:
    void init() {
        // These defaults and settings are shared by the whole process. Tests change them, as
        // objectToolPlacesEveryKind does with the object type, so they are put back before each
        // test to keep the order of tests from mattering.
        ResetDefaults();
        CurrentSettings() = EditorSettings::Defaults();
        CurrentShapeSettings() = ShapeSettings{};
        CurrentStairSettings() = StairSettings{};
        doc = std::make_unique<HistoryDocument>();
        // Set up before any history: the scenario as opened.
        Level& fresh = *doc->document.ScenarioForPipeline().levels[0];
        for (int i = 0; i < 4; ++i) fresh.lightsources.push_back(Defaults().lightsource);
        view = std::make_unique<CVaskView>(doc.get());
        doc->view = view.get();
        view->resize(800, 600);
        view->showMessage = [this](const QString& t) { messages << t; };
        view->grab();  // a first painting sets the marker size
        // Drops whatever the set-up and first painting reported, so a test sees messages from its
        // own gestures.
        messages.clear();
    }
    void cleanup() {
        // The view goes first because it still points to the document.
        view.reset();
        doc.reset();
    }

    void polygonToolDrawsTwoRoomsSharingAWall() {
        Begin();
        Room(1024, 1024, 3072, 3072);
        Changed("Polygon");
        Begin();
        Room(3072, 1024, 5120, 3072);
        Changed("Polygon");
        QCOMPARE(level().polygons.size(), size_t(2));
        // Two rooms of four walls would have eight lines; the wall at x = 3072 is shared, which
        // leaves seven.
        QCOMPARE(level().lines.size(), size_t(7));
        // Esc in the middle of a third leaves nothing.
        Begin();
        Click(6144, 1024);
        Click(7168, 1024);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        Unchanged();
    }

    void pointToolAddsAndMerges() {
        Room(1024, 1024, 3072, 3072);
        view->SelectTool(ToolMode::Point);
        Begin();
        // One pixel below the top wall: 1040 is row 65 and the wall is row 64. The new point must
        // still land on the wall, at y = 1024.
        Click(2048, 1040);
        Changed("Add Point");
        QVERIFY(PointAt(2048, 1024));
        Begin();
        Drag(2048, 1024, 3072, 1024);
        Changed("Merge Points");
        // Either of the two points may survive the merge, but not both.
        QVERIFY(!PointAt(2048, 1024) || !PointAt(3072, 1024));
    }

    void objectToolPlacesEveryKind() {
        Room(1024, 1024, 5120, 5120);
        view->SelectTool(ToolMode::Object);
        for (int16_t type :
             {ObjectMonster, ObjectScenery, ObjectItem, ObjectPlayer, ObjectGoal, ObjectSound}) {
            Defaults().object.type = type;
            Begin();
            Click(2000 + 300 * type, 2100);
            Changed("Place Object");
            QCOMPARE(level().objects.back()->type, type);
            QCOMPARE(level().objects.back()->polygon, level().polygons[0].get());
            // The clicks at 2000 + 300 * type are mostly off the grid, so this shows that the
            // object was snapped to 1024 units.
            QCOMPARE(level().objects.back()->Location().x % 1024, 0);
        }
    }

    void selectionClicksAndBands() {
        Room(1024, 1024, 3072, 3072);
        Room(4096, 1024, 6144, 3072);
        view->SelectTool(ToolMode::Selection);
        Begin();
        Click(2048, 2048);
        QVERIFY(level().polygons[0]->IsSelected());
        Click(5120, 2048, Qt::ShiftModifier);
        QCOMPARE(SelectedPolygons(), 2);
        Click(8000, 8000);
        QCOMPARE(SelectedPolygons(), 0);
        // The band holds the whole first room, 1024 to 3072, and stops short of the second, which
        // begins at 4096.
        Drag(500, 500, 3500, 3500);
        QCOMPARE(SelectedPolygons(), 1);
        // Ctrl on an element bands instead of dragging; it adds.
        Drag(5120, 2048, 6600, 3500, Qt::ControlModifier);
        // This band starts inside the second room and covers just its lower right part, so the
        // room is not added. The next one, from 3500 to 6600, encloses it and brings the count to
        // two.
        QCOMPARE(SelectedPolygons(), 1);
        Drag(3500, 500, 6600, 3500, Qt::ControlModifier);
        QCOMPARE(SelectedPolygons(), 2);
        QCOMPARE(history().Position(), stepsBefore);
    }

    void selectionDragsWithThresholdAndSnap() {
        Room(1024, 1024, 3072, 3072);
        view->SelectTool(ToolMode::Selection);
        Click(2048, 2048);
        // Below the threshold (384 map units while snapping) nothing moves.
        Begin();
        Drag(2048, 2048, 2048 + 320, 2048);
        Unchanged();
        Begin();
        // The offset of 1700 by 300 snaps to the nearest multiples of 1024, 2048 by 0. The corner
        // at 3072, 3072 therefore ends at 5120, 3072.
        Drag(2048, 2048, 2048 + 1700, 2048 + 300);
        Changed("Move");
        QVERIFY(PointAt(3072, 1024) && PointAt(5120, 3072));
    }

    void rotateBendAndScale() {
        Room(2048, 2048, 4096, 4096);
        view->SelectTool(ToolMode::Selection);
        Click(3072, 3072);
        view->SelectTool(ToolMode::Rotate);
        Begin();
        // An eighth of a turn about the centre.
        Drag(3900, 3072, 3672, 3672);
        Changed("Move");
        QVERIFY(!PointAt(2048, 2048));
        // The corners lie 1024 * sqrt(2), about 1448, from the centre at 3072, 3072. After an
        // eighth of a turn one of them stands straight above the centre, at y = 1624.
        QVERIFY(PointAt(3072, 3072 - 1448));
        // Changed ends with a redo, so the rotation is still in place. Undoing it gives the bend
        // the upright square that its clicks expect.
        history().Undo();
        view->SelectTool(ToolMode::Bend);
        Begin();
        Click(2048, 4096);
        Click(2048, 2048);
        MoveTo(3000, 2200, Qt::NoModifier, Qt::NoButton);
        Click(3000, 2200);
        Changed("Bend");
        history().Undo();
        Begin();
        Click(2048, 4096, Qt::ShiftModifier);
        Click(2048, 2048, Qt::ShiftModifier);
        MoveTo(2048, 0, Qt::ShiftModifier, Qt::NoButton);
        Click(2048, 0, Qt::ShiftModifier);
        Changed("Scale");
        // The first click fixes 2048, 4096. Moving the second point from y = 2048 to 0 doubles its
        // distance from there, so the corner at 4096, 2048, offset by 2048 and -2048, goes to
        // 6144, 0.
        QVERIFY(PointAt(2048, 0) && PointAt(6144, 0));
    }

    void stairsAndEllipsesThroughTheirDialogs() {
        int asked = 0;
        // Takes the place of the dialog: returning true accepts the settings as they are, and the
        // counter shows that one drag asks once.
        view->askStairs = [&](StairSettings&) {
            ++asked;
            return true;
        };
        view->SelectTool(ToolMode::Stairs);
        Begin();
        Drag(1024, 1024, 1024 + 2048, 1024);
        Changed("Stairs");
        QCOMPARE(asked, 1);
        view->SelectTool(ToolMode::Ellipse);
        for (int shape : {0, 1, 2}) {
            view->askShape = [&](ShapeSettings& s) {
                s.shape = shape;
                s.perimeterPoints = 12;
                return true;
            };
            Begin();
            // Each shape gets its own box 3072 units wide, 3584 apart, so neighbours keep a gap of
            // 512. The last ends at x = 11264, pixel 704, still inside the view.
            Drag(1024 + 3584 * shape, 4096, 4096 + 3584 * shape, 7168);
            Changed("Ellipse");
        }
    }

    void keysNudgeTurnAndDelete() {
        Room(1024, 1024, 3072, 3072);  // left selected by the polygon tool
        view->SelectTool(ToolMode::Selection);
        Begin();
        QTest::keyClick(view.get(), Qt::Key_Right);
        QTest::keyClick(view.get(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(view.get(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        // Three key presses have to merge into a single step here. Together they move the room
        // 1024 to the right.
        Changed("Nudge");
        QVERIFY(PointAt(1024 + 1024, 1024));
        Begin();
        QTest::keyClick(view.get(), Qt::Key_Home, Qt::ShiftModifier);
        Changed("Rotate");
        QVERIFY(!PointAt(2048, 1024));
        Begin();
        QTest::keyClick(view.get(), Qt::Key_Delete);
        Changed("Delete");
        QVERIFY(level().polygons.empty());
        QVERIFY2(messages.isEmpty(), "no question asked");
    }

    void aKeyBringsABusyToolToRestFirst() {
        view->SelectTool(ToolMode::Polygon);
        Begin();
        Click(1024, 1024);
        Click(3072, 1024);
        Click(3072, 3072);
        // The arrow finishes the polygon (three vertices), then moves it.
        QTest::keyClick(view.get(), Qt::Key_Down);
        QCOMPARE(level().polygons.size(), size_t(1));
        QVERIFY(PointAt(1024, 1024 + 128));
        QCOMPARE(view->CurrentTool()->busy, 0);
        // With two vertices the polygon is dropped instead.
        Click(6144, 1024);
        Click(7168, 1024);
        QTest::keyClick(view.get(), Qt::Key_Down);
        QCOMPARE(level().polygons.size(), size_t(1));
        QVERIFY(!PointAt(6144, 1024));
        // The bend tool forgets its points.
        view->SelectTool(ToolMode::Bend);
        Click(1024, 1024);
        // One click has been taken, so busy is 1; the arrow key must bring it back to 0.
        QCOMPARE(view->CurrentTool()->busy, 1);
        QTest::keyClick(view.get(), Qt::Key_Up);
        QCOMPARE(view->CurrentTool()->busy, 0);
    }

    void overlayShowsWhileAPolygonIsDrawn() {
        view->SelectTool(ToolMode::Polygon);
        Click(1024, 1024);
        Click(5120, 1024);
        Click(5120, 5120);
        const QImage shot = view->grab().toImage();
        // The red outline of the polygon being drawn runs along its top edge.
        int red = 0;
        // Row 64 is y = 1024. The edge runs from column 64 to 320, and the scan keeps clear of
        // both ends, where the vertices are. Of the 240 pixels read, more than 200 must be red.
        for (int x = 70; x < 310; ++x) {
            const QColor c = shot.pixelColor(x, 64);
            red += (c.red() > 200 && c.green() < 60 && c.blue() < 60) ? 1 : 0;
        }
        QVERIFY2(red > 200, qPrintable(QString("red pixels: %1").arg(red)));
        // Saves the picture for the documentation when the variable is set; without it the test
        // just checks the pixels.
        const QByteArray out = qgetenv("VASK_DOCS_DIR");
        if (!out.isEmpty()) QVERIFY(shot.save(QString::fromUtf8(out) + "/polygon-tool.png"));
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QVERIFY(level().polygons.empty());
    }
};

// Supplies a main that runs the private slots as tests, with init before and cleanup after each.
// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(ToolGestureTest)
#include "ToolGestureTest.moc"

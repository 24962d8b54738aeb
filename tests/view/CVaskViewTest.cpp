// Drives the map view with mouse, wheel and key events, with a document of
// the test's own.
#include <QtTest>

#include "dialogs/AnnotationDialog.h"
#include "dialogs/GameTextField.h"
#include "editing/Selection.h"
#include "model/EditorSettings.h"
#include "view/CVaskView.h"
#include "view/FakeDocument.h"
#include "view/TestLevel.h"

using namespace vask;

namespace {

// The event is built on the stack and delivered synchronously with sendEvent, so the view has
// finished handling it when this returns and a test can check the result at once. As in Qt itself,
// "button" is the one that caused the event and "buttons" is the state after it.
void Send(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent ev(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), button, buttons, mods);
    QCoreApplication::sendEvent(&w, &ev);
}
void Press(QWidget& w, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
    Send(w, QEvent::MouseButtonPress, pos, b, b);
}
// The held state after a release is NoButton, so this helper fits only gestures that use one
// button at a time.
void Release(QWidget& w, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
    Send(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
}
// A drag has to pass the held button in "buttons". With the default the view sees a plain hover,
// which panningToolDragsTheMap uses to show that a released map stays put.
void Move(QWidget& w, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton) {
    Send(w, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}
// The cursor is fixed at (10, 10), the same point wheelAndKeypadZoom converts to map units before
// and after each step. Change both together. Only the angle delta is filled in, since the pixel
// delta is left null.
void Wheel(QWidget& w, int delta) {
    QWheelEvent ev(QPointF(10, 10), QPointF(w.mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, delta),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&w, &ev);
}

// Records what the view asks of a tool.
class RecordingTool : public MapTool {
public:
    using MapTool::MapTool;
    QStringList calls;
    // Both values start out as the opposite of what the painting test expects (depth 0, guard not
    // held), so a Draw that never ran cannot pass for a good one.
    int drawGuardDepth = -1;
    bool drawLevelGuardHeld = true;

    void Activate() override { calls << "Activate"; }
    void Finish() override { calls << "Finish"; }
    // Clears "busy" itself because the base class is not called here. Otherwise a tool made busy
    // by a test would still count as busy after Escape.
    void Cancel() override {
        calls << "Cancel";
        busy = 0;
    }
    // The guard states are sampled during the call, because after painting they would no longer
    // tell what was held while the overlay was drawn.
    void Draw(QPainter&, uint32_t) override {
        calls << "Draw";
        drawGuardDepth = guard.Depth();
        drawLevelGuardHeld = view->CurrentLevel()->Guard().IsHeld();
    }
    // The button handlers log first and then pass the event on to MapTool, so the base class state
    // that tests read, such as leftDown, is still kept. The move and key handlers only log.
    void OnLButtonDown(uint32_t f, int32_t x, int32_t y, QPoint p) override {
        calls << QString("LDown %1 %2").arg(x).arg(y);
        MapTool::OnLButtonDown(f, x, y, p);
    }
    void OnLButtonUp(uint32_t f, int32_t x, int32_t y, QPoint p) override {
        calls << "LUp";
        MapTool::OnLButtonUp(f, x, y, p);
    }
    void OnRButtonDown(uint32_t f, int32_t x, int32_t y, QPoint p) override {
        calls << "RDown";
        MapTool::OnRButtonDown(f, x, y, p);
    }
    void OnRButtonUp(uint32_t f, int32_t x, int32_t y, QPoint p) override {
        calls << "RUp";
        MapTool::OnRButtonUp(f, x, y, p);
    }
    void OnMouseMove(uint32_t, int32_t, int32_t, QPoint) override { calls << "Move"; }
    void OnKeyDown(int key, int, uint32_t) override { calls << QString("Key %1").arg(key); }
};

}  // namespace

class CVaskViewTest : public QObject {
    Q_OBJECT

    test::FakeDocument doc;
    // Declared after doc, so it is destroyed first. The view is built with a pointer to the
    // document and must not outlive it.
    std::unique_ptr<CVaskView> view;
    QStringList messages;
    int menus = 0;
    // Fake time in milliseconds, handed to the view through its clock callback. It advances only
    // when a test or the context menu stub adds to it, so timing checks do not depend on the speed
    // of the machine.
    qint64 now = 0;
    int properties = 0;

    // Valid only while doc.current names a level. At -1, the no-level state, the cast would turn
    // it into a huge index.
    Level& level() { return *doc.levels[size_t(doc.current)]; }
    // The view takes the level's stored view state up again, as after a
    // switch of levels.
    void Readopt() {
        Change change;
        change.kinds = ChangeKind::LevelList;
        view->OnDocumentChange(change);
    }
    // Ownership goes to the view, and the raw pointer stays usable only while the view keeps this
    // tool. Installing does not call Activate, as choosingTools shows by finding just one such
    // call after SelectTool.
    RecordingTool* Record(int mode) {
        auto tool = std::make_unique<RecordingTool>(view.get());
        RecordingTool* raw = tool.get();
        view->InstallTool(mode, std::move(tool), QCursor(Qt::CrossCursor));
        return raw;
    }

private slots:
    // Qt Test runs this before every test function and every data row. Settings and default
    // records live outside the fixture, so they are reset here. dragThreshold, for one, changes
    // the settings, which would otherwise leak into the next row.
    void init() {
        ResetDefaults();
        CurrentSettings() = EditorSettings::Defaults();
        doc = test::FakeDocument();
        doc.AddLevel();
        view = std::make_unique<CVaskView>(&doc);
        // The document was replaced by a fresh one above, so its link to the view has to be set
        // again for each test.
        doc.view = view.get();
        // Many expected numbers follow from this size. At scale 256 a pixel is 4 logical units, so
        // the window spans 3200 x 2400 of them.
        view->resize(800, 600);
        messages.clear();
        properties = 0;
        menus = 0;
        now = 1000;
        view->showMessage = [this](const QString& t) { messages << t; };
        view->openContextMenu = [this](QPoint) {
            ++menus;
            // Time passes while the menu is open, so opening and closing have different clock
            // values and a test can tell which of the two the view counts from.
            now += 500;  // the menu stays open a while
        };
        view->clock = [this] { return now; };
        view->openProperties = [this] { ++properties; };
    }

    void startsWithTheSelectionModeAndDefaultFlags() {
        QCOMPARE(view->CurrentMode(), ToolMode::Selection);
        QCOMPARE(view->DisplayFlags(), 0xFFE1D0u);
        QVERIFY(view->SnapOn());
        QVERIFY(view->DrawGridOn());
        QVERIFY(view->SnapLeftEdge() && view->SnapTopEdge());
        QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);
    }

    void withoutALevelEveryInputShowsTheNoMapsMessage() {
        doc.current = -1;
        const uint32_t flags = view->DisplayFlags();
        Press(*view, QPoint(10, 10));
        Press(*view, QPoint(10, 10), Qt::RightButton);
        Send(*view, QEvent::MouseButtonDblClick, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
        QTest::keyClick(view.get(), Qt::Key_A);
        Wheel(*view, 120);
        view->ZoomOut();
        view->DoubleGrid();
        view->CenterView();
        // One message for each of the eight inputs above: two presses, the double click, the key,
        // the wheel and the three commands. An input that reported twice or stayed silent would
        // change the count.
        QCOMPARE(messages.size(), 8);
        for (const QString& m : messages) QCOMPARE(m, QString(kNoMapsMessage));
        QCOMPARE(view->DisplayFlags(), flags);
        QCOMPARE(menus, 0);
        // A bare modifier key is no command.
        QTest::keyClick(view.get(), Qt::Key_Shift);
        QCOMPARE(messages.size(), 8);
        // Painting without a level works.
        QVERIFY(!view->grab().isNull());
    }

    void wheelAndKeypadZoom() {
        // The wheel zooms about the cursor: the map point under it stays.
        int32_t x0, y0, x1, y1;
        view->DeviceToMap(QPoint(10, 10), x0, y0);
        Wheel(*view, 120);
        // One step multiplies or divides the scale by 1.5: 256 x 1.5 = 384, and the next step down
        // returns to exactly 256.
        QCOMPARE(view->Scale(), 384.0);
        view->DeviceToMap(QPoint(10, 10), x1, y1);
        QCOMPARE(x1, x0);
        QCOMPARE(y1, y0);
        Wheel(*view, -1);  // the size of the delta does not matter
        QCOMPARE(view->Scale(), 256.0);
        view->DeviceToMap(QPoint(10, 10), x1, y1);
        QCOMPARE(x1, x0);
        QCOMPARE(y1, y0);
        Wheel(*view, 0);
        QCOMPARE(view->Scale(), 256.0);
        view->ZoomIn();
        QCOMPARE(view->Scale(), 384.0);
        view->ZoomOut();
        QCOMPARE(view->Scale(), 256.0);
        for (int i = 0; i < 20; ++i) Wheel(*view, 120);
        // Together the two checks pin the scale to the last step below the limit: it is under
        // kMaxScale, but one more factor of 1.5 would reach it. Twenty steps are more than enough
        // to get there.
        QVERIFY(view->Scale() < kMaxScale);
        QVERIFY(view->Scale() * 1.5 >= kMaxScale);
        QVERIFY(messages.isEmpty());
        // The level keeps its stored view until the view writes it back, which
        // is no undo step.
        QCOMPARE(level().viewScale, 256.0);
        view->StoreViewState();
        QCOMPARE(level().viewScale, view->Scale());
        QCOMPARE(level().viewOriginX, view->OriginX());
        QVERIFY(!doc.modified);
        // Writing the view back is recorded as an edit named "View" but leaves the document
        // unmodified. The second call finds the same values and sends no further notice, so the
        // count stays at 1.
        QCOMPARE(doc.edits, std::vector<std::string>{"View"});
        view->StoreViewState();  // nothing new: no edit
        QCOMPARE(doc.notices, 1);
    }

    void keypadPanning_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        // 800 x 600 at scale 256: 4 logical units a pixel.
        QTest::newRow("2 down") << int(Qt::Key_2) << false << 0 << 600;
        QTest::newRow("8 up") << int(Qt::Key_8) << false << 0 << -600;
        QTest::newRow("4 left") << int(Qt::Key_4) << false << -800 << 0;
        QTest::newRow("6 right") << int(Qt::Key_6) << false << 800 << 0;
        QTest::newRow("ctrl 2") << int(Qt::Key_2) << true << 0 << 300;
        QTest::newRow("ctrl 4") << int(Qt::Key_4) << true << -400 << 0;
    }
    void keypadPanning() {
        QFETCH(int, key);
        QFETCH(bool, ctrl);
        QFETCH(int, dx);
        QFETCH(int, dy);
        // Starting away from zero, with different signs on the two axes, shows that panning adds
        // to the origin instead of replacing it. The second Readopt reads both stored values
        // again, so x is still 100 afterwards.
        level().viewOriginX = 100;
        Readopt();
        level().viewOriginY = -100;
        Readopt();
        QTest::keyClick(view.get(), Qt::Key(key),
                        Qt::KeypadModifier | (ctrl ? Qt::ControlModifier : Qt::NoModifier));
        QCOMPARE(view->OriginX(), 100 + dx);
        QCOMPARE(view->OriginY(), -100 + dy);
    }

    void panningStopsAtTheOriginLimit() {
        level().viewOriginX = 32500;
        Readopt();
        QTest::keyClick(view.get(), Qt::Key_6, Qt::KeypadModifier);
        // A full step would give 32500 + 800 = 33300, so the origin is held at 32767, the largest
        // signed 16-bit value.
        QCOMPARE(view->OriginX(), 32767);
    }

    // New Map Annotation asks for the text in a field of the game's
    // character set: typed accents are stored as its bytes.
    void newAnnotationStoresTypedTextInTheGameCharacterSet() {
        QString refusal;
        // NewAnnotation does not return until its dialog closes, so the typing has to be queued
        // beforehand. The timer fires inside the dialog's own event loop, where the dialog is the
        // active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<AnnotationDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->text->clear();
            // Characters go in one by one as key events, so each passes the field's own input
            // check. Setting the whole text at once would not exercise typing.
            for (QChar c : QString::fromUtf8("Tür é\u0142"))
                QTest::sendKeyEvent(QTest::Click, dialog->text, Qt::Key_unknown, QString(c), Qt::NoModifier);
            // Copied before accept(), because the dialog belongs to NewAnnotation and may be gone
            // once that returns.
            refusal = dialog->text->LastRefusal();
            dialog->accept();
        });
        view->NewAnnotation();
        QVERIFY(refusal.contains("U+0142"));
        QCOMPARE(level().annotations.size(), size_t(1));
        // U+0142 has no byte in the character set and leaves nothing behind, while the other
        // characters are stored as one byte each. The escape \x9f ends before "r" only because "r"
        // is not a hex digit.
        QCOMPARE(QByteArray::fromStdString(level().annotations[0]->Text()), QByteArray("T\x9fr \x8e"));
    }

    void centreViewOnTheSelectionOrMapOrigin() {
        test::TestLevel t;
        t.Square(1000, 2000, 400);
        Level& l = level();
        // The four vectors move together because lines and polygons point at the points. Moving a
        // vector keeps its elements where they are, so these pointers, and any a test took
        // earlier, stay valid.
        l.points = std::move(t.level.points);
        l.lines = std::move(t.level.lines);
        l.sides = std::move(t.level.sides);
        l.polygons = std::move(t.level.polygons);
        l.points[0]->Select();
        view->CenterView();
        // The origin is the centre less half the window. With map (0, 0) in the middle that is 0 -
        // 3200 / 2 = -1600 across and 0 - 2400 / 2 = -1200 down.
        QCOMPARE(view->OriginX(), -1600);  // only points selected: map (0, 0) in the middle
        QCOMPARE(view->OriginY(), -1200);
        l.polygons[0]->Select();
        view->CenterView();
        // Map units are divided by 4 to get logical ones, so the centroid lies at (300, 550) and
        // the origin becomes (-1300, -650).
        QCOMPARE(view->OriginX(), -1600 + 1200 / 4);  // the polygon's centroid (1200, 2200)
        QCOMPARE(view->OriginY(), -1200 + 2200 / 4);
    }

    void gridSpacingLimits() {
        level().gridSpacing = 1024;
        Readopt();
        view->DoubleGrid();
        QCOMPARE(view->GridSpacing(), 2048u);
        for (int i = 0; i < 10; ++i) view->DoubleGrid();
        // Three doublings take 2048 to 16384 and the remaining seven change nothing. Below, eleven
        // halvings lead from there down to 8 and the other nine are ignored.
        QCOMPARE(view->GridSpacing(), 16384u);
        for (int i = 0; i < 20; ++i) view->HalveGrid();
        QCOMPARE(view->GridSpacing(), 8u);
        view->ToggleGrid();
        QVERIFY(!view->DrawGridOn());
    }

    void snapFollowsTheLevelsGrid() {
        level().gridSpacing = 100;
        Readopt();
        int32_t x = -80, y = 80;
        view->Snap(x, y);
        // Rounds to the nearest grid line on both sides of zero. Cutting -80 / 100 off toward zero
        // would give 0 instead of -100.
        QCOMPARE(x, -100);
        QCOMPARE(y, 100);
        view->ToggleSnap();
        x = -80;
        view->Snap(x, y);
        QCOMPARE(x, -80);
    }

    void mouseMovesShowTheCursorPosition() {
        level().viewOriginX = -100;
        Readopt();
        level().viewOriginY = 20;
        Readopt();
        Move(*view, QPoint(10, 5));
        QCOMPARE(doc.numbers.size(), size_t(2));
        // Pixel 10 is 40 logical units, plus the origin -100 gives -60, times 4 gives map x =
        // -240. In the same way y is (20 + 20) x 4 = 160. The x value is expected under 3 and the
        // y value under 5.
        QCOMPARE(doc.numbers[0], std::make_pair(3, (-100 + 40) * 4));
        QCOMPARE(doc.numbers[1], std::make_pair(5, (20 + 20) * 4));
    }

    void mouseEventsReachTheToolInMapUnits() {
        RecordingTool* tool = Record(ToolMode::Selection);
        Press(*view, QPoint(10, 20));
        Move(*view, QPoint(11, 20), Qt::LeftButton);
        Release(*view, QPoint(11, 20));
        // With the origin at 0 one pixel is 4 logical or 16 map units, so (10, 20) arrives as
        // (160, 320).
        QCOMPARE(tool->calls, QStringList({"LDown 160 320", "Move", "LUp"}));
        QCOMPARE(tool->leftDown, 0);
    }

    void spaceSwitchesToThePanningToolAndBack() {
        RecordingTool* polygon = Record(ToolMode::Polygon);
        view->SelectTool(ToolMode::Polygon);
        // Drops the Activate from choosing the tool above, so the one looked for later can only
        // come from the return out of panning.
        polygon->calls.clear();
        QTest::keyClick(view.get(), Qt::Key_Space);
        QCOMPARE(view->CurrentMode(), ToolMode::Pan);
        // Entry 0 is the space key, which the current tool is given before the view switches. Then
        // the polygon tool has to finish its work before it is cancelled.
        QCOMPARE(polygon->calls.mid(1, 2), QStringList({"Finish", "Cancel"}));  // after the key itself
        QTest::keyClick(view.get(), Qt::Key_Space);
        QCOMPARE(view->CurrentMode(), ToolMode::Polygon);
        QVERIFY(polygon->calls.contains("Activate"));
        QTest::keyClick(view.get(), Qt::Key_Space);
        QCOMPARE(view->CurrentMode(), ToolMode::Pan);
    }

    void panningToolDragsTheMap() {
        view->SelectTool(ToolMode::Pan);
        level().viewOriginX = 0;
        Readopt();
        level().viewOriginY = 0;
        Readopt();
        Press(*view, QPoint(100, 100));
        Move(*view, QPoint(110, 95), Qt::LeftButton);
        // The map follows the cursor: 10 pixels right is 40 logical units.
        QCOMPARE(view->OriginX(), -40);
        QCOMPARE(view->OriginY(), 20);
        Release(*view, QPoint(110, 95));
        QCOMPARE(view->CurrentTool()->busy, 0);
        // No button is held here, so the move must leave the origin alone although the cursor
        // travels far.
        Move(*view, QPoint(150, 150));
        QCOMPARE(view->OriginX(), -40);
        // Leaving the window during a drag does not scroll with the panning tool.
        Press(*view, QPoint(700, 300));
        Move(*view, QPoint(900, 300), Qt::LeftButton);
        QCOMPARE(view->OriginX(), -40);
        Release(*view, QPoint(900, 300));
    }

    void draggingOutOfTheWindowScrolls() {
        RecordingTool* tool = Record(ToolMode::Selection);
        Press(*view, QPoint(700, 300));
        tool->calls.clear();
        Move(*view, QPoint(850, -5), Qt::LeftButton);
        // W / 16 = 50 pixels right, H / 16 = 37 up, 4 logical units each.
        QCOMPARE(view->OriginX(), 200);
        QCOMPARE(view->OriginY(), -148);
        // The move that scrolls is kept from the tool, yet the cursor position is still shown,
        // hence the two numbers.
        QVERIFY(!tool->calls.contains("Move"));
        QCOMPARE(doc.numbers.size(), size_t(2));
        level().viewOriginX = 32690;
        Readopt();
        Move(*view, QPoint(850, 10), Qt::LeftButton);
        // A full step would reach 32890. Scrolling by dragging stops at 32700, short of the 32767
        // that keypad panning can reach.
        QCOMPARE(view->OriginX(), 32700);
        Release(*view, QPoint(850, 10));
    }

    void choosingTools() {
        RecordingTool* sel = Record(ToolMode::Selection);
        RecordingTool* poly = Record(ToolMode::Polygon);
        view->SelectTool(ToolMode::Selection);
        QCOMPARE(sel->calls, QStringList({"Activate"}));  // already current: no Cancel
        view->SelectTool(ToolMode::Polygon);
        QCOMPARE(sel->calls, QStringList({"Activate", "Cancel"}));
        QCOMPARE(poly->calls, QStringList({"Activate"}));
        QCOMPARE(view->cursor().shape(), Qt::CrossCursor);
        view->SelectTool(ToolMode::Selection);
        // Leaving the polygon tool finishes it before cancelling, whereas the selection tool above
        // got only Cancel.
        QCOMPARE(poly->calls, QStringList({"Activate", "Finish", "Cancel"}));
        // Mode numbers without a tool cannot be chosen.
        QVERIFY(!view->Tool(2));
        view->SelectTool(2);
        QCOMPARE(view->CurrentMode(), ToolMode::Selection);
    }

    void dragThreshold_data() {
        QTest::addColumn<bool>("snap");
        QTest::addColumn<int>("doublesense");
        QTest::addColumn<int>("dragsens");
        QTest::addColumn<int>("needed");
        // 0.4 x MarkerSize (12 at scale 256) x "dragsens", doubled while
        // snapping with "doublesense".
        QTest::newRow("defaults") << true << 1 << 40 << 384;
        QTest::newRow("snap off") << false << 1 << 40 << 192;
        QTest::newRow("not double sticky") << true << 0 << 40 << 192;
        QTest::newRow("sensitive") << false << 0 << 10 << 48;
        QTest::newRow("no threshold") << false << 0 << 0 << 0;
    }
    void dragThreshold() {
        QFETCH(bool, snap);
        QFETCH(int, doublesense);
        QFETCH(int, dragsens);
        QFETCH(int, needed);
        CurrentSettings().doublesense = doublesense;
        CurrentSettings().dragsens = dragsens;
        if (!snap) view->ToggleSnap();
        view->grab();  // a painting sets MarkerSize
        QCOMPARE(view->Marker().x, 12);
        const MapTool* tool = view->CurrentTool();
        // The threshold itself already counts as a drag, on either axis and in either direction.
        // One unit less does not.
        QVERIFY(tool->DragStarted(100, 100, 100 + needed, 100));
        QVERIFY(tool->DragStarted(100, 100, 100, 100 - needed));
        // Left out for a threshold of 0, where needed - 1 would be a real movement of one unit and
        // would count as a drag.
        if (needed > 0) QVERIFY(!tool->DragStarted(100, 100, 100 + needed - 1, 100));
    }

    void escapeCancelsOnlyABusyTool() {
        RecordingTool* tool = Record(ToolMode::Selection);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QVERIFY(!tool->calls.contains("Cancel"));
        tool->busy = 1;
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QCOMPARE(tool->calls.last(), QString("Cancel"));
        // The first entry comes from the Escape sent while the tool was idle, so an idle tool
        // still gets the key even though it is not cancelled.
        QCOMPARE(tool->calls.first(), QString("Key %1").arg(int(Qt::Key_Escape)));
    }

    void rightButtonSelectsAndOpensTheMenu() {
        test::TestLevel t;
        MapPolygon* room = t.Square(0, 0, 2048);
        Level& l = level();
        l.points = std::move(t.level.points);
        l.lines = std::move(t.level.lines);
        l.sides = std::move(t.level.sides);
        l.polygons = std::move(t.level.polygons);
        // Empty map, nothing selected: nothing gets selected, the menu opens on release.
        Press(*view, QPoint(700, 500), Qt::RightButton);
        Release(*view, QPoint(700, 500), Qt::RightButton);
        QCOMPARE(menus, 1);
        QVERIFY(!room->IsSelected());
        QCOMPARE(doc.notices, 1);
        // Two right clicks within 150 ms of the menu closing open it once.
        Press(*view, QPoint(700, 500), Qt::RightButton);
        // The menu opened at 1000 and closed at 1500, so this release comes at 1600. That is 600
        // ms after opening but only 100 after closing, so the count stays at 1 only if the delay
        // runs from the closing.
        now += 100;
        Release(*view, QPoint(700, 500), Qt::RightButton);
        QCOMPARE(menus, 1);
        now += 200;
        Press(*view, QPoint(700, 500), Qt::RightButton);
        Release(*view, QPoint(700, 500), Qt::RightButton);
        QCOMPARE(menus, 2);
        // On the room: it is selected, with its vertices.
        Press(*view, QPoint(64, 64), Qt::RightButton);
        QVERIFY(room->IsSelected());
        QVERIFY(l.points[0]->IsSelected());
        // A right click on a line, outside the selected polygon, takes the line.
        view->ToggleDisplay(Display::Lines);
        l.viewOriginX = l.viewOriginY = -100;
        Readopt();
        // x is (89 x 4 - 100) x 4 = 1024 and y is (24 x 4 - 100) x 4 = -16. The click thus lands
        // just above the middle of the top edge, outside the room but near enough to hit the line.
        Press(*view, QPoint(89, 24), Qt::RightButton);  // map (1024, -16)
        QVERIFY(!room->IsSelected());
        QVERIFY(l.lines[0]->IsSelected());
        // With two selected nothing changes.
        room->Select();
        const int updates = doc.notices;
        Press(*view, QPoint(700, 500), Qt::RightButton);
        QVERIFY(room->IsSelected() && l.lines[0]->IsSelected());
        QCOMPARE(doc.notices, updates);
    }

    void aBusyToolGetsTheRightButton() {
        RecordingTool* tool = Record(ToolMode::Selection);
        tool->busy = 1;
        Press(*view, QPoint(10, 10), Qt::RightButton);
        Release(*view, QPoint(10, 10), Qt::RightButton);
        QCOMPARE(tool->calls, QStringList({"RDown", "RUp"}));
        QCOMPARE(menus, 0);
    }

    void doubleClickOpensPropertiesOnlyWithTheSelectionTool() {
        Send(*view, QEvent::MouseButtonDblClick, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(properties, 1);
        RecordingTool* pan = Record(ToolMode::Pan);
        view->SelectTool(ToolMode::Pan);
        Send(*view, QEvent::MouseButtonDblClick, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(properties, 1);
        // With any tool but Selection the double click must not be lost: the panning tool gets it
        // as an ordinary left press at 10 x 16 = 160.
        QVERIFY(pan->calls.contains("LDown 160 160"));
    }

    void shadingRules_data() {
        QTest::addColumn<uint32_t>("before");
        QTest::addColumn<uint32_t>("toggled");
        QTest::addColumn<uint32_t>("after");
        using namespace Display;
        const uint32_t base = Points | Polygons;
        // Heights and floor textures each stand alone, while special, platforms and zone borders
        // can be shown together. Turning on special brings in the other two, but platforms or zone
        // borders come on singly. Each of the three clears heights or textures, and turning a flag
        // off clears only that flag.
        QTest::newRow("special on with heights") << (base | ShadeHeights) << ShadeSpecial
                                                 << (base | ShadeSpecial | ShadePlatforms | ShadeZoneBorders);
        QTest::newRow("textures on") << (base | ShadePlatforms | ShadeZoneBorders | ShadeSpecial)
                                     << ShadeFloorTextures << (base | ShadeFloorTextures);
        QTest::newRow("heights on") << (base | ShadeFloorTextures | ShadePlatforms) << ShadeHeights
                                    << (base | ShadeHeights);
        QTest::newRow("platforms on") << (base | ShadeHeights) << ShadePlatforms << (base | ShadePlatforms);
        QTest::newRow("zones on") << (base | ShadeFloorTextures) << ShadeZoneBorders
                                  << (base | ShadeZoneBorders);
        QTest::newRow("turning off changes nothing else")
            << (base | ShadePlatforms | ShadeZoneBorders) << ShadePlatforms << (base | ShadeZoneBorders);
        QTest::newRow("points off") << base << Points << uint32_t(Polygons);
    }
    void shadingRules() {
        QFETCH(uint32_t, before);
        QFETCH(uint32_t, toggled);
        QFETCH(uint32_t, after);
        view->SetDisplayFlags(before);
        view->ToggleDisplay(toggled);
        QCOMPARE(view->DisplayFlags(), after);
    }

    void layers() {
        // Hiding one layer first gives the mixed state, from which the command shows all layers.
        // Only when all are already visible does it hide them, as the second call shows.
        view->SetDisplayFlags(Display::Initial & ~Display::LayerBit(8));
        view->AllNoLayers();
        QCOMPARE(view->DisplayFlags() & Display::AllLayers, Display::AllLayers);
        view->AllNoLayers();
        QCOMPARE(view->DisplayFlags() & Display::AllLayers, 0u);
        view->ToggleLayer(1);
        QCOMPARE(view->DisplayFlags() & Display::AllLayers, Display::LayerBit(1));
        view->ToggleLayer(3);
        QCOMPARE(view->DisplayFlags() & Display::AllLayers, Display::LayerBit(1) | Display::LayerBit(3));
        // Choosing a hidden layer as the current one shows it.
        view->SetDefaultLayer(5);
        QCOMPARE(CurrentLayer(), 5);
        QVERIFY(view->DisplayFlags() & Display::LayerBit(5));
        // The current layer is kept outside the view, so it is put back to 0 here and not left at
        // 5 for the tests that follow.
        view->SetDefaultLayer(0);
        QCOMPARE(CurrentLayer(), 0);
    }

    void selectionLayer() {
        test::TestLevel t;
        MapPolygon* room = t.Square(0, 0, 512);
        MapObject* o = t.Object(100, 100);
        Level& l = level();
        l.points = std::move(t.level.points);
        l.lines = std::move(t.level.lines);
        l.sides = std::move(t.level.sides);
        l.polygons = std::move(t.level.polygons);
        l.objects = std::move(t.level.objects);
        Edit edit(l);
        SelectWithVertices(edit, *room);
        view->SetSelectionLayer(6);
        QCOMPARE(room->layer, 6);
        // The lines and sides of the polygon take the new layer along with it and its vertices.
        // The object lies inside the room but is not selected, so it keeps its own layer.
        for (auto& line : l.lines) QCOMPARE(line->layer, 6);
        for (auto& side : l.sides) QCOMPARE(side->layer, 6);
        QCOMPARE(l.points[0]->layer, 6);  // selected with the polygon
        QVERIFY(o->layer != 6);
        QVERIFY(doc.modified);
        QVERIFY(!l.Guard().IsHeld());
    }

    void nextAndPreviousLevel() {
        doc.AddLevel();
        view->NextLevel();
        QCOMPARE(doc.current, 1);
        // Already at the last level, so the index stays at 1 and does not wrap round to 0.
        // PreviousLevel stops at 0 in the same way.
        view->NextLevel();
        QCOMPARE(doc.current, 1);
        view->PreviousLevel();
        QCOMPARE(doc.current, 0);
        view->PreviousLevel();
        QCOMPARE(doc.current, 0);
        // Each level keeps its own view.
        level().viewScale = 384.0;
        Readopt();
        doc.current = 1;
        // The index is changed without any notice, so the mapping has to look up the current level
        // itself. 800 pixels x 4 = 3200 is the width at this level's scale of 256. At the other
        // level's 384 it would be about 2133.
        QCOMPARE(view->Mapping().extentX, 3200);
    }

    void paintingDrawsTheLevelThenTheToolOverlayOutsideTheGuards() {
        test::TestLevel t;
        t.Square(0, 0, 2048);
        Level& l = level();
        l.points = std::move(t.level.points);
        l.lines = std::move(t.level.lines);
        l.sides = std::move(t.level.sides);
        l.polygons = std::move(t.level.polygons);
        RecordingTool* tool = Record(ToolMode::Selection);
        const QImage img = view->grab().toImage();
        // Pixel (64, 0) is map (1024, 0), halfway along the top edge and so well away from the
        // corner points. The mask drops the alpha byte, leaving 0 for black.
        QCOMPARE(img.pixel(64, 0) & 0xFFFFFF, 0u);  // the room's top edge
        QVERIFY(tool->calls.contains("Draw"));
        QCOMPARE(tool->drawGuardDepth, 0);
        QVERIFY(!tool->drawLevelGuardHeld);
        QCOMPARE(view->Marker().x, 12);
    }
};

// Creates the QApplication that widgets need and runs the private slots as tests. The .moc include
// below is required because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(CVaskViewTest)
#include "CVaskViewTest.moc"

// From the Debug Results window to the map, in the real main window.
#include <QPushButton>
#include <QtTest>

#include "AppFixture.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/DebugResultsWindow.h"
#include "common/LinkedPolygon.h"
#include "view/CVaskView.h"

using namespace vask;

namespace {

// A room whose floor is above its ceiling: the check names "Polygon 0".
void AddBrokenRoom(Level& level) {
    // The corners make a square from 3000 to 4024 on both axes, so its middle is at 3512, the
    // number the view is checked against later. The level must hold no points yet, because the
    // polygon below is linked by the point indexes 0 to 3.
    for (auto [x, y] : {std::pair{3000, 3000}, {4024, 3000}, {4024, 4024}, {3000, 4024}})
        level.Add(std::make_unique<MapPoint>(int16_t(x), int16_t(y)));
    MapPolygon* room = test::AddLinkedPolygon(level, {0, 1, 2, 3});
    room->floorHeight = 2048;
    room->ceilingHeight = 1024;
}

// Compares whole lines, not parts of them, and gives the first match at or after from, or -1 when
// there is none. A caller that wants only newer lines passes the line count it took earlier.
int FindLine(const DebugResultsWindow& debug, const QString& text, int from = 0) {
    for (int i = from; i < debug.LineCount(); ++i)
        if (debug.Line(i) == text) return i;
    return -1;
}

}  // namespace

// Walks the path from a broken level through the check's report to a selection in the map. The
// tests act through the frame's commands and ActivateLine, then look at the document, the view and
// the status bar.
class ReportNavigationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::AppFixture> fx_;
    CMainFrame& Frame() { return fx_->Frame(); }
    // Dereferences the active document unchecked, so it may be used only while one is open. The
    // reference is fetched anew on each call and is not kept across a close.
    CVaskDoc& Doc() { return *Frame().ActiveDocument(); }

private slots:
    // QtTest runs init before and cleanup after each test function, so every test gets an
    // application of its own and no report lines or levels carry over.
    void init() {
        fx_ = std::make_unique<test::AppFixture>();
        QVERIFY(fx_->Start());
    }
    void cleanup() { fx_.reset(); }

    void doubleClickedFindingSelectsItOnItsLevel() {
        Frame().RunCommand(cmd::AddNewLevel);
        Frame().RunCommand(cmd::AddNewLevel);
        // The broken room goes into the first of two levels, which leaves the second one to move
        // away to before the finding is activated.
        Doc().SetCurrentLevelIndex(0);
        Doc().Apply("Broken room", [](Edit& edit) {
            AddBrokenRoom(edit.level());
            edit.TouchEverywhere(ChangeKinds::AllOfLevel(), true);
        });
        Frame().RunCommand(cmd::DetectBugs);
        DebugResultsWindow& debug = Frame().DebugResults();
        const int line = FindLine(debug, "Polygon 0: floor is higher than ceiling");
        QVERIFY(line >= 0);
        QVERIFY(debug.IsLink(line));
        // Only findings are links; the closing line of a run has text but nothing to go to. If
        // that line were missing, FindLine would give -1 here.
        QVERIFY(!debug.IsLink(FindLine(debug, "Finished Debugging")));

        // Moving to the other level first gives the next step something to prove: index 0 can only
        // come back through the activated line.
        Doc().SetCurrentLevelIndex(1);
        debug.ActivateLine(line);
        QCOMPARE(Doc().CurrentLevelIndex(), 0);
        const Level& level = *Doc().CurrentLevel();
        QVERIFY(level.polygons[0]->IsSelected());
        for (const auto& p : level.points) QVERIFY(p->IsSelected());  // a polygon takes its vertices
        // Selecting a polygon reaches its points but not its lines.
        QVERIFY(!level.lines[0]->IsSelected());
        // The view's middle is the room's middle.
        CVaskView& view = Frame().ChildrenOf(Doc()).front()->View();
        int32_t x = 0, y = 0;
        view.DeviceToMap(QPoint(view.width() / 2, view.height() / 2), x, y);
        // The middle pixel need not map exactly to 3512, so 64 map units either way are allowed.
        // The message shows the point that was really found.
        QVERIFY2(std::abs(x - 3512) <= 64 && std::abs(y - 3512) <= 64,
                 qPrintable(QString("%1 %2").arg(x).arg(y)));

        // Gone from the level: nothing is selected, the status bar says so.
        Doc().Apply("Clear", [](Edit& edit) {
            edit.level().polygons.clear();
            // The points are still selected from the first activation. They are deselected by hand
            // so that no selection is left over from it.
            for (auto& p : edit.level().points) p->Deselect();
            edit.TouchEverywhere(ChangeKinds::AllOfLevel(), true);
        });
        // The report line still names polygon 0, although the level's polygon list is now empty.
        // Activating it has to cope with an index that no longer exists.
        debug.ActivateLine(line);
        QCOMPARE(Frame().PaneText(0), QString("Polygon 0 is not in this level any more"));
    }

    void findingsOfALoadLeadToTheirLevel() {
        Frame().RunCommand(cmd::AddNewLevel);
        Frame().RunCommand(cmd::AddNewLevel);
        Doc().SetCurrentLevelIndex(1);
        Doc().Apply("Broken room", [](Edit& edit) {
            AddBrokenRoom(edit.level());
            edit.TouchEverywhere(ChangeKinds::AllOfLevel(), true);
        });
        const QString path = fx_->TempPath("broken.sce2");
        QVERIFY(Frame().SaveDocumentAs(Doc(), path));
        // Closing first means that the file is read again from disk below, so the findings come
        // from a load and not from the command.
        QVERIFY(Frame().CloseAllDocuments());

        DebugResultsWindow& debug = Frame().DebugResults();
        // Lines from before the load stay in the window. Their count is where the search starts,
        // so an older finding with the same text can't be taken for the new one.
        const int before = debug.LineCount();
        CVaskDoc* doc = Frame().OpenDocumentFile(path);
        QVERIFY(doc);
        // The document opens on its first level, so the later index 1 must come from following the
        // link.
        QCOMPARE(doc->CurrentLevelIndex(), 0);
        // The load's check reports level by level; the room is on the second.
        const int line = FindLine(debug, "Polygon 0: floor is higher than ceiling", before);
        QVERIFY(line >= 0);
        QVERIFY(debug.IsLink(line));
        debug.ActivateLine(line);
        QCOMPARE(doc->CurrentLevelIndex(), 1);
        QVERIFY(doc->CurrentLevel()->polygons[0]->IsSelected());

        // Closing the document leaves the lines but takes their links (going
        // to the level was a step of the history, so the close asks).
        fx_->prompts.saveAnswers = {Prompts::SaveAnswer::Discard};
        QVERIFY(Frame().CloseAllDocuments());
        // The line keeps its index, but the document it led to is gone, so following it must no
        // longer be possible.
        QVERIFY(!debug.IsLink(line));
    }

    void autoFixButtonRepairsTheCurrentLevel() {
        Frame().RunCommand(cmd::AddNewLevel);
        Doc().Apply("Stray side", [](Edit& edit) {
            edit.level().sides.push_back(std::make_unique<MapSide>());  // belongs to nothing
            edit.Touch(ChangeKind::Sides);
        });
        // Clears the modified flag that adding the side has set. Without this the last check would
        // pass even if the button changed nothing.
        Doc().MarkSaved();
        Frame().RunCommand(cmd::DetectBugs);
        DebugResultsWindow& debug = Frame().DebugResults();
        // A real mouse click tests the button's connection as well as the repair behind it.
        QTest::mouseClick(debug.AutoFixButton(), Qt::LeftButton);
        QVERIFY(Doc().CurrentLevel()->sides.empty());
        QVERIFY(Doc().IsModified());
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(ReportNavigationTest)
#include "ReportNavigationTest.moc"

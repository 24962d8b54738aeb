// Editing through the real window, undone and redone with the keys, the
// Edit menu and the History dock.
#include <QFile>
#include <QListWidget>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/HistoryDock.h"
#include "editing/Edit.h"
#include "editing/Selection.h"
#include "model/Level.h"
#include "scenario/LevelJson.h"
#include "scenario/Scenario.h"
#include "view/CVaskView.h"

using namespace vask;

namespace {

// Turns a level into JSON text, so that two states can be compared as whole strings: a difference
// in any value that LevelToJson writes fails the comparison, not only the field a test edited.
std::string Dump(const Level& level) {
    return LevelToJson(level).Dump();
}

}  // namespace

class UndoInTheWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::AppFixture> fx_;

    // These helpers look the object up on each call and dereference it unchecked, so they need a
    // started frame with an active document, which init() provides.
    CMainFrame& Frame() { return fx_->Frame(); }
    CVaskDoc& Doc() { return *Frame().ActiveDocument(); }
    CVaskView& View() { return Frame().ActiveChild()->View(); }
    const Level& CurrentLevel() { return *Doc().CurrentLevel(); }

    // Selects what the test names, as a selection tool would: no undo step.
    void Select(const std::function<MapElement*(Level&)>& pick) {
        // An unrecorded edit stays out of the history. The tests rely on this: the first undo
        // takes back the last real edit, and the History dock has no row for the selection.
        EditOptions options;
        options.recorded = false;
        Doc().Apply(
            "Select",
            [&](Edit& edit) {
                // Clearing first leaves only the picked element selected. The pick gets the level
                // of the edit, which is writable, while CurrentLevel() is const.
                DeselectAll(edit);
                SelectWithVertices(edit, *pick(edit.level()));
            },
            options);
    }

private slots:
    void init() {
        fx_ = std::make_unique<test::AppFixture>();
        // A copy of the sample, so that saving leaves the original alone.
        const QString dir = QString(VASK_EXAMPLES_DIR);
        const QString copy = fx_->TempPath("sample.sce2");
        QVERIFY(QFile::copy(dir + "/sample.sce2", copy));
        QVERIFY(QFile::copy(dir + "/sample.m2i", fx_->TempPath("sample.m2i")));
        QVERIFY(fx_->Start({copy}));
        QVERIFY(QTest::qWaitForWindowExposed(&Frame()));
        View().setFocus();
        // The delete test reads objects.back(), which needs at least one object.
        QVERIFY(!CurrentLevel().objects.empty());
    }
    void cleanup() { fx_.reset(); }

    void deleteWithTheKeyThenUndoAndRedo() {
        const std::string opened = Dump(CurrentLevel());
        const size_t objects = CurrentLevel().objects.size();
        // Read for the click position before the deletion; nothing below may rely on it once the
        // object has left the level.
        const MapObject& target = *CurrentLevel().objects.back();
        // A right click on the object selects it.
        const QPointF at = View().MapToDevice(target.Location().x, target.Location().y);
        QTest::mousePress(&View(), Qt::RightButton, Qt::NoModifier, at.toPoint());
        QVERIFY(CurrentLevel().objects.back()->IsSelected());
        QVERIFY(!Doc().IsModified());  // a selection is no change to the file

        QTest::keyClick(&View(), Qt::Key_Delete);
        QCOMPARE(CurrentLevel().objects.size(), objects - 1);
        QVERIFY(Frame().isWindowModified());
        Frame().UpdateCommands();
        QCOMPARE(Frame().Action(cmd::EditUndo)->text(), QString("&Undo Delete"));

        QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(CurrentLevel().objects.size(), objects);
        QCOMPARE(Dump(CurrentLevel()), opened);
        QVERIFY(!Frame().isWindowModified());  // back at the saved point
        QCOMPARE(Frame().Action(cmd::EditRedo)->text(), QString("&Redo Delete"));

        QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(CurrentLevel().objects.size(), objects - 1);
        QVERIFY(Frame().isWindowModified());

        // Saving moves the saved point; undoing past it marks the title again.
        Frame().RunCommand(cmd::FileSave);
        QVERIFY(!Frame().isWindowModified());
        // The save was made at position 1, with the object deleted. Undo moves to position 0, away
        // from it, and Ctrl+Y returns to 1, where the title is unmarked again.
        QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(Frame().isWindowModified());
        QTest::keyClick(&View(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(!Frame().isWindowModified());
        QCOMPARE(CurrentLevel().objects.size(), objects - 1);
    }

    void raiseFloorWithItsKeyThenUndo() {
        Select([](Level& l) { return l.polygons[0].get(); });
        const std::string before = Dump(CurrentLevel());
        const int16_t floor = CurrentLevel().polygons[0]->floorHeight;
        QTest::keyClick(&View(), Qt::Key_PageUp, Qt::ControlModifier);
        // The sum is an int, and QCOMPARE wants both sides of one type, hence the cast back to
        // int16_t.
        QCOMPARE(CurrentLevel().polygons[0]->floorHeight, int16_t(floor + 128));
        QCOMPARE(Frame().PaneText(0), QString("Raised Selected Floors"));
        Frame().UpdateCommands();
        QCOMPARE(Frame().Action(cmd::EditUndo)->text(), QString("&Undo Raise Floor"));
        // PageUp alone raises the ceiling too.
        const int16_t ceiling = CurrentLevel().polygons[0]->ceilingHeight;
        QTest::keyClick(&View(), Qt::Key_PageUp);
        QCOMPARE(CurrentLevel().polygons[0]->ceilingHeight, int16_t(ceiling + 128));
        // The first undo takes back the ceiling, the second the floor. The text compared was
        // dumped after the selection, which is no step of its own.
        Frame().RunCommand(cmd::EditUndo);
        Frame().RunCommand(cmd::EditUndo);
        QCOMPARE(Dump(CurrentLevel()), before);
        QVERIFY(!Doc().IsModified());
    }

    void mergeSelectedPointsThenUndo() {
        // Two points of one room.
        EditOptions options;
        // Select() picks a single element, but a merge needs two, so the same kind of unrecorded
        // edit is spelled out here. The two calls after DeselectAll add up.
        options.recorded = false;
        Doc().Apply(
            "Select",
            [](Edit& edit) {
                DeselectAll(edit);
                MapPolygon& room = *edit.level().polygons[0];
                SelectWithVertices(edit, *room.points[0]);
                SelectWithVertices(edit, *room.points[1]);
            },
            options);
        const std::string before = Dump(CurrentLevel());
        const size_t points = CurrentLevel().points.size();
        Frame().RunCommand(cmd::MergePoints);
        QVERIFY(fx_->prompts.confirmations.isEmpty());  // undo covers it: no question
        QVERIFY(CurrentLevel().points.size() < points);
        Frame().RunCommand(cmd::EditUndo);
        QCOMPARE(CurrentLevel().points.size(), points);
        QCOMPARE(Dump(CurrentLevel()), before);
    }

    void historyDockJumpsToTheClickedStep() {
        const std::string opened = Dump(CurrentLevel());
        Select([](Level& l) { return l.polygons[0].get(); });
        const int16_t floor = CurrentLevel().polygons[0]->floorHeight;
        Frame().RunCommand(cmd::RaiseFloor);
        Frame().RunCommand(cmd::RaiseFloor);
        Frame().RunCommand(cmd::DeleteSelection);
        QVERIFY(fx_->prompts.confirmations.isEmpty());
        Frame().RunCommand(cmd::ViewHistory);
        HistoryDock& dock = Frame().History();
        QVERIFY(dock.isVisible());
        QListWidget& list = *dock.List();
        // Row 0 is the state as opened and each step adds one row: two raises and one delete make
        // 1 + 3 = 4. The selection adds none.
        QCOMPARE(list.count(), 4);
        QCOMPARE(list.item(0)->text(), QString("Opened"));
        QCOMPARE(list.item(3)->text(), QString("Delete"));
        QCOMPARE(list.currentRow(), 3);

        // Item rectangles are in viewport coordinates and the viewport receives the mouse events,
        // so the click goes there and not to the list itself.
        auto click = [&](int row) {
            QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                              list.visualItemRect(list.item(row)).center());
        };
        click(1);
        // A row number equals the history position. Going from 3 to 1 takes back the delete and
        // the second raise, so polygon 0 is there again with its floor up by one step of 128.
        QCOMPARE(Doc().Core().GetHistory().Position(), 1);
        QCOMPARE(CurrentLevel().polygons[0]->floorHeight, int16_t(floor + 128));
        QCOMPARE(list.currentRow(), 1);
        click(0);
        QCOMPARE(Dump(CurrentLevel()), opened);
        QVERIFY(!Doc().IsModified());
        // One click redoes all three steps, from position 0 to 3.
        click(3);
        QCOMPARE(Doc().Core().GetHistory().Position(), 3);
        QVERIFY(Doc().IsModified());
    }

    void deleteCurrentLevelAsksAndCanBeUndone() {
        Frame().RunCommand(cmd::AddNewLevel);
        QCOMPARE(Doc().LevelCount(), 2);
        // The answers are used in order: the first question is refused and the level stays, the
        // second is accepted.
        fx_->prompts.confirmAnswers = {false, true};
        Frame().RunCommand(cmd::DeleteCurrentLevel);
        QCOMPARE(Doc().LevelCount(), 2);
        Frame().RunCommand(cmd::DeleteCurrentLevel);
        QCOMPARE(fx_->prompts.confirmations.size(), 2);
        QCOMPARE(Doc().LevelCount(), 1);
        // Two undos reach the unmodified state: one for the accepted delete, one for the added
        // level. The refused delete left no step behind.
        Frame().RunCommand(cmd::EditUndo);
        QCOMPARE(Doc().LevelCount(), 2);
        QCOMPARE(Doc().CurrentLevelIndex(), 1);
        Frame().RunCommand(cmd::EditUndo);
        QCOMPARE(Doc().LevelCount(), 1);
        QVERIFY(!Doc().IsModified());
    }

    void viewStateIsStoredWhenTheLevelIsLeft() {
        Frame().RunCommand(cmd::AddNewLevel);
        Doc().ChooseLevel(0);
        // While the level is shown, zooming changes the view alone; the level keeps its old
        // viewScale until it is left.
        const double stored = CurrentLevel().viewScale;
        View().ZoomIn();
        QVERIFY(View().Scale() != stored);
        QCOMPARE(CurrentLevel().viewScale, stored);
        const double zoomed = View().Scale();
        QTest::keyClick(&View(), Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(Doc().CurrentLevelIndex(), 1);
        // Read through the scenario, because CurrentLevel() is level 1 by now.
        QCOMPARE(Doc().GetScenario().levels[0]->viewScale, zoomed);
        QTest::keyClick(&View(), Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(View().Scale(), zoomed);
    }
};

QTEST_MAIN(UndoInTheWindowTest)
#include "UndoInTheWindowTest.moc"

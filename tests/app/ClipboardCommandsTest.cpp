// Cut, copy, paste and duplicate through the real window's commands, its
// shortcuts and the system clipboard, within a scenario and into another
// scenario's window.
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "common/LevelChecks.h"
#include "editing/Edit.h"
#include "editing/FragmentBytes.h"
#include "editing/Selection.h"
#include "model/Level.h"
#include "scenario/LevelJson.h"
#include "view/CVaskView.h"

using namespace vask;

// Every slot runs between init and cleanup, so it gets its own fixture, its own scenario copy and
// an emptied clipboard. The accessors look up the active window on each call and keep nothing, so
// after a command that opens another document they mean the new one.
class ClipboardCommandsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::AppFixture> fx_;

    CMainFrame& Frame() { return fx_->Frame(); }
    CVaskDoc& Doc() { return *Frame().ActiveDocument(); }
    CVaskView& View() { return Frame().ActiveChild()->View(); }
    // Dereferences the current level unchecked, so a level must be current. The test that opens a
    // new scenario checks the pointer itself first.
    const Level& CurrentLevel() { return *Doc().CurrentLevel(); }
    // Refreshes the actions before reading one, so the answer reflects the selection and clipboard
    // of this moment and not those of the last update.
    bool Enabled(int id) {
        Frame().UpdateCommands();
        return Frame().Action(id)->isEnabled();
    }

    // Selects the polygon at `index` as the selection tool would: no undo step.
    void SelectPolygon(size_t index) {
        EditOptions options;
        // Left out of the history, so the undo name checked later and a single Ctrl+Z belong to
        // the command under test.
        options.recorded = false;
        Doc().Apply(
            "Select",
            [&](Edit& edit) {
                // Drops the earlier selection first, so exactly one polygon is selected afterwards
                // and the counts of one polygon cut, pasted or copied hold.
                DeselectAll(edit);
                SelectWithVertices(edit, *edit.level().polygons[index]);
            },
            options);
    }
    static size_t SelectedPolygons(const Level& level) {
        size_t n = 0;
        for (const auto& p : level.polygons) n += p->IsSelected() ? 1 : 0;
        return n;
    }
    // Puts the mouse over the view at map point (x, y).
    void PointAt(int32_t x, int32_t y) {
        QCursor::setPos(View().mapToGlobal(View().MapToDevice(x, y).toPoint()));
    }

private slots:
    // A failed check here makes Qt Test skip the test function, so the slots can use polygons 0
    // and 1 without checking the count again.
    void init() {
        fx_ = std::make_unique<test::AppFixture>();
        const QString copy = fx_->TempPath("sample.sce2");
        QVERIFY(QFile::copy(QString(VASK_EXAMPLES_DIR) + "/sample.sce2", copy));
        QVERIFY(fx_->Start({copy}));
        QVERIFY(QTest::qWaitForWindowExposed(&Frame()));
        // The system clipboard outlives a single test, so a fragment left by the test before would
        // keep Paste enabled.
        QGuiApplication::clipboard()->clear();
        View().setFocus();
        QVERIFY(CurrentLevel().polygons.size() >= 2);
    }
    void cleanup() { fx_.reset(); }

    void commandsFollowTheSelectionAndTheClipboard() {
        EditOptions options;
        options.recorded = false;
        Doc().Apply(
            "Select", [](Edit& edit) { DeselectAll(edit); }, options);
        for (int id : {cmd::EditCut, cmd::EditCopy, cmd::EditDuplicate, cmd::EditPaste})
            QVERIFY2(!Enabled(id), qPrintable(Frame().Action(id)->text()));
        SelectPolygon(0);
        for (int id : {cmd::EditCut, cmd::EditCopy, cmd::EditDuplicate})
            QVERIFY2(Enabled(id), qPrintable(Frame().Action(id)->text()));
        // Paste depends on the clipboard and not on the selection: a selected polygon does not
        // turn it on, and neither does plain text in the next step.
        QVERIFY(!Enabled(cmd::EditPaste));
        QGuiApplication::clipboard()->setText("some other program's text");
        QVERIFY(!Enabled(cmd::EditPaste));
        QCOMPARE(Frame().Action(cmd::EditDuplicate)->shortcut(), QKeySequence("Ctrl+D"));
    }

    // Ctrl+C and Ctrl+V on the map: the copy lands under the mouse, snapped
    // to the grid, selected, as one step that Undo takes back exactly.
    void copyAndPasteUnderTheMouse() {
        // The whole-step checks below hold with snapping on. ToggleSnap flips the state, so it is
        // read first.
        if (!View().SnapOn()) View().ToggleSnap();
        const size_t polygons = CurrentLevel().polygons.size();
        SelectPolygon(0);
        // Taken after the selection, because undo has to return to the level with polygon 0
        // selected and not to the level as loaded.
        const std::vector<uint8_t> before = test::LevelBytes(CurrentLevel());
        QTest::keyClick(&View(), Qt::Key_C, Qt::ControlModifier);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data && data->hasFormat(kFragmentMimeType));
        QVERIFY(data->text().contains("\"polygons\""));

        // One view position is used in two forms: as a map point for the expected place, and as a
        // global point for the real cursor, since a key press carries no position to paste at.
        const QPoint mouse(View().width() / 3, View().height() / 3);
        int32_t mx, my;
        View().DeviceToMap(mouse, mx, my);
        QCursor::setPos(View().mapToGlobal(mouse));
        QVERIFY(Enabled(cmd::EditPaste));
        QTest::keyClick(&View(), Qt::Key_V, Qt::ControlModifier);
        const Level& level = CurrentLevel();
        QCOMPARE(level.polygons.size(), polygons + 1);
        QCOMPARE(SelectedPolygons(level), size_t(1));
        // The paste appends, so the copy is the last polygon and the original keeps index 0.
        const MapPolygon& pasted = *level.polygons.back();
        QVERIFY(pasted.IsSelected());
        // The copy moved by whole grid steps and its middle is within a step of the mouse.
        const MapPolygon& original = *level.polygons[0];
        const int32_t grid = int32_t(View().GridSpacing());
        // The remainder is 0 for a whole number of steps in either direction: with a grid of 1024,
        // a move of -2048 passes and one of 1500 leaves 476.
        QCOMPARE((pasted.points[0]->x - original.points[0]->x) % grid, 0);
        QCOMPARE((pasted.points[0]->y - original.points[0]->y) % grid, 0);
        // Each bound starts at the opposite extreme, so the first point replaces all four.
        int32_t left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
        for (const MapPoint* p : pasted.points) {
            left = std::min(left, p->x);
            right = std::max(right, p->x);
            top = std::min(top, p->y);
            bottom = std::max(bottom, p->y);
        }
        const int32_t cx = (left + right) / 2, cy = (top + bottom) / 2;
        // The extra unit leaves room for the integer halving above: bounds 0 and 1023 give a
        // middle of 511, not 511.5.
        QVERIFY2(std::abs(cx - mx) <= grid + 1 && std::abs(cy - my) <= grid + 1,
                 qPrintable(QString("%1, %2 for %3, %4").arg(cx).arg(cy).arg(mx).arg(my)));
        QVERIFY(test::StructuralFindings(level).empty());
        QCOMPARE(test::ReloadedBytes(level), test::LevelBytes(level));
        Frame().UpdateCommands();
        QCOMPARE(Frame().Action(cmd::EditUndo)->text(), QString("&Undo Paste"));

        QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(CurrentLevel().polygons.size(), polygons);
        QVERIFY(test::LevelBytes(CurrentLevel()) == before);
    }

    void cutThenPasteInAnotherScenariosWindow() {
        const size_t polygons = CurrentLevel().polygons.size();
        SelectPolygon(1);
        Frame().RunCommand(cmd::EditCut);
        QCOMPARE(CurrentLevel().polygons.size(), polygons - 1);
        Frame().UpdateCommands();
        QCOMPARE(Frame().Action(cmd::EditUndo)->text(), QString("&Undo Cut"));
        // Only the address is kept, for telling the two documents apart. From here on Doc() means
        // the new one.
        CVaskDoc* first = &Doc();

        Frame().RunCommand(cmd::FileNew);
        QVERIFY(&Doc() != first);
        if (!Doc().CurrentLevel()) Frame().RunCommand(cmd::AddNewLevel);
        QVERIFY(Doc().CurrentLevel());
        QVERIFY(Doc().CurrentLevel()->polygons.empty());
        QVERIFY(Enabled(cmd::EditPaste));
        Frame().RunCommand(cmd::EditPaste);
        const Level& level = *Doc().CurrentLevel();
        QCOMPARE(level.polygons.size(), size_t(1));
        QVERIFY(level.polygons[0]->IsSelected());
        QVERIFY(test::StructuralFindings(level).empty());
        QCOMPARE(test::ReloadedBytes(level), test::LevelBytes(level));
        QVERIFY(fx_->prompts.messages.isEmpty());
    }

    void copyFromOneLevelPasteIntoAnother() {
        SelectPolygon(0);
        Frame().RunCommand(cmd::EditCopy);
        Frame().RunCommand(cmd::AddNewLevel);
        // Adding a level also makes it current, so the paste goes there. An index above 0 shows it
        // is not the level copied from.
        const int target = Doc().CurrentLevelIndex();
        QVERIFY(target > 0);
        QVERIFY(Doc().CurrentLevel()->polygons.empty());
        Frame().RunCommand(cmd::EditPaste);
        QCOMPARE(Doc().CurrentLevel()->polygons.size(), size_t(1));
        QVERIFY(test::StructuralFindings(*Doc().CurrentLevel()).empty());
        // The level copied from is as it was.
        Doc().SetCurrentLevelIndex(0);
        // The selection is a state of the level's own polygons, so polygon 0 is still selected
        // after coming back.
        QVERIFY(CurrentLevel().polygons[0]->IsSelected());
    }

    void duplicateWithCtrlD() {
        const size_t polygons = CurrentLevel().polygons.size();
        SelectPolygon(0);
        QTest::keyClick(&View(), Qt::Key_D, Qt::ControlModifier);
        const Level& level = CurrentLevel();
        QCOMPARE(level.polygons.size(), polygons + 1);
        const int32_t grid = int32_t(View().GridSpacing());
        // Duplicate ignores the mouse and moves the copy one grid step on both axes: with a grid
        // of 1024, a point at (0, 512) gives (1024, 1536).
        QCOMPARE(level.polygons.back()->points[0]->x, level.polygons[0]->points[0]->x + grid);
        QCOMPARE(level.polygons.back()->points[0]->y, level.polygons[0]->points[0]->y + grid);
        QVERIFY(level.polygons.back()->IsSelected() && !level.polygons[0]->IsSelected());
        // The clipboard is left alone.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // mimeData() may return null for an empty clipboard, which counts as untouched too.
        QVERIFY(!data || !data->hasFormat(kFragmentMimeType));
    }

    void damagedClipboardIsRefusedWithAMessage() {
        const std::string before = LevelToJson(CurrentLevel()).Dump();
        auto* data = new QMimeData;
        // The length is given because the data holds zero bytes, where a QByteArray made from the
        // literal alone would stop: 8 letters, 7 escaped bytes, one more byte and 7 letters make
        // 23.
        data->setData(kFragmentMimeType, QByteArray("vaskcopy\0\1\0\0\0\0\0\x40garbage", 23));
        // The clipboard takes ownership of the object, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        // Paste is offered on the format alone. The content is examined when the command runs,
        // which is when the message comes.
        QVERIFY(Enabled(cmd::EditPaste));
        Frame().RunCommand(cmd::EditPaste);
        QCOMPARE(fx_->prompts.messages.size(), 1);
        QVERIFY2(fx_->prompts.messages[0].contains("clipboard"), qPrintable(fx_->prompts.messages[0]));
        QCOMPARE(LevelToJson(CurrentLevel()).Dump(), before);
        QVERIFY(!Doc().IsModified());
    }
};

QTEST_MAIN(ClipboardCommandsTest)
#include "ClipboardCommandsTest.moc"

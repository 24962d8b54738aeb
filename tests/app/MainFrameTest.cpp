// The main window's structure: toolbars, menus, status panes, tool windows,
// the settings dialog and dropping files.
#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include "Version.h"
#include "app/AppFixture.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/Commands.h"
#include "app/DebugResultsWindow.h"
#include "app/HeightHelperWindow.h"
#include "dialogs/EditorSettingsDialog.h"
#include "editing/Edit.h"
#include "model/Level.h"
#include "scenario/Scenario.h"
#include "view/CVaskView.h"

using namespace vask;

namespace {

// Flattens a toolbar into the command ids its actions carry in data(), with 0 for a separator, so
// one comparison covers order and grouping. New, a separator, Open and Save read as {FileNew, 0,
// FileOpen, FileSave}. An action without numeric data would read as 0 too.
std::vector<int> ButtonIds(QToolBar* bar) {
    std::vector<int> ids;
    for (QAction* a : bar->actions()) ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
    return ids;
}

}  // namespace

// Each test starts from a freshly started frame holding one untitled document without a level.
// Toolbars are fetched by resource number, menus by name and actions by command id; the tests
// either trigger the action, as a click would, or call RunCommand, which goes past the action's
// enabled state. Tests that need a level add it themselves, and those about the empty window first
// close all documents.
class MainFrameTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::AppFixture> fx_;

private slots:
    // A QVERIFY that fails here makes Qt Test skip the test function, so the tests may rely on a
    // started frame.
    void init() {
        fx_ = std::make_unique<test::AppFixture>();
        QVERIFY(fx_->Start());
    }
    void cleanup() { fx_.reset(); }

    void fiveToolbarsInTheirPlaces() {
        CMainFrame& frame = fx_->Frame();
        struct Bar {
            int resource;
            const char* title;
            Qt::ToolBarArea area;
        } bars[] = {{128, "Standard Toolbar", Qt::TopToolBarArea},
                    {135, "Map Tools", Qt::TopToolBarArea},
                    {154, "Map Visibilities", Qt::BottomToolBarArea},
                    {206, "Layer Visibilities", Qt::BottomToolBarArea},
                    {200, "Elevation Modifiers", Qt::BottomToolBarArea}};
        for (const auto& b : bars) {
            QToolBar* bar = frame.Toolbar(b.resource);
            QVERIFY2(bar, b.title);
            QCOMPARE(bar->windowTitle(), QString(b.title));
            QCOMPARE(frame.toolBarArea(bar), b.area);
            QVERIFY(bar->isMovable());
            for (QAction* a : bar->actions()) {
                // Separators are actions as well but have neither tooltip nor icon, so they are
                // left out of both checks.
                if (a->isSeparator()) continue;
                QVERIFY2(!a->toolTip().isEmpty(), qPrintable(a->text()));
                QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
            }
        }
        // Bars that share a side sit left to right in the order given.
        QVERIFY(frame.Toolbar(128)->x() < frame.Toolbar(135)->x());
        // The three bottom bars are compared pairwise, which fixes their whole order: 154, 206,
        // 200.
        QVERIFY(frame.Toolbar(154)->x() < frame.Toolbar(206)->x());
        QVERIFY(frame.Toolbar(206)->x() < frame.Toolbar(200)->x());

        using namespace cmd;
        // The zeros are the separators that ButtonIds reports, so a lost or moved group boundary
        // fails as well.
        QCOMPARE(ButtonIds(frame.Toolbar(128)),
                 (std::vector<int>{FileNew, 0, FileOpen, FileSave, 0, EditCut, EditCopy, EditPaste, 0,
                                   FilePrint, AppAbout}));
        QCOMPARE(ButtonIds(frame.Toolbar(200)),
                 (std::vector<int>{RaiseCeiling, LowerCeiling, 0, RaiseFloor, LowerFloor, 0, RaisePolygon,
                                   LowerPolygon}));
        // A tool has two texts, a short one for the tooltip and a longer one for the status bar,
        // and they must not be mixed up.
        QCOMPARE(frame.Action(ToolSelect)->toolTip(), QString("Selection Tool"));
        QCOMPARE(frame.Action(ToolSelect)->statusTip(),
                 QString("Selection Tool (CTRL forces area selection, SHIFT to add a selection)"));
        QCOMPARE(frame.Action(ShadeHeights)->toolTip(), QString("Shade Heights"));
        // The layer ids run on from Layer1Visible, so an offset of 7 is layer 8. Ids put between
        // them would break this arithmetic.
        QCOMPARE(frame.Action(Layer1Visible + 7)->toolTip(), QString("Layer 8 visibility"));
    }

    void commandsWithoutHandlerAreDisabled() {
        CMainFrame& frame = fx_->Frame();
        using namespace cmd;
        // Every declared command has a handler now; one without stays disabled.
        const Command bare{.id = -1, .text = "bare"};
        // This command has no run function and is not looked up in the registry; StateOf judges
        // the struct it is handed.
        QVERIFY(!CommandRegistry::StateOf(bare, CommandContext{frame}).enabled);
        for (int id :
             {FileNew, FileOpen, FileSave, AppAbout, OpenEditorSettings, AddNewLevel, ImportBitmap, View3D})
            QVERIFY2(frame.Action(id)->isEnabled(), qPrintable(frame.Action(id)->text()));
        // A command its rule disables does not run, even when asked for
        // directly (checked below, once no document is open).
        QVERIFY(frame.CloseAllDocuments());
        // RunCommand is called past the disabled action. The empty document list and message list
        // afterwards show that the command neither acted nor complained.
        for (int id : {FileSave, AddNewLevel, WindowNew}) {
            QVERIFY2(!frame.Action(id)->isEnabled(), qPrintable(frame.Action(id)->text()));
            frame.RunCommand(id);
        }
        QVERIFY(frame.Documents().empty());
        QVERIFY(fx_->prompts.messages.isEmpty());
    }

    void statusPanesAndNotifications() {
        CMainFrame& frame = fx_->Frame();
        const char* initial[] = {"", "No Map", "x = ", "-", "y =", "-"};
        // Pane 0 is left out of the comparison; its entry in the array only keeps the indices
        // equal to the pane numbers.
        for (int pane = 1; pane < CMainFrame::kPanes; ++pane)
            QCOMPARE(frame.PaneText(pane), QString(initial[pane]));
        // Panes 3 and 5 are the values that follow the "x = " and "y =" labels in panes 2 and 4.
        frame.SetPaneNumber(3, -1536);
        frame.SetPaneNumber(5, 2048);
        QCOMPARE(frame.PaneText(3), QString("-1536"));
        QCOMPARE(frame.PaneText(5), QString("2048"));
        // Both numbers must give way to placeholders, so that no stale position stays on show.
        frame.SetCursorPanesUnknown();
        QCOMPARE(frame.PaneText(3), QString("xxx"));
        QCOMPARE(frame.PaneText(5), QString("yyy"));
        frame.SetPaneText(0, "Raised Selected Floors");
        QCOMPARE(frame.PaneText(0), QString("Raised Selected Floors"));
    }

    void viewMenuTogglesWindowsAndBars() {
        CMainFrame& frame = fx_->Frame();
        // isVisible is true only when the parents are shown too, so without this the bars would
        // count as hidden and the comparisons below would mean nothing.
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(!frame.HeightHelper().isVisible());
        QVERIFY(!frame.DebugResults().isVisible());
        struct Toggle {
            int id;
            QWidget* widget;
        } toggles[] = {
            {cmd::ViewHeightHelper, &frame.HeightHelper()}, {cmd::ViewDebugWindow, &frame.DebugResults()},
            {cmd::ViewMapToolsBar, frame.Toolbar(135)},     {cmd::ViewVisibilitiesBar, frame.Toolbar(154)},
            {cmd::ViewLayersBar, frame.Toolbar(206)},       {cmd::ViewElevationsBar, frame.Toolbar(200)},
            {cmd::ViewStandardToolbar, frame.Toolbar(128)}, {cmd::ViewStatusBar, frame.statusBar()}};
        // The starting state is read, not assumed, so windows that start hidden and bars that
        // start shown share one loop. For the height helper it runs false, true, false. The second
        // trigger puts each widget back before the next one is tried.
        for (const auto& t : toggles) {
            bool before = t.widget->isVisible();
            QCOMPARE(frame.Action(t.id)->isChecked(), before);
            frame.Action(t.id)->trigger();
            QCOMPARE(t.widget->isVisible(), !before);
            QCOMPARE(frame.Action(t.id)->isChecked(), !before);
            frame.Action(t.id)->trigger();
            QCOMPARE(t.widget->isVisible(), before);
        }
    }

    void reportLinesReachTheDebugWindow() {
        CMainFrame& frame = fx_->Frame();
        // The second argument decides whether the window is brought up: with false the line
        // arrives while the window stays hidden.
        frame.Reports().ReportLine("first", false);
        QVERIFY(!frame.DebugResults().isVisible());
        frame.Reports().ReportLine("second", true);
        QVERIFY(frame.DebugResults().isVisible());
        // Index 1 is the second line, so the line reported while the window was hidden was kept as
        // well.
        QCOMPARE(frame.DebugResults().Line(1), QString("second"));
        // The window came up without its menu command being triggered, so the check mark is
        // brought up to date before it is read.
        frame.UpdateCommands();
        QVERIFY(frame.Action(cmd::ViewDebugWindow)->isChecked());
    }

    void documentMenusFollowTheDocument() {
        CMainFrame& frame = fx_->Frame();
        QVERIFY(frame.Menu("Scenario")->menuAction()->isVisible());
        // Closing the last document must hide the menus that work on a document, while File and
        // View stay.
        QVERIFY(frame.CloseAllDocuments());
        QVERIFY(!frame.Menu("Scenario")->menuAction()->isVisible());
        QVERIFY(!frame.Menu("Edit")->menuAction()->isVisible());
        QVERIFY(frame.Menu("File")->menuAction()->isVisible());
        QVERIFY(frame.Menu("View")->menuAction()->isVisible());
        QVERIFY(!frame.Action(cmd::FileSave)->isEnabled());
        QCOMPARE(frame.windowTitle(), QString("vask"));
    }

    void aboutShowsTheVersion() {
        QVERIFY(CMainFrame::AboutText().contains("vask"));
        QVERIFY(CMainFrame::AboutText().contains(VASK_VERSION));
    }

    void settingsDialogFromTheFrameWritesTheStore() {
        CMainFrame& frame = fx_->Frame();
        // With no document there is no level to describe, which is why the dialog is expected to
        // have its grid field disabled.
        QVERIFY(frame.CloseAllDocuments());
        bool seen = false;
        // Queued before the command is triggered, because trigger returns only after the modal
        // dialog has closed. The timer then fires inside the dialog's own event loop, where the
        // dialog is the active modal widget.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<EditorSettingsDialog*>(QApplication::activeModalWidget());
            // With another widget, or none, seen stays false and the test fails after the trigger
            // instead of using a null pointer.
            if (!dialog) return;
            seen = true;
            QVERIFY(!dialog->HasLevel());
            QVERIFY(!dialog->GridField()->isEnabled());
            dialog->Check("fixsounds")->setChecked(false);
            dialog->Check("epnt")->setChecked(true);
            dialog->accept();
        });
        frame.Action(cmd::OpenEditorSettings)->trigger();
        QVERIFY(seen);
        // The values are checked twice, in the settings in use and in the store, since accepting
        // must reach both.
        QCOMPARE(CurrentSettings().fixsounds, 0);
        QCOMPARE(CurrentSettings().epnt, 1);
        QCOMPARE(fx_->settings.Value("Settings/fixsounds").toInt(), 0);
        QCOMPARE(fx_->settings.Value("Settings/epnt").toInt(), 1);
        // This one was not touched in the dialog, so it shows that accepting leaves the other
        // settings at their values.
        QCOMPARE(fx_->settings.Value("Settings/fixload").toInt(), 1);
    }

    void settingsDialogFromAViewChangesOnlyThatLevelsGrid() {
        CMainFrame& frame = fx_->Frame();
        // Two levels are needed: the one just added last is current, and levels[0] serves as the
        // one that must stay unchanged.
        frame.RunCommand(cmd::AddNewLevel);
        frame.RunCommand(cmd::AddNewLevel);
        CVaskDoc& doc = *frame.ActiveDocument();
        const Level& other = *doc.GetScenario().levels[0];
        const Level& current = *doc.CurrentLevel();
        doc.Apply("Lights", [](Edit& edit) {
            // Three lightsources give the dialog a count to show, checked below as the text "3".
            edit.level().lightsources.resize(3);
            edit.Touch(ChangeKind::Lights);
        });
        CVaskView& view = frame.ActiveChild()->View();
        QVERIFY(view.SnapLeftEdge());
        bool seen = false;
        // As in the test before, the answer has to be queued before the blocking trigger.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<EditorSettingsDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen = true;
            QVERIFY(dialog->HasLevel());
            QCOMPARE(dialog->CountText(6), QString("3"));
            QCOMPARE(dialog->GridField()->text(), QString("1024"));
            dialog->GridField()->setText("256");
            dialog->SnapLeftBox()->setChecked(false);
            dialog->accept();
        });
        frame.Action(cmd::OpenEditorSettings)->trigger();
        QVERIFY(seen);
        // The view uses the new grid at once; the level stores it when saved.
        QCOMPARE(view.GridSpacing(), 256u);
        // The level's own gridSpacing is read only after this call, because the view keeps the new
        // spacing to itself until its state is stored.
        view.StoreViewState();
        QCOMPARE(current.gridSpacing, 256u);
        // The level that was not current must still have the 1024 the dialog showed at first.
        QCOMPARE(other.gridSpacing, 1024u);
        QVERIFY(!view.SnapLeftEdge());
        // Only the left box was cleared, so the top edge must go on snapping.
        QVERIFY(view.SnapTopEdge());
    }

    void droppingAScenarioOpensIt() {
        CMainFrame& frame = fx_->Frame();
        QString path = fx_->MakeScenario("dropped.sce2", {"Dropped"});
        QString other = fx_->TempPath("notes.txt");
        // Opening for writing creates an empty file, so the refused path does exist on disk.
        QFile(other).open(QIODevice::WriteOnly);
        QMimeData data;
        // A drag holding only a text file must be refused. The events keep a pointer to data, so
        // it has to outlive them, and its urls are changed only between events.
        data.setUrls({QUrl::fromLocalFile(other)});
        QDragEnterEvent refuse(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once, so the accepted flag can be read on the next line without
        // running the event loop.
        QApplication::sendEvent(&frame, &refuse);
        QVERIFY(!refuse.isAccepted());

        // The scenario comes second on purpose: the frame has to look past the first url to find a
        // file it can open.
        data.setUrls({QUrl::fromLocalFile(other), QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame, &drop);
        // The untouched untitled scenario of the start gave way to the file.
        QCOMPARE(frame.Documents().size(), size_t(1));
        QCOMPARE(frame.ActiveDocument()->PathName(), path);
        // Pane 1 read "No Map" at the start, so the name shows that the level of the dropped file
        // became current.
        QCOMPARE(frame.PaneText(1), QString("Dropped"));
    }
};

QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"

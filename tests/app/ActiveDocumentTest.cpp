// The frame keeps its current document while menus open and close and the
// focus moves between windows.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/HeightHelperWindow.h"
#include "view/CVaskView.h"

using namespace vask;

namespace {

// What a window with a document offers: its menus and its commands.
void VerifyDocumentCommands(CMainFrame& frame, const char* when) {
    // The visibility of a menu's action tells whether the menu stands in the menu bar, not whether
    // it is dropped down, so the same check holds with menus open and closed.
    for (const char* title : {"Edit", "Scenario", "Utilities", "Window"}) {
        QMenu* menu = frame.Menu(title);
        QVERIFY2(menu && menu->menuAction()->isVisible(), qPrintable(QString("%1: %2").arg(when, title)));
    }
    for (int id : {cmd::FileClose, cmd::FileSave, cmd::FileSaveAs, cmd::ToolSelect, cmd::ZoomIn,
                   cmd::DrawGrid, cmd::AddNewLevel})
        QVERIFY2(frame.Action(id)->isEnabled(),
                 qPrintable(QString("%1: %2").arg(when, frame.Action(id)->text())));
    // Enabled commands alone do not prove that the frame still knows its document, so the pointer
    // is checked as well.
    QVERIFY2(frame.ActiveDocument(), when);
}

}  // namespace

class ActiveDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void menusAndFocusKeepTheDocument_data() {
        QTest::addColumn<bool>("withFile");
        QTest::newRow("started with a file") << true;
        QTest::newRow("started without a file") << false;
    }
    void menusAndFocusKeepTheDocument() {
        QFETCH(bool, withFile);
        test::AppFixture fx;
        QStringList arguments;
        // Without a file the arguments stay empty, yet the check at start still demands an active
        // document, so a plain start has to open one by itself.
        if (withFile) arguments << fx.MakeScenario("start.sce2", {"Entry Hall"});
        QVERIFY(fx.Start(arguments));
        CMainFrame& frame = fx.Frame();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        VerifyDocumentCommands(frame, "at start");
        // A failing QVERIFY2 in the helper returns from the helper only. Without this test the
        // function would run on after the failure, here and in the loop below.
        if (QTest::currentTestFailed()) return;

        // Open each menu from the menu bar and close it again.
        for (const char* title : {"File", "Edit", "View"}) {
            QMenu* menu = frame.Menu(title);
            QVERIFY(menu);
            frame.menuBar()->setActiveAction(menu->menuAction());
            QTRY_VERIFY(menu->isVisible());
            // The text behind `when` is a temporary that lives until the call returns, so the
            // helper may print it but must not keep the pointer.
            VerifyDocumentCommands(frame, qPrintable(QString("%1 open").arg(title)));
            if (QTest::currentTestFailed()) return;
            menu->close();
            QTRY_VERIFY(!menu->isVisible());
            VerifyDocumentCommands(frame, qPrintable(QString("%1 closed").arg(title)));
        }

        // The focus goes to another window and comes back.
        frame.HeightHelper().show();
        frame.HeightHelper().activateWindow();
        // Pending activation events are handled before UpdateCommands, so the commands are worked
        // out after the focus change and not before it.
        QApplication::processEvents();
        frame.UpdateCommands();
        VerifyDocumentCommands(frame, "Height Helper active");
        frame.HeightHelper().hide();
        frame.activateWindow();
        frame.ActiveChild()->View().setFocus();
        QApplication::processEvents();
        frame.UpdateCommands();
        VerifyDocumentCommands(frame, "back in the map");
    }

    void closingATabMakesItsNeighbourCurrent() {
        test::AppFixture fx;
        QVERIFY(fx.Start({fx.MakeScenario("a.sce2", {"A"})}));
        CMainFrame& frame = fx.Frame();
        CVaskDoc* b = frame.OpenDocumentFile(fx.MakeScenario("b.sce2", {"B"}));
        CVaskDoc* c = frame.OpenDocumentFile(fx.MakeScenario("c.sce2", {"C"}));
        QVERIFY(b && c);
        frame.OpenDocumentFile(b->PathName());  // b's tab becomes current again
        // Opening a path that is already open must give back the same document, not a second copy
        // of it.
        QCOMPARE(frame.ActiveDocument(), b);
        QVERIFY(frame.CloseDocument(*b));
        // The files were opened in the order a, b, c, so b has a neighbour on either side; closing
        // it must lead to c and not to a.
        QCOMPARE(frame.ActiveDocument(), c);
        // Pane 1 shows the level's name, the "C" given to MakeScenario, so this proves that the
        // status bar followed the change of document too.
        QCOMPARE(frame.PaneText(1), QString("C"));
        QVERIFY(frame.Menu("Scenario")->menuAction()->isVisible());
    }
};

QTEST_MAIN(ActiveDocumentTest)
#include "ActiveDocumentTest.moc"

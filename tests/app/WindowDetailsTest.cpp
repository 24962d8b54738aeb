// Details of the window a new user meets: the untitled scenario giving way,
// the cursor panes, the delete question and the About box.
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "view/CVaskView.h"

using namespace vask;

class WindowDetailsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the test once per row. The last row undoes its change and still expects two
    // documents: an undone edit counts as touched.
    void anUntouchedUntitledScenarioGivesWayToAnOpenedFile_data() {
        QTest::addColumn<bool>("touched");
        QTest::newRow("untouched") << false;
        QTest::newRow("a level added") << true;
        QTest::newRow("a level added and undone") << true;
    }
    void anUntouchedUntitledScenarioGivesWayToAnOpenedFile() {
        QFETCH(bool, touched);
        test::AppFixture fx;
        QVERIFY(fx.Start());
        CMainFrame& frame = fx.Frame();
        QString why;
        if (touched) QVERIFY2(fx.ClickMenu("Scenario", cmd::AddNewLevel, &why), qPrintable(why));
        // The row's name decides whether the undo is done, so renaming the row changes the test.
        if (QString(QTest::currentDataTag()).contains("undone"))
            QVERIFY2(fx.ClickMenu("Edit", cmd::EditUndo, &why), qPrintable(why));
        fx.prompts.openNames = {fx.MakeScenario("a.sce2", {"A"})};
        QVERIFY2(fx.ClickMenu("File", cmd::FileOpen, &why), qPrintable(why));
        // Untouched, the untitled scenario is replaced by the opened file and 1 document is left;
        // touched, both stay open, which makes 2.
        QCOMPARE(frame.Documents().size(), size_t(touched ? 2 : 1));
        QCOMPARE(frame.ActiveDocument()->Title(), QString("a.sce2"));
        QCOMPARE(frame.PaneText(1), QString("A"));
        QVERIFY(fx.prompts.saveQuestions.isEmpty());
    }

    void theCursorPanesClearWhenTheCursorLeavesTheMap() {
        test::AppFixture fx;
        QVERIFY(fx.Start({fx.MakeScenario("a.sce2", {"A"})}));
        CMainFrame& frame = fx.Frame();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        CVaskView& view = frame.ActiveChild()->View();
        QTest::mouseMove(&view, view.rect().center());
        // The pane may change only after the event loop has run, so this waits for it; the Leave
        // event is sent directly and is handled before sendEvent returns.
        QTRY_VERIFY(frame.PaneText(3) != "-");
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&view, &leave);
        QCOMPARE(frame.PaneText(3), QString("-"));
        QCOMPARE(frame.PaneText(5), QString("-"));
    }

    void theDeleteQuestionNamesTheLevel() {
        test::AppFixture fx;
        QVERIFY(fx.Start({fx.MakeScenario("a.sce2", {"Arrival", "Core"})}));
        // With level 1 current the question has to name Core; a question that took the first level
        // would fail.
        fx.Frame().ActiveDocument()->SetCurrentLevelIndex(1);
        fx.prompts.confirmAnswers = {false};
        QString why;
        QVERIFY2(fx.ClickMenu("Scenario", cmd::DeleteCurrentLevel, &why), qPrintable(why));
        QCOMPARE(fx.prompts.confirmations,
                 QStringList{"Are you sure you want to delete this level?\nID# 1    Core"});
        QCOMPARE(fx.Frame().ActiveDocument()->LevelCount(), 2);
    }

    void theAboutBoxIsWideEnoughForItsTitle() {
        test::AppFixture fx;
        QVERIFY(fx.Start());
        int width = 0, needed = 0;
        QString title;
        // OnAbout() does not return while its modal box is open. The timer fires in the box's own
        // event loop, measures the box and closes it; the captured locals are still alive then.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Without a box the title stays empty, which the comparison below does not accept.
            if (!box) return;
            title = box->windowTitle();
            width = box->width();
            needed = box->fontMetrics().horizontalAdvance(title);
            box->accept();
        });
        fx.Frame().OnAbout();
        QCOMPARE(title, QString("About vask"));
        // The box must be more than 100 pixels wider than the title text: 150 pixels of text need
        // at least 251.
        QVERIFY2(width > needed + 100, qPrintable(QString("%1 for a title of %2").arg(width).arg(needed)));
    }
};

QTEST_MAIN(WindowDetailsTest)
#include "WindowDetailsTest.moc"

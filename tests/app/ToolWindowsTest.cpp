// The Debug Results and Height Helper windows.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "app/DebugResultsWindow.h"
#include "app/HeightHelperWindow.h"

using namespace vask;

// Tests the two windows by themselves, without the main frame or a document.
class ToolWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void debugResultsKeepsTheLast500Lines() {
        DebugResultsWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int i = 0; i < 600; ++i) window.ReportLine("line " + std::to_string(i), false);
        QCOMPARE(window.LineCount(), 500);
        QCOMPARE(window.Line(0), QString("line 100"));
        QCOMPARE(window.Line(499), QString("line 599"));
        QScrollBar* bar = window.List()->verticalScrollBar();
        // Without a range to scroll, the comparison below would hold for any list.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    }

    void theLatestRunStaysWholeAndOlderRunsGoFirst() {
        DebugResultsWindow window;
        // The heading takes up a line of its own, so this run comes to 301 lines.
        window.SetSource(nullptr, -1, "===== first run");
        for (int i = 0; i < 300; ++i) window.ReportLine("a " + std::to_string(i), false);
        window.SetSource(nullptr, -1, "===== second run");
        // The heading and 700 lines make 701, all of one run. The limit of 500 gives way to it,
        // and the whole first run is dropped.
        for (int i = 0; i < 700; ++i) window.ReportLine("b " + std::to_string(i), false);
        // Past 500 lines the second run is all there, headed.
        QCOMPARE(window.LineCount(), 701);
        QCOMPARE(window.RunStart(), 0);
        QCOMPARE(window.Line(0), QString("===== second run"));
        QCOMPARE(window.Line(700), QString("b 699"));
        // A short third run: the second gives way down to 500 lines.
        window.SetSource(nullptr, -1, "===== third run");
        for (int i = 0; i < 10; ++i) window.ReportLine("c " + std::to_string(i), false);
        // The 701 old lines and 11 new ones make 712, so 212 go from the front: the second heading
        // and b 0 to b 210. That leaves b 211 on top and moves the third heading from 701 to 489.
        QCOMPARE(window.LineCount(), 500);
        QCOMPARE(window.RunStart(), 489);
        QCOMPARE(window.Line(489), QString("===== third run"));
        QCOMPARE(window.Line(499), QString("c 9"));
        QCOMPARE(window.Line(0), QString("b 211"));
    }

    void showFlagBringsTheWindowUp() {
        DebugResultsWindow window;
        window.hide();
        // The line is stored even though the window stays hidden, which is why two are counted
        // further down.
        window.ReportLine("quiet", false);
        QVERIFY(!window.isVisible());
        window.ReportLine("loud", true);
        QVERIFY(window.isVisible());
        QCOMPARE(window.LineCount(), 2);
        window.findChild<QPushButton*>("hide")->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(window.LineCount(), 2);  // hiding keeps the lines
    }

    void heightHelperListsHeightsAroundTheBase() {
        HeightHelperWindow window;
        QCOMPARE(window.List()->count(), 31);
        QCOMPARE(window.Line(15), QString("  0     0"));
        window.SetBase(1024);
        // The increment starts at 128: 1024 - 15 * 128 is -896, and 1024 + 15 * 128 is 2944.
        QCOMPARE(window.Line(0), QString("-15     -896"));
        QCOMPARE(window.Line(30), QString(" 15     2944"));
        QCOMPARE(window.Line(14), QString(" -1     896"));
    }

    void doubleClickMovesTheBase() {
        HeightHelperWindow window;
        window.SetBase(1024);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QListWidget* list = window.List();
        // The line has to be scrolled into view first, or its rectangle would lie outside the area
        // that takes the clicks.
        list->scrollToItem(list->item(17));
        QRect rect = list->visualItemRect(list->item(17));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(window.Base(), 1280);
        QCOMPARE(window.BaseField()->text(), QString("1280"));
        QCOMPARE(window.Line(15), QString("  0     1280"));
        // The list comes back scrolled so that line 4 is at the top.
        QCOMPARE(list->indexAt(QPoint(2, 2)).row(), 4);
    }

    void editingAFieldRebuildsTheList() {
        HeightHelperWindow window;
        window.IncrementField()->clear();
        // The keys arrive one by one and the window follows the field as it changes; no Enter is
        // needed.
        QTest::keyClicks(window.IncrementField(), "64");
        QCOMPARE(window.Increment(), 64);
        QCOMPARE(window.Line(16), QString("  1     64"));
        window.BaseField()->clear();
        QTest::keyClicks(window.BaseField(), "-512");
        QCOMPARE(window.Base(), -512);
        // The increment of 64 is kept when the base changes: -512 - 15 * 64 = -1472.
        QCOMPARE(window.Line(0), QString("-15     -1472"));
    }

    void extremeFieldsNeitherWrapNorOverflow() {
        HeightHelperWindow window;
        window.SetIncrement(2000000000);
        window.SetBase(2000000000);
        // 2000000000 + 15 * 2000000000 is far beyond 32 bits, so the heights have to be worked out
        // in a wider type.
        QCOMPARE(window.Line(30), QString(" 15     32000000000"));
        window.ActivateLine(30);
        // The base is a 32-bit value, so the height of that line is cut to the largest one it can
        // hold.
        QCOMPARE(window.Base(), 2147483647);
        // The last line is 30; an index past it leaves the base alone.
        window.ActivateLine(31);  // no such line
        QCOMPARE(window.Base(), 2147483647);
    }
};

QTEST_MAIN(ToolWindowsTest)
#include "ToolWindowsTest.moc"

/*
 * Checks how lines of the debug report turn into links to map elements and what activating them
 * sends out. A line gets its link from its wording and from the source that is set when the line
 * is added, so SetSource has to come before AddLine. Activating a link emits ElementRequested with
 * the document, the level and the element, which the tests collect and compare. The tests drive
 * the window alone, with a plain QObject in the place of the document.
 */
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <vector>

#include "app/DebugResultsWindow.h"

using namespace vask;

namespace {

// One received signal, stored so that the count and the arguments can be checked after the click.
struct Request {
    QObject* document;
    int level;
    ReportTarget target;
};

}  // namespace

class DebugResultsLinksTest : public QObject {
    Q_OBJECT

private slots:
    void elementLinesLinkToTheirLevel() {
        DebugResultsWindow window;
        std::vector<Request> requests;
        connect(&window, &DebugResultsWindow::ElementRequested, this,
                [&](QObject* d, int level, ReportTarget t) {
                    requests.push_back({d, level, t});
                });
        QObject document;
        window.AddLine("Side 4: no polygon reference", false);  // no source yet
        window.SetSource(&document, 3);
        window.AddLine("***************** Debugging map <Rooms>", false);
        window.AddLine("Polygon 5: floor is higher than ceiling", false);
        window.AddLine("*** 1 errors found", false);
        QVERIFY(!window.IsLink(0));
        QVERIFY(!window.IsLink(1));
        QVERIFY(window.IsLink(2));
        QVERIFY(!window.IsLink(3));
        QCOMPARE(window.List()->item(2)->toolTip(), QString("Double-click to select Polygon 5"));
        QVERIFY(window.List()->item(2)->font().underline());

        // A real double click on the line.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QListWidget* list = window.List();
        // Item rectangles are in viewport coordinates, so the mouse events go to the viewport and
        // not to the list itself.
        const QRect rect = list->visualItemRect(list->item(2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(requests[0].document, &document);
        QCOMPARE(requests[0].level, 3);
        QVERIFY(requests[0].target == (ReportTarget{ReportElement::Polygon, 5}));
        window.ActivateLine(3);  // not a link
        window.ActivateLine(0);
        QCOMPARE(requests.size(), size_t(1));
    }

    void levelsInTurnFollowTheHeaders() {
        DebugResultsWindow window;
        auto document = std::make_unique<QObject>();
        // In this mode the level number comes from the headings: the first one starts level 0, the
        // second level 1. A line ahead of the first heading has no level and so no link.
        window.SetSource(document.get(), DebugResultsWindow::kLevelsInTurn);
        window.AddLine("Polygon 1: before any level", false);
        window.AddLine("***************** Debugging map <One>", false);
        window.AddLine("Side 2: no polygon reference", false);
        window.AddLine("***************** Debugging map <Two>", false);
        window.AddLine("platform 0 is linked to no platform polygon", false);
        std::vector<int> levels;
        connect(&window, &DebugResultsWindow::ElementRequested, this,
                [&](QObject*, int level, ReportTarget) { levels.push_back(level); });
        QVERIFY(!window.IsLink(0));
        for (int i = 0; i < window.LineCount(); ++i) window.ActivateLine(i);
        QCOMPARE(levels, (std::vector<int>{0, 1}));

        // A closed document's lines stay, but lead nowhere.
        document.reset();
        QVERIFY(!window.IsLink(2));
        QVERIFY(!window.IsLink(4));
        QCOMPARE(window.Line(2), QString("Side 2: no polygon reference"));
        window.ActivateLine(2);
        QCOMPARE(levels.size(), size_t(2));
    }

    void autoFixButtonAsksForTheRepair() {
        DebugResultsWindow window;
        int asked = 0;
        connect(&window, &DebugResultsWindow::AutoFixRequested, this, [&] { ++asked; });
        window.show();
        QCOMPARE(window.AutoFixButton()->text(), QString("Auto-fix"));
        QTest::mouseClick(window.AutoFixButton(), Qt::LeftButton);
        QCOMPARE(asked, 1);
    }
};

QTEST_MAIN(DebugResultsLinksTest)
#include "DebugResultsLinksTest.moc"

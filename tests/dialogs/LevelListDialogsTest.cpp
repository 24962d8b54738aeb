// The two level lists: "Select Levels to Load" and "Scenario Maps".
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "dialogs/ScenarioMapsDialog.h"
#include "dialogs/SelectLevelsDialog.h"

using namespace vask;

namespace {
// The third line carries ID 7 at position 2, so list positions and level numbers differ and a
// mix-up of the two shows up in the tests.
const QStringList kLines = {"ID# 0    Arrival", "ID# 1    Waterworks", "ID# 7    Map (Image)"};
}

class LevelListDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void selectLevelsStartsWithNothingSelected() {
        SelectLevelsDialog dialog(kLines);
        QCOMPARE(dialog.List()->count(), 3);
        QCOMPARE(dialog.List()->item(2)->text(), kLines[2]);
        QCOMPARE(dialog.Selection(), (std::vector<bool>{false, false, false}));
    }

    void selectAllDeselectAllAndSingleLines() {
        SelectLevelsDialog dialog(kLines);
        // findChild goes by object name and yields null when no button has it, so these names are
        // part of the dialog's contract.
        dialog.findChild<QPushButton*>("selectAll")->click();
        QCOMPARE(dialog.Selection(), (std::vector<bool>{true, true, true}));
        dialog.findChild<QPushButton*>("deselectAll")->click();
        QCOMPARE(dialog.Selection(), (std::vector<bool>{false, false, false}));
        dialog.List()->item(0)->setSelected(true);
        dialog.List()->item(2)->setSelected(true);
        QCOMPARE(dialog.Selection(), (std::vector<bool>{true, false, true}));
    }

    void doneAcceptsCancelRejectsKeepingTheMarks() {
        for (const char* button : {"done", "cancel"}) {
            SelectLevelsDialog dialog(kLines);
            dialog.show();
            // The mark is set before either button is clicked. Selection() keeps it after Cancel
            // too, so a caller has to look at result() to tell the two apart.
            dialog.List()->item(1)->setSelected(true);
            dialog.findChild<QPushButton*>(button)->click();
            QCOMPARE(dialog.result(), int(QString(button) == "done" ? QDialog::Accepted : QDialog::Rejected));
            QCOMPARE(dialog.Selection(), (std::vector<bool>{false, true, false}));
        }
    }

    void scenarioMapsSelectsTheCurrentLine_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("chosen");
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("last") << 2 << 2;
        // Position 3 equals the number of lines and is the first invalid one. It must give -1 and
        // not be pulled back to 2.
        QTest::newRow("past the end") << 3 << -1;
        QTest::newRow("none") << -1 << -1;
    }
    void scenarioMapsSelectsTheCurrentLine() {
        QFETCH(int, current);
        QFETCH(int, chosen);
        ScenarioMapsDialog dialog(kLines, current);
        QCOMPARE(dialog.ChosenPosition(), chosen);
    }

    void scenarioMapsDoubleClickAccepts() {
        ScenarioMapsDialog dialog(kLines, 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListWidget* list = dialog.List();
        // The rectangle is in viewport coordinates, which is why the clicks go to viewport() and
        // not to the list itself.
        QRect rect = list->visualItemRect(list->item(1));
        // Item views act on a double click only after the press that starts it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.ChosenPosition(), 1);
    }
};

QTEST_MAIN(LevelListDialogsTest)
#include "LevelListDialogsTest.moc"

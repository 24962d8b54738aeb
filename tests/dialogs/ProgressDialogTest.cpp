/*
 * Drives one shown ProgressDialog through its title, phase lines and counter, with counts inside,
 * past and below the range.
 */
#include <QtTest>

#include "dialogs/ProgressDialog.h"

using namespace vask;

class ProgressDialogTest : public QObject {
    Q_OBJECT

private slots:
    void showsPhasesAndKeepsTheBarInRange() {
        ProgressDialog dialog;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QString("Accessing SCE2 Map..."));
        dialog.Phase("Loading headers...", "Map #0");
        QCOMPARE(dialog.FirstLine(), QString("Loading headers..."));
        QCOMPARE(dialog.SecondLine(), QString("Map #0"));
        dialog.Progress(4, 9);
        QCOMPARE(dialog.Value(), 4);
        QCOMPARE(dialog.Maximum(), 9);
        // A count past the total is held at the total: 12 of 9 reads back as 9.
        dialog.Progress(12, 9);
        QCOMPARE(dialog.Value(), 9);
        dialog.Progress(-1, 0);  // an empty scenario has nothing to count
        QCOMPARE(dialog.Value(), 0);
        QCOMPARE(dialog.Maximum(), 1);
    }
};

QTEST_MAIN(ProgressDialogTest)
#include "ProgressDialogTest.moc"

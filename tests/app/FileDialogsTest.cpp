// The scenario file dialogs of Open and Append Levels: the same files
// offered, starting where the user works.
#include <QDir>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/CMainFrame.h"
#include "app/CommandIds.h"

using namespace vask;

class FileDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void openAndAppendOfferTheSameFilesAndStartWhereTheUserWorks() {
        test::AppFixture fx;
        QVERIFY(QDir().mkpath(fx.TempPath("maps")));
        const QString maps = fx.TempPath("maps");
        const QString a = fx.MakeScenario("maps/a.sce2", {"A"});
        QVERIFY(!a.isEmpty());
        QVERIFY(fx.Start());
        QVERIFY(QTest::qWaitForWindowExposed(&fx.Frame()));
        const QString filter = "Scenario files (*.sce2 *.sceA);;All files (*)";
        QString why;

        // Nothing used yet and an untitled scenario: the platform's choice.
        fx.prompts.openNames = {a};
        QVERIFY2(fx.ClickMenu("File", cmd::FileOpen, &why), qPrintable(why));
        QCOMPARE(fx.prompts.fileQuestions.size(), 1);
        QCOMPARE(fx.prompts.fileQuestions[0].filter, filter);
        QCOMPARE(fx.prompts.fileQuestions[0].folder, QString());

        // With a.sce2 current, Append starts in its folder (Cancel appends nothing).
        QVERIFY2(fx.ClickMenu("Scenario", cmd::AppendLevels, &why), qPrintable(why));
        QCOMPARE(fx.prompts.fileQuestions.size(), 2);
        QCOMPARE(fx.prompts.fileQuestions[1].filter, filter);
        QCOMPARE(fx.prompts.fileQuestions[1].folder, maps);

        // A new scenario has no folder: Open starts in the last one used.
        QVERIFY2(fx.ClickMenu("File", cmd::FileNew, &why), qPrintable(why));
        QVERIFY2(fx.ClickMenu("File", cmd::FileOpen, &why), qPrintable(why));
        QCOMPARE(fx.prompts.fileQuestions.size(), 3);
        QCOMPARE(fx.prompts.fileQuestions[2].folder, maps);
    }
};

QTEST_MAIN(FileDialogsTest)
#include "FileDialogsTest.moc"

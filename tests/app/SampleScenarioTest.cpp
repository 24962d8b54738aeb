// The example scenario that ./run.sh opens: what it holds, that the level
// check finds nothing wrong in it, and that the committed file is what the
// project's own code makes.
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <set>

#include "app/AppFixture.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "checker/LevelChecker.h"
#include "scenario/Scenario.h"

using namespace vask;

// Guards the committed sample from three sides: the menus work on it, its contents and level check
// are as expected, and its bytes match a freshly made file. A deliberate change to the sample
// usually means changing the counts here too.
class SampleScenarioTest : public QObject {
    Q_OBJECT
    const QString sample_ = QString(VASK_EXAMPLES_DIR) + "/sample.sce2";

private slots:
    void aFreshStartOnTheSampleHasWorkingMenus() {
        // As ./run.sh starts on a machine without the game: no shapes file
        // stored, the one question cancelled.
        test::AppFixture fx(false);
        QVERIFY(fx.Start({sample_}));
        CMainFrame& frame = fx.Frame();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The fixture records each file question, so a size of 1 means that start-up asked exactly
        // once.
        QCOMPARE(fx.prompts.fileQuestions.size(), 1);
        QVERIFY(fx.prompts.messages.isEmpty());
        QString why;
        // Answers are queued before the command that asks for them; this one picks the first level
        // in the list.
        fx.prompts.levelChoices = {0};
        // ClickMenu reports failure through its result and puts the reason in why, which then
        // becomes the test's failure message.
        QVERIFY2(fx.ClickMenu("Scenario", cmd::ChooseLevel, &why), qPrintable(why));
        QCOMPARE(fx.prompts.levelLinesShown, QStringList{"ID# 0    vask Sample"});
        QVERIFY2(fx.ClickMenu("Utilities", cmd::DetectBugs, &why), qPrintable(why));
        QVERIFY2(fx.ClickMenu("Scenario", cmd::AddNewLevel, &why), qPrintable(why));
        QVERIFY2(fx.ClickMenu("Edit", cmd::EditUndo, &why), qPrintable(why));
        // One level again shows that the undo took back the level added just before.
        QCOMPARE(frame.ActiveDocument()->LevelCount(), 1);
        QVERIFY2(fx.ClickMenu("View", cmd::ViewHeightHelper, &why), qPrintable(why));
        QVERIFY2(fx.ClickMenu("Window", cmd::WindowNew, &why), qPrintable(why));
        // The new window is a second child of the same document, not a second document.
        QCOMPARE(frame.ChildrenOf(*frame.ActiveDocument()).size(), size_t(2));
    }

    void opensAsRunShOpensIt() {
        test::AppFixture fx;
        QVERIFY(fx.Start({sample_}));
        QVERIFY(fx.prompts.messages.isEmpty());
        QCOMPARE(fx.Frame().windowTitle(), QString("vask - sample.sce2[*]"));
        QCOMPARE(fx.Frame().PaneText(1), QString("vask Sample"));

        const Level& level = *fx.Frame().ActiveDocument()->CurrentLevel();
        QCOMPARE(level.polygons.size(), size_t(5));
        std::set<int> floors;
        int withMedium = 0, platforms = 0;
        for (const auto& p : level.polygons) {
            floors.insert(p->floorHeight);
            // The comparison adds 0 or 1. The level has a single medium, so a polygon that uses it
            // holds index 0.
            withMedium += p->media == 0;
            platforms += p->platform != nullptr;
        }
        // A set keeps each height once, so this counts different floor heights, not polygons.
        QVERIFY(floors.size() >= 3);
        QCOMPARE(withMedium, 1);
        QCOMPARE(platforms, 1);
        QCOMPARE(level.platforms.size(), size_t(1));
        QVERIFY(level.platforms[0]->staticFlags & PlatformFlags::IsDoor);
        QCOMPARE(level.lightsources.size(), size_t(2));
        QCOMPARE(level.media.size(), size_t(1));
        QCOMPARE(level.terminals.size(), size_t(1));
        QCOMPARE(level.annotations.size(), size_t(2));
        int items = 0, monsters = 0, players = 0;
        for (const auto& o : level.objects) {
            items += o->type == ObjectItem;
            monsters += o->type == ObjectMonster;
            players += o->type == ObjectPlayer;
            // Each object must be tied to a polygon; one placed outside the map would fail here.
            QVERIFY(o->polygon != nullptr);
        }
        QVERIFY(items >= 2);
        QVERIFY(monsters >= 2);
        QCOMPARE(players, 1);

        CollectingSink report;
        // The check reads a level of its own.
        Scenario copy;
        std::string error;
        QVERIFY(copy.Load(QFile::encodeName(sample_).toStdString(), CurrentSettings(), {}, error));
        CheckCounts counts = CheckLevelCounts(*copy.levels[0], CurrentSettings(), report, false, false);
        QStringList lines;
        for (const auto& l : report.lines) lines << QString::fromStdString(l.text);
        // The finding texts are joined into the failure message, so a failed run says what the
        // check objected to.
        QVERIFY2(counts.found == 0, qPrintable(lines.join("\n")));
    }

    // Has the command line tool write a new sample into a temporary folder and compares it byte
    // for byte with the committed one. After a change to the maker or to the saved format, the
    // committed file has to be written again.
    void committedFileIsWhatTheMakerWrites() {
        QTemporaryDir dir;
        QString fresh = dir.filePath("sample.sce2");
        QProcess maker;
        maker.start(VASK_CLI, {"sample", fresh});
        // This is false both when the tool can't be started and when it runs for more than 60
        // seconds. The exit code means something only after it has passed.
        QVERIFY(maker.waitForFinished(60000));
        QCOMPARE(maker.exitCode(), 0);
        QFile a(sample_), b(fresh);
        QVERIFY(a.open(QIODevice::ReadOnly));
        QVERIFY(b.open(QIODevice::ReadOnly));
        QVERIFY2(a.readAll() == b.readAll(),
                 "examples/sample.sce2 differs from what `vask-cli sample` writes");
    }
};

QTEST_MAIN(SampleScenarioTest)
#include "SampleScenarioTest.moc"

// Start-up as the command line drives it, with corpus files and our own.
#include <QDir>
#include <QFile>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/CMainFrame.h"
#include "app/CVaskApp.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "model/EditorSettings.h"
#include "scenario/Scenario.h"
#include "textures/TextureCache.h"

using namespace vask;

namespace {

// The entry names a plain load of the file gives.
QStringList StoredNames(const QString& path) {
    // Loads the file without the application, which gives the tests an independent list to compare
    // the window with. A failed load gives an empty list, which the caller treats as a failure.
    Scenario s;
    std::string error;
    QStringList names;
    if (!s.Load(QFile::encodeName(path).toStdString(), CurrentSettings(), {}, error)) return names;
    for (const auto& e : s.entries) names << QString::fromStdString(e.LevelName());
    return names;
}

}  // namespace

// Each test builds its own fixture instead of sharing one through init, because the stored
// settings and files must be in place before Start is called.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithNothingStoredWithoutBlocking() {
        test::AppFixture fx(false);
        QVERIFY(fx.Start());
        QCOMPARE(fx.Frame().Documents().size(), size_t(1));
        QCOMPARE(fx.Frame().windowTitle(), QString("vask - Untitled Map[*]"));
        QVERIFY(fx.Frame().windowState() & Qt::WindowMaximized);
        QCOMPARE(CurrentSettings().bmscale, 32);
        QCOMPARE(CurrentSettings().epnt, 0);
        // Start-up reads the editor settings but never writes them.
        QVERIFY(!fx.settings.Value("Settings/fixload").isValid());
    }

    void withoutAShapesFileTheWindowComesFirstAndAsksOnce() {
        test::AppFixture fx(false);
        QVERIFY(fx.Start());
        // One question, over the window, saying what the file is for and
        // where to set it later; the script cancels it.
        QCOMPARE(fx.prompts.fileQuestions.size(), 1);
        const auto question = fx.prompts.fileQuestions[0];
        QCOMPARE(question.caption, QString("Please specify location of the 'shapes' file"));
        QVERIFY(question.overShownWindow);
        QVERIFY2(question.note.contains("textures") && question.note.contains("View > Set Shapes File"),
                 qPrintable(question.note));
        QVERIFY(fx.prompts.messages.isEmpty());
        QVERIFY(!fx.settings.Value("Settings/shapes").isValid());
        // Start-up goes on without a shapes file, but then there are no true textures.
        QVERIFY(!TextureCache::Instance().HasTrueTextures());
        // Losing and regaining the focus must neither bring the question back nor leave the menus
        // dead.
        fx.MoveFocusAwayAndBack();
        QString why;
        QVERIFY2(fx.ClickMenu("Scenario", cmd::AddNewLevel, &why), qPrintable(why));

        // The next start remembers the Cancel: no question, a hint instead.
        QVERIFY(fx.Start());
        // The count runs on over both starts of this fixture, so 1 means that the second start
        // added no question.
        QCOMPARE(fx.prompts.fileQuestions.size(), 1);
        QVERIFY2(fx.Frame().PaneText(0).contains("View > Set Shapes File"),
                 qPrintable(fx.Frame().PaneText(0)));
        // The Cancel is remembered, but not as a path under this key, which stays unset.
        QVERIFY(!fx.settings.Value("Settings/shapes").isValid());
    }

    // A scenario file serves as the wrong choice: it exists and can be read, but is not a shapes
    // file. The refusal must leave both the stored path and the loaded textures as they were.
    void setShapesFileNamesARejectedFileAndKeepsTheWorkingOne() {
        test::AppFixture fx;  // a working shapes file is stored
        const QString working = fx.settings.Value("Settings/shapes").toString();
        QVERIFY(fx.Start());
        QVERIFY(TextureCache::Instance().HasTrueTextures());
        const QString scenario = fx.MakeScenario("level.sce2", {"A"});
        fx.prompts.openNames = {scenario};
        QString why;
        QVERIFY2(fx.ClickMenu("View", cmd::SetShapesFile, &why), qPrintable(why));
        // Start-up had a stored file and asked nothing, so this one question belongs to the menu
        // command.
        QCOMPARE(fx.prompts.fileQuestions.size(), 1);
        // The question opens in the folder of the file now in use.
        QCOMPARE(fx.prompts.fileQuestions[0].folder, QFileInfo(working).absolutePath());
        QCOMPARE(fx.prompts.messages.size(), 1);
        QVERIFY2(
            fx.prompts.messages[0].contains(scenario) && fx.prompts.messages[0].contains("not a shapes file"),
            qPrintable(fx.prompts.messages[0]));
        QCOMPARE(fx.settings.Value("Settings/shapes").toString(), working);
        QVERIFY(TextureCache::Instance().HasTrueTextures());
    }

    void startsWithAShapesFileAndAsksNothing() {
        test::AppFixture fx;
        QVERIFY(fx.Start());
        QVERIFY(fx.prompts.messages.isEmpty());
        QVERIFY(TextureCache::Instance().HasTrueTextures());
    }

    void storedSettingsAreLoadedBeforeTheFrame() {
        test::AppFixture fx;
        // Values set before Start stand for those of an earlier session. The 64 differs from the
        // 32 that an empty store gives, so it shows that the stored value was really read.
        fx.settings.SetValue("Settings/fixload", 0);
        fx.settings.SetValue("Settings/bmscale", 64);
        QVERIFY(fx.Start());
        QCOMPARE(CurrentSettings().fixload, 0);
        QCOMPARE(CurrentSettings().bmscale, 64);
    }

    void opensTheFileNamedOnTheCommandLine() {
        test::AppFixture fx;
        QString path = fx.MakeScenario("start.sce2", {"Entry Hall", "Reactor"});
        QVERIFY(fx.Start({path}));
        CVaskDoc* doc = fx.Frame().ActiveDocument();
        QVERIFY(doc);
        // The named file takes the place of the untitled document; it does not open beside it.
        QCOMPARE(fx.Frame().Documents().size(), size_t(1));
        QCOMPARE(fx.Frame().windowTitle(), QString("vask - start.sce2[*]"));
        QCOMPARE(fx.Frame().PaneText(1), QString("Entry Hall"));
        QCOMPARE(fx.Frame().PaneText(3), QString("-"));
        QCOMPARE(doc->CurrentLevelIndex(), 0);
        // The list holds absolute paths, so the expected path is made absolute too.
        QCOMPARE(fx.Frame().RecentFiles().value(0), QFileInfo(path).absoluteFilePath());
    }

    // A named file that is absent makes Start return false after one message, with no fallback to
    // an untitled document.
    void aFileThatCannotBeOpenedEndsStartUp() {
        test::AppFixture fx;
        QVERIFY(!fx.Start({fx.TempPath("absent.sce2")}));
        QCOMPARE(fx.prompts.messages.size(), 1);
    }

    void corpusFilesOpenFromTheCommandLine() {
        QString dir = test::AppFixture::CorpusDir();
        if (dir.isEmpty()) QSKIP("corpus folder ../shared/corpus is not present (VASK_CORPUS_DIR)");
        // QSKIP leaves the whole test function, not just this pass of the loop, so one missing
        // file also skips the names after it.
        for (const char* name : {"m01.sce2", "c02.sceA", "c13.sceA"}) {
            QString path = QDir(dir).filePath(name);
            if (!QFile::exists(path)) QSKIP(qPrintable(QString("corpus file %1 is missing").arg(name)));
            QStringList names = StoredNames(path);
            QVERIFY2(!names.isEmpty(), name);
            // A new application for each file keeps messages and settings of one from reaching the
            // next.
            test::AppFixture fx;
            QVERIFY2(fx.Start({path}), name);
            QVERIFY2(fx.prompts.messages.isEmpty(), qPrintable(fx.prompts.messages.join("|")));
            QCOMPARE(fx.Frame().windowTitle(), QString("vask - %1[*]").arg(name));
            QCOMPARE(fx.Frame().PaneText(1), names[0]);
            CVaskDoc& doc = *fx.Frame().ActiveDocument();
            QCOMPARE(doc.LevelCount(), int(names.size()));
            QVERIFY(doc.CurrentLevel()->polygons.size() > 0);
            // Level 3 is the fourth entry, so the switch is tried only on files with at least
            // four.
            if (names.size() > 3) {
                fx.prompts.levelChoices = {3};
                fx.Frame().RunCommand(cmd::ChooseLevel);
                QCOMPARE(doc.CurrentLevelIndex(), 3);
                QCOMPARE(fx.Frame().PaneText(1), names[3]);
            }
        }
    }

    void corpusScenarioSavedAsAndReopenedKeepsItsRecords() {
        QString dir = test::AppFixture::CorpusDir();
        if (dir.isEmpty()) QSKIP("corpus folder ../shared/corpus is not present (VASK_CORPUS_DIR)");
        QString path = QDir(dir).filePath("m01.sce2");
        if (!QFile::exists(path)) QSKIP("corpus file m01.sce2 is missing");
        test::AppFixture fx;
        QVERIFY(fx.Start({path}));
        CMainFrame& frame = fx.Frame();
        // Edit the scenario a little: a new level, the first one gone.
        frame.RunCommand(cmd::AddNewLevel);
        // Deleting works on the current level, so the first one is made current again. The level
        // added above makes sure that one remains.
        frame.ActiveDocument()->SetCurrentLevelIndex(0);
        fx.prompts.confirmAnswers = {true};
        frame.RunCommand(cmd::DeleteCurrentLevel);
        fx.prompts.saveNames = {fx.TempPath("m01 copy.sce2")};
        frame.RunCommand(cmd::FileSaveAs);
        CVaskDoc& doc = *frame.ActiveDocument();
        QVERIFY(!doc.IsModified());
        QCOMPARE(doc.PathName(), fx.TempPath("m01 copy.sce2"));
        // The records are taken while the document is still open, as doc is not to be used once
        // CloseDocument has run.
        std::vector<std::string> before = test::AppFixture::StoredRecords(doc.GetScenario());

        QVERIFY(frame.CloseDocument(doc));
        CVaskDoc* again = frame.OpenDocumentFile(fx.TempPath("m01 copy.sce2"));
        QVERIFY(again);
        std::vector<std::string> after = test::AppFixture::StoredRecords(again->GetScenario());
        // Equal sizes are checked first because the loop indexes both lists by the length of
        // before.
        QCOMPARE(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            QVERIFY2(after[i] == before[i], qPrintable(QString("level %1 differs after reopening").arg(i)));
        }
    }

    void oldestFormatOpensConvertedAndSaveKeepsTheOriginal() {
        QString dir = test::AppFixture::CorpusDir();
        if (dir.isEmpty()) QSKIP("corpus folder ../shared/corpus is not present (VASK_CORPUS_DIR)");
        QString corpus = QDir(dir).filePath("c01.sceA");
        if (!QFile::exists(corpus)) QSKIP("corpus file c01.sceA is missing");
        test::AppFixture fx;
        QVERIFY(fx.Start());
        const QString path = fx.TempPath("c01.sceA");
        // The test works on a copy in the temporary folder, so the corpus file itself is never at
        // risk.
        QVERIFY(QFile::copy(corpus, path));
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        // The same QFile is opened again after the save and then reads from the start of the file.
        original.close();

        CVaskDoc* doc = fx.Frame().OpenDocumentFile(path);
        QVERIFY(doc);
        QCOMPARE(doc->LevelCount(), 37);
        QCOMPARE(fx.prompts.messages.size(), 1);
        // The one message tells the user about the conversion; it is not an error, since the
        // document did open.
        QVERIFY(fx.prompts.messages[0].contains("oldest format"));

        // Save asks for a new name; the original stays byte for byte.
        const QString saved = fx.TempPath("converted.sce2");
        fx.prompts.saveNames.push_back(saved);
        QVERIFY(fx.Frame().SaveDocument(*doc));
        // An empty queue shows that the prepared name was used, so Save did ask.
        QVERIFY(fx.prompts.saveNames.empty());
        QCOMPARE(doc->PathName(), saved);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QVERIFY(original.readAll() == bytes);
        QFile written(saved);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The length is given because the first byte is zero, which would otherwise end the string
        // at once.
        QCOMPARE(written.read(2), QByteArray("\0\x02", 2));

        // From then on Save writes the new file without asking.
        QVERIFY(fx.Frame().SaveDocument(*doc));
        QCOMPARE(doc->PathName(), saved);
        // Still the one message from opening: neither save added another.
        QCOMPARE(fx.prompts.messages.size(), 1);
    }
};

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"

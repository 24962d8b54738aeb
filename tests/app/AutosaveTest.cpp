// Autosave in the window: modified documents get recovery files beside the
// settings and never touch their scenarios; a clean close removes them; a
// start after a run that did not close offers each one (Restore, Discard,
// Later). A run that ends without closing is the fixture starting the editor
// again over the same settings.
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSpinBox>
#include <QtTest>
#include <csignal>

#include "app/AppFixture.h"
#include "app/Autosave.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/EditorSettingsDialog.h"
#include "dialogs/SettingsStore.h"
#include "document/Recovery.h"
#include "scenario/Scenario.h"

using namespace vask;
using Answer = Prompts::RecoveryAnswer;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList RecoveryFiles() {
    return QDir(Autosaver::Folder()).entryList({"*.vaskrec"}, QDir::Files, QDir::Name);
}

QStringList LockFiles() {
    return QDir(Autosaver::Folder()).entryList({"*.lock"}, QDir::Files | QDir::Hidden, QDir::Name);
}

CVaskDoc* DocumentAt(CMainFrame& frame, const QString& path) {
    for (CVaskDoc* doc : frame.Documents())
        if (doc->PathName() == path) return doc;
    return nullptr;
}

}  // namespace

class AutosaveTest : public QObject {
    Q_OBJECT
private slots:
    void TheSettingSetsTheInterval();
    void TheSettingsDialogChangesTheInterval();
    void ModifiedDocumentsAreWrittenAndACleanCloseRemovesThem();
    void AStartAfterACrashOffersEachFile();
    void ARestoredDocumentWhoseFileIsGoneAsksForAName();
    void FilesOfARunStillGoingAreNotOffered();
    void FilesOfAnotherLiveProcessWaitUntilItDies();
};

void AutosaveTest::TheSettingSetsTheInterval() {
    struct Case {
        int setting;  // -1: not set
        int minutes;
    } cases[] = {{-1, 5}, {0, 0}, {1, 1}, {5000, 999}};
    for (const Case& c : cases) {
        test::AppFixture app;
        if (c.setting >= 0) SetAutosaveMinutes(c.setting);
        QVERIFY(app.Start());
        QCOMPARE(app.Frame().Autosave().Minutes(), c.minutes);
        QCOMPARE(app.Frame().Autosave().Running(), c.minutes > 0);
    }
}

// OK in the settings dialog, with a window and without, applies the minutes
// at once; Cancel leaves them.
void AutosaveTest::TheSettingsDialogChangesTheInterval() {
    test::AppFixture app;
    QVERIFY(app.Start());
    struct Case {
        bool withWindow;
        int minutes;
        bool ok;
        int expected;
    } cases[] = {{true, 0, true, 0}, {false, 12, true, 12}, {true, 3, false, 12}, {false, 0, false, 12}};
    for (const Case& c : cases) {
        if (!c.withWindow) app.Frame().CloseAllDocuments();
        if (c.withWindow && !app.Frame().ActiveDocument()) app.Frame().NewDocument();
        SetDialogDriver([&](QDialog& dialog) {
            auto* settings = qobject_cast<EditorSettingsDialog*>(&dialog);
            QVERIFY(settings);
            settings->AutosaveBox()->setValue(c.minutes);
            if (c.ok)
                settings->accept();
            else
                settings->reject();
        });
        app.Frame().RunCommand(cmd::OpenEditorSettings);
        SetDialogDriver(nullptr);
        QCOMPARE(app.Frame().Autosave().Minutes(), c.expected);
        QCOMPARE(app.Frame().Autosave().Running(), c.expected > 0);
    }
}

void AutosaveTest::ModifiedDocumentsAreWrittenAndACleanCloseRemovesThem() {
    test::AppFixture app;
    const QString file = app.MakeScenario("map.sce2", {"One"});
    const QByteArray original = ReadAll(file);
    QVERIFY(app.Start({file}));
    CMainFrame& frame = app.Frame();
    CVaskDoc* doc = frame.ActiveDocument();
    QVERIFY(doc);
    // Nothing modified: nothing written.
    frame.Autosave().AutosaveNow();
    QCOMPARE(RecoveryFiles(), QStringList());

    frame.RunCommand(cmd::AddNewLevel);
    QVERIFY(doc->IsModified());
    frame.NewDocument();  // unmodified, so never written
    frame.Autosave().AutosaveNow();
    const QString recovery = frame.Autosave().RecoveryFileOf(*doc);
    QCOMPARE(RecoveryFiles(), QStringList{QFileInfo(recovery).fileName()});
    QCOMPARE(ReadAll(file), original);
    RecoveryInfo info;
    std::string error;
    QVERIFY2(ReadRecoveryInfo(QFile::encodeName(recovery).toStdString(), info, error), error.c_str());
    QCOMPARE(QString::fromStdString(info.originalPath), file);
    QVERIFY(qAbs(info.writtenAt - QDateTime::currentSecsSinceEpoch()) < 60);

    // A save makes the file unneeded.
    QVERIFY(frame.SaveDocument(*doc));
    QCOMPARE(RecoveryFiles(), QStringList());

    frame.RunCommand(cmd::AddNewLevel);
    frame.Autosave().AutosaveNow();
    QCOMPARE(RecoveryFiles().size(), 1);
    app.prompts.saveAnswers = {Prompts::SaveAnswer::Discard};
    QVERIFY(frame.close());
    QCOMPARE(RecoveryFiles(), QStringList());
    QCOMPARE(app.prompts.recoveryQuestions, QStringList());
    // The next start finds nothing to offer.
    QVERIFY(app.Start());
    QCOMPARE(app.prompts.recoveryQuestions, QStringList());
    // The closed run let go of its lock; the new one has written nothing.
    QCOMPARE(LockFiles(), QStringList());
}

void AutosaveTest::AStartAfterACrashOffersEachFile() {
    test::AppFixture app;
    const QString file = app.MakeScenario("map.sce2", {"One"});
    const QByteArray original = ReadAll(file);
    QVERIFY(app.Start({file}));
    CVaskDoc* saved = app.Frame().ActiveDocument();
    app.Frame().RunCommand(cmd::AddNewLevel);
    CVaskDoc* untitled = app.Frame().NewDocument();
    app.Frame().RunCommand(cmd::AddNewLevel);
    app.Frame().RunCommand(cmd::AddNewLevel);
    app.Frame().Autosave().AutosaveNow();
    QCOMPARE(RecoveryFiles().size(), 2);
    QVERIFY(saved->IsModified() && untitled->IsModified());

    // The run ends without closing; the next start asks about each file.
    app.prompts.recoveryAnswers = {Answer::Restore, Answer::Later};
    QVERIFY(app.Start());
    QCOMPARE(ReadAll(file), original);
    QCOMPARE(app.prompts.recoveryQuestions.size(), 2);
    const QString first = app.prompts.recoveryQuestions[0];
    QVERIFY2(first.contains("\"map.sce2\"") && first.contains(QDir::toNativeSeparators(file)),
             qPrintable(first));
    QVERIFY2(first.contains(QDateTime::currentDateTime().toString("yyyy-MM-dd")), qPrintable(first));
    QVERIFY2(app.prompts.recoveryQuestions[1].contains("\"Untitled Map\" (never saved)"),
             qPrintable(app.prompts.recoveryQuestions[1]));

    CVaskDoc* restored = DocumentAt(app.Frame(), file);
    QVERIFY(restored);
    QVERIFY(restored->IsModified());
    QCOMPARE(restored->LevelCount(), 2);
    QCOMPARE(restored->Title(), QString("map.sce2"));
    QCOMPARE(app.Frame().Documents().size(), size_t(2));  // with the new untitled one
    // The restored edits live in this run's file; Later kept the other.
    const QString mine = QFileInfo(app.Frame().Autosave().RecoveryFileOf(*restored)).fileName();
    QCOMPARE(RecoveryFiles().size(), 2);
    QVERIFY(RecoveryFiles().contains(mine));

    // Save writes to the scenario's own path.
    QVERIFY(app.Frame().SaveDocument(*restored));
    QVERIFY(app.prompts.messages.isEmpty());
    Scenario back;
    std::string error;
    QVERIFY2(back.Load(QFile::encodeName(file).toStdString(), CurrentSettings(), {}, error), error.c_str());
    QCOMPARE(back.levels.size(), size_t(2));
    QCOMPARE(RecoveryFiles().size(), 1);

    // The file kept for later is offered again, and Discard removes it.
    app.prompts.recoveryQuestions.clear();
    app.prompts.recoveryAnswers = {Answer::Discard};
    QVERIFY(app.Start());
    QCOMPARE(app.prompts.recoveryQuestions.size(), 1);
    QVERIFY(app.prompts.recoveryQuestions[0].contains("Untitled Map"));
    QCOMPARE(RecoveryFiles(), QStringList());
    QCOMPARE(app.Frame().Documents().size(), size_t(1));
}

void AutosaveTest::ARestoredDocumentWhoseFileIsGoneAsksForAName() {
    test::AppFixture app;
    const QString file = app.MakeScenario("map.sce2", {"One"});
    QVERIFY(app.Start({file}));
    app.Frame().RunCommand(cmd::AddNewLevel);
    app.Frame().Autosave().AutosaveNow();
    QVERIFY(QFile::remove(file));

    app.prompts.recoveryAnswers = {Answer::Restore};
    QVERIFY(app.Start());
    CVaskDoc* restored = app.Frame().ActiveDocument();
    QVERIFY(restored);
    QCOMPARE(restored->PathName(), QString());
    QCOMPARE(restored->Title(), QString("map"));
    QVERIFY(restored->IsModified());
    const QString elsewhere = app.TempPath("elsewhere.sce2");
    app.prompts.saveNames = {elsewhere};
    QVERIFY(app.Frame().SaveDocument(*restored));
    QCOMPARE(restored->PathName(), elsewhere);
    QVERIFY(!QFile::exists(file));
    QVERIFY(QFile::exists(elsewhere));
}

void AutosaveTest::FilesOfARunStillGoingAreNotOffered() {
    test::AppFixture app;
    QVERIFY(app.Start());
    app.Frame().RunCommand(cmd::AddNewLevel);
    app.Frame().Autosave().AutosaveNow();
    QCOMPARE(RecoveryFiles().size(), 1);

    // A file of a run that is over: no lock.
    Scenario other;
    other.AddLevel();
    std::string error;
    const std::string dead = RecoveryPath(QFile::encodeName(Autosaver::Folder()).toStdString(), "p1t1", 1);
    QVERIFY2(WriteRecovery(dead, other, RecoveryInfo{"", "Other", 0}, CurrentSettings(), error),
             error.c_str());

    Autosaver second;
    QCOMPARE(second.LeftOvers(), QStringList{QFile::decodeName(QByteArray::fromStdString(dead))});
    second.ReleaseLeftOvers();
    // Offered to the run that is going, which answers Later: both files stay.
    app.Frame().OfferRecovery();
    QCOMPARE(app.prompts.recoveryQuestions.size(), 1);
    QVERIFY(app.prompts.recoveryQuestions[0].contains("\"Other\""));
    QCOMPARE(RecoveryFiles().size(), 2);
}

// Another process of the editor holds its run's lock: its file is not
// offered until that process is killed.
void AutosaveTest::FilesOfAnotherLiveProcessWaitUntilItDies() {
    test::AppFixture app;
    QVERIFY(app.Start());
    const QString folder = Autosaver::Folder();
    QVERIFY(QDir().mkpath(folder));
    // `ready` tells that the child holds the lock; the child waits on `hold`
    // and so dies with this process even when a check here fails.
    int ready[2], hold[2];
    QVERIFY(pipe(ready) == 0 && pipe(hold) == 0);
    const pid_t pid = fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        close(hold[1]);
        QLockFile lock(folder + "/p2t2.lock");
        lock.setStaleLockTime(0);
        const char ok = lock.tryLock(0) ? 'y' : 'n';
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        char none;
        while (read(hold[0], &none, 1) > 0) {
        }
        _exit(0);
    }
    close(hold[0]);
    char answer = 0;
    QCOMPARE(read(ready[0], &answer, 1), ssize_t(1));
    QCOMPARE(answer, 'y');
    Scenario other;
    other.AddLevel();
    std::string error;
    const std::string path = RecoveryPath(QFile::encodeName(folder).toStdString(), "p2t2", 1);
    QVERIFY2(WriteRecovery(path, other, RecoveryInfo{"", "Other", 0}, CurrentSettings(), error),
             error.c_str());

    app.Frame().OfferRecovery();
    QCOMPARE(app.prompts.recoveryQuestions, QStringList());
    kill(pid, SIGKILL);
    int status = 0;
    QCOMPARE(waitpid(pid, &status, 0), pid);
    close(ready[0]);
    close(ready[1]);
    close(hold[1]);
    app.prompts.recoveryAnswers = {Answer::Discard};
    app.Frame().OfferRecovery();
    QCOMPARE(app.prompts.recoveryQuestions.size(), 1);
    QCOMPARE(RecoveryFiles(), QStringList());
    QCOMPARE(LockFiles(), QStringList());  // this run has written nothing yet
}

QTEST_MAIN(AutosaveTest)
#include "AutosaveTest.moc"

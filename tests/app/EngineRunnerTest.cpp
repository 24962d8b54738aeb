/*
 * Drives the Test in Engine command through a running application, then checks the report text and
 * the settings dialog on their own. The main test starts a real child process that records its
 * arguments in a file, waits for the runner's Finished signal, and compares the record, the
 * scenario copy and the results window with the open document. Engine program and arguments are
 * shared settings, so the tests that depend on them call SetEngineCommand first.
 */
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/DebugResultsWindow.h"
#include "app/EngineRunner.h"
#include "dialogs/EngineSettingsDialog.h"
#include "document/ScenarioFiles.h"
#include "model/EditorSettings.h"
#include "model/LevelCopy.h"
#include "scenario/Scenario.h"

using namespace vask;

namespace {

// A file that cannot be opened reads as empty, so a missing record shows up as a failed comparison
// in the caller.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes a save of the scenario writes, from copies of its levels.
QString AllLines(const DebugResultsWindow& w) {
    // The newline after the last line lets a search for a text plus '\n' match a whole line ending
    // anywhere in the window, the last line included.
    QStringList lines;
    for (int i = 0; i < w.LineCount(); ++i) lines << w.Line(i);
    return lines.join('\n') + '\n';
}

QByteArray SavedBytes(const Scenario& s) {
    Scenario copy(false);
    copy.header = s.header;
    copy.entries = s.entries;
    // Levels are held through pointers, so each one is cloned, and encoding works on the copy
    // instead of the open document. A failed encoding returns an empty array.
    for (const auto& l : s.levels) copy.levels.push_back(CloneLevel(*l));
    std::vector<uint8_t> out;
    std::string error;
    if (!EncodeScenario(copy, CurrentSettings(), {}, out, error)) return {};
    return QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size()));
}

}  // namespace

class EngineRunnerTest : public QObject {
    Q_OBJECT
private slots:
    void TheEngineGetsACopyAndEachArgumentWhole();
    void AMissingProgramSaysWhereToSetIt();
    void TheReportKeepsTheLastLines();
    void TheSettingsDialogStoresProgramAndArguments();
};

void EngineRunnerTest::TheEngineGetsACopyAndEachArgumentWhole() {
    test::AppFixture app;
    const QString file = app.MakeScenario("two levels.sce2", {"First", "Second"});
    QVERIFY(app.Start({file}));
    CMainFrame& frame = app.Frame();
    frame.RunCommand(cmd::AddNewLevel);  // unsaved: the copy must carry it
    CVaskDoc* doc = frame.ActiveDocument();
    QVERIFY(doc);
    const QByteArray onDisk = ReadAll(file);

    const QString record = app.TempPath("arguments");
    // Set before the command runs, because a child process takes its environment from the parent
    // when it starts.
    qputenv("VASK_STANDIN_OUT", QFile::encodeName(record));
    // The quotes and the double space would be split or altered if the arguments passed through a
    // shell or were joined into one string.
    const QString odd = "it's a \"quoted\" name with  spaces";
    // Expected results: %l becomes the current level index, %f the path of the copy, %% a single
    // percent sign, and the unknown %x stays as written.
    SetEngineCommand(VASK_STANDIN, {"-level=%l", "%f", odd, "100%%", "%x"});

    frame.RunCommand(cmd::TestInEngine);
    QVERIFY2(app.prompts.messages.isEmpty(), qPrintable(app.prompts.messages.join('\n')));
    auto* runner = frame.findChild<EngineRunner*>();
    QVERIFY(runner);
    // The spy is attached after the run has started, so Finished must arrive later through the
    // event loop, which wait() keeps running for up to 20 seconds.
    QSignalSpy finished(runner, &EngineRunner::Finished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.at(0).at(0).toInt(), 3);

    const QList<QByteArray> got = ReadAll(record).split('\0');
    // Splitting after five terminators leaves a sixth, empty piece. The size is checked before the
    // indexing below.
    QCOMPARE(got.size(), 6);  // five arguments, each NUL-terminated
    QCOMPARE(QString(got[0]), QString("-level=%1").arg(doc->CurrentLevelIndex()));
    QCOMPARE(QString(got[1]), runner->CopyPath());
    QCOMPARE(QString(got[2]), odd);
    QCOMPARE(QString(got[3]), QString("100%"));
    QCOMPARE(QString(got[4]), QString("%x"));

    // The copy is the document as it is now; the user's file is untouched.
    QVERIFY(QFile::exists(runner->CopyPath()));
    QCOMPARE(ReadAll(runner->CopyPath()), SavedBytes(doc->GetScenario()));
    QCOMPARE(ReadAll(file), onDisk);
    // Writing the copy must not count as a save, or the added level could be lost without a
    // question.
    QVERIFY(doc->IsModified());

    const QString results = AllLines(frame.DebugResults());
    QVERIFY2(results.contains("ended with exit status 3"), qPrintable(results));
    QVERIFY(results.contains("stand-in line 30"));
    QVERIFY(!results.contains("stand-in line 10\n"));
}

void EngineRunnerTest::AMissingProgramSaysWhereToSetIt() {
    test::AppFixture app;
    QVERIFY(app.Start({app.MakeScenario("one.sce2", {"Only"})}));
    struct Case {
        QString program;
        QString says;
    } cases[] = {{"", "No engine program is set"},
                 {"/no/such/engine", "\"/no/such/engine\" was not found"},
                 {"vask-no-such-engine-on-path", "was not found"}};
    for (const Case& c : cases) {
        // Messages accumulate over the cases, so the list is emptied to make the count of one
        // belong to this run.
        app.prompts.messages.clear();
        SetEngineCommand(c.program, {"%f"});
        app.Frame().RunCommand(cmd::TestInEngine);
        QCOMPARE(app.prompts.messages.size(), 1);
        QVERIFY2(app.prompts.messages[0].contains(c.says), qPrintable(app.prompts.messages[0]));
        QVERIFY(app.prompts.messages[0].contains("Engine Settings"));
    }
}

void EngineRunnerTest::TheReportKeepsTheLastLines() {
    QByteArray output;
    for (int i = 1; i <= 50; ++i) output += "line " + QByteArray::number(i) + "\n";
    // Blank lines at the end must not use up the limit of 20: the lines kept are 31 to 50, and
    // with the heading that makes 21.
    output += "\n\n";
    const QStringList lines = EngineReport("engine", 0, false, output, 20);
    QCOMPARE(lines.size(), 21);
    QCOMPARE(lines[0], QString("The engine (engine) ended with exit status 0."));
    QCOMPARE(lines[1], QString("  line 31"));
    QCOMPARE(lines.last(), QString("  line 50"));
    // An abnormal end leaves out the status 9, and empty output adds nothing after the heading.
    QCOMPARE(EngineReport("engine", 9, true, {}, 20), QStringList{"The engine (engine) stopped abnormally."});
}

void EngineRunnerTest::TheSettingsDialogStoresProgramAndArguments() {
    test::AppFixture app;
    SetEngineCommand("", {"%f"});
    EngineSettingsDialog dialog;
    QCOMPARE(dialog.ArgumentsField().toPlainText(), QString("%f"));
    dialog.ProgramField().setText("  /opt/engine/alephone  ");
    // One argument per line: the blank lines are dropped, and the spaces around the program are
    // trimmed when the dialog is accepted.
    dialog.ArgumentsField().setPlainText("-s\n%f\n\n");
    dialog.accept();
    QCOMPARE(EngineProgram(), QString("/opt/engine/alephone"));
    QCOMPARE(EngineArguments(), (QStringList{"-s", "%f"}));
}

QTEST_MAIN(EngineRunnerTest)
#include "EngineRunnerTest.moc"

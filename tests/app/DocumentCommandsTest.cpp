// The scenario document through the real main window: new, open, save as,
// close, recent files and the level commands of the Scenario menu.
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/DebugResultsWindow.h"
#include "editing/Edit.h"
#include "scenario/Scenario.h"

using namespace vask;

namespace {

QStringList Names(const CVaskDoc& doc) {
    QStringList names;
    for (const auto& e : doc.GetScenario().entries) names << QString::fromStdString(e.LevelName());
    return names;
}

// The stored numbers, not positions in the list: they may have gaps, as in 0, 7, 8, or repeat
// after an append.
QList<int> Indexes(const CVaskDoc& doc) {
    QList<int> indexes;
    for (const auto& e : doc.GetScenario().entries) indexes << e.index;
    return indexes;
}

}  // namespace

class DocumentCommandsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::AppFixture> fx_;

    CMainFrame& Frame() { return fx_->Frame(); }
    CVaskDoc& Doc() { return *Frame().ActiveDocument(); }
    // Writes a scenario with these level names to a new file and opens it. The counter gives
    // s1.sce2, s2.sce2 and so on, because opening a path that is already open would activate that
    // document instead of opening another. The reference is good until the document is closed.
    CVaskDoc& Open(const QStringList& names) {
        QString path = fx_->MakeScenario(QString("s%1.sce2").arg(++files_), names);
        CVaskDoc* doc = Frame().OpenDocumentFile(path);
        // QVERIFY contains a plain return, which does not compile in a function that returns a
        // reference, so it sits in a lambda of its own.
        [&] { QVERIFY(doc); }();
        return *doc;
    }
    int files_ = 0;

private slots:
    void init() {
        fx_ = std::make_unique<test::AppFixture>();
        QVERIFY(fx_->Start());
    }
    void cleanup() { fx_.reset(); }

    void newScenarioHasNoLevel() {
        QCOMPARE(Frame().Documents().size(), size_t(1));
        QCOMPARE(Doc().Title(), QString("Untitled Map"));
        QCOMPARE(Frame().windowTitle(), QString("vask - Untitled Map[*]"));
        // Having no level means index -1 together with a null CurrentLevel(), and the status pane
        // then reads "No Map".
        QCOMPARE(Doc().CurrentLevelIndex(), -1);
        QVERIFY(!Doc().CurrentLevel());
        QCOMPARE(Frame().PaneText(1), QString("No Map"));
        Frame().RunCommand(cmd::FileNew);
        QCOMPARE(Doc().Title(), QString("Untitled Map2"));
    }

    void levelCommandsWithoutLevelOnlyShowTheMessage() {
        for (int id : {cmd::ChooseLevel, cmd::DeleteCurrentLevel}) {
            // Cleared for each command, so the comparison with a single message holds in the
            // second round too.
            fx_->prompts.messages.clear();
            Frame().RunCommand(id);
            QCOMPARE(fx_->prompts.messages,
                     QStringList{"There are no maps in the current scenario.\nUse 'Add New Level' in the "
                                 "Scenario menu to create a new level"});
        }
        // The missing level is noticed before the question is asked, so deleting shows the message
        // and no confirmation.
        QVERIFY(fx_->prompts.confirmations.isEmpty());
        QVERIFY(!Doc().IsModified());
    }

    void addNewLevelNumbersAboveTheLastEntry() {
        Frame().RunCommand(cmd::AddNewLevel);
        QCOMPARE(Doc().CurrentLevelIndex(), 0);
        QCOMPARE(Frame().PaneText(1), QString("Untitled Level"));
        QVERIFY(Doc().IsModified());
        QVERIFY(Frame().isWindowModified());
        Frame().RunCommand(cmd::AddNewLevel);
        QCOMPARE(Doc().CurrentLevelIndex(), 1);
        // Writes the stored number directly to make a gap. The next level is numbered from the
        // last entry, 7 + 1 = 8, and not from the count, which would give 2.
        Doc().Core().ScenarioForPipeline().entries.back().index = 7;
        Frame().RunCommand(cmd::AddNewLevel);
        QCOMPARE(Indexes(Doc()), (QList<int>{0, 7, 8}));
        QCOMPARE(Doc().CurrentLevelIndex(), 2);
        QCOMPARE(Doc().LevelCount(), 3);
    }

    // The current index stays where it is if a level follows the deleted one, and otherwise moves
    // to the new last level: 1 of three stays 1, 2 becomes 1, and the only level leaves -1. The
    // remaining entries keep their stored numbers, so deleting the first leaves 1, 2.
    void deleteCurrentLevel_data() {
        QTest::addColumn<QStringList>("levels");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<int>("currentAfter");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QList<int>>("indexes");
        const QStringList abc = {"A", "B", "C"};
        QTest::newRow("first of three") << abc << 0 << QStringList{"B", "C"} << 0 << "B" << QList<int>{1, 2};
        QTest::newRow("middle of three") << abc << 1 << QStringList{"A", "C"} << 1 << "C" << QList<int>{0, 2};
        QTest::newRow("last of three") << abc << 2 << QStringList{"A", "B"} << 1 << "B" << QList<int>{0, 1};
        QTest::newRow("only level") << QStringList{"A"} << 0 << QStringList{} << -1 << "No Map"
                                    << QList<int>{};
    }
    void deleteCurrentLevel() {
        QFETCH(QStringList, levels);
        QFETCH(int, current);
        QFETCH(QStringList, remaining);
        QFETCH(int, currentAfter);
        QFETCH(QString, pane);
        QFETCH(QList<int>, indexes);
        CVaskDoc& doc = Open(levels);
        doc.SetCurrentLevelIndex(current);
        // Answers are set before the command runs, because the fixture's prompts reply from these
        // lists while the command is still working.
        fx_->prompts.confirmAnswers = {true};
        Frame().RunCommand(cmd::DeleteCurrentLevel);
        // The question names the stored number. The position can stand for it here, as these
        // scenarios are numbered from 0 without gaps.
        QCOMPARE(fx_->prompts.confirmations,
                 QStringList{QString("Are you sure you want to delete this level?\nID# %1    %2")
                                 .arg(current)
                                 .arg(levels[current])});
        QCOMPARE(Names(doc), remaining);
        QCOMPARE(doc.CurrentLevelIndex(), currentAfter);
        QCOMPARE(doc.CurrentLevel() != nullptr, currentAfter >= 0);
        QCOMPARE(Frame().PaneText(1), pane);
        QCOMPARE(Indexes(doc), indexes);
        QVERIFY(doc.IsModified());
    }

    void deleteCancelledKeepsTheLevel() {
        CVaskDoc& doc = Open({"A", "B"});
        fx_->prompts.confirmAnswers = {false};
        Frame().RunCommand(cmd::DeleteCurrentLevel);
        QCOMPARE(Names(doc), (QStringList{"A", "B"}));
        QVERIFY(!doc.IsModified());
    }

    void openingAScenarioWithoutLevels() {
        CVaskDoc& doc = Open({});
        QCOMPARE(doc.CurrentLevelIndex(), -1);
        QCOMPARE(Frame().PaneText(1), QString("No Map"));
        // A yes is ready, but with no level to delete the question must not come up at all.
        fx_->prompts.confirmAnswers = {true};
        Frame().RunCommand(cmd::DeleteCurrentLevel);
        QVERIFY(fx_->prompts.confirmations.isEmpty());
        QCOMPARE(fx_->prompts.messages.size(), 1);
    }

    void chooseLevelFromScenario() {
        CVaskDoc& doc = Open({"A", "B", "C"});
        QCOMPARE(Frame().PaneText(1), QString("A"));
        // The choice is a line position in the list shown, so 2 means the third level, C.
        fx_->prompts.levelChoices = {2};
        Frame().RunCommand(cmd::ChooseLevel);
        QCOMPARE(fx_->prompts.levelLinesShown, (QStringList{"ID# 0    A", "ID# 1    B", "ID# 2    C"}));
        QCOMPARE(fx_->prompts.choiceCurrent, 0);
        QCOMPARE(doc.CurrentLevelIndex(), 2);
        // Entries and levels run in parallel: the level at an index belongs to the entry at the
        // same index.
        QCOMPARE(doc.CurrentLevel(), doc.GetScenario().levels[2].get());
        QCOMPARE(Frame().PaneText(1), QString("C"));
        // A step like the others: undo goes back to the level before.
        QCOMPARE(doc.UndoName(), QString("Choose Level"));

        // The current level again, Cancel, or a line past the end change nothing.
        fx_->prompts.levelChoices = {2, -1, 3};
        for (int i = 0; i < 3; ++i) Frame().RunCommand(cmd::ChooseLevel);
        QCOMPARE(fx_->prompts.choiceCurrent, 2);
        QCOMPARE(doc.CurrentLevelIndex(), 2);
        // Still the one step from the first choice, so a choice that changes nothing must not be
        // recorded.
        QCOMPARE(doc.Core().GetHistory().Count(), 1);
        Frame().RunCommand(cmd::EditUndo);
        QCOMPARE(doc.CurrentLevelIndex(), 0);
        QCOMPARE(Frame().PaneText(1), QString("A"));
        // Undoing that step returns to the state the file was opened in, so nothing is left to
        // save.
        QVERIFY(!doc.IsModified());
    }

    void imageEntriesAreMarkedInTheLists() {
        CVaskDoc& doc = Open({"A", "Picture"});
        // Set straight on the entry, since only its listing is of interest. The stored name stays
        // as it is and the suffix is added when the lines are built.
        doc.Core().ScenarioForPipeline().entries[1].nameExtension = DirectoryEntry::kImageMarker;
        QCOMPARE(doc.LevelLines(), (QStringList{"ID# 0    A", "ID# 1    Picture (Image)"}));
    }

    void appendSelectedLevels() {
        CVaskDoc& doc = Open({"A", "B"});
        QString other = fx_->MakeScenario("other.sce2", {"X", "Y", "Z"});
        fx_->prompts.openNames = {other};
        // The inner list ticks the lines, here X and Z but not Y, and the value after it tells
        // whether the dialog was accepted.
        fx_->prompts.selections = {{{true, false, true}, true}};
        Frame().RunCommand(cmd::AppendLevels);
        QCOMPARE(fx_->prompts.levelLinesShown, (QStringList{"ID# 0    X", "ID# 1    Y", "ID# 2    Z"}));
        QCOMPARE(Names(doc), (QStringList{"A", "B", "X", "Z"}));
        // Appended entries keep their stored numbers.
        QCOMPARE(Indexes(doc), (QList<int>{0, 1, 0, 2}));
        QCOMPARE(doc.GetScenario().levels.size(), size_t(4));
        QCOMPARE(doc.GetScenario().levels[3]->lightsources.size(), size_t(3));
        // The last level appended becomes the current one: two levels plus two make index 3.
        QCOMPARE(doc.CurrentLevelIndex(), 3);
        QCOMPARE(Frame().PaneText(1), QString("Z"));
        QVERIFY(doc.IsModified());
    }

    void appendingTwoLevelsKeepsTheirNumbers() {
        CVaskDoc& doc = Open({"A", "B"});
        fx_->prompts.selections = {{{true, true}, true}};
        // Calls the document directly with a path, which leaves out the file prompt that the menu
        // command shows first.
        doc.AppendLevelsFrom(fx_->MakeScenario("two.sce2", {"C", "D"}));
        QCOMPARE(Indexes(doc), (QList<int>{0, 1, 0, 1}));
    }

    void appendCancelledAddsNothing() {
        CVaskDoc& doc = Open({"A", "B"});
        // Both lines are ticked but the dialog is cancelled, and the cancel decides.
        fx_->prompts.selections = {{{true, true}, false}};
        doc.AppendLevelsFrom(fx_->MakeScenario("two.sce2", {"C", "D"}));
        QCOMPARE(Names(doc), (QStringList{"A", "B"}));
        // Nothing was added, so there is no step to undo.
        QVERIFY(!doc.CanUndo());
        QVERIFY(!doc.IsModified());
    }

    void appendFromAFileThatCannotBeOpened() {
        CVaskDoc& doc = Open({"A"});
        const QString missing = fx_->TempPath("missing.sce2");
        // No selection is prepared, because the append has to stop at the file, before there are
        // levels to list.
        doc.AppendLevelsFrom(missing);
        QCOMPARE(fx_->prompts.messages, QStringList{"Unable to open selected file\n" + missing});
        // A file that is there but no scenario: named, with the reason.
        fx_->prompts.messages.clear();
        // The fixture's shapes file serves as a file that exists and can be read but is of another
        // kind.
        const QString shapes = fx_->settings.Value("Settings/shapes").toString();
        doc.AppendLevelsFrom(shapes);
        QCOMPARE(fx_->prompts.messages.size(), 1);
        QVERIFY2(fx_->prompts.messages[0].startsWith("Unable to open " + shapes +
                                                     ".\nThis is not a scenario file"),
                 qPrintable(fx_->prompts.messages[0]));
        QCOMPARE(Names(doc), QStringList{"A"});
        QVERIFY(!doc.IsModified());
    }

    void unreadableFileLeavesOpenDocumentsAsTheyWere_data() {
        QTest::addColumn<QByteArray>("bytes");  // empty: the fixture's shapes file
        QTest::addColumn<QString>("reason");
        QTest::newRow("text") << QByteArray("this is no scenario at all")
                              << "too short to be a scenario file";
        // Long enough to get past the length check that stops the 26 bytes of the row above, so
        // the content itself has to be refused.
        QTest::newRow("long text") << QByteArray(4000, 'x') << "This is not a scenario file vask can read";
        QTest::newRow("shapes file") << QByteArray() << "This is not a scenario file: ";
    }
    void unreadableFileLeavesOpenDocumentsAsTheyWere() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        CVaskDoc& doc = Open({"A", "B"});
        doc.SetCurrentLevelIndex(1);
        QString junk = fx_->TempPath("junk.sce2");
        // Only the shapes row copies a file. For the others junk does not exist yet and the
        // opening below creates it. Append mode suits both cases: writing the empty bytes leaves
        // the copied file as it is.
        if (bytes.isEmpty()) QVERIFY(QFile::copy(fx_->settings.Value("Settings/shapes").toString(), junk));
        QFile file(junk);
        QVERIFY(file.open(QIODevice::Append));
        file.write(bytes);
        file.close();
        size_t before = Frame().Documents().size();
        // A failed load returns null. The checks below show that it adds no document, keeps level
        // B current and does not enter the path in the recent files.
        QVERIFY(!Frame().OpenDocumentFile(junk));
        QCOMPARE(fx_->prompts.messages.size(), 1);
        QVERIFY2(fx_->prompts.messages[0].startsWith("Unable to open " + junk + ".\n") &&
                     fx_->prompts.messages[0].contains(reason),
                 qPrintable(fx_->prompts.messages[0]));
        QCOMPARE(Frame().Documents().size(), before);
        QCOMPARE(Frame().ActiveDocument(), &doc);
        QCOMPARE(Names(doc), (QStringList{"A", "B"}));
        QCOMPARE(Frame().PaneText(1), QString("B"));
        QVERIFY(!Frame().RecentFiles().contains(junk));
    }

    void openingAnOpenFileActivatesIt() {
        CVaskDoc& doc = Open({"A"});
        Frame().RunCommand(cmd::FileNew);
        QVERIFY(&Doc() != &doc);
        QCOMPARE(Frame().OpenDocumentFile(doc.PathName()), &doc);
        QCOMPARE(&Doc(), &doc);
        // The start's untitled scenario gave way to the first file; the new
        // one stays, as activating a file opens nothing.
        QCOMPARE(Frame().Documents().size(), size_t(2));
    }

    void saveAsThenReopenGivesTheSameRecords() {
        CVaskDoc& doc = Open({"A", "B", "C"});
        Frame().RunCommand(cmd::AddNewLevel);
        // Given without an extension, so saving has to add one: "copy" becomes "copy.sce2".
        QString target = fx_->TempPath("copy");
        fx_->prompts.saveNames = {target};
        Frame().RunCommand(cmd::FileSaveAs);
        QString saved = target + ".sce2";
        QVERIFY(QFile::exists(saved));
        QCOMPARE(doc.PathName(), saved);
        QCOMPARE(doc.Title(), QString("copy.sce2"));
        QCOMPARE(Frame().windowTitle(), QString("vask - copy.sce2[*]"));
        QVERIFY(!doc.IsModified());
        QCOMPARE(Frame().RecentFiles().value(0), saved);
        // Taken before the document is closed, as doc must not be used after that. The saved file
        // is then judged by the records it gives on loading.
        std::vector<std::string> before = test::AppFixture::StoredRecords(doc.GetScenario());

        QVERIFY(Frame().CloseDocument(doc));
        CVaskDoc* again = Frame().OpenDocumentFile(saved);
        QVERIFY(again);
        QCOMPARE(Names(*again), (QStringList{"A", "B", "C", "Untitled Level"}));
        std::vector<std::string> after = test::AppFixture::StoredRecords(again->GetScenario());
        // Compared first, so the loop can index both lists by the same count.
        QCOMPARE(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) QCOMPARE(after[i], before[i]);
    }

    void saveOfAnUntitledScenarioAsksForAName() {
        Frame().RunCommand(cmd::AddNewLevel);
        fx_->prompts.saveNames = {QString()};  // cancelled
        Frame().RunCommand(cmd::FileSave);
        QVERIFY(Doc().IsModified());
        QVERIFY(Doc().PathName().isEmpty());
        // A name that already ends in .sce2 is used unchanged, without a second extension.
        fx_->prompts.saveNames = {fx_->TempPath("named.sce2")};
        Frame().RunCommand(cmd::FileSave);
        QVERIFY(!Doc().IsModified());
        QCOMPARE(Doc().PathName(), fx_->TempPath("named.sce2"));
    }

    void failedSaveKeepsTheDocumentModified() {
        CVaskDoc& doc = Open({"A"});
        Frame().RunCommand(cmd::AddNewLevel);
        QString path = doc.PathName();
        // The folder does not exist, so the write fails. The document must then keep its old path
        // and its modified mark, or the changes could be lost on closing without a question.
        QVERIFY(!Frame().SaveDocumentAs(doc, fx_->TempPath("no/such/folder/x.sce2")));
        QCOMPARE(fx_->prompts.messages.size(), 1);
        QVERIFY(doc.IsModified());
        QCOMPARE(doc.PathName(), path);
    }

    void closeAsksAboutUnsavedChanges() {
        CVaskDoc& doc = Open({"A"});
        Frame().RunCommand(cmd::AddNewLevel);
        size_t count = Frame().Documents().size();

        // Cancel stops the close itself, so the document is still open and still modified for the
        // second attempt below.
        fx_->prompts.saveAnswers = {Prompts::SaveAnswer::Cancel};
        Frame().RunCommand(cmd::FileClose);
        QCOMPARE(fx_->prompts.saveQuestions, QStringList{doc.Title()});
        QCOMPARE(Frame().Documents().size(), count);

        fx_->prompts.saveAnswers = {Prompts::SaveAnswer::Save};
        // Copied out now, because the close below ends the document that holds it.
        QString path = doc.PathName();
        Frame().RunCommand(cmd::FileClose);
        QCOMPARE(Frame().Documents().size(), count - 1);
        Scenario reread;
        std::string error;
        // Reads the file back into a separate scenario, so the result comes from the disk. Two
        // levels, A and the added one, show that answering Save wrote to the existing path.
        QVERIFY(reread.Load(QFile::encodeName(path).toStdString(), CurrentSettings(), {}, error));
        QCOMPARE(reread.levels.size(), size_t(2));
    }

    void closingDiscardsWhenTold() {
        Frame().RunCommand(cmd::AddNewLevel);
        fx_->prompts.saveAnswers = {Prompts::SaveAnswer::Discard};
        // Puts numbers into both panes, so the dashes checked below must come from closing the
        // document.
        Frame().SetPaneNumber(3, 12);
        Frame().SetPaneNumber(5, 34);
        Frame().RunCommand(cmd::FileClose);
        QVERIFY(Frame().Documents().empty());
        QCOMPARE(Frame().PaneText(1), QString("No Map"));
        QCOMPARE(Frame().PaneText(3), QString("-"));
        QCOMPARE(Frame().PaneText(5), QString("-"));
    }

    void secondWindowOnADocument() {
        CVaskDoc& doc = Open({"A"});
        Frame().RunCommand(cmd::WindowNew);
        QCOMPARE(Frame().ChildrenOf(doc).size(), size_t(2));
        // Leaves the document modified, so a question would be due if closing one window were
        // treated as closing the document.
        Frame().RunCommand(cmd::AddNewLevel);
        // Closing one of two windows asks nothing.
        Frame().ChildrenOf(doc).back()->close();
        QVERIFY(fx_->prompts.saveQuestions.isEmpty());
        QCOMPARE(Frame().ChildrenOf(doc).size(), size_t(1));
        QCOMPARE(Frame().Documents().size(), size_t(1));
    }

    void recentFilesKeepTheLastFour() {
        QStringList paths;
        // Keeps the paths as strings. Each file opened goes to the front of the recent list, so
        // the fifth pushes out paths[0].
        for (int i = 0; i < 5; ++i) paths << Open({QString("L%1").arg(i)}).PathName();
        QStringList expected = {paths[4], paths[3], paths[2], paths[1]};
        QCOMPARE(Frame().RecentFiles(), expected);
        // The settings keys count from 1 with the newest first, so File1 is list position 0.
        QCOMPARE(fx_->settings.Value("Recent File List/File1").toString(), paths[4]);
        QCOMPARE(fx_->settings.Value("Recent File List/File4").toString(), paths[1]);

        // With nothing open, the recent command has to load the file and cannot just activate a
        // window.
        QVERIFY(Frame().CloseAllDocuments());
        // The list is 4, 3, 2, 1 by path number, so an offset of 2 is paths[2]. Opening it moves
        // it to the front and gives 2, 4, 3, 1.
        Frame().RunCommand(cmd::FileMru1 + 2);
        QCOMPARE(Doc().PathName(), paths[2]);
        QCOMPARE(Frame().RecentFiles().value(0), paths[2]);

        // An entry whose file has gone is dropped when it fails to open.
        QVERIFY(QFile::remove(paths[3]));
        // Looked up again because the reopening above changed the order: paths[3] went from
        // position 1 to 2.
        int position = int(Frame().RecentFiles().indexOf(paths[3]));
        Frame().RunCommand(cmd::FileMru1 + position);
        QVERIFY(!Frame().RecentFiles().contains(paths[3]));
        QCOMPARE(Frame().RecentFiles().size(), 3);
    }

    void checkCommandsReportToTheDebugWindow() {
        Frame().RunCommand(cmd::AddNewLevel);
        // A side that belongs to nothing: found in detect mode, removed by the fix.
        Doc().Apply("Stray side", [](Edit& edit) {
            edit.level().sides.push_back(std::make_unique<MapSide>());
            // Tells the edit which kind of record was changed, as the side is added to the level
            // directly.
            edit.Touch(ChangeKind::Sides);
        });
        // Starts from an unmodified document, so the modified mark shows whether a check changed
        // anything: it must stay off after detecting and come on after the fix.
        Doc().MarkSaved();
        DebugResultsWindow& debug = Frame().DebugResults();
        QVERIFY(!debug.isVisible());

        Frame().RunCommand(cmd::DetectBugs);
        QVERIFY(debug.isVisible());
        // The run starts with a heading naming the file and the level.
        QCOMPARE(debug.Line(debug.RunStart()),
                 QString("===== Detect bugs in Untitled Map, level 0 \"Untitled Level\""));
        QStringList lines;
        // Reads from the start of the latest run, because the window may still hold lines from
        // earlier ones.
        for (int i = debug.RunStart(); i < debug.LineCount(); ++i) lines << debug.Line(i);
        QVERIFY2(lines.contains("***************** Debugging map <Untitled Level>"),
                 qPrintable(lines.join("\n")));
        QVERIFY2(lines.contains("Side 0: no polygon reference"), qPrintable(lines.join("\n")));
        QCOMPARE(lines.last(), QString("Finished Debugging"));
        // Detecting reports the stray side but leaves it in the level.
        QCOMPARE(Doc().CurrentLevel()->sides.size(), size_t(1));
        QVERIFY(!Doc().IsModified());

        // Hidden again, so that the second command has to show the window itself.
        debug.hide();
        Frame().RunCommand(cmd::AutoFixBugs);
        QVERIFY(debug.isVisible());
        QVERIFY(Doc().CurrentLevel()->sides.empty());
        QVERIFY(Doc().IsModified());
        QCOMPARE(debug.Line(debug.LineCount() - 1), QString("Finished Debugging"));
        // The repair is one undo step.
        QCOMPARE(Frame().Action(cmd::EditUndo)->text(), QString("&Undo Auto-fix"));
        Frame().RunCommand(cmd::EditUndo);
        QCOMPARE(Doc().CurrentLevel()->sides.size(), size_t(1));
        // Undo returns to the state marked as saved, which clears the modified mark again.
        QVERIFY(!Doc().IsModified());

        // Without a level both only show the message.
        fx_->prompts.messages.clear();
        // The new scenario becomes active and has no level, so each of the two commands below adds
        // one message.
        Frame().RunCommand(cmd::FileNew);
        Frame().RunCommand(cmd::DetectBugs);
        Frame().RunCommand(cmd::AutoFixBugs);
        QCOMPARE(fx_->prompts.messages.size(), 2);
        QCOMPARE(fx_->prompts.messages[0], CVaskDoc::NoMapsMessage());
    }

    void loadsAndSavesStartTheirOwnRunInDebugResults() {
        CVaskDoc& doc = Open({"Arrival", "Core"});
        DebugResultsWindow& debug = Frame().DebugResults();
        QCOMPARE(debug.Line(debug.RunStart()), QString("===== Opening %1").arg(doc.Title()));
        // The heading is the run's first line, and the report for the first level starts two lines
        // below it.
        QVERIFY(debug.Line(debug.RunStart() + 2).startsWith("***************** Debugging map <Arrival>"));
        fx_->prompts.saveNames = {fx_->TempPath("saved.sce2")};
        Frame().RunCommand(cmd::FileSaveAs);
        // The heading carries the new file name and not the name the document was opened under.
        QCOMPARE(debug.Line(debug.RunStart()), QString("===== Saving saved.sce2"));
    }

    void switchingWindowsShowsThatDocumentsLevel() {
        CVaskDoc& first = Open({"First"});
        CVaskDoc& second = Open({"Second"});
        QCOMPARE(Frame().PaneText(1), QString("Second"));
        QCOMPARE(Frame().windowTitle(), QString("vask - %1[*]").arg(second.Title()));
        Frame().ChildrenOf(first).front()->setFocus();
        // Activates the first document's window in the MDI area. The active document and the level
        // pane have to follow the window, not the order in which the files were opened.
        Frame().findChild<QMdiArea*>()->setActiveSubWindow(Frame().ChildrenOf(first).front());
        QCOMPARE(Frame().ActiveDocument(), &first);
        QCOMPARE(Frame().PaneText(1), QString("First"));
    }
};

QTEST_MAIN(DocumentCommandsTest)
#include "DocumentCommandsTest.moc"

// The document on its own, with a host that records what reaches the
// status bar, the report and the progress window.
#include <QtTest>

#include "app/AppFixture.h"
#include "app/CVaskDoc.h"
#include "app/DocumentHost.h"
#include "dialogs/ProgressDialog.h"
#include "model/Level.h"
#include "scenario/Scenario.h"

using namespace vask;

namespace {

struct SeenPhase {
    QString line1, line2;
};

// Notes each phase and then passes it to the real dialog, which goes on working as usual.
class RecordingProgress : public ProgressDialog {
public:
    explicit RecordingProgress(std::vector<SeenPhase>& phases) : phases_(phases) {}
    void Phase(const std::string& line1, const std::string& line2) override {
        phases_.push_back({QString::fromStdString(line1), QString::fromStdString(line2)});
        ProgressDialog::Phase(line1, line2);
    }

private:
    // Belongs to the host, since whoever opened the window owns it and may destroy it before the
    // test looks at the phases.
    std::vector<SeenPhase>& phases_;
};

// Stands in for the main window. The document holds on to its host, so a test must declare the
// host before the document to have it destroyed after it.
class RecordingHost : public DocumentHost {
public:
    // Keeps only the latest text of each pane: what the status bar would show now, not how it got
    // there.
    std::map<int, QString> panes;
    std::vector<SeenPhase> phases;
    CollectingSink report;
    int progressWindows = 0;
    QStringList viewCommands;

    QWidget* DialogParent() override { return nullptr; }
    ReportSink& Reports() override { return report; }
    void SetPaneText(int pane, const QString& text) override { panes[pane] = text; }
    std::unique_ptr<ProgressDialog> OpenProgress() override {
        ++progressWindows;
        return std::make_unique<RecordingProgress>(phases);
    }
    // The command is noted but not carried out, as there is no view.
    void RunViewCommand(int id) override { viewCommands << QString::number(id); }

    // Compares the whole first line and ignores the second, whatever the order of the phases.
    bool SawPhase(const QString& first) const {
        for (const auto& p : phases)
            if (p.line1 == first) return true;
        return false;
    }
};

}  // namespace

class CVaskDocTest : public QObject {
    Q_OBJECT

private slots:
    void loadAndSaveShowTheirPhases() {
        test::AppFixture fx;
        QString path = fx.MakeScenario("phases.sce2", {"One", "Two"});
        RecordingHost host;
        CVaskDoc doc(host);
        QString error;
        QVERIFY2(doc.Load(path, error), qPrintable(error));
        QCOMPARE(host.progressWindows, 1);
        QVERIFY(host.SawPhase("Loading headers..."));
        QVERIFY(host.SawPhase("Loading maps..."));
        QCOMPARE(doc.CurrentLevelIndex(), 0);

        // Cleared so that phases left from the load cannot satisfy the checks on the save. The
        // window count is not cleared, which is why it reaches 2 below.
        host.phases.clear();
        QVERIFY2(doc.Save(fx.TempPath("again.sce2"), error), qPrintable(error));
        QCOMPARE(host.progressWindows, 2);
        QVERIFY(host.SawPhase("Storing headers..."));
        QVERIFY(host.SawPhase("Storing Maps..."));
        // The save's level check (fixsave) reports and asks for the window.
        QVERIFY(!host.report.lines.empty());
        QVERIFY(host.report.lines.back().show);
    }

    void failedLoadLeavesTheDocumentEmpty() {
        test::AppFixture fx;
        RecordingHost host;
        CVaskDoc doc(host);
        QString error;
        // Nothing has created this file in the fixture's new folder, so the load has to fail.
        QVERIFY(!doc.Load(fx.TempPath("none.sce2"), error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(doc.LevelCount(), 0);
        // With no levels there is no valid index, and -1 says so.
        QCOMPARE(doc.CurrentLevelIndex(), -1);
        QVERIFY(!doc.CurrentEntry());
    }

    void currentLevelFollowsTheIndex() {
        RecordingHost host;
        CVaskDoc doc(host);
        QSignalSpy changed(&doc, &CVaskDoc::CurrentLevelChanged);
        doc.OnAddNewLevel();
        doc.OnAddNewLevel();
        // 32809 is ViewCommand::CenterView, and it must arrive once for each level added.
        QCOMPARE(host.viewCommands, (QStringList{"32809", "32809"}));  // centre the view on each new level
        QCOMPARE(doc.CurrentLevel(), doc.GetScenario().levels[1].get());
        QCOMPARE(host.panes[1], QString("Untitled Level"));

        // Marks the state with level 1 current as the saved one; the checks below measure
        // IsModified against it.
        doc.MarkSaved();
        QVERIFY(!doc.IsModified());
        // Choosing a level is a step of the document's history like the others.
        doc.SetCurrentLevelIndex(0);
        QCOMPARE(doc.CurrentLevelIndex(), 0);
        QCOMPARE(doc.UndoName(), QString("Choose Level"));
        doc.Undo();
        QCOMPARE(doc.CurrentLevelIndex(), 1);
        // Undo leads back to exactly the marked state, so the document counts as unmodified again,
        // although a step was made and taken back.
        QVERIFY(!doc.IsModified());
        doc.ChooseLevel(0);
        QVERIFY(doc.IsModified());
        doc.ChooseLevel(1);
        // Taken after the last valid choice, so any later signal could only come from the bad
        // indexes.
        int before = changed.count();
        // With two levels, 0 and 1 are valid: -1 lies just below, 2 just past the end and 100 far
        // beyond. Both setters must ignore them without a signal.
        for (int bad : {-1, 2, 100}) {
            doc.ChooseLevel(bad);
            doc.SetCurrentLevelIndex(bad);
        }
        QCOMPARE(doc.CurrentLevelIndex(), 1);
        QCOMPARE(changed.count(), before);

        // Panes 3 and 5 get real texts first, so the "-" expected after OnClose shows that closing
        // overwrote them.
        doc.ShowStatusNumber(3, -77);
        doc.ShowStatusText(5, "yyy");
        QCOMPARE(host.panes[3], QString("-77"));
        QCOMPARE(host.panes[5], QString("yyy"));
        doc.OnClose();
        QCOMPARE(host.panes[1], QString("No Map"));
        QCOMPARE(host.panes[3], QString("-"));
        QCOMPARE(host.panes[5], QString("-"));
    }
};

QTEST_MAIN(CVaskDocTest)
#include "CVaskDocTest.moc"

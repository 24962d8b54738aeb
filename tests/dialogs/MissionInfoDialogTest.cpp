// "Mission Information" on a level of our own and on corpus levels: what it
// shows, that OK writes only what changed as one undo step, the kept flag
// bits and texture set 3, when the remap is offered, and the range checks.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "common/Corpus.h"
#include "common/LevelChecks.h"
#include "dialogs/GameTextField.h"
#include "dialogs/MissionInfoDialog.h"
#include "dialogs/RemapDialog.h"
#include "dialogs/ScriptedPrompts.h"
#include "dialogs/TestEnvironment.h"
#include "document/Document.h"
#include "document/ScenarioFiles.h"
#include "model/Level.h"
#include "model/MapObject.h"
#include "model/MapSide.h"
#include "scenario/Scenario.h"

using namespace vask;

namespace {

// The dialog writes to two places, the level and its entry in the scenario's directory, so a
// comparison of the level's bytes alone would miss half of the changes.
struct Snapshot {
    std::vector<uint8_t> bytes;
    DirectoryEntry entry;
    // The entry is compared by the values this dialog can show: index, the three flag words and
    // the name.
    bool operator==(const Snapshot& o) const {
        return bytes == o.bytes && entry.index == o.entry.index &&
               entry.missionFlags == o.entry.missionFlags &&
               entry.environmentFlags == o.entry.environmentFlags &&
               entry.entryPointFlags == o.entry.entryPointFlags && entry.LevelName() == o.entry.LevelName();
    }
};

// Copies both parts, so the snapshot stays as it is while the document changes. The document must
// have a current level, since both pointers are followed without a check.
Snapshot Take(const Document& d) {
    return {test::LevelBytes(*d.CurrentLevel()), *d.CurrentEntry()};
}

// One level with one scenery object of index 13 (the first of set 0's block).
std::unique_ptr<Document> SmallDocument(int environment = 0, uint32_t entryPoints = 0x01,
                                        uint16_t missionFlags = 0x02) {
    auto scenario = std::make_unique<Scenario>();
    Level& level = scenario->AddLevel();
    level.missionInfo.environment = int16_t(environment);
    level.missionInfo.songIndex = 1;
    // Shown as "Physics Model 2" in showsStoredValues; oneFieldChangesOnlyThatField sets it to 0.
    level.missionInfo.physicsModel = 2;
    auto object = std::make_unique<MapObject>();
    object->type = 1;
    object->index = 13;
    level.Add(std::move(object));
    // AddLevel has also made the directory entry, and the newest entry is the last one.
    DirectoryEntry& e = scenario->entries.back();
    e.SetLevelName("Our Level");
    e.index = 7;
    e.entryPointFlags = entryPoints;
    e.missionFlags = missionFlags;
    // The lowest environment bit is what ticks "Vacuum" in showsStoredValues.
    e.environmentFlags = 0x0001;
    return std::make_unique<Document>(std::move(scenario));
}

// Runs the editor; `drive` works the open dialog, then OK (or Cancel) is pressed.
void RunEditor(Document& d, const std::function<void(MissionInfoDialog&)>& drive, bool ok = true) {
    bool reached = false;
    // Has to be set up before the editor starts, because the editor blocks in the modal dialog.
    // The timer then fires inside the dialog's own event loop, while the locals captured by
    // reference are still alive.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<MissionInfoDialog*>(QApplication::activeModalWidget());
        // Leaves `reached` false, so the check at the end fails instead of the test passing
        // without a dialog.
        if (!dialog) return;
        reached = true;
        if (drive) drive(*dialog);
        // `drive` may have closed the dialog itself; pressing OK after that would accept it a
        // second time.
        if (!dialog->isVisible()) return;
        if (ok) dialog->accept();
        // A refused OK leaves it open; only Cancel closes it then.
        if (dialog->isVisible()) dialog->reject();
    });
    RunMissionInfoEditor(nullptr, d);
    // A failure here returns from this helper only. The calling test is marked as failed but goes
    // on with its next line.
    QVERIFY(reached);
}

}  // namespace

class MissionInfoDialogTest : public QObject {
    Q_OBJECT
    test::TemporarySettings settings_;
    // Counts the offers since init, that is for one test function or one data row, also when the
    // test runs the editor several times.
    int remapAsked_ = 0;
    bool remapAnswer_ = true;
    RemapChoice remapChoice_;

private slots:
    void init() {
        remapAsked_ = 0;
        remapAnswer_ = true;
        remapChoice_ = {};
        SetRemapAsker([this](QWidget*, RemapChoice& c) {
            ++remapAsked_;
            c = remapChoice_;
            // False stands for a remap dialog closed without OK.
            return remapAnswer_;
        });
    }
    void cleanup() { SetRemapAsker(nullptr); }

    void showsStoredValues() {
        // 0x1A has bits 1, 3 and 4 set, which gives the first three ticked boxes expected below;
        // 0x05 has bits 0 and 2, which gives "Extermination" and "Retrieval".
        auto d = SmallDocument(2, 0x1A, 0x05);
        test::ScriptedPrompts prompts;
        RunEditor(
            *d,
            [](MissionInfoDialog& dialog) {
                QCOMPARE(dialog.NameField()->text(), QString("Our Level"));
                QCOMPARE(dialog.IndexField()->text(), QString("7"));
                // The list counts the sets from 1 while the level stores them from 0, so stored 2
                // reads "3-Sewage".
                QCOMPARE(dialog.EnvironmentList()->currentText(), QString("3-Sewage"));
                QCOMPARE(dialog.LandscapeList()->currentText(), QString("Dark Mountains"));
                QCOMPARE(dialog.PhysicsList()->currentText(), QString("Physics Model 2"));
                // The song number has a field that is not shown, yet its value is still checked on
                // OK; see the last row of refusedValuesWriteNothing_data.
                QVERIFY(!dialog.SongField()->isVisible());
                QStringList ticked;
                for (QCheckBox* box : dialog.FlagBoxes())
                    if (box->isChecked()) ticked << box->text();
                QCOMPARE(ticked, (QStringList{"Multiplayer Coop", "Capture the Flag", "King of the Hill",
                                              "Extermination", "Retrieval", "Vacuum"}));
            },
            false);
    }

    void okUnchangedAndCancelLeaveEverything() {
        for (bool ok : {true, false}) {
            auto d = SmallDocument();
            test::ScriptedPrompts prompts;
            const Snapshot before = Take(*d);
            RunEditor(
                *d,
                [](MissionInfoDialog& dialog) {
                    if (!dialog.isVisible()) return;
                    // Writing the same text back must not count as a change, since OK compares
                    // values and not whether a field was touched.
                    dialog.IndexField()->setText(dialog.IndexField()->text());
                },
                ok);
            QVERIFY(Take(*d) == before);
            // An OK that changes nothing must not leave a step behind.
            QVERIFY(!d->GetHistory().CanUndo());
            QVERIFY(prompts.messages.isEmpty());
            QCOMPARE(remapAsked_, 0);
        }
    }

    void cancelAfterEditsWritesNothing() {
        auto d = SmallDocument();
        test::ScriptedPrompts prompts;
        const Snapshot before = Take(*d);
        RunEditor(
            *d,
            [](MissionInfoDialog& dialog) {
                dialog.NameField()->setText("Changed");
                // A new texture set would offer the remap on OK. After Cancel it must not be
                // offered at all.
                dialog.EnvironmentList()->setCurrentIndex(1);
                dialog.FlagBoxes()[0]->setChecked(false);
            },
            false);
        QVERIFY(Take(*d) == before);
        QCOMPARE(remapAsked_, 0);
    }

    // Each change writes its own field only, as one step that Undo takes back.
    void oneFieldChangesOnlyThatField_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("name") << 0;
        QTest::newRow("index") << 1;
        QTest::newRow("physics") << 2;
        QTest::newRow("mission flag") << 3;
    }
    void oneFieldChangesOnlyThatField() {
        QFETCH(int, which);
        auto d = SmallDocument();
        test::ScriptedPrompts prompts;
        const Snapshot before = Take(*d);
        const MissionInfo miBefore = d->CurrentLevel()->missionInfo;
        RunEditor(*d, [which](MissionInfoDialog& dialog) {
            if (which == 0) dialog.NameField()->setText("Renamed");
            // The lowest value that fits in 16 bits, to show that the limit itself is accepted.
            if (which == 1) dialog.IndexField()->setText("-32768");
            if (which == 2) dialog.PhysicsList()->setCurrentIndex(0);
            // The boxes start with the five for entry points, so 5 + 4 is the mission box for bit
            // 4.
            if (which == 3) dialog.FlagBoxes()[5 + 4]->setChecked(true);  // "Rescue"
        });
        // A new name, index, physics model or mission flag has no bearing on textures, so none of
        // them may offer the remap.
        QCOMPARE(remapAsked_, 0);
        Snapshot expected = before;
        MissionInfo mi = miBefore;
        // The name is stored twice, in the directory entry and in the level's mission info, and
        // both must change together.
        if (which == 0) {
            expected.entry.SetLevelName("Renamed");
            mi.SetLevelName("Renamed");
        }
        if (which == 1) expected.entry.index = -32768;
        if (which == 2) mi.physicsModel = 0;
        // The stored 0x02 stays and bit 4 adds 0x10, which makes 0x12.
        if (which == 3) expected.entry.missionFlags = 0x12;
        const Snapshot after = Take(*d);
        // Compared value by value and not as a whole snapshot, so that a failure shows which one
        // is wrong.
        QCOMPARE(after.entry.LevelName(), expected.entry.LevelName());
        QCOMPARE(after.entry.index, expected.entry.index);
        QCOMPARE(after.entry.missionFlags, expected.entry.missionFlags);
        QCOMPARE(after.entry.entryPointFlags, expected.entry.entryPointFlags);
        QCOMPARE(after.entry.environmentFlags, expected.entry.environmentFlags);
        const MissionInfo& now = d->CurrentLevel()->missionInfo;
        QCOMPARE(now.LevelName(), mi.LevelName());
        QCOMPARE(now.physicsModel, mi.physicsModel);
        QCOMPARE(now.environment, mi.environment);
        QCOMPARE(now.songIndex, mi.songIndex);
        QCOMPARE(d->GetHistory().UndoName(), std::string("Mission Info"));
        d->GetHistory().Undo();
        QVERIFY(Take(*d) == before);
        // Together with the Undo above this shows that the OK made exactly one step, for the level
        // and its entry alike.
        QVERIFY(!d->GetHistory().CanUndo());
    }

    // Stored values, what the user does, and what OK stores.
    void mends_data() {
        QTest::addColumn<int>("environment");
        QTest::addColumn<uint>("entryPoints");
        QTest::addColumn<uint>("missionFlags");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("environmentAfter");
        QTest::addColumn<uint>("entryPointsAfter");
        QTest::addColumn<uint>("missionFlagsAfter");
        QTest::addColumn<int>("remapsOffered");
        // An empty action means that OK is pressed at once; such rows must leave the document just
        // as it was.
        QTest::newRow("set 3 shown as its own and kept") << 3 << 1u << 0u << "" << 3 << 1u << 0u << 0;
        QTest::newRow("set 4 kept") << 4 << 1u << 0u << "" << 4 << 1u << 0u << 0;
        // 0x25 is bits 0, 2 and 5. The five boxes cover bits 0 to 4, so bit 5 can survive only if
        // OK keeps the bits without a box.
        QTest::newRow("entry point bit 5 kept") << 0 << 0x25u << 0u << "" << 0 << 0x25u << 0u << 0;
        QTest::newRow("mission bit 8 kept") << 0 << 1u << 0x0100u << "" << 0 << 1u << 0x0100u << 0;
        // The first box clears bit 0, so 0x25 becomes 0x24 with bit 5 still set. The mission flags
        // 0x0101 are not touched, although their bit 8 has no box.
        QTest::newRow("unboxed bits kept past a box change")
            << 0 << 0x25u << 0x0101u << "untick first" << 0 << 0x24u << 0x0101u << 0;
        QTest::newRow("set 3 to set 1 offers the remap") << 3 << 1u << 0u << "lava" << 1 << 1u << 0u << 1;
        QTest::newRow("landscape change offers the remap")
            << 0 << 1u << 0u << "landscape" << 0 << 1u << 0u << 1;
        // The set is left and chosen again before OK. Only the difference between the stored and
        // the final set counts, so nothing is offered. The list's "5-Goo" is the stored 4.
        QTest::newRow("set 5 to set 2 back to 5 offers none")
            << 4 << 1u << 0u << "lava and back" << 4 << 1u << 0u << 0;
    }
    void mends() {
        QFETCH(int, environment);
        QFETCH(uint, entryPoints);
        QFETCH(uint, missionFlags);
        QFETCH(QString, action);
        QFETCH(int, environmentAfter);
        QFETCH(uint, entryPointsAfter);
        QFETCH(uint, missionFlagsAfter);
        QFETCH(int, remapsOffered);
        auto d = SmallDocument(environment, entryPoints, uint16_t(missionFlags));
        test::ScriptedPrompts prompts;
        const Snapshot before = Take(*d);
        RunEditor(*d, [&](MissionInfoDialog& dialog) {
            if (environment == 3) QCOMPARE(dialog.EnvironmentList()->currentText(), QString("4-Jjaro"));
            if (action == "untick first") dialog.FlagBoxes()[0]->setChecked(false);
            // "lava and back" runs through both this step and the next one, in this order.
            if (action == "lava" || action == "lava and back")
                dialog.EnvironmentList()->setCurrentIndex(dialog.EnvironmentList()->findText("2-Lava"));
            if (action == "lava and back")
                dialog.EnvironmentList()->setCurrentIndex(dialog.EnvironmentList()->findText("5-Goo"));
            if (action == "landscape") dialog.LandscapeList()->setCurrentIndex(3);
        });
        QCOMPARE(int(d->CurrentLevel()->missionInfo.environment), environmentAfter);
        QCOMPARE(uint(d->CurrentEntry()->entryPointFlags), entryPointsAfter);
        QCOMPARE(uint(d->CurrentEntry()->missionFlags), missionFlagsAfter);
        QCOMPARE(remapAsked_, remapsOffered);
        // Without an action the whole snapshot must match, which also covers values that have no
        // column in the table.
        if (action.isEmpty()) {
            QVERIFY(Take(*d) == before);
            QVERIFY(!d->GetHistory().CanUndo());
        }
    }

    // The remap runs only after its dialog's OK and only what is ticked.
    void remapFollowsItsDialog_data() {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("scenery");
        QTest::addColumn<int>("indexAfter");
        // The object starts at index 13, the first of its block in set 0. After the remap to set 1
        // it has index 0; without the scenery remap it stays at 13.
        QTest::newRow("OK with scenery") << true << true << 0;
        QTest::newRow("OK without scenery") << true << false << 13;
        QTest::newRow("closed") << false << true << 13;
    }
    void remapFollowsItsDialog() {
        QFETCH(bool, answer);
        QFETCH(bool, scenery);
        QFETCH(int, indexAfter);
        auto d = SmallDocument(0);
        test::ScriptedPrompts prompts;
        remapAnswer_ = answer;
        remapChoice_.scenery = scenery;
        const Snapshot before = Take(*d);
        RunEditor(*d, [](MissionInfoDialog& dialog) { dialog.EnvironmentList()->setCurrentIndex(1); });
        QCOMPARE(remapAsked_, 1);
        // The new set is stored in all three rows: closing the remap dialog gives up the remap but
        // not the OK of the mission dialog.
        QCOMPARE(d->CurrentLevel()->missionInfo.environment, int16_t(1));
        QCOMPARE(int(d->CurrentLevel()->objects[0]->index), indexAfter);
        // One Undo must take back both the new set and the remapped scenery, so the two belong to
        // a single step.
        d->GetHistory().Undo();
        QVERIFY(Take(*d) == before);
    }

    void refusedValuesWriteNothing_data() {
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("song");
        QTest::addColumn<QString>("message");
        QTest::newRow("index above 16 bits")
            << "32768" << 1 << "Please enter an integer between -32768 and 32767.";
        QTest::newRow("index not a number") << "x" << 1 << "Please enter an integer.";
        // The index is fine here; it is the stored song that is out of range. The user has not
        // touched it and OK is refused all the same, because its value is checked each time.
        QTest::newRow("stored song 16") << "7" << 16 << "Please enter an integer between 0 and 15.";
    }
    void refusedValuesWriteNothing() {
        QFETCH(QString, index);
        QFETCH(int, song);
        QFETCH(QString, message);
        auto d = SmallDocument();
        // The document hands out its level as const. The cast sets up the bad value directly,
        // without an undo step, so CanUndo at the end still speaks for the dialog alone.
        const_cast<Level*>(d->CurrentLevel())->missionInfo.songIndex = int16_t(song);
        test::ScriptedPrompts prompts;
        const Snapshot before = Take(*d);
        bool stayedOpen = false;
        RunEditor(
            *d,
            [&](MissionInfoDialog& dialog) {
                // A valid change next to the refused one: the name must not be stored either, so
                // OK has to check all values before it writes the first.
                dialog.NameField()->setText("Not stored");
                dialog.IndexField()->setText(index);
                dialog.accept();
                // Noted here because RunEditor cancels the dialog right after this callback.
                stayedOpen = dialog.isVisible();
            },
            false);
        QVERIFY(stayedOpen);
        QCOMPARE(prompts.messages, QStringList{message});
        QVERIFY(Take(*d) == before);
        QVERIFY(!d->GetHistory().CanUndo());
    }

    void nameTakesSixtyThreeCharacters() {
        auto d = SmallDocument();
        test::ScriptedPrompts prompts;
        const QString name(63, QChar('n'));
        RunEditor(*d, [&](MissionInfoDialog& dialog) {
            // The field already holds "Our Level", which would use up part of the 63 characters.
            dialog.NameField()->clear();
            // Typed key by key as a user would do it; the 64th character must be dropped by the
            // field itself.
            QTest::keyClicks(dialog.NameField(), name + "x");
            QCOMPARE(dialog.NameField()->text(), name);
        });
        QCOMPARE(QString::fromStdString(d->CurrentEntry()->LevelName()), name);
        QCOMPARE(QString::fromStdString(d->CurrentLevel()->missionInfo.LevelName()), name);
    }

    // Its own step, kept by Cancel.
    void purgeIsAStepOfItsOwn() {
        auto d = SmallDocument(0);
        // The side and the set are put in directly, outside the history, so the purge is the first
        // step that Undo can find.
        auto* level = const_cast<Level*>(d->CurrentLevel());
        test::ScriptedPrompts prompts;
        auto side = std::make_unique<MapSide>();
        side->primary.texture = 0x1103;  // bitmap 3 of the water set
        level->Add(std::move(side));
        // The set changes after the side got its texture, which leaves that texture belonging to
        // another set than the level's.
        level->missionInfo.environment = 1;
        const std::vector<uint8_t> before = test::LevelBytes(*level);
        // The dialog is cancelled after the click, and the purge must still be in the document and
        // its history.
        RunEditor(
            *d, [](MissionInfoDialog& dialog) { dialog.PurgeButton()->click(); }, false);
        QCOMPARE(d->GetHistory().UndoName(), std::string("Purge bad textures"));
        // The low byte, bitmap 3, is kept and the high byte moves from 0x11 to 0x12, the same
        // picture number in the level's own set.
        QCOMPARE(d->CurrentLevel()->sides[0]->primary.texture, uint16_t(0x1203));
        d->GetHistory().Undo();
        QVERIFY(test::LevelBytes(*d->CurrentLevel()) == before);
    }

    void noLevelGivesTheMessage() {
        Document d;
        test::ScriptedPrompts prompts;
        // Called directly and not through RunEditor, which would fail because no dialog opens
        // here.
        RunMissionInfoEditor(nullptr, d);
        QCOMPARE(
            prompts.messages,
            QStringList{"There are no maps in the current scenario.\nUse 'Add New Level' in the Scenario "
                        "menu to create a new level"});
    }

    void remapDialogStartsTicked() {
        RemapDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("Remap texture and control panels?"));
        for (QCheckBox* box : {dialog.TexturesBox(), dialog.SceneryBox(), dialog.PanelsBox()})
            QVERIFY(box->isChecked());
    }

    // The first level of every corpus file: OK without changes keeps its bytes and entry.
    void corpusLevelsKeepTheirBytes() {
        const auto files = test::CorpusFiles();
        if (files.empty()) QSKIP("no corpus (VASK_CORPUS_DIR)");
        // Lets only the first dialog of the whole run be saved as a picture.
        bool shot = false;
        for (const std::string& path : files) {
            auto scenario = std::make_unique<Scenario>();
            std::string error;
            QVERIFY2(OpenScenario(*scenario, path, EditorSettings::Defaults(), {}, error), error.c_str());
            Document d(std::move(scenario));
            test::ScriptedPrompts prompts;
            // At most one level per file, and none if the file has no levels, so ChooseLevel is
            // not called with an index that does not exist.
            for (int i = 0; i < std::min(d.LevelCount(), 1); ++i) {
                d.ChooseLevel(i);
                const Snapshot before = Take(d);
                RunEditor(d, [&](MissionInfoDialog& dialog) {
                    if (shot) return;
                    shot = true;
                    dialog.show();
                    dialog.grab().save(QDir(VASK_DOCS_DIR).filePath("mission-info-dialog.png"));
                });
                QVERIFY2(Take(d) == before, (test::FileName(path) + " level " + std::to_string(i)).c_str());
                // init runs once for the whole loop, so this count covers all files so far and
                // must still be 0.
                QCOMPARE(remapAsked_, 0);
                // Rules out a step of this dialog by its name, without a claim about other steps
                // in the history.
                QVERIFY(d.GetHistory().UndoName() != "Mission Info");
            }
        }
    }
};

// Supplies main and the application object, without which activeModalWidget and the dialogs could
// not work; the moc include below serves the Q_OBJECT class defined above.
QTEST_MAIN(MissionInfoDialogTest)
#include "MissionInfoDialogTest.moc"

// The Scenario menu's lightsource and media editors through the real window:
// each opens from its command on a corpus level, a change made in it is one
// undo step of the document, and without a level only the message comes.
#include <QDialog>
#include <QListWidget>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/Commands.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/LightsourceDialog.h"
#include "dialogs/MediaDialog.h"
#include "dialogs/NumberEdit.h"
#include "document/Document.h"
#include "model/Level.h"
#include "scenario/LevelJson.h"

using namespace vask;

// Each test builds its own AppFixture, and the modal editors are answered by a callback given to
// SetDialogDriver, so no user is needed. Commands go through CMainFrame::RunCommand; the outcome
// is read from the current level, from the modified flag and from the number of step names in the
// history.
class LevelTableCommandsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::AppFixture> fx_;

    CMainFrame& Frame() { return fx_->Frame(); }
    // Dereferences the active document, so it may only be used after fx_->Start has succeeded.
    CVaskDoc& Doc() { return *Frame().ActiveDocument(); }
    // Puts the level into JSON text, so a comparison after undo covers everything LevelToJson
    // writes and not just the edited field. A current level must exist.
    std::string Dump() { return LevelToJson(*Doc().CurrentLevel()).Dump(); }

private slots:
    void init() { fx_ = std::make_unique<test::AppFixture>(); }
    void cleanup() {
        // The driver captures locals of the test by reference, so it has to go even when a failed
        // QVERIFY left the test early.
        SetDialogDriver(nullptr);
        fx_.reset();
    }

    void commandsSitInTheScenarioMenu() {
        for (int id : {cmd::Lightsources, cmd::Media}) {
            const Command* c = CommandRegistry::Instance().Find(id);
            QVERIFY(c);
            QCOMPARE(QString(c->menu), QString("&Scenario"));
            QVERIFY(c->run);
        }
    }

    void eachEditorOpensFromItsCommandAndItsChangeIsOneStep_data() {
        QTest::addColumn<int>("command");
        QTest::newRow("lightsources") << int(cmd::Lightsources);
        QTest::newRow("media") << int(cmd::Media);
    }
    void eachEditorOpensFromItsCommandAndItsChangeIsOneStep() {
        QFETCH(int, command);
        const QString dir = test::AppFixture::CorpusDir();
        if (dir.isEmpty()) QSKIP("corpus not found (VASK_CORPUS_DIR unset)");
        QVERIFY(fx_->Start({dir + "/c10.sceA"}));
        QVERIFY(Doc().CurrentLevel());
        const std::string opened = Dump();
        // Counted before the edit, because the test asks for exactly one more step and not for a
        // fixed total.
        const size_t steps = Doc().EditDocument()->GetHistory().StepNames().size();
        bool ran = false;
        SetDialogDriver([&](QDialog& d) {
            ran = true;
            if (auto* lights = qobject_cast<LightsourceDialog*>(&d)) {
                lights->tag->setText("321");
            } else {
                // A failing QVERIFY returns from this lambda only, not from the test.
                auto* media = qobject_cast<MediaDialog*>(&d);
                QVERIFY(media);
                media->maximumHeight->setText("321");
            }
            d.accept();
        });
        Frame().RunCommand(command);
        QVERIFY(ran);
        if (command == cmd::Lightsources)
            QCOMPARE(Doc().CurrentLevel()->lightsources[0].tag, int16_t(321));
        else
            QCOMPARE(Doc().CurrentLevel()->media[0].high, int16_t(321));
        QVERIFY(Doc().IsModified());
        QCOMPARE(Doc().EditDocument()->GetHistory().StepNames().size(), steps + 1);
        Frame().RunCommand(cmd::EditUndo);
        // One undo must bring back the whole level, which also shows that the single step held all
        // of the change.
        QVERIFY(Dump() == opened);
    }

    void withoutLevelOnlyTheMessage() {
        QVERIFY(fx_->Start());
        QVERIFY(!Doc().CurrentLevel());
        bool opened = false;
        // The callback only notes that a dialog came up.
        SetDialogDriver([&](QDialog&) { opened = true; });
        for (int id : {cmd::Lightsources, cmd::Media}) {
            // Emptied for each command, so the list comparison below also proves that the message
            // came exactly once.
            fx_->prompts.messages.clear();
            Frame().RunCommand(id);
            QCOMPARE(fx_->prompts.messages,
                     QStringList{"There are no maps in the current scenario.\nUse 'Add Level' "
                                 "in the Current Map menu to create a new level"});
        }
        QVERIFY(!opened);
        QVERIFY(!Doc().IsModified());
    }
};

QTEST_MAIN(LevelTableCommandsTest)
#include "LevelTableCommandsTest.moc"

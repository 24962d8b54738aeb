// The Scenario menu's terminal and item placement editors through the real
// window: disabled without a document, opened on the current level, their
// changes undone from the Edit menu.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/ItemPlacementDialog.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/TerminalDialog.h"
#include "model/Level.h"
#include "view/CVaskView.h"

using namespace vask;

// Triggers the frame's own menu actions and answers the dialogs from code through a driver, so
// that no test waits for a user.
class TerminalItemCommandsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::AppFixture> fx_;

    CMainFrame& Frame() { return fx_->Frame(); }
    CVaskDoc& Doc() { return *Frame().ActiveDocument(); }

private slots:
    // Start is left to the tests, since one needs the empty document and the other a file on the
    // command line.
    void init() { fx_ = std::make_unique<test::AppFixture>(); }
    void cleanup() {
        // The drivers capture local variables of the tests by reference. One left in place after a
        // failed check would refer to variables that are gone, so it is removed before anything
        // else.
        SetDialogDriver(nullptr);
        fx_.reset();
    }

    // The empty document the editor starts with has no level to edit.
    void withoutALevelEachGivesTheMessage() {
        QVERIFY(fx_->Start());
        QVERIFY(Frame().ActiveDocument());
        QVERIFY(!Doc().CurrentLevel());
        bool opened = false;
        SetDialogDriver([&](QDialog&) { opened = true; });
        for (int id : {cmd::Terminals, cmd::ItemPlacement}) {
            Frame().UpdateCommands();
            // The actions stay enabled without a level. The refusal comes when they are triggered,
            // as a message in place of the dialog.
            QVERIFY(Frame().Action(id)->isEnabled());
            Frame().Action(id)->trigger();
        }
        QVERIFY(!opened);
        // Exactly two entries, one for each command, so neither stays silent or reports twice.
        QCOMPARE(fx_->prompts.messages, (QStringList{kNoMapsMessage, kNoMapsMessage}));
    }

    // QtTest runs the test of the same name once for each row here. The second column is the text
    // that the Edit menu must show after the change.
    void eachOpensOnTheCurrentLevelAndUndoes_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("undo");
        QTest::newRow("terminals") << int(cmd::Terminals) << "&Undo Add Terminal";
        QTest::newRow("item placement") << int(cmd::ItemPlacement) << "&Undo Item Placement";
    }
    void eachOpensOnTheCurrentLevelAndUndoes() {
        QFETCH(int, id);
        QFETCH(QString, undo);
        const QString copy = fx_->TempPath("sample.sce2");
        // The sample is copied first, so the committed file can't be altered by this test.
        QVERIFY(QFile::copy(QString(VASK_EXAMPLES_DIR) + "/sample.sce2", copy));
        QVERIFY(fx_->Start({copy}));
        Frame().UpdateCommands();
        QVERIFY(Frame().Action(id)->isEnabled());
        // Both values are noted for either row, so the end of the test can also show that the undo
        // left the other editor's data alone.
        const size_t terminals = Doc().CurrentLevel()->terminals.size();
        const int16_t initial = Doc().CurrentLevel()->itemPlacement[0].initialCount;
        QString title;
        // Stands in for the user while the dialog is open. Only the cast that fits the dialog
        // succeeds, so one driver serves both rows.
        SetDialogDriver([&](QDialog& d) {
            title = d.windowTitle();
            if (auto* t = qobject_cast<TerminalDialog*>(&d)) t->AddTerminal();
            // The number goes in as text, by way of the field the user would edit. One more than
            // the old value is sure to be a change.
            if (auto* p = qobject_cast<ItemPlacementDialog*>(&d))
                p->initialCount->setText(QString::number(initial + 1));
            // Closes the dialog as OK does; without it the trigger below would not return.
            d.accept();
        });
        Frame().Action(id)->trigger();
        SetDialogDriver(nullptr);
        QCOMPARE(title, id == cmd::Terminals ? QString("Terminal Properties")
                                             : QString("Item Placement Information"));
        if (id == cmd::Terminals) QCOMPARE(Doc().CurrentLevel()->terminals.size(), terminals + 1);
        if (id == cmd::ItemPlacement)
            QCOMPARE(Doc().CurrentLevel()->itemPlacement[0].initialCount, int16_t(initial + 1));
        QVERIFY(Frame().isWindowModified());
        // The menu texts are brought up to date only on request, so this has to come before the
        // Undo text is read.
        Frame().UpdateCommands();
        QCOMPARE(Frame().Action(cmd::EditUndo)->text(), undo);
        Frame().Action(cmd::EditUndo)->trigger();
        QCOMPARE(Doc().CurrentLevel()->terminals.size(), terminals);
        QCOMPARE(Doc().CurrentLevel()->itemPlacement[0].initialCount, initial);
    }
};

QTEST_MAIN(TerminalItemCommandsTest)
#include "TerminalItemCommandsTest.moc"

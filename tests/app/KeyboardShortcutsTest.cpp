// The Keyboard page of the settings: a rebound shortcut is applied at once
// and at the next start, a clash with another command or with the map
// view's own keys is refused with a message naming it, Reset All gives the
// registry's shortcuts back, and stored shortcuts never leave two commands
// sharing a key.
#include <QAction>
#include <QKeySequenceEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <set>

#include "app/AppFixture.h"
#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "app/Commands.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/EditorSettingsDialog.h"
#include "dialogs/KeyboardPage.h"

using namespace vask;

namespace {

QList<QKeySequence> Keys(const QString& text) {
    return QKeySequence::listFromString(text, QKeySequence::PortableText);
}

// Opens the settings, lets `work` use the Keyboard page, then OK or Cancel.
void WithKeyboardPage(CMainFrame& frame, bool ok, const std::function<void(KeyboardPage&)>& work) {
    bool seen = false;
    SetDialogDriver([&](QDialog& dialog) {
        auto* page = dialog.findChild<KeyboardPage*>();
        QVERIFY(page);
        seen = true;
        work(*page);
        if (ok)
            dialog.accept();
        else
            dialog.reject();
    });
    frame.RunCommand(cmd::OpenEditorSettings);
    SetDialogDriver(nullptr);
    QVERIFY(seen);
}

// No key may reach two actions: Qt would run neither.
void ExpectNoSharedKey(CMainFrame& frame) {
    std::set<QString> seen;
    for (const Command& c : CommandRegistry::Instance().All())
        for (const QKeySequence& k : frame.Action(c.id)->shortcuts())
            QVERIFY2(seen.insert(k.toString(QKeySequence::PortableText)).second,
                     qPrintable(k.toString() + " twice"));
}

void ExpectRegistryShortcuts(CMainFrame& frame) {
    for (const Command& c : CommandRegistry::Instance().All())
        QVERIFY2(frame.Action(c.id)->shortcuts() == c.shortcuts, c.text);
}

}  // namespace

class KeyboardShortcutsTest : public QObject {
    Q_OBJECT
private slots:
    void ARebindingAppliesNowAndAtTheNextStart();
    void ClashesAreRefusedNamingTheOtherCommand();
    void ResetAllGivesTheRegistrysShortcutsBack();
    void StoredClashesLeaveNoKeyShared();
};

void KeyboardShortcutsTest::ARebindingAppliesNowAndAtTheNextStart() {
    test::AppFixture app;
    QVERIFY(app.Start());
    ExpectRegistryShortcuts(app.Frame());
    // Cancel keeps what was there.
    WithKeyboardPage(app.Frame(), false, [](KeyboardPage& page) {
        QVERIFY(page.Assign(page.RowOf(cmd::FileSave), QKeySequence("Ctrl+Alt+S")));
    });
    ExpectRegistryShortcuts(app.Frame());

    // Through the page's own controls: the row, the typed keys, Assign.
    WithKeyboardPage(app.Frame(), true, [](KeyboardPage& page) {
        const int row = page.RowOf(cmd::FileSave);
        QCOMPARE(page.Table()->item(row, 0)->text(), QString("File > Save"));
        page.Table()->setCurrentCell(row, 0);
        page.KeyEdit()->setKeySequence(QKeySequence("Ctrl+Alt+S"));
        page.findChild<QPushButton*>("assign")->click();
        QCOMPARE(page.Table()->item(row, 1)->text(),
                 QKeySequence("Ctrl+Alt+S").toString(QKeySequence::NativeText));
        // A second chord is not taken: it would hide the shortcuts it starts with.
        QVERIFY(page.Assign(page.RowOf(cmd::FileOpen), QKeySequence("Ctrl+K, Ctrl+O")));
        page.Table()->setCurrentCell(page.RowOf(cmd::FileNew), 0);
        page.findChild<QPushButton*>("remove")->click();
    });
    QCOMPARE(app.Frame().Action(cmd::FileSave)->shortcuts(), Keys("Ctrl+Alt+S"));
    QCOMPARE(app.Frame().Action(cmd::FileOpen)->shortcuts(), Keys("Ctrl+K"));
    QCOMPARE(app.Frame().Action(cmd::FileNew)->shortcuts(), QList<QKeySequence>());
    QCOMPARE(app.settings.Value(QString("Shortcuts/%1").arg(cmd::FileSave)).toString(),
             QString("Ctrl+Alt+S"));

    QVERIFY(app.Start());
    QCOMPARE(app.Frame().Action(cmd::FileSave)->shortcuts(), Keys("Ctrl+Alt+S"));
    QCOMPARE(app.Frame().Action(cmd::FileNew)->shortcuts(), QList<QKeySequence>());
    // The old key is free for another command now.
    WithKeyboardPage(app.Frame(), true, [](KeyboardPage& page) {
        QVERIFY(page.Assign(page.RowOf(cmd::FileNew), QKeySequence::Save));
    });
    QCOMPARE(app.Frame().Action(cmd::FileNew)->shortcuts(),
             QList<QKeySequence>{QKeySequence(QKeySequence::Save)});
    ExpectNoSharedKey(app.Frame());
}

void KeyboardShortcutsTest::ClashesAreRefusedNamingTheOtherCommand() {
    test::AppFixture app;
    QVERIFY(app.Start());
    struct Case {
        const char* key;
        const char* named;  // in the message
    } cases[] = {
        {"Ctrl+O", "\"File > Open Scenario\""},
        {"Ctrl+N", "\"File > New Scenario\""},
        {"Shift+Left", "moving the selection in the map"},
        {"Delete", "deleting the selection in the map"},
        {"Space", "Panning tool"},
    };
    WithKeyboardPage(app.Frame(), true, [&](KeyboardPage& page) {
        const int row = page.RowOf(cmd::FileSave);
        for (const Case& c : cases) {
            app.prompts.messages.clear();
            QVERIFY2(!page.Assign(row, QKeySequence(c.key)), c.key);
            QCOMPARE(app.prompts.messages.size(), 1);
            QVERIFY2(app.prompts.messages[0].contains(c.named), qPrintable(app.prompts.messages[0]));
            QCOMPARE(page.Bindings()[size_t(row)].keys, page.Bindings()[size_t(row)].defaults);
        }
        // Its own key again is no clash.
        QVERIFY(page.Assign(row, QKeySequence::Save));
    });
    ExpectRegistryShortcuts(app.Frame());
}

void KeyboardShortcutsTest::ResetAllGivesTheRegistrysShortcutsBack() {
    test::AppFixture app;
    QVERIFY(app.Start());
    WithKeyboardPage(app.Frame(), true, [](KeyboardPage& page) {
        QVERIFY(page.Assign(page.RowOf(cmd::FileSave), QKeySequence("Ctrl+Alt+S")));
        page.Remove(page.RowOf(cmd::FileOpen));
    });
    QVERIFY(app.Frame().Action(cmd::FileOpen)->shortcuts().isEmpty());
    WithKeyboardPage(app.Frame(), true, [](KeyboardPage& page) {
        page.findChild<QPushButton*>("resetKeys")->click();
        for (const ShortcutBinding& b : page.Bindings()) QCOMPARE(b.keys, b.defaults);
    });
    ExpectRegistryShortcuts(app.Frame());
    QVERIFY(!app.settings.Value(QString("Shortcuts/%1").arg(cmd::FileSave)).isValid());
    QVERIFY(!app.settings.Value(QString("Shortcuts/%1").arg(cmd::FileOpen)).isValid());
}

// A store edited by hand (or a later default) must not give one key to two
// commands: a user's binding wins over a default, and between two bindings
// the command first in the registry keeps the key.
void KeyboardShortcutsTest::StoredClashesLeaveNoKeyShared() {
    test::AppFixture app;
    app.settings.SetValue(QString("Shortcuts/%1").arg(cmd::FileNew), "Ctrl+S; Ctrl+Alt+N");
    app.settings.SetValue(QString("Shortcuts/%1").arg(cmd::FileOpen), "Ctrl+S; Ctrl+Shift+O");
    app.settings.SetValue(QString("Shortcuts/%1").arg(cmd::FilePrint), "no such key at all");
    QVERIFY(app.Start());
    QCOMPARE(app.Frame().Action(cmd::FileNew)->shortcuts(), Keys("Ctrl+S; Ctrl+Alt+N"));
    QCOMPARE(app.Frame().Action(cmd::FileOpen)->shortcuts(), Keys("Ctrl+Shift+O"));
    QCOMPARE(app.Frame().Action(cmd::FileSave)->shortcuts(), QList<QKeySequence>());
    QCOMPARE(app.Frame().Action(cmd::FilePrint)->shortcuts(), QList<QKeySequence>());
    ExpectNoSharedKey(app.Frame());
}

QTEST_MAIN(KeyboardShortcutsTest)
#include "KeyboardShortcutsTest.moc"

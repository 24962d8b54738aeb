// The commands as the window offers them: one action per command, the
// shortcuts reaching the map and the context menu.
#include <QAction>
#include <QMenu>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/Commands.h"
#include "model/DefaultRecords.h"
#include "model/Level.h"
#include "view/CVaskView.h"

using namespace vask;

namespace {

// Gives a menu as a flat list, with "-" for a separator, so one comparison covers the entries,
// their order and the grouping.
QStringList Texts(const QMenu& menu) {
    QStringList texts;
    for (QAction* a : menu.actions()) texts << (a->isSeparator() ? QString("-") : a->text());
    return texts;
}

}  // namespace

class CommandRegistryTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::AppFixture> fx_;

    CMainFrame& Frame() { return fx_->Frame(); }
    CVaskView& View() { return Frame().ActiveChild()->View(); }

private slots:
    void init() {
        fx_ = std::make_unique<test::AppFixture>();
        QVERIFY(fx_->Start());
        // The current layer is set through a free function and not through the fixture, so it is
        // put back to 1 here. Otherwise a row that picks layer 5 would pass it on to the next
        // test.
        SetCurrentLayer(1);
    }
    void cleanup() { fx_.reset(); }

    // Qt disables a shortcut two enabled actions share, so each key may
    // belong to one command only.
    void idsAndShortcutsBelongToOneCommand() {
        QSet<int> ids;
        // Maps a key's text to the id of the command that claimed it first, so a clash can be
        // reported with both ids.
        QHash<QString, int> owners;
        for (const Command& c : CommandRegistry::Instance().All()) {
            QVERIFY2(!ids.contains(c.id), qPrintable(QString::number(c.id)));
            ids.insert(c.id);
            for (const QKeySequence& key : c.shortcuts) {
                const QString name = key.toString();
                QVERIFY2(!owners.contains(name),
                         qPrintable(QString("%1: %2 and %3").arg(name).arg(owners.value(name)).arg(c.id)));
                owners.insert(name, c.id);
            }
            QVERIFY2(Frame().Action(c.id), qPrintable(QString::number(c.id)));
        }
    }

    // The effect text is a label that selects the matching check in the test below. A new label
    // needs its own line there, or the row runs just the checks shared by all rows.
    void shortcutsReachTheMap_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("effect");
        // Qt tells a keypad key from the same character on the main block by this modifier, so the
        // keypad rows have to carry it.
        const int pad = Qt::KeypadModifier;
        QTest::newRow("G") << int(Qt::Key_G) << 0 << "grid off";
        QTest::newRow("Shift+G") << int(Qt::Key_G) << int(Qt::ShiftModifier) << "grid 2048";
        QTest::newRow("Ctrl+G") << int(Qt::Key_G) << int(Qt::ControlModifier) << "grid 512";
        QTest::newRow("I") << int(Qt::Key_I) << 0 << "labels on";
        QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << pad << "zoomed in";
        QTest::newRow("keypad /") << int(Qt::Key_Slash) << pad << "zoomed out";
        QTest::newRow("keypad +") << int(Qt::Key_Plus) << pad << "level 1";
        QTest::newRow("5") << int(Qt::Key_5) << 0 << "layer 5";
        QTest::newRow("0") << int(Qt::Key_0) << 0 << "layer 0";
        QTest::newRow("Shift+3") << int(Qt::Key_3) << int(Qt::ShiftModifier) << "layer 3 hidden";
        // On a US layout Shift+1 arrives as the exclamation mark and not as the digit, so hiding a
        // layer must answer to both forms. The row above sends the digit.
        QTest::newRow("Shift+! (US Shift+1)")
            << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << "layer 1 hidden";
    }
    void shortcutsReachTheMap() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, effect);
        // Two levels give the "level 1" row somewhere to go. Adding makes the newest level
        // current, hence the return to index 0.
        Frame().RunCommand(cmd::AddNewLevel);
        Frame().RunCommand(cmd::AddNewLevel);
        Frame().ActiveDocument()->SetCurrentLevelIndex(0);
        CMainFrame& frame = Frame();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        CVaskView& view = View();
        view.setFocus();
        // Stays bound to level 0, even in the row where the key moves the document on to level 1.
        const Level& level = *Frame().ActiveDocument()->CurrentLevel();
        // Scale and flags are read before the key press, because the zoom and layer rows are
        // judged against them and not against fixed values.
        const double scale = view.Scale();
        const uint32_t flags = view.DisplayFlags();
        QTest::keyClick(&view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        CVaskDoc& doc = *Frame().ActiveDocument();
        if (effect == "grid off") QVERIFY(!view.DrawGridOn());
        if (effect == "grid 2048") QCOMPARE(view.GridSpacing(), 2048u);
        if (effect == "grid 512") QCOMPARE(view.GridSpacing(), 512u);
        if (effect == "labels on") QVERIFY((view.DisplayFlags() & Display::IndexLabels) != 0);
        if (effect == "zoomed in") QVERIFY(view.Scale() > scale);
        if (effect == "zoomed out") QVERIFY(view.Scale() < scale);
        QCOMPARE(level.viewScale, kDefaultScale);  // stored only when the level is left or saved
        if (effect == "level 1") QCOMPARE(doc.CurrentLevelIndex(), 1);
        if (effect == "layer 5") QCOMPARE(CurrentLayer(), 5);
        if (effect == "layer 0") QCOMPARE(CurrentLayer(), 0);
        // Comparing the whole flag word shows that the layer's bit was cleared and that no other
        // display flag changed with it.
        if (effect == "layer 3 hidden") QCOMPARE(view.DisplayFlags(), flags & ~Display::LayerBit(3));
        if (effect == "layer 1 hidden") QCOMPARE(view.DisplayFlags(), flags & ~Display::LayerBit(1));
        // The check marks follow.
        Frame().UpdateCommands();
        QCOMPARE(Frame().Action(cmd::DrawGrid)->isChecked(), view.DrawGridOn());
        // The command array is indexed by layer number, so after the key 5 the action at index 5
        // must be checked.
        QCOMPARE(Frame().Action(cmd::DefaultLayer[CurrentLayer()])->isChecked(), true);
    }

    void contextMenuComesFromTheCommands() {
        QStringList top, selectionLayers;
        bool deleteEnabled = true;
        // Queued before the menu opens, because it has to run while the menu is up: it copies the
        // texts out and closes the menu, and the checks follow once ShowContextMenu has returned.
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Without a popup the lists stay empty, so the comparison below fails instead of a
            // null menu being read.
            if (!menu) return;
            top = Texts(*menu);
            for (QAction* a : menu->actions()) {
                if (a->menu() && a->text() == "Set Selection Layer") selectionLayers = Texts(*a->menu());
                if (a->text() == "Delete Selections") deleteEnabled = a->isEnabled();
            }
            menu->close();
        });
        Frame().ShowContextMenu(QPoint(10, 10));
        QCOMPARE(top,
                 (QStringList{"Selection Properties", "Set Selection Layer", "Set Selection Lightsources...",
                              "Set Group Texture/Heights...", "Set Group Item Properties...",
                              "Delete Selections", "-", "Mission Info...", "Item Placement Info...",
                              "Set Default Layer", "Editor Settings"}));
        QCOMPARE(selectionLayers, (QStringList{"None", "1", "2", "3", "4", "5", "6", "7", "8"}));
        // The entry is compared with the window's own action, so the menu and the menu bar must
        // agree whatever the state is.
        QCOMPARE(deleteEnabled, Frame().Action(cmd::DeleteSelection)->isEnabled());
    }

    void menusHoldTheirCommandsInOrder() {
        QStringList edit = Texts(*Frame().Menu("Edit"));
        // Compared with the action and not with a fixed text, since the Undo text changes with the
        // step it would take back.
        QCOMPARE(edit.first(), Frame().Action(cmd::EditUndo)->text());
        QVERIFY(edit.contains("&Merge Selected Points"));
        // Counted from the end, so entries added further up do not disturb the check.
        QCOMPARE(edit.mid(edit.size() - 2), (QStringList{"&Editor Settings...", "E&ngine Settings..."}));
        QStringList utilities = Texts(*Frame().Menu("Utilities"));
        QCOMPARE(utilities.mid(utilities.size() - 3),
                 (QStringList{"-", "Detect bugs in current level", "Auto-fix detected bugs"}));
    }
};

QTEST_MAIN(CommandRegistryTest)
#include "CommandRegistryTest.moc"

// "Item Placement Information" on a corpus level and on a small level of our
// own: the list, what the fields show, that OK writes only the changed
// fields as one undo step, Cancel, the stored widths and signs, the flag bits
// without a box and the occurrences button.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "PropertyFixture.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "dialogs/DialogExchange.h"
#include "dialogs/ItemPlacementDialog.h"
#include "dialogs/NumberEdit.h"
#include "model/LevelCopy.h"
#include "model/MapObject.h"
#include "view/CVaskView.h"

using namespace vask;
using namespace vask::test;

namespace {

// Ownership of the new object passes to the level with the move, and o is empty afterwards.
void AddObject(Level& level, int16_t type, int16_t index) {
    auto o = std::make_unique<MapObject>();
    o->type = type;
    o->index = index;
    level.Add(std::move(o));
}

// Three items of index 2, one marine; entry 5 holds values of every kind.
std::unique_ptr<PropertyDocument> OwnDocument() {
    // No object maps to entries 5 and 9, so their non-zero initial counts disagree with the
    // occurrences. The matching test relies on this to see both drop to zero.
    auto scenario = std::make_unique<Scenario>();
    Level& level = scenario->AddLevel();
    for (int i = 0; i < 3; ++i) AddObject(level, ObjectItem, 2);
    AddObject(level, ObjectMonster, 0);
    ItemPlacement& e = level.itemPlacement[5];
    // Sets bits 1 and 2 but leaves bit 0 clear. Bit 0 is the one the reappears box shows, so the
    // box starts unticked while other bits are there to be lost.
    e.flags = 0x0006;
    e.initialCount = 4;
    e.minimumCount = 1;
    e.maximumCount = -1;
    e.randomCount = 2;
    e.randomChance = 65535;
    level.itemPlacement[9].initialCount = 7;
    auto doc = std::make_unique<PropertyDocument>(std::move(scenario));
    // Accepts the first level. Going through this call also records the undo base that Steps()
    // subtracts.
    doc->ChooseLevelWhere([](const Level&) { return true; });
    return doc;
}

// Opens the editor with a driver that hands the typed dialog to drive, which must end it with
// accept or reject. A failed check in here returns only to the test, which then carries on with
// the failure recorded.
void RunEditor(MapDocument& doc, const std::function<void(ItemPlacementDialog&)>& drive) {
    bool ran = false;
    Driver driver([&](QDialog& d) {
        auto* p = qobject_cast<ItemPlacementDialog*>(&d);
        if (!p) qFatal("expected the item placement dialog");
        ran = true;
        drive(*p);
    });
    EditItemPlacement(nullptr, doc);
    QVERIFY(ran);
}

// Looks the field up by its accessible name, so the names in the data tables must match those the
// dialog sets.
NumberEdit* Field(ItemPlacementDialog& d, const QString& name) {
    auto* f = Find<NumberEdit>(d, name);
    if (!f) qFatal("no field %s", qPrintable(name));
    return f;
}

}  // namespace

class ItemPlacementDialogTest : public QObject {
    Q_OBJECT
    TemporarySettings settings;

private slots:
    void corpusShowsStoredValuesAndOkKeepsTheBytes() {
        auto doc = CorpusDocument();
        SKIP_WITHOUT_CORPUS(doc);
        // Returns the first monster entry with at least one object on the level, or -1. It is used
        // twice: to pick a suitable level and then to find the row on it.
        auto monster = [](const Level& l) {
            for (int e = kFirstMonsterPlacement; e < kItemPlacementCount; ++e)
                if (l.CountOccurrences(e) > 0) return e;
            return -1;
        };
        QVERIFY(doc->ChooseLevelWhere([&](const Level& l) { return monster(l) >= 0; }));
        const int placed = monster(doc->level());
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        const Level& level = doc->level();
        RunEditor(*doc, [&](ItemPlacementDialog& dialog) {
            // Covers both ends of the table and one monster entry that has objects. Each row
            // change must reload all the fields from the level.
            for (int entry : {0, placed, 127}) {
                dialog.typeList->setCurrentRow(entry);
                const ItemPlacement& e = level.itemPlacement[size_t(entry)];
                QCOMPARE(dialog.initialCount->text().toInt(), int(e.initialCount));
                QCOMPARE(dialog.minimumCount->text().toInt(), int(e.minimumCount));
                QCOMPARE(dialog.maximumCount->text().toInt(), int(e.maximumCount));
                QCOMPARE(dialog.randomCount->text().toInt(), int(e.randomCount));
                QCOMPARE(dialog.randomChance->text().toInt(), int(e.randomChance));
                QCOMPARE(dialog.reappears->isChecked(), bool(e.flags & 1));
                QCOMPARE(dialog.occurrences->text().toInt(), level.CountOccurrences(entry));
            }
            // Goes back from row 127 to the monster entry, so that the picture shows a row with
            // occurrences.
            dialog.typeList->setCurrentRow(placed);
            QCOMPARE(dialog.typeList->currentItem()->text(), ItemPlacementName(placed));
            QVERIFY(dialog.occurrences->text().toInt() > 0);
            SaveShot(dialog, "item-placement.png");
            dialog.accept();
        });
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(doc->Bytes() == before);
        // An OK without a change must not leave an empty undo step behind.
        QCOMPARE(doc->Steps(), size_t(0));
    }

    // Items fill rows 0 to 63 and monsters start at 64, so monster index n is row 64 + n and "tiny
    // yeti" at 106 is monster 42. Rows without a name show their own number.
    void listHoldsTheTableInOrder_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::newRow("first item") << 0 << "knife";
        QTest::newRow("last item") << 33 << "green ball";
        QTest::newRow("first unnamed item") << 34 << "34";
        QTest::newRow("last unnamed item") << 63 << "63";
        QTest::newRow("first monster") << 64 << "marine";
        QTest::newRow("last monster") << 106 << "tiny yeti";
        QTest::newRow("first unnamed monster") << 107 << "107";
        QTest::newRow("last entry") << 127 << "127";
    }
    void listHoldsTheTableInOrder() {
        QFETCH(int, row);
        QFETCH(QString, text);
        auto doc = OwnDocument();
        RunEditor(*doc, [&](ItemPlacementDialog& dialog) {
            QCOMPARE(dialog.typeList->count(), 128);
            QCOMPARE(dialog.typeList->item(row)->text(), text);
            dialog.reject();
        });
    }

    // One field changed: the bytes are those of the level with just that
    // field changed, one step, and Undo restores them.
    void oneFieldChangesOnlyThatField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // Every value differs from what OwnDocument stores in entry 5, for instance 4 becomes 12
        // and 65535 becomes 0. An equal value would make no step and fail the test.
        QTest::newRow("initial") << "Initial Count"
                                 << "12";
        QTest::newRow("minimum") << "Minimum Count"
                                 << "-32768";
        QTest::newRow("maximum") << "Maximum Count"
                                 << "32767";
        QTest::newRow("random count") << "Random Count"
                                      << "0";
        QTest::newRow("random chance") << "Random Chance"
                                       << "0";
        QTest::newRow("reappears") << "box"
                                   << "";
    }
    void oneFieldChangesOnlyThatField() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        auto doc = OwnDocument();
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        auto expected = CloneLevel(doc->level());
        ItemPlacement& e = expected->itemPlacement[5];
        if (field == "Initial Count") e.initialCount = 12;
        if (field == "Minimum Count") e.minimumCount = -32768;
        if (field == "Maximum Count") e.maximumCount = 32767;
        if (field == "Random Count") e.randomCount = 0;
        if (field == "Random Chance") e.randomChance = 0;
        // The tick adds bit 0 to the stored 0x0006 and must keep the other two bits, giving
        // 0x0007.
        if (field == "box") e.flags = 0x0007;
        RunEditor(*doc, [&](ItemPlacementDialog& dialog) {
            dialog.typeList->setCurrentRow(5);
            if (field == "box")
                dialog.reappears->setChecked(true);
            else
                Field(dialog, field)->setText(value);
            dialog.accept();
        });
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(doc->Bytes() != before);
        QVERIFY(doc->Bytes() == LevelBytes(*expected));
        QCOMPARE(doc->Steps(), size_t(1));
        QCOMPARE(doc->document.GetHistory().UndoName(), std::string("Item Placement"));
        QVERIFY(doc->Undo());
        QVERIFY(doc->Bytes() == before);
    }

    // Edits of several entries are kept while the list moves and go in one step.
    void editsOfSeveralEntriesAreOneStep() {
        auto doc = OwnDocument();
        RunEditor(*doc, [&](ItemPlacementDialog& dialog) {
            dialog.typeList->setCurrentRow(3);
            dialog.initialCount->setText("8");
            // Leaving row 3 makes the dialog keep its edit. The level itself is written on accept,
            // which is why both entries end up in a single step.
            dialog.typeList->setCurrentRow(70);
            dialog.randomChance->setText("100");
            dialog.typeList->setCurrentRow(3);
            QCOMPARE(dialog.initialCount->text(), QString("8"));
            dialog.accept();
        });
        QCOMPARE(doc->level().itemPlacement[3].initialCount, int16_t(8));
        QCOMPARE(doc->level().itemPlacement[70].randomChance, uint16_t(100));
        QCOMPARE(doc->Steps(), size_t(1));
    }

    void cancelChangesNothing() {
        auto doc = OwnDocument();
        const auto before = doc->Bytes();
        RunEditor(*doc, [&](ItemPlacementDialog& dialog) {
            // No row is chosen first, so this edits the entry that is current when the dialog
            // opens.
            dialog.initialCount->setText("3");
            dialog.typeList->setCurrentRow(5);
            dialog.reappears->setChecked(true);
            // Matching recalculates the initial counts inside the dialog only, so Cancel has to
            // drop them along with the typed values.
            dialog.MatchOccurrences();
            dialog.reject();
        });
        QVERIFY(doc->Bytes() == before);
        QCOMPARE(doc->Steps(), size_t(0));
    }

    // Each field takes what its stored width and sign hold; a refusal keeps
    // the dialog and the list where they are and writes nothing.
    void refusedValuesWriteNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // Cut to 16 bits, 70000 would turn into 70000 - 65536 = 4464, a plausible but wrong count,
        // so it has to be refused rather than stored.
        QTest::newRow("70000 is no 16-bit count") << "Initial Count"
                                                  << "70000" << RangeMessage(-32768, 32767);
        QTest::newRow("count under 16 bits") << "Random Count"
                                             << "-32769" << RangeMessage(-32768, 32767);
        // The chance is unsigned: a negative number gets its own message, while 65536, one past
        // the top, gets the range message.
        QTest::newRow("chance negative") << "Random Chance"
                                         << "-1" << PositiveMessage();
        QTest::newRow("chance over 16 bits") << "Random Chance"
                                             << "65536" << RangeMessage(0, 65535);
        QTest::newRow("letters") << "Maximum Count"
                                 << "x" << IntegerMessage();
        QTest::newRow("empty") << "Minimum Count"
                               << "" << IntegerMessage();
    }
    void refusedValuesWriteNothing() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        auto doc = OwnDocument();
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        RunEditor(*doc, [&](ItemPlacementDialog& dialog) {
            dialog.typeList->setCurrentRow(5);
            dialog.initialCount->setText("9");  // before the refused field, still not written
            Field(dialog, field)->setText(value);
            // A row change first takes over the current fields. The refused one stops the move, so
            // both the dialog's entry and the list's highlighted row must be 5 again.
            dialog.typeList->setCurrentRow(6);
            QCOMPARE(dialog.CurrentEntry(), 5);
            QCOMPARE(dialog.typeList->currentRow(), 5);
            dialog.accept();
            QVERIFY(dialog.result() != QDialog::Accepted);
            dialog.reject();
        });
        // The same message comes twice, first from the attempted row change and then from accept.
        QCOMPARE(prompts.messages, (QStringList{message, message}));
        QVERIFY(doc->Bytes() == before);
        QCOMPARE(doc->Steps(), size_t(0));
    }

    // Stored value, action, value after OK.
    void mends_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("after");
        QTest::newRow("maximum -1 shown as -1 and kept") << "maximumCount" << -1 << ""
                                                         << "-1" << -1;
        QTest::newRow("maximum -1 retyped stays -1") << "maximumCount" << -1 << "retype"
                                                     << "-1" << -1;
        // 65535 and -1 share the same 16 bits. The chance must appear as the unsigned number,
        // whereas the maximum count in the rows above appears as -1.
        QTest::newRow("chance 65535 shown and kept") << "randomChance" << 65535 << ""
                                                     << "65535" << 65535;
        QTest::newRow("flag bits without a box survive a tick") << "flags" << 0x0006 << "tick"
                                                                << "" << 0x0007;
        // Unticking clears bit 0 alone: 0x7FF7 & ~1 = 0x7FF6.
        QTest::newRow("flag bits without a box survive an untick") << "flags" << 0x7FF7 << "untick"
                                                                   << "" << 0x7FF6;
        QTest::newRow("flag bits kept when another field changes") << "flags" << 0x0006 << "initial"
                                                                   << "" << 0x0006;
    }
    void mends() {
        QFETCH(QString, field);
        QFETCH(int, stored);
        QFETCH(QString, action);
        QFETCH(QString, shown);
        QFETCH(int, after);
        auto doc = OwnDocument();
        // The field is found by its stored name, such as "maximumCount", not by the dialog's
        // accessible name. One accessor can then set and read every column of the table.
        const auto* f = fields::FindField<ItemPlacement>(field.toStdString());
        QVERIFY(f);
        // Writes straight into the level without a transaction, so it adds no undo step. The bytes
        // must be taken after it to serve as the starting state.
        f->Set(doc->level().itemPlacement[5], stored);
        const auto before = doc->Bytes();
        RunEditor(*doc, [&](ItemPlacementDialog& dialog) {
            dialog.typeList->setCurrentRow(5);
            if (field == "maximumCount") QCOMPARE(dialog.maximumCount->text(), shown);
            if (field == "randomChance") QCOMPARE(dialog.randomChance->text(), shown);
            if (action == "retype") dialog.maximumCount->setText("-1");
            if (action == "tick") dialog.reappears->setChecked(true);
            if (action == "untick") dialog.reappears->setChecked(false);
            if (action == "initial") dialog.initialCount->setText("11");
            dialog.accept();
        });
        QCOMPARE(f->Get(doc->level().itemPlacement[5]), int64_t(after));
        // With no action, or with the same number typed again, accept must leave the encoding as
        // it was.
        if (action.isEmpty() || action == "retype") QVERIFY(doc->Bytes() == before);
    }

    // The initial counts follow the objects; nothing else changes.
    void matchOccurrencesSetsInitialCounts() {
        auto doc = OwnDocument();
        auto expected = CloneLevel(doc->level());
        // Works out the expected count for all entries, including those without objects, which
        // become 0.
        for (int i = 0; i < kItemPlacementCount; ++i)
            expected->itemPlacement[size_t(i)].initialCount = int16_t(expected->CountOccurrences(i));
        RunEditor(*doc, [&](ItemPlacementDialog& dialog) {
            dialog.typeList->setCurrentRow(2);
            // The click tests the button's connection too, whereas the cancel test calls the
            // method directly. The shown field must follow at once, without a row change.
            dialog.matchButton->click();
            QCOMPARE(dialog.initialCount->text(), QString("3"));
            QCOMPARE(dialog.occurrences->text(), QString("3"));
            dialog.accept();
        });
        const Level& level = doc->level();
        QCOMPARE(level.itemPlacement[2].initialCount, int16_t(3));
        // The marine is monster index 0 and therefore entry 64.
        QCOMPARE(level.itemPlacement[64].initialCount, int16_t(1));
        // Entries without objects are reset as well: entry 5 goes from 4 to 0 and entry 9 from 7
        // to 0, while the maximum of -1 stays.
        QCOMPARE(level.itemPlacement[5].initialCount, int16_t(0));
        QCOMPARE(level.itemPlacement[9].initialCount, int16_t(0));
        QCOMPARE(level.itemPlacement[5].maximumCount, int16_t(-1));
        QVERIFY(doc->Bytes() == LevelBytes(*expected));
        QCOMPARE(doc->Steps(), size_t(1));
    }

    void noLevelGivesTheMessage() {
        PropertyDocument doc(std::make_unique<Scenario>());
        ScriptedPrompts prompts;
        bool opened = false;
        // RunEditor does not fit here, since it demands that a dialog opens. This driver only
        // notes an unexpected one.
        Driver driver([&](QDialog&) { opened = true; });
        QVERIFY(!EditItemPlacement(nullptr, doc));
        QVERIFY(!opened);
        QCOMPARE(prompts.messages, QStringList{kNoMapsMessage});
    }
};

QTEST_MAIN(ItemPlacementDialogTest)
#include "ItemPlacementDialogTest.moc"

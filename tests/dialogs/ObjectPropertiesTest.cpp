// "Object Properties" on corpus objects: the controls, OK, Cancel and Undo
// against the level's bytes, what survives (indexes beyond the name lists,
// a heading outside a turn, the activation bias in the high flag bits) and
// the placement counts that follow a type or index change.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QtTest>

#include "PropertyFixture.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "dialogs/DialogExchange.h"
#include "dialogs/ElementProperties.h"
#include "dialogs/HeadingControl.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/ObjectPropertiesDialog.h"
#include "model/DefaultRecords.h"

using namespace vask;
using namespace vask::test;

namespace {

// Drives the object dialog against level data and checks what reaches the level's bytes. Before
// each test and data row, init loads a document and records one monster and one item by index.
// Most tests install a Driver callback first and then call EditObject or EditSelectionProperties;
// the callback works the controls and closes the dialog, after which the return value, the bytes
// and sometimes Undo are checked. Two tests build the dialog directly and only read its controls.
int FirstObject(const Level& level, int16_t type) {
    for (size_t i = 0; i < level.objects.size(); ++i)
        if (level.objects[i]->type == type && level.objects[i]->polygon) return int(i);
    return -1;
}

// Ends the run with qFatal on the wrong dialog, so callers can use the reference without a null
// check.
ObjectPropertiesDialog& AsObject(QDialog& d) {
    auto* o = qobject_cast<ObjectPropertiesDialog*>(&d);
    if (!o) qFatal("expected the object dialog");
    return *o;
}

}  // namespace

class ObjectPropertiesTest : public QObject {
    Q_OBJECT
    TemporarySettings settings;
    // Null when no corpus is available; init then returns early and the indexes stay at -1, so a
    // test has to pass SKIP_WITHOUT_CORPUS before it touches doc, monster or item.
    std::unique_ptr<PropertyDocument> doc;
    int monster = -1;
    int item = -1;

private slots:
    // QtTest calls this before each test function and each data row, so direct writes to the level
    // in one test do not carry over to the next. The defaults are reset as well, because
    // setToDefaultAfterStartUp expects the start-up record.
    void init() {
        ResetDefaults();
        doc = CorpusDocument();
        if (!doc) return;
        if (!doc->ChooseLevelWhere([](const Level& l) {
                return FirstObject(l, ObjectMonster) >= 0 && FirstObject(l, ObjectItem) >= 0;
            }))
            qFatal("no corpus level with a monster and an item");
        monster = FirstObject(doc->level(), ObjectMonster);
        item = FirstObject(doc->level(), ObjectItem);
    }

    void showsStoredValuesAndOkWithoutChangesKeepsTheBytes() {
        SKIP_WITHOUT_CORPUS(doc);
        Level& level = doc->level();
        // EditSelectionProperties takes its target from the selection rather than an index, so the
        // monster has to be the one selected object.
        for (auto& o : level.objects) o->Deselect();
        level.objects[size_t(monster)]->Select();
        const MapObject& o = *level.objects[size_t(monster)];
        const auto before = doc->Bytes();
        // A false result with unchanged bytes would also come from a dialog that did not open;
        // this flag rules that out.
        bool ran = false;
        Driver driver([&](QDialog& d) {
            auto& dialog = AsObject(d);
            ran = true;
            // A failed QCOMPARE returns from the lambda only, so the accept() at its end is then
            // not reached.
            QCOMPARE(dialog.typeCombo->currentText(), QString("Monster"));
            QCOMPARE(dialog.indexCombo->currentData().toInt(), int(o.index));
            QCOMPARE(dialog.heading->Edit()->text().toInt(), int(o.facing));
            QCOMPARE(dialog.z->text().toInt(), int(o.z));
            QCOMPARE(dialog.polygonOwner->text().toInt(), level.IndexOf(o.polygon));
            QCOMPARE(dialog.xText->text().toInt(), int(o.Location().x));
            // Check box n stands for bit n: flags[0] is 0x01 and flags[5] is 0x20. Higher bits are
            // not compared here; the "activation bias" row covers them.
            for (int bit = 0; bit < 6; ++bit)
                QCOMPARE(dialog.flags[bit]->isChecked(), bool(o.flags & (1 << bit)));
            SaveShot(dialog, "object-properties.png");
            dialog.accept();
        });
        // OK without an edit reports false, just as Cancel does, and adds no undo step.
        QVERIFY(!EditSelectionProperties(nullptr, *doc));
        QVERIFY(ran);
        QVERIFY(doc->Bytes() == before);
        QCOMPARE(doc->Steps(), size_t(0));
    }

    void oneChangedFieldChangesOnlyItAndUndoRestores() {
        SKIP_WITHOUT_CORPUS(doc);
        const auto before = doc->Bytes();
        const int16_t z = doc->level().objects[size_t(item)]->z;
        Driver driver([&](QDialog& d) {
            AsObject(d).z->setText(QString::number(z + 64));
            d.accept();
        });
        QVERIFY(EditObject(nullptr, *doc, item));
        QCOMPARE(doc->level().objects[size_t(item)]->z, int16_t(z + 64));
        const int diff = DifferingBytes(before, doc->Bytes());
        // z is 16 bits wide, so at most two bytes may differ. Adding 64 changes the low byte, and
        // the high byte too when it carries: 0 to 64 changes one byte, 192 (0x00C0) to 256
        // (0x0100) changes two.
        QVERIFY2(diff >= 1 && diff <= 2, qPrintable(QString("%1 bytes differ").arg(diff)));
        QVERIFY(doc->Undo());
        QVERIFY(doc->Bytes() == before);
    }

    void cancelAndRefusalsWriteNothing_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty: cancel
        QTest::newRow("cancel") << "Z"
                                << "5"
                                << "";
        // The numeric rows use the first value past the upper limit: 512 for a heading of 0 to
        // 511, and 32768 for a signed 16-bit z.
        QTest::newRow("heading 512") << "Heading"
                                     << "512" << RangeMessage(0, 511);
        QTest::newRow("z above 16 bits") << "Z"
                                         << "32768" << RangeMessage(-32768, 32767);
    }
    void cancelAndRefusalsWriteNothing() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        Driver driver([&](QDialog& d) {
            auto* f = Find<NumberEdit>(d, control);
            QVERIFY(f);
            f->setText(text);
            if (!message.isEmpty()) {
                // A refused accept() must leave the dialog unaccepted. The reject() that follows
                // closes it in both cases, so that EditObject can return.
                d.accept();
                QVERIFY(d.result() != QDialog::Accepted);
            }
            d.reject();
        });
        QVERIFY(!EditObject(nullptr, *doc, monster));
        // A refusal shows exactly one message, and a plain cancel shows none.
        QCOMPARE(prompts.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QVERIFY(doc->Bytes() == before);
    }

    // What the dialog cannot show survives an OK that changes something else.
    void storedValuesBeyondTheListsSurvive_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("facing");
        QTest::addColumn<int>("flags");
        QTest::newRow("item 34") << int(ObjectItem) << 34 << 0 << 0;
        QTest::newRow("item 35") << int(ObjectItem) << 35 << 0 << 0;
        QTest::newRow("monster 46") << int(ObjectMonster) << 46 << 128 << 0;
        QTest::newRow("scenery 60 in code 1") << int(ObjectScenery) << 60 << 0 << 0;
        QTest::newRow("facing 600") << int(ObjectMonster) << 3 << 600 << 0;
        QTest::newRow("negative facing") << int(ObjectMonster) << 3 << -64 << 0;
        // 0x3004 is bits 2, 12 and 13. The upper two lie outside the six check boxes, so they
        // survive only if OK merges the boxes into the stored value; with box 4 ticked as well the
        // result is 0x3014.
        QTest::newRow("activation bias") << int(ObjectMonster) << 3 << 0 << 0x3004;
    }
    void storedValuesBeyondTheListsSurvive() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(int, type);
        QFETCH(int, index);
        QFETCH(int, facing);
        QFETCH(int, flags);
        // The names offered for scenery depend on the environment, so it is fixed here, before the
        // dialog is built, for the "scenery 60 in code 1" row.
        doc->level().missionInfo.environment = 1;
        // This reference is read again after EditObject, so the test counts on the edit changing
        // the object in place. The writes below go straight to the model and create no undo step.
        MapObject& o = *doc->level().objects[size_t(monster)];
        o.type = int16_t(type);
        o.index = int16_t(index);
        o.facing = int16_t(facing);
        o.flags = uint16_t(flags);
        Driver driver([&](QDialog& d) {
            auto& dialog = AsObject(d);
            QCOMPARE(dialog.indexCombo->currentData().toInt(), index);
            // A real change makes OK write the object back. Without one EditObject would return
            // false and the test would not show that the odd values survive a write.
            dialog.z->setText(QString::number(o.z + 1));
            dialog.flags[4]->setChecked(true);
            dialog.accept();
        });
        QVERIFY(EditObject(nullptr, *doc, monster));
        QCOMPARE(int(o.type), type);
        QCOMPARE(int(o.index), index);
        QCOMPARE(int(o.facing), facing);
        QCOMPARE(int(o.flags), flags | 0x10);
    }

    void sceneryIndexesFollowTheEnvironment() {
        SKIP_WITHOUT_CORPUS(doc);
        doc->level().missionInfo.environment = 0;
        MapObject& o = *doc->level().objects[size_t(item)];
        o.type = ObjectScenery;
        o.index = 20;
        ObjectPropertiesDialog dialog(doc->level(), item);
        QCOMPARE(dialog.indexCombo->currentText(), QString("gun"));
        // The row differs from the stored index: index 20 is found at row 7. Code reading this
        // combo therefore needs the item data, not the row number.
        QCOMPARE(dialog.indexCombo->currentIndex(), 7);
    }

    void typeChangeResetsTheIndexAndRecountsPlacement() {
        SKIP_WITHOUT_CORPUS(doc);
        Level& level = doc->level();
        MapObject& o = *level.objects[size_t(item)];
        o.index = 30;
        const int entry = 30;
        // The index was written directly, past the dialog's own bookkeeping, so the count is
        // brought into line before the edit. The final check can then expect exactly one less.
        level.itemPlacement[entry].initialCount = int16_t(level.CountOccurrences(entry));
        const int16_t count = level.itemPlacement[entry].initialCount;
        Driver driver([&](QDialog& d) {
            auto& dialog = AsObject(d);
            dialog.typeCombo->setCurrentIndex(ObjectPlayer);
            // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so
            // the signal is raised by hand. The refilled index list is checked before OK.
            dialog.typeCombo->activated(ObjectPlayer);
            QCOMPARE(dialog.indexCombo->currentText(), QString("violet team"));
            dialog.accept();
        });
        QVERIFY(EditObject(nullptr, *doc, item));
        QCOMPARE(o.type, int16_t(ObjectPlayer));
        QCOMPARE(o.index, int16_t(0));
        QCOMPARE(level.itemPlacement[entry].initialCount, int16_t(count - 1));
    }

    void setToDefaultAfterStartUp() {
        SKIP_WITHOUT_CORPUS(doc);
        ObjectPropertiesDialog dialog(doc->level(), monster);
        dialog.SetToDefault();
        // The dialog was opened on a monster, so "Item" can only have come from the default
        // record.
        QCOMPARE(dialog.typeCombo->currentText(), QString("Item"));
        QCOMPARE(dialog.indexCombo->currentText(), QString("magnum ammo"));
    }
};

// Generates main(). The .moc include after it is needed because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(ObjectPropertiesTest)
#include "ObjectPropertiesTest.moc"

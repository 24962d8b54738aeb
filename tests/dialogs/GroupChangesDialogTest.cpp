// "Group-modification of all selections" on a corpus selection: the starting
// boxes and values, OK with nothing ticked, each ticked change against the
// same operation run on a copy, a texture picked with its button, Cancel, the
// refused values and Undo.
#include <QCheckBox>
#include <QtTest>

#include "PropertyFixture.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "dialogs/DialogExchange.h"
#include "dialogs/GroupChangesDialog.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/TextureButton.h"
#include "model/DefaultRecords.h"
#include "model/LevelCopy.h"

using namespace vask;
using namespace vask::test;
using Row = GroupChangesDialog::Row;

namespace {

// Gives a driver callback the group dialog. A wrong dialog ends the run with qFatal, since QVERIFY
// returns without a value and cannot be used in a function that returns a reference.
GroupChangesDialog& AsGroup(QDialog& d) {
    auto* g = qobject_cast<GroupChangesDialog*>(&d);
    if (!g) qFatal("expected the group dialog");
    return *g;
}

}  // namespace

class GroupChangesDialogTest : public QObject {
    Q_OBJECT
    TemporarySettings settings;
    // Null when there is no corpus; each test therefore begins with SKIP_WITHOUT_CORPUS before it
    // touches the document.
    std::unique_ptr<PropertyDocument> doc;

private slots:
    // Runs before every test and every data row, so each one gets its own document with no steps
    // yet and the default records back at their starting values.
    void init() {
        ResetDefaults();
        doc = CorpusDocument();
        if (!doc) return;
        if (!doc->ChooseLevelWhere(
                [](const Level& l) { return l.polygons.size() > 2 && l.sides.size() > 2; }))
            qFatal("no corpus level with polygons and sides");
        Level& level = doc->level();
        // Clears the selection the level came with on points, polygons and sides. After this one
        // polygon and one side are selected: the polygon for the floor, ceiling and media rows,
        // the side for the wall textures and the alignment.
        for (auto& p : level.points) p->Deselect();
        for (auto& p : level.polygons) p->Deselect();
        for (auto& s : level.sides) s->Deselect();
        level.polygons[0]->Select();
        level.sides[0]->Select();
    }

    void startsOffWithTheDefaultsAndOkWithNothingTickedKeepsTheBytes() {
        SKIP_WITHOUT_CORPUS(doc);
        const auto before = doc->Bytes();
        const DefaultRecords& d = Defaults();
        // The checks in the callback run only if the dialog opens. Without this flag the test
        // would pass with no dialog at all.
        bool ran = false;
        Driver driver([&](QDialog& dd) {
            GroupChangesDialog& g = AsGroup(dd);
            ran = true;
            QCOMPARE(g.windowTitle(), QString("Group-modification of all selections"));
            for (int r = 0; r < GroupChangesDialog::kRows; ++r) QVERIFY(!g.set[r]->isChecked());
            QCOMPARE(g.value[Row::FloorTexture]->text().toInt(), int(d.polygon.floorTexture));
            // A texture row shows its value twice, as a number in the field and on the button, and
            // both must start from the default record.
            QCOMPARE(g.texture[Row::FloorTexture]->Value(), d.polygon.floorTexture);
            QCOMPARE(g.value[Row::CeilingTexture]->text().toInt(), int(d.polygon.ceilingTexture));
            QCOMPARE(g.value[Row::FloorHeight]->text().toInt(), int(d.polygon.floorHeight));
            QCOMPARE(g.value[Row::CeilingHeight]->text().toInt(), int(d.polygon.ceilingHeight));
            QCOMPARE(g.value[Row::Media]->text(), QString("-1"));
            QCOMPARE(g.value[Row::MediaLight]->text(), QString("0"));
            QCOMPARE(g.value[Row::PrimaryTexture]->text().toInt(), int(d.side.primary.texture));
            QCOMPARE(g.value[Row::SecondaryTexture]->text().toInt(), int(d.side.secondary.texture));
            QCOMPARE(g.value[Row::TransparentTexture]->text().toInt(), int(d.side.transparent.texture));
            QCOMPARE(g.value[Row::Alignment]->text(), QString("0"));
            SaveShot(g, "group-modification.png");
            g.accept();
            QCOMPARE(g.result(), int(QDialog::Accepted));
        });
        // False although the dialog was accepted: the result says whether the level changed, not
        // which button was pressed.
        QVERIFY(!SetGroupTexturesAndHeights(nullptr, *doc));
        QVERIFY(ran);
        QVERIFY(doc->Bytes() == before);
        QCOMPARE(doc->Steps(), size_t(0));
    }

    // One ticked row does what its operation does on a copy, on the selection only.
    void oneTickedChangeIsOneStep_data() {
        // The row is kept as an int and turned back by Row(row) in the test's switch. FloorTexture
        // has no case there, so a line for it here would fail until one is added; the picker test
        // covers that row.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::newRow("floor height") << int(Row::FloorHeight) << "256";
        QTest::newRow("ceiling height") << int(Row::CeilingHeight) << "2048";
        QTest::newRow("ceiling texture") << int(Row::CeilingTexture) << "4";
        QTest::newRow("medium") << int(Row::Media) << "7";
        QTest::newRow("media light") << int(Row::MediaLight) << "3";
        // The field holds decimal text, so 0x1B00 is written out as "6912", which toInt reads back
        // as the same number.
        QTest::newRow("a landscape on the primary") << int(Row::PrimaryTexture) << QString::number(0x1B00);
        QTest::newRow("secondary texture") << int(Row::SecondaryTexture) << "5";
        QTest::newRow("transparent texture") << int(Row::TransparentTexture) << "2";
        QTest::newRow("alignment") << int(Row::Alignment) << "-1023";
    }
    void oneTickedChangeIsOneStep() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(int, row);
        QFETCH(QString, text);
        const auto before = doc->Bytes();
        const int v = text.toInt();
        // The expected result is made on a copy, so the document is still untouched when the
        // dialog runs. This relies on the copy keeping the selection, because the operations below
        // act on what is selected.
        auto expected = CloneLevel(doc->level());
        {
            Edit edit(*expected);
            switch (Row(row)) {
                case Row::FloorHeight: SetFloorHeights(edit, int16_t(v)); break;
                case Row::CeilingHeight: SetCeilingHeights(edit, int16_t(v)); break;
                case Row::CeilingTexture: SetCeilingTextures(edit, uint16_t(v)); break;
                case Row::Media: SetMedia(edit, int16_t(v)); break;
                case Row::MediaLight: SetMediaLights(edit, int16_t(v)); break;
                case Row::PrimaryTexture: SetPrimaryTextures(edit, uint16_t(v)); break;
                case Row::SecondaryTexture: SetSecondaryTextures(edit, uint16_t(v)); break;
                case Row::TransparentTexture: SetTransparentTextures(edit, uint16_t(v)); break;
                case Row::Alignment: AlignSides(edit, v); break;
                default: QFAIL("no such row in the table");
            }
        }
        const auto want = LevelBytes(*expected);
        // If the level already had this value, the operation would change nothing and the
        // comparison after the dialog would prove nothing.
        QVERIFY2(want != before, "the change must show in the bytes");
        Driver driver([&](QDialog& d) {
            GroupChangesDialog& g = AsGroup(d);
            g.value[row]->setText(text);
            // The tick is what makes the row count; a value in a row without one is not applied.
            g.set[row]->setChecked(true);
            g.accept();
        });
        QVERIFY(SetGroupTexturesAndHeights(nullptr, *doc));
        // Comparing the whole level also shows that the rows left unticked, and the elements that
        // are not selected, stayed as they were.
        QVERIFY(doc->Bytes() == want);
        QCOMPARE(doc->Steps(), size_t(1));
        // A landscape on the primary also changes the side's transfer mode, to 9. Side 0 is the
        // one selected in init.
        if (row == int(Row::PrimaryTexture)) QCOMPARE(doc->level().sides[0]->primaryTransferMode, int16_t(9));
        // The change was one step, so a single undo must bring back every byte.
        QVERIFY(doc->Undo());
        QVERIFY(doc->Bytes() == before);
    }

    // The button's picker puts the level's own texture for the bitmap into the
    // value and ticks its box.
    void aPickedTextureIsNormalisedAndTicked() {
        SKIP_WITHOUT_CORPUS(doc);
        // Worked out before the dialog opens, from the level as it is: the value that bitmap 3 has
        // in this level's own wall textures.
        const uint16_t wanted = WallTexture(doc->level(), 3);
        Driver driver([&](QDialog& d) {
            // The callback is entered twice. The call for the group dialog presses the texture
            // button, which opens the picker and so calls this again from inside. The picker has
            // to be tested for first, because AsGroup would end the run on it.
            if (auto* picker = qobject_cast<TexturePickerDialog*>(&d)) {
                picker->Pick(3);
                return;
            }
            GroupChangesDialog& g = AsGroup(d);
            QVERIFY(g.texture[Row::FloorTexture]->Pick());
            QCOMPARE(g.value[Row::FloorTexture]->text().toInt(), int(wanted));
            QVERIFY(g.set[Row::FloorTexture]->isChecked());
            g.accept();
        });
        QVERIFY(SetGroupTexturesAndHeights(nullptr, *doc));
        QCOMPARE(doc->level().polygons[0]->floorTexture, wanted);
    }

    // The number rows lie one step outside what the field takes: 1024 after 1023, 32768 after
    // 32767, 65536 after 65535. Cast to 16 bits without a check, the last two would wrap to -32768
    // and 0.
    void cancelAndRefusalWriteNothing_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty: cancel
        QTest::newRow("cancel") << int(Row::FloorHeight) << "512"
                                << "";
        QTest::newRow("alignment beyond 1023") << int(Row::Alignment) << "1024" << RangeMessage(-1023, 1023);
        QTest::newRow("height beyond 16 bits")
            << int(Row::CeilingHeight) << "32768" << RangeMessage(-32768, 32767);
        QTest::newRow("texture beyond 16 bits")
            << int(Row::FloorTexture) << "65536" << RangeMessage(0, 65535);
        // A minus sign in a texture field gets the message about positive numbers, not the one
        // about the range.
        QTest::newRow("texture with a sign") << int(Row::PrimaryTexture) << "-1" << PositiveMessage();
        QTest::newRow("medium no number") << int(Row::Media) << "water" << IntegerMessage();
    }
    void cancelAndRefusalWriteNothing() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        Driver driver([&](QDialog& d) {
            GroupChangesDialog& g = AsGroup(d);
            g.value[row]->setText(text);
            // The box is ticked in the cancel row too, and 512 is a valid height, so only the
            // cancel keeps it out of the level.
            g.set[row]->setChecked(true);
            if (!message.isEmpty()) {
                g.accept();
                // A refused OK must not accept the dialog; the reject below then closes it, as in
                // the cancel row.
                QVERIFY(g.result() != QDialog::Accepted);
            }
            g.reject();
        });
        QVERIFY(!SetGroupTexturesAndHeights(nullptr, *doc));
        // One refused OK gives exactly one message, and a cancel gives none even with a changed
        // field.
        QCOMPARE(prompts.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QVERIFY(doc->Bytes() == before);
        QCOMPARE(doc->Steps(), size_t(0));
    }
};

QTEST_MAIN(GroupChangesDialogTest)
#include "GroupChangesDialogTest.moc"

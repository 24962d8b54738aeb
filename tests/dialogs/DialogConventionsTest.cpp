// The pieces every property dialog shares: number fields bound to a stored
// width, the working copy that writes back only changed fields, the heading
// control and the texture picker.
#include <QPushButton>
#include <QtTest>

#include "PropertyFixture.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "dialogs/DialogExchange.h"
#include "dialogs/HeadingControl.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/TextureButton.h"
#include "dialogs/WorkingCopy.h"
#include "model/Level.h"

using namespace vask;
using namespace vask::test;

// These tests build the shared controls directly and need no corpus. Where a refusal is expected,
// ScriptedPrompts collects the messages so they can be compared.
class DialogConventionsTest : public QObject {
    Q_OBJECT
    TemporarySettings settings;

private slots:
    // Text typed into a field of each stored width, and what reading it gives.
    void numberFieldsCheckTheStoredWidthAndSign_data() {
        // `speed` stands for a signed 16-bit field and `staticFlags` for an unsigned 32-bit one.
        // The limits are paired with the value one past them: 32767 is read and 32768 refused. A
        // negative number in the unsigned field gets its own message, not the range message.
        QTest::addColumn<QString>("field");  // a field of the platform table
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::newRow("i16 max") << "speed"
                                 << "32767" << true << "";
        QTest::newRow("i16 over") << "speed"
                                  << "32768" << false << RangeMessage(-32768, 32767);
        QTest::newRow("i16 min") << "speed"
                                 << "-32768" << true << "";
        QTest::newRow("u32 negative") << "staticFlags"
                                      << "-1" << false << PositiveMessage();
        QTest::newRow("u32 max") << "staticFlags"
                                 << "4294967295" << true << "";
        QTest::newRow("u32 over") << "staticFlags"
                                  << "4294967296" << false << RangeMessage(0, 4294967295);
        QTest::newRow("empty") << "speed"
                               << "" << false << IntegerMessage();
        QTest::newRow("words") << "speed"
                               << "ten" << false << IntegerMessage();
    }
    void numberFieldsCheckTheStoredWidthAndSign() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        ScriptedPrompts prompts;
        std::unique_ptr<NumberEdit> edit(NumberEdit::For<Platform>(field.toStdString()));
        // The stored 7 differs from each row's text, so Read has to parse what was typed and
        // cannot fall back on the stored value.
        edit->SetValue(7);
        edit->setText(text);
        // No row types -99, so finding it afterwards shows that a refused Read left the output
        // alone.
        int64_t v = -99;
        QCOMPARE(edit->Read(nullptr, v), accepted);
        if (accepted) {
            QCOMPARE(v, text.toLongLong());
            QVERIFY(prompts.messages.isEmpty());
        } else {
            QCOMPARE(v, int64_t(-99));
            QCOMPARE(prompts.messages, QStringList{message});
        }
    }

    // A stored value outside the field's range reads back unchanged while
    // its text is left as shown (a 16-bit period of 65535 stays 65535).
    void anUneditedFieldKeepsItsStoredValue() {
        ScriptedPrompts prompts;
        NumberEdit edit(0, 511);
        // 700 lies outside 0 to 511 and still reads back, because the range is checked only once
        // the text has been edited. Typing 701 makes it an edit, and that is refused.
        edit.SetValue(700);
        int64_t v = 0;
        QVERIFY(edit.Read(nullptr, v));
        QCOMPARE(v, int64_t(700));
        edit.setText("701");
        QVERIFY(!edit.Read(nullptr, v));
        QCOMPARE(prompts.messages, QStringList{RangeMessage(0, 511)});
    }

    void workingCopyWritesOnlyChangedFields() {
        Platform stored;
        stored.speed = 30;
        stored.reserved[0] = 0xAB;
        WorkingCopy<Platform> copy(stored);
        // Changes are judged against the record the copy was made from, not against the target.
        // The target's speed of 1 therefore survives, although the copy holds 30.
        Platform target;  // differs from `stored` everywhere but the changed field
        target.speed = 1;
        target.tag = 9;
        QVERIFY(!copy.WriteChanged(target));
        QCOMPARE(target.speed, int16_t(1));
        copy.Set("tag", 4);
        QVERIFY(copy.Changed("tag"));
        QVERIFY(copy.WriteChanged(target));
        QCOMPARE(target.tag, int16_t(4));
        QCOMPARE(target.speed, int16_t(1));
        // Writing the whole record would have carried 0xAB over from `stored`.
        QCOMPARE(target.reserved[0], uint8_t(0));
    }

    void headingControl() {
        ScriptedPrompts prompts;
        HeadingControl heading;
        // 100 is not a multiple of 64, so it matches none of the eight directions and must still
        // read back exactly.
        heading.SetHeading(100);
        int64_t h = 0;
        QVERIFY(heading.Read(nullptr, h));
        QCOMPARE(h, int64_t(100));
        for (int n = 0; n < 8; ++n) {
            // Button n stands for n eighths of a 512-unit turn: button 3 gives 192 and button 7
            // gives 448.
            static_cast<QPushButton*>(heading.DirectionButton(n))->click();
            QVERIFY(heading.Read(nullptr, h));
            QCOMPARE(h, int64_t(64 * n));
        }
        // A full turn is refused, not wrapped round to 0.
        heading.Edit()->setText("512");
        QVERIFY(!heading.Read(nullptr, h));
        QCOMPARE(prompts.messages, QStringList{RangeMessage(0, 511)});
    }

    // What a pick gives, for a level of each environment.
    void texturePicks_data() {
        // In the bitmap rows the high byte is 0x11 plus the environment and the low byte is the
        // bitmap: environment 4 with bitmap 29 gives 0x15 and 0x1D. A landscape takes 0x1B plus
        // the song index, so song 2 gives 0x1D00. Cancelling keeps the 0x1205 set beforehand.
        QTest::addColumn<int>("environment");
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("stored");
        QTest::newRow("bitmap 3, water") << 0 << 3 << 0x1103;
        QTest::newRow("bitmap 29, jjaro") << 4 << 29 << 0x151D;
        QTest::newRow("none") << 1 << int(TexturePickerDialog::PickedNone) << 0xFFFF;
        QTest::newRow("landscape, song 2") << 2 << int(TexturePickerDialog::PickedLandscape) << 0x1D00;
        QTest::newRow("cancel keeps") << 1 << int(TexturePickerDialog::Cancelled) << 0x1205;
    }
    void texturePicks() {
        QFETCH(int, environment);
        QFETCH(int, choice);
        QFETCH(int, stored);
        Level level;
        level.missionInfo.environment = int16_t(environment);
        level.missionInfo.songIndex = 2;
        TextureButton button(level);
        button.SetValue(0x1205);
        // -2 is a value the driver never assigns, so a picker that did not open is told apart from
        // one with the wrong cell checked.
        int current = -2;
        Driver driver([&](QDialog& d) {
            auto* picker = qobject_cast<TexturePickerDialog*>(&d);
            QVERIFY(picker);
            // The highest bitmap picked is 29, counted from 0, so the picker needs at least 30
            // cells.
            QVERIFY(picker->BitmapCount() >= 30);
            current = picker->Cell(5)->isChecked() ? 5 : -1;
            if (environment == 0 && choice == 3) SaveShot(*picker, "texture-picker.png");
            picker->Pick(choice);
        });
        QCOMPARE(button.Pick(), choice != TexturePickerDialog::Cancelled);
        // 0x1205 has bitmap 5 in its low byte. Cell 5 must be checked in each row, also where the
        // level's environment calls for another high byte than 0x12.
        QCOMPARE(current, 5);
        QCOMPARE(int(button.Value()), stored);
    }

    void landscapeValuesShowTheLandscapePicture() {
        const QImage a = TextureButton::ImageOf(0x1B00);
        // The low byte plays no part in a landscape's picture: 0x1B17 and 0x1B00 look the same,
        // while the value for no texture looks different.
        QCOMPARE(TextureButton::ImageOf(0x1B17), a);
        QVERIFY(TextureButton::ImageOf(0xFFFF) != a);
    }
};

QTEST_MAIN(DialogConventionsTest)
#include "DialogConventionsTest.moc"

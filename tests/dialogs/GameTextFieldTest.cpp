/*
 * Checks that text typed in a game text field turns into the game's single-byte characters and
 * back, and that characters outside that set are refused with a message. Typed keys pass the
 * field's validator one at a time, while text set from code is checked only when it is read back
 * as bytes. The first test follows the bytes on into an encoded scenario; the others cover the
 * refusal messages, the dialog around the field, composed accents and the length limit.
 */
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>

#include "dialogs/GameTextField.h"
#include "model/EditorSettings.h"
#include "scenario/Scenario.h"

using namespace vask;

namespace {

bool Contains(const std::vector<uint8_t>& haystack, const std::string& needle) {
    // The copy turns each char into an unsigned byte. Where char is signed, "\x8e" would be
    // negative and never equal the 0x8e in the file.
    const std::vector<uint8_t> n(needle.begin(), needle.end());
    return std::search(haystack.begin(), haystack.end(), n.begin(), n.end()) != haystack.end();
}

// Types each character as a key press carrying it, as a keyboard layout with
// the character would (keyClicks only handles Latin-1).
void Type(QWidget* widget, const QString& text) {
    // A QChar is one UTF-16 unit, so a character above U+FFFF would arrive as two separate keys.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace

class GameTextFieldTest : public QObject {
    Q_OBJECT

private slots:
    void typedAccentsSaveAsTheGameBytes() {
        GameTextEdit edit(64);
        edit.show();
        Type(&edit, QString::fromUtf8("Café über"));
        QCOMPARE(edit.text(), QString::fromUtf8("Café über"));
        std::string bytes;
        QVERIFY(edit.GameText(bytes));
        // The literal is split because a hex escape takes every hex digit that follows: "\x9fber"
        // would be read as \x9fbe and then "r".
        QCOMPARE(QByteArray::fromStdString(bytes), QByteArray("Caf\x8e \x9f"
                                                              "ber"));

        Scenario scenario;
        scenario.AddLevel();
        scenario.entries[0].SetLevelName(bytes);
        std::vector<uint8_t> file;
        std::string error;
        QVERIFY2(scenario.Encode(EditorSettings{}, {}, file, error), error.c_str());
        // Once in the directory entry and once in the level's 'Minf'.
        QVERIFY(Contains(file,
                         "Caf\x8e \x9f"
                         "ber"));
        // C3 A9 is the UTF-8 form of the accented e, which must not reach the file.
        QVERIFY(!Contains(file, "Caf\xc3\xa9"));

        // Emptied first, so that the text compared below can only come from the bytes.
        edit.clear();
        edit.SetGameText(bytes);
        QCOMPARE(edit.text(), QString::fromUtf8("Café über"));
    }

    void characterOutsideTheSetIsRefusedWithItsName() {
        GameTextEdit edit(64);
        edit.show();
        QSignalSpy spy(&edit, &GameTextEdit::refused);
        Type(&edit, QString::fromUtf8("Fl\u00F8d \u0141\u00F3d\u017A"));
        // The Polish letters are refused one by one; the rest stays.
        QCOMPARE(edit.text(), QString::fromUtf8("Fl\u00F8d \u00F3d"));
        QCOMPARE(spy.count(), 2);
        // The field keeps the latest refusal, so the message is about the last letter typed and
        // not about U+0141 before it.
        QVERIFY(edit.LastRefusal().contains("U+017A"));
        QVERIFY(edit.LastRefusal().contains(QString::fromUtf8("\u017A")));

        // Text set from code bypasses the validator; reading it back refuses.
        edit.setText(QString::fromUtf8("snow \u2603"));
        // A value set beforehand shows that a failed conversion leaves the caller's bytes alone.
        std::string bytes = "kept";
        QString message;
        QVERIFY(!edit.GameText(bytes, &message));
        QCOMPARE(bytes, std::string("kept"));
        QVERIFY(message.contains("U+2603"));
    }

    void dialogShowsTheStoredTextAndTheRefusal() {
        GameTextDialog dialog("Annotation", "Text:", 64, "Caf\x8e");
        QCOMPARE(dialog.Field()->text(), QString::fromUtf8("Café"));
        dialog.show();
        // The space is accepted and the snowman refused, which is why the bytes at the end hold a
        // space but nothing for the snowman.
        Type(dialog.Field(), QString::fromUtf8(" \u2603"));
        QVERIFY(dialog.Refusal().contains("U+2603"));
        Type(dialog.Field(), QString::fromUtf8("\u00FC"));  // the next accepted key clears the message
        QVERIFY(dialog.Refusal().isEmpty());
        QCOMPARE(dialog.Bytes(), std::string("Caf\x8e \x9f"));
    }

    void decomposedAccentIsComposedAndLengthIsBounded() {
        std::string bytes;
        // The letter e followed by the combining accent U+0301 is two characters, yet it must give
        // the one byte 0x8e, just as the ready-made letter does.
        QVERIFY(QStringToGameText(QString::fromUtf8("e\u0301"), bytes));
        QCOMPARE(QByteArray::fromStdString(bytes), QByteArray("\x8e"));

        GameTextEdit edit(4);
        edit.show();
        QSignalSpy spy(&edit, &GameTextEdit::refused);
        QTest::keyClicks(&edit, "abcde");
        QCOMPARE(edit.text(), QString("abcd"));
        QVERIFY(spy.count() >= 1);
    }
};

QTEST_MAIN(GameTextFieldTest)
#include "GameTextFieldTest.moc"

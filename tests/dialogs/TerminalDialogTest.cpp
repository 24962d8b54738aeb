// "Terminal Properties" on corpus terminals and on small levels of our own:
// what it shows, that leaving a page writes only what changed as one undo
// step, that Cancel takes every step back, the flag bits and texts it cannot
// show, the character set of the text, the range checks and the page
// operations.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>

#include "PropertyFixture.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "dialogs/DialogExchange.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/TerminalDialog.h"
#include "model/GameText.h"
#include "model/LevelCopy.h"
#include "scenario/TerminalCodec.h"
#include "view/CVaskView.h"

using namespace vask;
using namespace vask::test;

namespace {

// One level with the given terminals.
std::unique_ptr<PropertyDocument> OwnDocument(std::vector<Terminal> terminals = {}) {
    auto scenario = std::make_unique<Scenario>();
    scenario->AddLevel().terminals = std::move(terminals);
    auto doc = std::make_unique<PropertyDocument>(std::move(scenario));
    // Accepts the only level there is, which makes it the one that doc->level() returns.
    doc->ChooseLevelWhere([](const Level&) { return true; });
    return doc;
}

// A terminal of two pages whose flags and texts the dialog cannot all show.
Terminal TwoPages(uint16_t terminalFlags = 0xE088, uint16_t pageFlags = 0x8001) {
    Terminal t = NewTerminal();
    // The default 0xE088 has bit 0 clear, so the encrypted box starts unticked while several bits
    // without a box are set.
    t.flags = terminalFlags;
    t.linesPerPage = 17;
    // Leaves exactly two pages. Fields not assigned below, such as the second page's flags, keep
    // whatever they already held.
    t.pages.resize(2);
    t.pages[0].type = 12;
    t.pages[0].permutation = 1500;
    t.pages[0].maximumLineCount = 20;
    t.pages[0].flags = pageFlags;
    // Page text separates lines with a return and a line feed, whereas the dialog's text box uses
    // a line feed alone.
    t.pages[0].SetText("\\FB5Hello\r\nsecond line");
    t.pages[1].type = 19;  // a type without a description
    t.pages[1].permutation = -3;
    t.pages[1].SetText("lone\nfeed");  // a line feed without its return
    return t;
}

// Runs the editor the way its command does; `drive` works it and closes it.
void RunEditor(MapDocument& doc, const std::function<void(TerminalDialog&)>& drive) {
    // Tells a dialog that never opened from one whose checks all passed.
    bool ran = false;
    Driver driver([&](QDialog& d) {
        auto* t = qobject_cast<TerminalDialog*>(&d);
        if (!t) qFatal("expected the terminal dialog");
        ran = true;
        drive(*t);
    });
    // Returns only once the dialog has closed, so the Driver must already be in place and `drive`
    // has to end with an accept or reject that succeeds.
    RunTerminalEditor(nullptr, doc);
    // A failure here leaves only this helper; the calling test is marked failed but goes on
    // running.
    QVERIFY(ran);
}

// Encodes a bare level, so that a clone edited by hand can be compared with the document's own
// bytes.
std::vector<uint8_t> BytesOf(const Level& level) {
    return LevelBytes(level);
}

// The stored bytes of one terminal after encoding.
std::vector<uint8_t> Stored(Terminal t) {
    std::vector<uint8_t> out;
    std::string error;
    // The parameter is a copy, so whatever encoding does to the terminal cannot reach the caller's
    // level.
    if (!EncodeTerminal(t, out, error)) qFatal("%s", error.c_str());
    return out;
}

bool HasTerminals(const Level& l) {
    // Asks for a second page in the first terminal, so the walk through the pages really moves
    // between pages. The empty check must come first, as terminals[0] needs an element.
    return !l.terminals.empty() && l.terminals[0].pages.size() > 1;
}

}  // namespace

// Tests that need known values build a small level with OwnDocument, and the others take one from
// the corpus. RunEditor opens the dialog on it and hands it to a callback. Changes reach the level
// when a page is left or Done is pressed, so the tests look at the bytes and at the number of undo
// steps, which shows both what was written and how often.
class TerminalDialogTest : public QObject {
    Q_OBJECT
    TemporarySettings settings;

private slots:
    // Every page of every terminal shown as stored; Done after walking them
    // all keeps the level's bytes and makes no step.
    void corpusShowsStoredValuesAndDoneKeepsTheBytes() {
        auto doc = CorpusDocument();
        SKIP_WITHOUT_CORPUS(doc);
        QVERIFY(doc->ChooseLevelWhere(HasTerminals));
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        // Bound only after ChooseLevelWhere, since choosing a level decides what doc->level()
        // refers to.
        const Level& level = doc->level();
        RunEditor(*doc, [&](TerminalDialog& dialog) {
            QCOMPARE(dialog.terminalList->count(), int(level.terminals.size()));
            QCOMPARE(dialog.terminalList->item(0)->text(), QString("0"));
            for (int t = 0; t < int(level.terminals.size()); ++t) {
                // Changing the row also returns the dialog to page 0, which the first pass of the
                // page loop relies on.
                dialog.terminalList->setCurrentRow(t);
                QCOMPARE(dialog.CurrentTerminal(), t);
                const Terminal& term = level.terminals[size_t(t)];
                QCOMPARE(dialog.pageCount->text().toInt(), int(term.pages.size()));
                // Only bit 0 of the terminal's flags has a check box.
                QCOMPARE(dialog.encrypted->isChecked(), bool(term.flags & 1));
                for (size_t p = 0; p < term.pages.size(); ++p) {
                    const TerminalPage& page = term.pages[p];
                    QCOMPARE(dialog.pageNumber->text().toInt(), int(p));
                    // The stored text is converted before comparing, because its line ends differ
                    // from those of the text box.
                    QCOMPARE(dialog.text->toPlainText(), PageTextToShown(page.Text()));
                    QCOMPARE(dialog.pageType->text().toInt(), int(page.type));
                    QCOMPARE(dialog.permutation->text().toInt(), int(page.permutation));
                    QCOMPARE(dialog.maximumLines->text().toInt(), int(page.maximumLineCount));
                    QCOMPARE(dialog.pageFlags->text().toInt(), int(page.flags));
                    QCOMPARE(dialog.permutationLabel->text(), PermutationLabelOf(page.type));
                    if (t == 0 && p == 2) SaveShot(dialog, "terminal-properties.png");
                    // Leaving a page is a moment at which the dialog may write, so the walk gives
                    // every page the chance to cause a change.
                    dialog.NextPage();
                }
            }
            dialog.accept();
        });
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(doc->Bytes() == before);
        // Zero steps shows that leaving an untouched page writes nothing at all, not merely the
        // same values again.
        QCOMPARE(doc->Steps(), size_t(0));
    }

    // The flags 0xE089 of a corpus terminal: the box shows bit 0, and an
    // edit of its page keeps every other bit.
    void corpusFlagBitsSurviveAPageEdit() {
        // Names one corpus file, because the test depends on the exact flags of that file's
        // terminal.
        auto doc = CorpusDocument("c14.sceA");
        SKIP_WITHOUT_CORPUS(doc);
        QVERIFY(doc->ChooseLevelWhere([](const Level& l) { return !l.terminals.empty(); }));
        const uint16_t flags = doc->level().terminals[0].flags;
        QCOMPARE(flags, uint16_t(0xE089));
        const auto before = doc->Bytes();
        RunEditor(*doc, [](TerminalDialog& dialog) {
            QVERIFY(dialog.encrypted->isChecked());
            QCOMPARE(dialog.terminalFlags->text(), QString("0xE089"));
            // One step is expected below, so 21 has to differ from the stored maximum; an equal
            // value would count as no change.
            dialog.maximumLines->setText("21");
            dialog.accept();
        });
        QCOMPARE(doc->level().terminals[0].flags, flags);
        QCOMPARE(doc->level().terminals[0].pages[0].maximumLineCount, int16_t(21));
        QCOMPARE(doc->Steps(), size_t(1));
        QVERIFY(doc->Undo());
        QVERIFY(doc->Bytes() == before);
    }

    // One field changed: the level's bytes are those of the level with just
    // that field changed, as one step that Undo takes back.
    void oneFieldChangesOnlyThatField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("page type") << "type"
                                   << "13";
        // This value and the 32767 and 65535 below are the outermost ones the fields accept;
        // refusedValuesWriteNothing tries the numbers just beyond such limits.
        QTest::newRow("permutation") << "permutation"
                                     << "-32768";
        QTest::newRow("maximum lines") << "lines"
                                       << "32767";
        QTest::newRow("page flags") << "flags"
                                    << "65535";
        // Typed with a bare line feed; the expected page holds a return and a line feed instead,
        // so the row also covers the conversion on the way in.
        QTest::newRow("text") << "text"
                              << "\\FC2Other\nwords";
        // The box is simply ticked, so this row has no value to type.
        QTest::newRow("encrypted") << "encrypted"
                                   << "";
    }
    void oneFieldChangesOnlyThatField() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        auto doc = OwnDocument({TwoPages()});
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        // Cloned before the dialog runs, then given the one change by hand. It serves as the level
        // that the editor has to produce.
        auto expected = CloneLevel(doc->level());
        TerminalPage& page = expected->terminals[0].pages[0];
        if (field == "type") page.type = 13;
        if (field == "permutation") page.permutation = -32768;
        if (field == "lines") page.maximumLineCount = 32767;
        if (field == "flags") page.flags = 65535;
        if (field == "text") page.SetText("\\FC2Other\r\nwords");
        // The starting flags 0xE088 with bit 0 set.
        if (field == "encrypted") expected->terminals[0].flags = 0xE089;
        RunEditor(*doc, [&](TerminalDialog& dialog) {
            if (field == "type") dialog.pageType->setText(value);
            if (field == "permutation") dialog.permutation->setText(value);
            if (field == "lines") dialog.maximumLines->setText(value);
            if (field == "flags") dialog.pageFlags->setText(value);
            if (field == "text") dialog.text->setPlainText(value);
            if (field == "encrypted") dialog.encrypted->setChecked(true);
            dialog.accept();
        });
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(doc->Bytes() != before);
        // Comparing whole levels also catches a stray write to another field, to the second page
        // or to the terminal.
        QVERIFY(doc->Bytes() == BytesOf(*expected));
        QCOMPARE(doc->Steps(), size_t(1));
        QCOMPARE(doc->document.GetHistory().UndoName(), std::string("Edit Terminal"));
        QVERIFY(doc->Undo());
        QVERIFY(doc->Bytes() == before);
    }

    // Stored value, action, value after Done.
    void mends_data() {
        QTest::addColumn<uint>("terminalFlags");
        QTest::addColumn<uint>("pageFlags");
        QTest::addColumn<QString>("action");
        QTest::addColumn<uint>("terminalFlagsAfter");
        QTest::addColumn<uint>("pageFlagsAfter");
        QTest::newRow("untick keeps the other terminal bits")
            << 0xE089u << 0x8001u << "untick" << 0xE088u << 0x8001u;
        QTest::newRow("tick keeps the other terminal bits")
            << 0xE088u << 0x8001u << "tick" << 0xE089u << 0x8001u;
        QTest::newRow("text edit keeps both flags") << 0xE089u << 0x8001u << "text" << 0xE089u << 0x8001u;
        // 0x0002 leaves the box unticked with another bit set, and 0xFFFF sets every page flag;
        // changing the type must disturb neither.
        QTest::newRow("type edit keeps both flags") << 0x0002u << 0xFFFFu << "type" << 0x0002u << 0xFFFFu;
        // The box ends where it began, so the dialog has to compare values when it writes, not
        // note that the box was touched.
        QTest::newRow("tick then untick writes nothing") << 0xE088u << 0u << "tick untick" << 0xE088u << 0u;
    }
    void mends() {
        QFETCH(uint, terminalFlags);
        QFETCH(uint, pageFlags);
        QFETCH(QString, action);
        QFETCH(uint, terminalFlagsAfter);
        QFETCH(uint, pageFlagsAfter);
        auto doc = OwnDocument({TwoPages(uint16_t(terminalFlags), uint16_t(pageFlags))});
        const auto before = doc->Bytes();
        RunEditor(*doc, [&](TerminalDialog& dialog) {
            // The two conditions share the action names: "tick" meets only this one, "untick" only
            // the next, and "tick untick" both, in that order.
            if (action.startsWith("tick")) dialog.encrypted->setChecked(true);
            if (action.endsWith("untick")) dialog.encrypted->setChecked(false);
            if (action == "text") dialog.text->setPlainText("changed");
            if (action == "type") dialog.pageType->setText("0");
            dialog.accept();
        });
        const Terminal& t = doc->level().terminals[0];
        QCOMPARE(uint(t.flags), terminalFlagsAfter);
        QCOMPARE(uint(t.pages[0].flags), pageFlagsAfter);
        QCOMPARE(t.linesPerPage, int16_t(17));
        // Flags were compared above; this extends the check to the rest of the level.
        if (action == "tick untick") QVERIFY(doc->Bytes() == before);
    }

    // What a page edit cannot show survives: the second page's type 19, its
    // lone line feed and the terminal's lines per page.
    void unshownValuesSurviveEditsElsewhere() {
        auto doc = OwnDocument({TwoPages()});
        // A copy, since the page in the level is about to be edited.
        const TerminalPage kept = doc->level().terminals[0].pages[1];
        RunEditor(*doc, [](TerminalDialog& dialog) {
            dialog.NextPage();
            QCOMPARE(dialog.permutationLabel->text(), QString("no funtion/unknown"));
            QCOMPARE(dialog.typeDescription->text(), QString());
            dialog.permutation->setText("4");
            // Leaving page 1 writes the permutation as the single step. The accept then happens on
            // the unchanged page 0 and adds none.
            dialog.PreviousPage();
            dialog.accept();
        });
        const TerminalPage& p = doc->level().terminals[0].pages[1];
        QCOMPARE(p.type, kept.type);
        // Compares the stored lines themselves, because a lone line feed and a full line end would
        // look alike in the text box.
        QCOMPARE(p.lines, kept.lines);
        QCOMPARE(p.permutation, int16_t(4));
        QCOMPARE(doc->level().terminals[0].linesPerPage, int16_t(17));
        QCOMPARE(doc->Steps(), size_t(1));
    }

    // Cancel takes back the field edits of the page shown and every step
    // the dialog made before (a page left, a page added, a terminal added).
    void cancelChangesNothing() {
        auto doc = OwnDocument({TwoPages()});
        const auto before = doc->Bytes();
        // Equal bytes alone would not show that the dialog's steps had left the history, so its
        // position is compared too.
        const int position = doc->document.GetHistory().Position();
        RunEditor(*doc, [](TerminalDialog& dialog) {
            dialog.pageType->setText("7");
            dialog.NextPage();
            dialog.AddPage();
            dialog.AddTerminal();
            dialog.text->setPlainText("not kept");
            // The three steps are the type change written on leaving page 0, the added page and
            // the added terminal. The text typed afterwards is still only in the box.
            QCOMPARE(dialog.Steps(), 3);
            dialog.reject();
        });
        QVERIFY(doc->Bytes() == before);
        QCOMPARE(doc->document.GetHistory().Position(), position);
    }

    // A refused field keeps the dialog on its page with the message, and
    // nothing is written.
    void refusedValuesWriteNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // 32768 and -32769 are the nearest integers outside a signed 16-bit field.
        QTest::newRow("type over 16 bits") << "type"
                                           << "32768" << RangeMessage(-32768, 32767);
        QTest::newRow("permutation under 16 bits") << "permutation"
                                                   << "-32769" << RangeMessage(-32768, 32767);
        QTest::newRow("lines not a number") << "lines"
                                            << "x" << IntegerMessage();
        // A negative number in an unsigned field gets a message of its own, where 65536 gets the
        // one naming the range.
        QTest::newRow("unsigned flags negative") << "flags"
                                                 << "-1" << PositiveMessage();
        QTest::newRow("unsigned flags over 16 bits") << "flags"
                                                     << "65536" << RangeMessage(0, 65535);
        // The é belongs to the character set and is let through; the message must name U+2713, the
        // character that does not.
        QTest::newRow("character outside the set") << "text" << QString::fromUtf8("caf\xC3\xA9 \xE2\x9C\x93")
                                                   << QString::fromStdString(RefusedCharacterMessage(0x2713));
    }
    void refusedValuesWriteNothing() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        auto doc = OwnDocument({TwoPages()});
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        RunEditor(*doc, [&](TerminalDialog& dialog) {
            if (field == "type") dialog.pageType->setText(value);
            if (field == "permutation") dialog.permutation->setText(value);
            if (field == "lines") dialog.maximumLines->setText(value);
            if (field == "flags") dialog.pageFlags->setText(value);
            if (field == "text") dialog.text->setPlainText(value);
            // Tries both ways of writing the page. Moving on is refused and the page stays at 0;
            // then Done is refused as well, so the dialog must be closed by Cancel.
            dialog.NextPage();
            QCOMPARE(dialog.CurrentPage(), 0);
            dialog.accept();
            QVERIFY(dialog.result() != QDialog::Accepted);
            dialog.reject();
        });
        // The same message twice: once from NextPage and once from accept.
        QCOMPARE(prompts.messages, (QStringList{message, message}));
        QVERIFY(doc->Bytes() == before);
        QCOMPARE(doc->Steps(), size_t(0));
    }

    // A text the terminal's 16-bit sizes cannot hold is refused, not left to fail the save.
    void tooLongATextIsRefused() {
        auto doc = OwnDocument({TwoPages()});
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        RunEditor(*doc, [](TerminalDialog& dialog) {
            // 40000 characters of one byte each are more than 32767, the largest signed 16-bit
            // number.
            dialog.text->setPlainText(QString(40000, QChar('x')));
            dialog.accept();
            QVERIFY(dialog.result() != QDialog::Accepted);
            dialog.reject();
        });
        // The count is checked first because a failed QCOMPARE returns from the test, which keeps
        // the index below from reading an empty list.
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages[0].startsWith("This page makes the terminal too long to store"));
        QVERIFY(doc->Bytes() == before);
    }

    // é and ü are stored as the set's bytes 8E and 9F; the box shows them again.
    void unicodeTextRoundTrips() {
        // With terminal flags of 0 the encrypted bit is off, and the test can look for the text as
        // plain bytes in the encoded terminal.
        auto doc = OwnDocument({TwoPages(0)});
        // The literal is split after \xBC because a hex escape takes in every hex digit that
        // follows, and the b and e of "ber" are hex digits. The byte strings below are split for
        // the same reason.
        const QString typed = QString::fromUtf8(
            "Caf\xC3\xA9 \xC3\xBC"
            "ber\nZeile");
        RunEditor(*doc, [&](TerminalDialog& dialog) {
            dialog.text->setPlainText(typed);
            dialog.accept();
        });
        const Terminal& t = doc->level().terminals[0];
        QCOMPARE(t.pages[0].Text(), std::string("Caf\x8E \x9F"
                                                "ber\r\nZeile"));
        const std::vector<uint8_t> stored = Stored(t);
        // The encoded form ends each line with a return alone and closes the text with a zero
        // byte. The length of 17 is given so that the zero is kept: 9 bytes up to "ber", a return,
        // 5 for "Zeile", a return and the zero.
        const std::string text(
            "Caf\x8E \x9F"
            "ber\rZeile\r\0",
            17);
        const std::vector<uint8_t> want(text.begin(), text.end());
        // Searches the whole encoding, so the test does not depend on where in it the page texts
        // lie.
        QVERIFY(std::search(stored.begin(), stored.end(), want.begin(), want.end()) != stored.end());
        RunEditor(*doc, [&](TerminalDialog& dialog) {
            QCOMPARE(dialog.text->toPlainText(), typed);
            dialog.accept();
        });
        // The second run accepted the text unchanged, so showing a text and reading it back does
        // not count as an edit.
        QCOMPARE(doc->Steps(), size_t(1));
    }

    void typeLabelsFollowTheTypedType() {
        auto doc = OwnDocument({TwoPages()});
        RunEditor(*doc, [](TerminalDialog& dialog) {
            QCOMPARE(dialog.permutationLabel->text(), QString("picture ID"));
            QCOMPARE(dialog.typeDescription->text(), QString("Standard page of text with picture"));
            dialog.pageType->clear();
            // Sends real key events, so the labels have to follow the typing itself, before any
            // page change or Done.
            QTest::keyClicks(dialog.pageType, "7");
            QCOMPARE(dialog.permutationLabel->text(), QString("polygon destination"));
            QCOMPARE(dialog.typeDescription->text(), QString("Teleport, no text displayed"));
            // The labels come from the field as typed; nothing has been written to the level yet.
            QCOMPARE(dialog.Steps(), 0);
            dialog.reject();
        });
    }

    // Adding and deleting terminals and pages, each a step of its own.
    void pageOperations() {
        auto doc = OwnDocument();
        ScriptedPrompts prompts;
        const auto empty = doc->Bytes();
        RunEditor(*doc, [&](TerminalDialog& dialog) {
            QCOMPARE(dialog.text->toPlainText(), QString("<< No Terminals >>"));
            QCOMPARE(dialog.terminalList->item(0)->text(), QString("No Terminals"));
            // With no terminal there is nothing to delete: the user gets a message, and the step
            // names compared at the end show that no step was made.
            dialog.DeletePage();
            QCOMPARE(prompts.messages, QStringList{"No terminals from which to delete pages"});

            dialog.AddTerminal();
            QCOMPARE(dialog.terminalList->count(), 1);
            QCOMPARE(dialog.terminalList->item(0)->text(), QString("0"));
            // A new terminal comes with five pages, numbered from 0 to 4.
            QCOMPARE(dialog.pageCount->text(), QString("5"));
            QCOMPARE(dialog.text->toPlainText(), QString("Starting Page (won't be displayed)"));

            dialog.AddPage();
            // The first page was showing, yet the new one goes to the end: with five pages already
            // there it gets index 5.
            QCOMPARE(dialog.CurrentPage(), 5);
            QCOMPARE(dialog.text->toPlainText(), QString("New Page"));
            QCOMPARE(dialog.pageType->text(), QString("1"));
            QCOMPARE(dialog.maximumLines->text(), QString("22"));
            QCOMPARE(dialog.pageCount->text(), QString("6"));

            dialog.DeletePage();  // the last: the one before it shows
            QCOMPARE(dialog.CurrentPage(), 4);
            QVERIFY(dialog.text->toPlainText().startsWith("Ending Page"));

            dialog.PreviousPage();
            dialog.PreviousPage();
            // Two moves back from page 4 lead to page 2. The new page takes that index and pushes
            // the old page 2 to index 3, where NextPage finds it.
            dialog.InsertPage();
            QCOMPARE(dialog.CurrentPage(), 2);
            QCOMPARE(dialog.text->toPlainText(), QString("New Page"));
            dialog.NextPage();
            QCOMPARE(dialog.text->toPlainText(),
                     PageTextToShown("Body Page (main text)\r\nCan be several lines long"));
            dialog.accept();
        });
        const Terminal& t = doc->level().terminals.at(0);
        // Five pages, plus one added, minus one deleted, plus one inserted.
        QCOMPARE(t.pages.size(), size_t(6));
        QCOMPARE(t.pages[2].Text(), std::string("New Page"));
        QCOMPARE(t.pages[2].type, int16_t(1));
        // The whole list is compared, so it also shows that moving between unchanged pages and the
        // final Done made no steps.
        QCOMPARE(doc->document.GetHistory().StepNames(),
                 (std::vector<std::string>{"Add Terminal", "Add Terminal Page", "Delete Terminal Page",
                                           "Insert Terminal Page"}));
        // One Undo for each of the four steps; together they must lead back to the level without
        // terminals.
        for (int i = 0; i < 4; ++i) QVERIFY(doc->Undo());
        QVERIFY(doc->Bytes() == empty);
    }

    void deletingTheOnlyPageLeavesNoPages() {
        Terminal one = NewTerminal();
        one.pages.resize(1);
        auto doc = OwnDocument({one});
        ScriptedPrompts prompts;
        RunEditor(*doc, [&](TerminalDialog& dialog) {
            // Deleting the last remaining page is allowed and leaves the terminal in place with no
            // pages.
            dialog.DeletePage();
            QCOMPARE(dialog.text->toPlainText(), QString("<< No Pages >>"));
            QCOMPARE(dialog.pageCount->text(), QString("0"));
            QVERIFY(dialog.text->isReadOnly());
            // Now there is no page left, so the same call only gives a message.
            dialog.DeletePage();
            QCOMPARE(prompts.messages, QStringList{"No pages to delete"});
            // Adding works from the empty state as well, and the new page becomes page 0.
            dialog.AddPage();
            QCOMPARE(dialog.CurrentPage(), 0);
            QCOMPARE(dialog.text->toPlainText(), QString("New Page"));
            dialog.accept();
        });
        QCOMPARE(doc->level().terminals[0].pages.size(), size_t(1));
        // The terminal stores its page count beside the page list, and the two have to agree after
        // every page operation.
        QCOMPARE(doc->level().terminals[0].pageCount, int16_t(1));
    }

    // Ticking the box and changing page stores bit 0; unticking clears it.
    void encryptedBoxWritesOnPageChange() {
        auto doc = OwnDocument({NewTerminal()});
        RunEditor(*doc, [&](TerminalDialog& dialog) {
            dialog.encrypted->setChecked(true);
            dialog.NextPage();
            // Read while the dialog is still open, which shows that leaving the page stored the
            // flag, not the closing.
            QCOMPARE(doc->level().terminals[0].flags, uint16_t(1));
            dialog.encrypted->setChecked(false);
            dialog.NextPage();
            QCOMPARE(doc->level().terminals[0].flags, uint16_t(0));
            dialog.accept();
        });
        // One step for the tick and one for the untick; Done finds nothing left to write.
        QCOMPARE(doc->Steps(), size_t(2));
    }

    void noLevelGivesTheMessage() {
        // A scenario without levels, so unlike OwnDocument there is no level to choose.
        PropertyDocument doc(std::make_unique<Scenario>());
        ScriptedPrompts prompts;
        bool opened = false;
        // Installed only to notice a dialog that should not appear; the message has to come
        // instead of the editor.
        Driver driver([&](QDialog&) { opened = true; });
        RunTerminalEditor(nullptr, doc);
        QVERIFY(!opened);
        QCOMPARE(prompts.messages, QStringList{kNoMapsMessage});
    }
};

QTEST_MAIN(TerminalDialogTest)
#include "TerminalDialogTest.moc"

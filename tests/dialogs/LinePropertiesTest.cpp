// "Line Properties-- FOR ADVANCED USERS ONLY" on corpus lines and on lone
// lines of our own: the controls, OK with and without a change, Cancel, the
// refused values and Undo against the level's bytes; the typed flags and
// heights last only on a line without polygons.
#include <QCheckBox>
#include <QLabel>
#include <QtTest>

#include "PropertyFixture.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "dialogs/DialogExchange.h"
#include "dialogs/ElementProperties.h"
#include "dialogs/LinePropertiesDialog.h"
#include "dialogs/NumberEdit.h"
#include "model/LevelCopy.h"
#include "model/LineSides.h"

using namespace vask;
using namespace vask::test;

namespace {

// Stops the whole test program when another dialog opens. The function must return a reference, so
// it cannot leave through QVERIFY, which returns nothing.
LinePropertiesDialog& AsLine(QDialog& d) {
    auto* l = qobject_cast<LinePropertiesDialog*>(&d);
    if (!l) qFatal("expected the line dialog");
    return *l;
}

// A line between two polygons whose sides and flags the rebuild leaves as
// they are, so a change shows alone in the bytes.
int SettledLine(const Level& level) {
    // The bytes of the untouched level are the reference: a line counts as settled only if
    // rebuilding it leaves the whole level equal, not just the line itself.
    const auto bytes = LevelBytes(level);
    // Each candidate costs a clone and a full comparison, so the search gives up after the first
    // 200 lines.
    for (size_t i = 0; i < level.lines.size() && i < 200; ++i) {
        const MapLine& l = *level.lines[i];
        // Both faces need a polygon, which lets the tests read the two polygon indices without a
        // null check. Decorative lines are passed over, so flipping that bit later always sets it.
        if (!l.cwPolygon || !l.ccwPolygon || (l.flags & LineFlags::Decorative)) continue;
        auto copy = CloneLevel(level);
        // The rebuild works on the clone, whose line is found by the same index, since pointers
        // into `level` mean nothing there. The level under test stays as it was.
        UpdateLineSides(*copy, *copy->lines[i], true);
        if (LevelBytes(*copy) == bytes) return int(i);
    }
    // Tells init that this level will not do, so that it tries another.
    return -1;
}

// A scenario of one level holding a lone line from (0, 0) to (x, y).
std::unique_ptr<PropertyDocument> LoneLine(int32_t x, int32_t y) {
    auto scenario = std::make_unique<Scenario>();
    Level& level = scenario->AddLevel();
    // The level takes over the points and the line keeps plain pointers to them, so the points
    // have to be added before the line can name them.
    MapPoint* a = level.Add(std::make_unique<MapPoint>(0, 0));
    MapPoint* b = level.Add(std::make_unique<MapPoint>(x, y));
    auto line = std::make_unique<MapLine>();
    line->points = {a, b};
    // Start values that differ from what aLoneLineKeepsTypedFlagsAndHeights types (-512 and 2048),
    // so its edit is a real change for both heights.
    line->highestAdjacentFloor = 0;
    line->lowestAdjacentCeiling = 1024;
    level.Add(std::move(line));
    auto doc = std::make_unique<PropertyDocument>(std::move(scenario));
    doc->ChooseLevelWhere([](const Level&) { return true; });
    return doc;
}

}  // namespace

// Qt Test calls init before each test function and each data row, so every run starts from a
// freshly loaded document and may change it freely. The lone-line tests build their own document
// and also run without a corpus.
class LinePropertiesTest : public QObject {
    Q_OBJECT
    TemporarySettings settings;
    // Null when there is no corpus; tests that use it start with SKIP_WITHOUT_CORPUS.
    std::unique_ptr<PropertyDocument> doc;
    // Index of the settled line in the chosen level; it means something only while `doc` is set.
    int line = -1;

private slots:
    void init() {
        doc = CorpusDocument();
        if (!doc) return;
        // The search runs once per level here and once more below on the level it settled on,
        // because the predicate can only answer yes or no.
        if (!doc->ChooseLevelWhere([](const Level& l) { return SettledLine(l) >= 0; }))
            qFatal("no corpus level with a settled two-sided line");
        line = SettledLine(doc->level());
    }

    void showsStoredValuesAndOkWithoutChangesKeepsTheBytes() {
        SKIP_WITHOUT_CORPUS(doc);
        Level& level = doc->level();
        // This test opens the dialog through the selection instead of by index, so the one line
        // must be the only thing selected in the level.
        for (auto& p : level.points) p->Deselect();
        for (auto& l : level.lines) l->Deselect();
        for (auto& p : level.polygons) p->Deselect();
        for (auto& s : level.sides) s->Deselect();
        for (auto& o : level.objects) o->Deselect();
        for (auto& a : level.annotations) a->Deselect();
        level.lines[size_t(line)]->Select();
        const MapLine& l = *level.lines[size_t(line)];
        // Taken after the selection was changed, so only what the dialog does can make the later
        // comparison fail.
        const auto before = doc->Bytes();
        // Without this check the test would also pass if no dialog opened: the call would return
        // false and the bytes would be the same.
        bool ran = false;
        Driver driver([&](QDialog& d) {
            LinePropertiesDialog& dialog = AsLine(d);
            ran = true;
            QCOMPARE(dialog.windowTitle(), QString("Line Properties-- FOR ADVANCED USERS ONLY"));
            QCOMPARE(dialog.index->text().toInt(), line);
            QCOMPARE(dialog.point0->text().toInt(), level.IndexOfPoint(l.Start()));
            QCOMPARE(dialog.point1->text().toInt(), level.IndexOfPoint(l.End()));
            QCOMPARE(dialog.flags->text().toInt(), int(l.flags));
            // Only the digits are put in capitals, the prefix keeps its small x: flags 43981 must
            // read 0xABCD.
            QCOMPARE(dialog.flagsHex->text(), "0x" + QString::number(l.flags, 16).toUpper());
            // The length is worked out from the end points by LineLength;
            // lengthIsTheTruncatedDistance checks the same field against fixed numbers.
            QCOMPARE(dialog.length->text().toLongLong(), LineLength(level, line));
            QCOMPARE(dialog.highestFloor->text().toInt(), int(l.highestAdjacentFloor));
            QCOMPARE(dialog.lowestCeiling->text().toInt(), int(l.lowestAdjacentCeiling));
            // A face without a side shows -1. The polygons below need no such case, because
            // SettledLine picks only lines with both.
            QCOMPARE(dialog.cwSide->text().toInt(), l.cwSide ? level.IndexOf(l.cwSide) : -1);
            QCOMPARE(dialog.ccwSide->text().toInt(), l.ccwSide ? level.IndexOf(l.ccwSide) : -1);
            QCOMPARE(dialog.cwPolygon->text().toInt(), level.IndexOf(l.cwPolygon));
            QCOMPARE(dialog.ccwPolygon->text().toInt(), level.IndexOf(l.ccwPolygon));
            QCOMPARE(dialog.forceSolid->isChecked(), l.forceSolid != 0);
            SaveShot(dialog, "line-properties.png");
            dialog.accept();
            // The dialog itself was accepted, yet the call below returns false: its result tells
            // whether something was changed, not which button was pressed.
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        });
        QVERIFY(!EditSelectionProperties(nullptr, *doc));
        QVERIFY(ran);
        QVERIFY(doc->Bytes() == before);
        // An OK without changes must not leave an empty step for Undo.
        QCOMPARE(doc->Steps(), size_t(0));
    }

    // The decorative bit is the author's: the rebuild keeps it, and nothing
    // else of the level changes.
    void oneFlagChangesOnlyThatAndUndoRestores() {
        SKIP_WITHOUT_CORPUS(doc);
        const auto before = doc->Bytes();
        // The expected level is a clone with just this bit flipped. Comparing all bytes against it
        // shows both that the bit was stored and that the rebuild touched nothing else.
        auto expected = CloneLevel(doc->level());
        expected->lines[size_t(line)]->flags ^= LineFlags::Decorative;
        Driver driver([&](QDialog& d) {
            LinePropertiesDialog& dialog = AsLine(d);
            // The field holds a decimal number, so the bit is flipped in the shown value and
            // written back in decimal.
            dialog.flags->setText(QString::number(dialog.flags->text().toInt() ^ LineFlags::Decorative));
            // The hex label has to follow the typed text at once, before OK is pressed.
            QCOMPARE(dialog.flagsHex->text(),
                     "0x" + QString::number(expected->lines[size_t(line)]->flags, 16).toUpper());
            dialog.accept();
        });
        QVERIFY(EditLine(nullptr, *doc, line));
        QVERIFY(doc->Bytes() == LevelBytes(*expected));
        // One OK makes one step, so the single Undo below must bring back the starting bytes.
        QCOMPARE(doc->Steps(), size_t(1));
        QVERIFY(doc->Undo());
        QVERIFY(doc->Bytes() == before);
    }

    // A polygon index beyond the list leaves that face without a polygon;
    // the rebuild then gives the line the sides and flags of a one-sided wall.
    void relinkingAFaceToNoPolygonRebuildsTheLine() {
        SKIP_WITHOUT_CORPUS(doc);
        Level& level = doc->level();
        MapLine& l = *level.lines[size_t(line)];
        // Remembered to show that clearing one face leaves the polygon of the other face linked.
        MapPolygon* kept = l.cwPolygon;
        Driver driver([&](QDialog& d) {
            // Valid indices run from 0 to size - 1, so the size itself is the first one beyond the
            // list: with 10 polygons, 10 is typed.
            AsLine(d).ccwPolygon->setText(QString::number(level.polygons.size()));
            d.accept();
        });
        QVERIFY(EditLine(nullptr, *doc, line));
        // The line is looked up again after the edit, so that the checks read what the level holds
        // now.
        MapLine& after = *doc->level().lines[size_t(line)];
        QVERIFY(after.ccwPolygon == nullptr);
        QCOMPARE(after.cwPolygon, kept);
        QVERIFY(after.flags & LineFlags::Solid);
        QVERIFY(after.cwSide != nullptr);
    }

    void cancelAndRefusalWriteNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty: cancel
        QTest::newRow("cancel") << "flags"
                                << "1"
                                << "";
        // 65535 is the largest value in 16 unsigned bits, so 65536 is the first one too large.
        QTest::newRow("flags are 16 unsigned bits") << "flags"
                                                    << "65536" << RangeMessage(0, 65535);
        // A minus sign in an unsigned field gets its own message, not the one that names the
        // range.
        QTest::newRow("flags take no sign") << "flags"
                                            << "-1" << PositiveMessage();
        // Heights are signed, so their limit is half that of the flags: 32767 still fits and 32768
        // does not.
        QTest::newRow("a floor beyond 16 bits") << "highest floor"
                                                << "32768" << RangeMessage(-32768, 32767);
        // Indices are checked against the signed range, unlike the flags, which leaves room for
        // the -1 that stands for no side.
        QTest::newRow("a side position beyond 16 bits") << "Side Indices cw"
                                                        << "65536" << RangeMessage(-32768, 32767);
        QTest::newRow("no number") << "Polygon Owners ccw"
                                   << "two" << IntegerMessage();
    }
    void cancelAndRefusalWriteNothing() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        Driver driver([&](QDialog& d) {
            // The field is looked up by the name in the data row, so a renamed field makes the
            // QVERIFY below fail for its rows.
            NumberEdit* edit = Find<NumberEdit>(d, field);
            QVERIFY(edit);
            edit->setText(text);
            if (!message.isEmpty()) {
                // OK is tried first and must leave the dialog unaccepted; the reject below then
                // closes it in the refused rows as well as in the cancel row.
                d.accept();
                QVERIFY(d.result() != QDialog::Accepted);
            }
            d.reject();
        });
        QVERIFY(!EditLine(nullptr, *doc, line));
        // Cancel must stay silent, and a refusal must give exactly one message, so a second prompt
        // for the same value would fail here too.
        QCOMPARE(prompts.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QVERIFY(doc->Bytes() == before);
    }

    void lengthIsTheTruncatedDistance_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("length");
        QTest::newRow("3-4-5") << 3 << 4 << 5;
        // The root of 2 is 1.41 and shows as 1; in the same way the row below has 1414.21 and
        // shows 1414.
        QTest::newRow("diagonal of one") << 1 << 1 << 1;
        QTest::newRow("long diagonal") << 1000 << 1000 << 1414;
    }
    void lengthIsTheTruncatedDistance() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, length);
        auto own = LoneLine(x, y);
        // Carried out of the callback, because the dialog is not at hand any more once EditLine
        // has returned.
        QString shown;
        Driver driver([&](QDialog& d) {
            shown = AsLine(d).length->text();
            d.reject();
        });
        // The lone line is the only one in its level, hence index 0.
        QVERIFY(!EditLine(nullptr, *own, 0));
        QCOMPARE(shown, QString::number(length));
    }

    // Without polygons nothing recomputes the line: what was typed stays.
    void aLoneLineKeepsTypedFlagsAndHeights() {
        auto own = LoneLine(512, 0);
        const auto before = own->Bytes();
        Driver driver([&](QDialog& d) {
            LinePropertiesDialog& dialog = AsLine(d);
            // A two-sided or walled line would have its flags worked out again from its polygons;
            // with none on either face the typed value must come back unchanged, as must the two
            // heights below.
            dialog.flags->setText(QString::number(LineFlags::Solid | LineFlags::Landscape));
            dialog.highestFloor->setText("-512");
            dialog.lowestCeiling->setText("2048");
            dialog.forceSolid->setChecked(true);
            dialog.accept();
        });
        QVERIFY(EditLine(nullptr, *own, 0));
        const MapLine& l = *own->level().lines[0];
        QCOMPARE(l.flags, uint16_t(LineFlags::Solid | LineFlags::Landscape));
        QCOMPARE(l.highestAdjacentFloor, int16_t(-512));
        QCOMPARE(l.lowestAdjacentCeiling, int16_t(2048));
        // A ticked box is stored as 1, while showsStoredValuesAndOkWithoutChangesKeepsTheBytes
        // accepts any value but 0 as ticked.
        QCOMPARE(l.forceSolid, 1);
        QVERIFY(own->Undo());
        QVERIFY(own->Bytes() == before);
        // Compared on its own, so the result does not depend on whether the level's bytes cover
        // this field.
        QCOMPARE(own->level().lines[0]->forceSolid, 0);
    }
};

// Supplies main with an application object, which widgets need before they can be made. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(LinePropertiesTest)
#include "LinePropertiesTest.moc"

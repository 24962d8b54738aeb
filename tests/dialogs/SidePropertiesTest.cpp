// "Side Properties" on corpus sides: what the controls show, OK, Cancel and
// Undo against the level's bytes, flag bits the list lacks, the control
// panel list of each environment and relinking by index.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

#include "PropertyFixture.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "dialogs/DialogExchange.h"
#include "dialogs/ElementProperties.h"
#include "dialogs/MappingModeControl.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/SidePropertiesDialog.h"
#include "dialogs/TextureButton.h"
#include "model/DefaultRecords.h"

using namespace vask;
using namespace vask::test;

namespace {

// Scans in index order and gives the first match, or -1 when no side fits. The -1 lets init use
// the same search to test a level and to find the index.
int FirstSide(const Level& level, const std::function<bool(const MapSide&)>& fits) {
    for (size_t i = 0; i < level.sides.size(); ++i)
        if (fits(*level.sides[i])) return int(i);
    return -1;
}

SidePropertiesDialog& AsSide(QDialog& d) {
    auto* s = qobject_cast<SidePropertiesDialog*>(&d);
    // The function must return a reference, so a wrong dialog type ends the run here instead of
    // being recorded as a failed check.
    if (!s) qFatal("expected the side dialog");
    return *s;
}

}  // namespace

// Most tests install a Driver and then call an edit function. The Driver's callback receives the
// dialog, works its controls and closes it, and the test afterwards inspects the level.
class SidePropertiesTest : public QObject {
    Q_OBJECT
    TemporarySettings settings;
    // Built anew for each test, so edits never carry over. It is null when there is no corpus,
    // which is why the tests start with SKIP_WITHOUT_CORPUS before touching it.
    std::unique_ptr<PropertyDocument> doc;
    int side = -1;   // a side with a line and a polygon
    int panel = -1;  // a control panel

private slots:
    void init() {
        // The defaults are reached through the global Defaults(), so they are reset before each
        // test to keep one test from influencing another.
        ResetDefaults();
        doc = CorpusDocument();
        if (!doc) return;
        auto linked = [](const MapSide& s) { return s.line && s.polygon && s.primary.texture != kNoTexture; };
        auto isPanel = [](const MapSide& s) { return s.IsControlPanel() && s.line; };
        // Both indices refer to doc->level(), so one level has to contain both kinds of side. The
        // predicate only tests for them; the searches are repeated below once the level is chosen.
        if (!doc->ChooseLevelWhere(
                [&](const Level& l) { return FirstSide(l, linked) >= 0 && FirstSide(l, isPanel) >= 0; }))
            qFatal("no corpus level with a linked side and a control panel");
        side = FirstSide(doc->level(), linked);
        panel = FirstSide(doc->level(), isPanel);
    }

    void showsStoredValuesAndOkWithoutChangesKeepsTheBytes() {
        SKIP_WITHOUT_CORPUS(doc);
        Level& level = doc->level();
        // EditSelectionProperties is given no index and goes by the selection, so the panel has to
        // be the only side selected.
        for (auto& s : level.sides) s->Deselect();
        level.sides[size_t(panel)]->Select();
        const MapSide& s = *level.sides[size_t(panel)];
        // Taken after the selecting, so that anything the selection changes is on both sides of
        // the later comparison.
        const auto before = doc->Bytes();
        // If no dialog opened, none of the checks in the callback would run and the test would
        // pass unnoticed; this flag rules that out.
        bool ran = false;
        Driver driver([&](QDialog& d) {
            auto& dialog = AsSide(d);
            ran = true;
            QCOMPARE(dialog.typeCombo->currentData().toInt(), int(s.type));
            // Row n of the list stands for flag bit n, so row 1 is 0x2. It is expected to be set
            // because init chose this side with IsControlPanel.
            QVERIFY(dialog.flagList->item(1)->isSelected());
            // Only the digits go through toUpper, so the prefix keeps its small x: flags of 0x8a
            // read "0x8A".
            QCOMPARE(dialog.flagsText->text(), "0x" + QString::number(s.flags, 16).toUpper());
            QCOMPARE(dialog.panelType->text().toInt(), int(s.controlPanelType));
            QCOMPARE(dialog.panelPermutation->text().toInt(), int(s.controlPanelPermutation));
            QCOMPARE(dialog.primary.texture->text().toInt(), int(s.primary.texture));
            QCOMPARE(dialog.primary.button->Value(), s.primary.texture);
            QCOMPARE(dialog.primary.x->text().toInt(), int(s.primary.x));
            QCOMPARE(dialog.secondary.light->text().toInt(), int(s.secondaryLightsource));
            QCOMPARE(dialog.ambientDelta->text().toInt(), int(s.ambientDelta));
            QCOMPARE(dialog.polygonIndex->text().toInt(), level.IndexOf(s.polygon));
            QCOMPARE(dialog.lineIndex->text().toInt(), level.IndexOf(s.line));
            SaveShot(dialog, "side-properties.png");
            dialog.accept();
        });
        // OK on an unchanged dialog counts as no edit: the result is false and no undo step
        // appears.
        QVERIFY(!EditSelectionProperties(nullptr, *doc));
        QVERIFY(ran);
        QVERIFY(doc->Bytes() == before);
        QCOMPARE(doc->Steps(), size_t(0));
    }

    void oneChangedFieldChangesOnlyItAndUndoRestores() {
        SKIP_WITHOUT_CORPUS(doc);
        const auto before = doc->Bytes();
        // Copied by value, because the side itself changes when the dialog is accepted.
        const int16_t y = doc->level().sides[size_t(side)]->secondary.y;
        Driver driver([&](QDialog& d) {
            AsSide(d).secondary.y->setText(QString::number(y + 3));
            d.accept();
        });
        QVERIFY(EditSide(nullptr, *doc, side));
        QCOMPARE(doc->level().sides[size_t(side)]->secondary.y, int16_t(y + 3));
        const int diff = DifferingBytes(before, doc->Bytes());
        // The field is 16 bits wide, so adding 3 alters one byte or two: 1 to 4 changes only the
        // low byte, while 255 to 258 goes from 0x00FF to 0x0102 and changes both.
        QVERIFY2(diff >= 1 && diff <= 2, qPrintable(QString("%1 bytes differ").arg(diff)));
        QCOMPARE(doc->Steps(), size_t(1));
        QVERIFY(doc->Undo());
        QVERIFY(doc->Bytes() == before);
    }

    void cancelAndRefusalsWriteNothing_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty: cancel
        // 7 would be an acceptable light, so only the cancelling can keep it out of the level.
        QTest::newRow("cancel") << "Primary light"
                                << "7"
                                << "";
        // 40000 would fit an unsigned 16-bit field but not the signed range ending at 32767.
        QTest::newRow("16-bit light") << "Primary light"
                                      << "40000" << RangeMessage(-32768, 32767);
        // One more than INT32_MAX, the smallest positive number the 32-bit field must refuse.
        QTest::newRow("32-bit ambient") << "Ambient Lighting Offset"
                                        << "2147483648" << RangeMessage(INT32_MIN, INT32_MAX);
        QTest::newRow("line index") << "Line Index"
                                    << "x" << IntegerMessage();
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
            // A refused accept leaves the dialog open, so the reject below is what closes it in
            // every row. The cancel row must skip the accept, as its text is valid and would be
            // written.
            if (!message.isEmpty()) {
                d.accept();
                QVERIFY(d.result() != QDialog::Accepted);
            }
            d.reject();
        });
        QVERIFY(!EditSide(nullptr, *doc, side));
        // A refusal gives its message exactly once; cancelling gives none.
        QCOMPARE(prompts.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QVERIFY(doc->Bytes() == before);
    }

    // Flag bits the list does not show survive; the shown ones follow the list.
    void flagsAboveTheListSurvive_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("toggle");  // list row to toggle, -1 none
        QTest::addColumn<int>("after");
        QTest::newRow("0x82 kept") << 0x82 << -1 << 0x82;
        // Row 2 is bit 0x4, so switching it on turns 0x182 into 0x186. Bits 0x80 and 0x100 have to
        // come through unchanged.
        QTest::newRow("0x182, repair on") << 0x182 << 2 << 0x186;
        // Row 0 is bit 0x1; clearing it leaves 0x8002 with the top bit intact.
        QTest::newRow("0x8003, status off") << 0x8003 << 0 << 0x8002;
    }
    void flagsAboveTheListSurvive() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(int, stored);
        QFETCH(int, toggle);
        QFETCH(int, after);
        // Set directly on the level, so the starting bits are known whatever the corpus side held.
        doc->level().sides[size_t(side)]->flags = uint16_t(stored);
        Driver driver([&](QDialog& d) {
            auto& dialog = AsSide(d);
            if (toggle >= 0)
                dialog.flagList->item(toggle)->setSelected(!dialog.flagList->item(toggle)->isSelected());
            dialog.accept();
        });
        EditSide(nullptr, *doc, side);
        QCOMPARE(int(doc->level().sides[size_t(side)]->flags), after);
    }

    void controlPanelListFollowsTheEnvironment_data() {
        QTest::addColumn<int>("environment");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("stored");
        QTest::newRow("code 0 light switch") << 0 << 4 << "1 light switch" << 4;
        // The stored type is the row plus a base that depends on the environment: 17 - 7 = 10 for
        // code 1, 40 - 8 = 32 for code 4, and 0 for code 0. The shown name starts with the code
        // plus one.
        QTest::newRow("code 1 computer terminal") << 1 << 7 << "2 computer terminal" << 17;
        QTest::newRow("code 4 oxygen") << 4 << 8 << "5 oxygen refuel" << 40;
    }
    void controlPanelListFollowsTheEnvironment() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(int, environment);
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(int, stored);
        doc->level().missionInfo.environment = int16_t(environment);
        Driver driver([&](QDialog& d) {
            auto& dialog = AsSide(d);
            QCOMPARE(dialog.panelList->item(row)->text(), name);
            // Emits the list's signal directly, so the dialog's handler runs without a mouse
            // event; selecting the item from code would not emit itemClicked.
            dialog.panelList->itemClicked(dialog.panelList->item(row));
            dialog.accept();
        });
        EditSide(nullptr, *doc, panel);
        QCOMPARE(int(doc->level().sides[size_t(panel)]->controlPanelType), stored);
    }

    void panelTypeOutsideTheListSelectsNothing() {
        SKIP_WITHOUT_CORPUS(doc);
        doc->level().missionInfo.environment = 2;
        // Type 5 is below 10, where the rows of code 1 begin, so it is expected to match no row
        // under code 2.
        doc->level().sides[size_t(panel)]->controlPanelType = 5;
        // Built without being run, which is enough because the constructor already fills the list
        // and its selection. No Driver is needed.
        SidePropertiesDialog dialog(doc->level(), panel);
        QVERIFY(dialog.panelList->selectedItems().isEmpty());
    }

    void relinkingByIndex() {
        SKIP_WITHOUT_CORPUS(doc);
        Driver driver([&](QDialog& d) {
            // Index -1 stands for no object: the side's line pointer becomes null while its
            // polygon link stays.
            AsSide(d).lineIndex->setText("-1");
            d.accept();
        });
        QVERIFY(EditSide(nullptr, *doc, side));
        QVERIFY(!doc->level().sides[size_t(side)]->line);
        QVERIFY(doc->level().sides[size_t(side)]->polygon);
    }

    void landscapePickSetsTheLandscapeMode() {
        SKIP_WITHOUT_CORPUS(doc);
        Driver driver([&](QDialog& d) {
            // Pick() opens the picker while the side dialog is still running, so this callback is
            // entered a second time from inside itself. The picker has to be handled before
            // AsSide, which would abort on it.
            if (auto* picker = qobject_cast<TexturePickerDialog*>(&d)) {
                picker->Pick(TexturePickerDialog::PickedLandscape);
                return;
            }
            auto& dialog = AsSide(d);
            QVERIFY(dialog.transparent.button->Pick());
            QCOMPARE(dialog.transparent.mode->Combo()->currentText(), QString("Landscape"));
            dialog.accept();
        });
        QVERIFY(EditSide(nullptr, *doc, side));
        // The "Landscape" entry of the mode list is stored as 9.
        QCOMPARE(doc->level().sides[size_t(side)]->transparentTransferMode, int16_t(9));
    }

    void setToDefaultKeepsTheType() {
        SKIP_WITHOUT_CORPUS(doc);
        // Uses the panel side, and reads its type from the combo before the reset, so the
        // comparison is with what this side showed.
        SidePropertiesDialog dialog(doc->level(), panel);
        const QString type = dialog.typeCombo->currentText();
        dialog.SetToDefault();
        QCOMPARE(dialog.typeCombo->currentText(), type);
        QCOMPARE(dialog.primary.texture->text().toInt(), int(Defaults().side.primary.texture));
    }
};

// QTEST_MAIN supplies the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in this source file and has no header.
QTEST_MAIN(SidePropertiesTest)
#include "SidePropertiesTest.moc"

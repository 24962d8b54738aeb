// "Polygon Properties" and "Platform Properties" on corpus polygons: what
// the controls show, what OK, Cancel and Undo do to the level's bytes, the
// values the dialogs cannot show, and the platform a type change makes or
// removes.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "PropertyFixture.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "dialogs/DialogExchange.h"
#include "dialogs/ElementProperties.h"
#include "dialogs/MappingModeControl.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/PlatformPropertiesDialog.h"
#include "dialogs/PolygonPropertiesDialog.h"
#include "dialogs/TextureButton.h"
#include "model/DefaultRecords.h"

using namespace vask;
using namespace vask::test;

namespace {

// Drives the polygon and platform dialogs on corpus polygons and checks the model, the level's
// bytes and the undo steps. For each test and data row, init resets the defaults, loads a document
// and finds one normal and one platform polygon. A Driver callback installed before the edit call
// works the dialog; where one dialog opens another, the same callback runs again inside itself and
// tells them apart by type. Two tests build the polygon dialog directly, without running it.
int FirstPolygon(const Level& level, const std::function<bool(const MapPolygon&)>& fits) {
    for (size_t i = 0; i < level.polygons.size(); ++i)
        if (fits(*level.polygons[i])) return int(i);
    return -1;
}

// Clears the selection of polygons only; lines, points, sides and objects keep theirs. The index
// must be a valid one, as it is not checked.
void SelectOnly(Level& level, int polygon) {
    for (auto& p : level.polygons) p->Deselect();
    level.polygons[size_t(polygon)]->Select();
}

// Stops the run on any other dialog. A callback that may also receive a texture picker or platform
// dialog therefore has to test for that one first.
PolygonPropertiesDialog& AsPolygon(QDialog& d) {
    auto* p = qobject_cast<PolygonPropertiesDialog*>(&d);
    if (!p) qFatal("expected the polygon dialog");
    return *p;
}

}  // namespace

class PolygonPropertiesTest : public QObject {
    Q_OBJECT
    TemporarySettings settings;
    // Loaded again by init for each test, and null without a corpus, in which case both indexes
    // below stay at -1.
    std::unique_ptr<PropertyDocument> doc;
    int normal = -1;    // a normal polygon with a platform-free neighbourhood
    int platform = -1;  // a platform polygon with its Platform

private slots:
    void init() {
        // setToDefaultShowsTheStartUpRecord changes the shared default record, so it is restored
        // before each test.
        ResetDefaults();
        doc = CorpusDocument();
        if (!doc) return;
        auto isNormal = [](const MapPolygon& p) {
            // The ceiling must lie above the floor so that a platform made from this polygon gets
            // a maximum height different from its minimum. A wrong mix-up of the two would
            // otherwise go unnoticed.
            return p.type == PolygonNormal && p.floorTexture != kNoTexture && p.ceilingHeight > p.floorHeight;
        };
        auto isPlatform = [](const MapPolygon& p) {
            // Both the type and the pointer are required, because the tests read through platform
            // without checking it.
            return p.type == PolygonPlatform && p.platform != nullptr;
        };
        // Both polygons have to be in the same level, since typeChangesMakeAndRemoveThePlatform
        // uses the two of them in one document.
        if (!doc->ChooseLevelWhere([&](const Level& l) {
                return FirstPolygon(l, isNormal) >= 0 && FirstPolygon(l, isPlatform) >= 0;
            }))
            qFatal("no corpus level with a normal and a platform polygon");
        normal = FirstPolygon(doc->level(), isNormal);
        platform = FirstPolygon(doc->level(), isPlatform);
    }

    void showsStoredValuesAndOkWithoutChangesKeepsTheBytes() {
        SKIP_WITHOUT_CORPUS(doc);
        QVERIFY(normal >= 0);
        SelectOnly(doc->level(), normal);
        // Taken after the selection is set, so selecting the polygon cannot show up as a
        // difference.
        const auto before = doc->Bytes();
        const MapPolygon& p = *doc->level().polygons[size_t(normal)];
        bool ran = false;
        Driver driver([&](QDialog& d) {
            auto& dialog = AsPolygon(d);
            ran = true;
            QCOMPARE(dialog.typeCombo->currentText(), QString("Normal"));
            QCOMPARE(dialog.floorHeight->text().toInt(), int(p.floorHeight));
            QCOMPARE(dialog.ceilingHeight->text().toInt(), int(p.ceilingHeight));
            QCOMPARE(dialog.floorLight->text().toInt(), int(p.floorLightsource));
            QCOMPARE(dialog.ceilingTexture->text().toInt(), int(p.ceilingTexture));
            QCOMPARE(dialog.floorButton->Value(), p.floorTexture);
            QCOMPARE(dialog.media->text().toInt(), int(p.media));
            QCOMPARE(dialog.ambientSound->text().toInt(), int(p.ambientSound));
            QCOMPARE(dialog.floorMode->Field()->text().toInt(), int(p.floorTransferMode));
            QCOMPARE(dialog.indexText->text(), QString::number(normal));
            // The digits are upper case but the prefix is not, as it is added after toUpper():
            // flags of 26 read "0x1A".
            QCOMPARE(dialog.flagsText->text(), "0x" + QString::number(p.flags, 16).toUpper());
            QVERIFY(!dialog.platformButton->isEnabled());
            SaveShot(dialog, "polygon-properties.png");
            dialog.accept();
        });
        // An OK that changes nothing returns false and leaves no undo step. The ran flag shows
        // that the dialog did open.
        QVERIFY(!EditSelectionProperties(nullptr, *doc));
        QVERIFY(ran);
        QVERIFY(doc->Bytes() == before);
        QCOMPARE(doc->Steps(), size_t(0));
    }

    void oneChangedFieldChangesOnlyItAndUndoRestores() {
        SKIP_WITHOUT_CORPUS(doc);
        const auto before = doc->Bytes();
        const int16_t light = doc->level().polygons[size_t(normal)]->floorLightsource;
        Driver driver([&](QDialog& d) {
            auto& dialog = AsPolygon(d);
            dialog.floorLight->setText(QString::number(light + 1));
            dialog.accept();
        });
        QVERIFY(EditPolygon(nullptr, *doc, normal));
        QCOMPARE(doc->level().polygons[size_t(normal)]->floorLightsource, int16_t(light + 1));
        const int diff = DifferingBytes(before, doc->Bytes());
        // The light index is 16 bits wide. Adding 1 changes one byte, or two when the low byte
        // wraps, as from 255 (0x00FF) to 256 (0x0100).
        QVERIFY2(diff >= 1 && diff <= 2, qPrintable(QString("%1 bytes differ").arg(diff)));
        QCOMPARE(doc->Steps(), size_t(1));
        QVERIFY(doc->Undo());
        QVERIFY(doc->Bytes() == before);
    }

    void cancelChangesNothing() {
        SKIP_WITHOUT_CORPUS(doc);
        const auto before = doc->Bytes();
        Driver driver([&](QDialog& d) {
            auto& dialog = AsPolygon(d);
            dialog.floorHeight->setText("333");
            // Picking the platform type must not create a platform while the dialog is open; that
            // waits for OK, so Cancel has nothing to take back.
            dialog.typeCombo->setCurrentIndex(PolygonPlatform);
            dialog.reject();
        });
        QVERIFY(!EditPolygon(nullptr, *doc, normal));
        QVERIFY(doc->Bytes() == before);
        QCOMPARE(doc->Steps(), size_t(0));
    }

    void outOfRangeValuesAreRefusedWithTheStandardMessage_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The limit rows sit one step outside the range: 32768 and -32769 for signed 16-bit
        // fields, 65536 for an unsigned texture.
        QTest::newRow("height above 16 bits") << "Floor Height"
                                              << "32768" << RangeMessage(-32768, 32767);
        QTest::newRow("light below 16 bits") << "Ceiling Light Index"
                                             << "-32769" << RangeMessage(-32768, 32767);
        QTest::newRow("not a number") << "Permutation"
                                      << "12a" << IntegerMessage();
        // A negative texture gets the message for positive numbers, not the range message that
        // 65536 gets.
        QTest::newRow("texture is unsigned") << "Floor texture value"
                                             << "-1" << PositiveMessage();
        QTest::newRow("texture above 16 bits") << "Ceiling texture value"
                                               << "65536" << RangeMessage(0, 65535);
    }
    void outOfRangeValuesAreRefusedWithTheStandardMessage() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        bool stayedOpen = false;
        Driver driver([&](QDialog& d) {
            auto* field = Find<NumberEdit>(d, control);
            QVERIFY(field);
            field->setText(text);
            d.accept();
            // Read between accept() and reject(), while the result still reflects the refused OK.
            stayedOpen = d.result() != QDialog::Accepted;
            d.reject();
        });
        QVERIFY(!EditPolygon(nullptr, *doc, normal));
        QVERIFY(stayedOpen);
        // One refused OK shows one message, and the reject() that follows adds none.
        QCOMPARE(prompts.messages, QStringList{message});
        QVERIFY(doc->Bytes() == before);
    }

    // The polygon types the list does not name survive unless another is picked.
    void typesBeyondTheListAreKept_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("picked");  // -1: none
        QTest::addColumn<int>("after");
        QTest::newRow("19 kept") << 19 << -1 << 19;
        QTest::newRow("23 kept") << 23 << -1 << 23;
        QTest::newRow("21 replaced by Hill") << 21 << int(PolygonHill) << int(PolygonHill);
    }
    void typesBeyondTheListAreKept() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(int, stored);
        QFETCH(int, picked);
        QFETCH(int, after);
        // Written straight into the model, since the point is a stored type that the normal list
        // does not name.
        doc->level().polygons[size_t(normal)]->type = int16_t(stored);
        Driver driver([&](QDialog& d) {
            auto& dialog = AsPolygon(d);
            QCOMPARE(dialog.typeCombo->currentData().toInt(), stored);
            // The extra names start at type 19, so type 19 uses entry 0, type 21 entry 2 and type
            // 23 entry 4.
            QCOMPARE(dialog.typeCombo->currentText(), QString(kPolygonExtraTypeNames[stored - 19]));
            // For the listed types the row number equals the type value, so the enumerator can be
            // used as a row.
            if (picked >= 0) dialog.typeCombo->setCurrentIndex(picked);
            // Gives OK something to write in the rows that keep their type; an unchanged dialog
            // would make EditPolygon return false.
            dialog.ambientSound->setText("5");
            dialog.accept();
        });
        QVERIFY(EditPolygon(nullptr, *doc, normal));
        QCOMPARE(int(doc->level().polygons[size_t(normal)]->type), after);
        QCOMPARE(doc->level().polygons[size_t(normal)]->ambientSound, int16_t(5));
    }

    void typeChangesMakeAndRemoveThePlatform() {
        SKIP_WITHOUT_CORPUS(doc);
        QVERIFY(platform >= 0);
        Level& level = doc->level();
        const size_t platforms = level.platforms.size();
        const auto before = doc->Bytes();
        Driver toNormal([&](QDialog& d) {
            auto& dialog = AsPolygon(d);
            QVERIFY(dialog.platformButton->isEnabled());
            // For a platform polygon the permutation field shows the platform number, so it is
            // locked against typing and its frame is retitled.
            QVERIFY(!dialog.permutation->isEnabled());
            QCOMPARE(dialog.permutationFrame->title(), QString("Platform number"));
            dialog.typeCombo->setCurrentIndex(PolygonNormal);
            dialog.accept();
        });
        QVERIFY(EditPolygon(nullptr, *doc, platform));
        QCOMPARE(doc->level().platforms.size(), platforms - 1);
        QVERIFY(!doc->level().polygons[size_t(platform)]->platform);
        // Puts the removed platform back, so the second half starts from the original count and an
        // empty undo list.
        QVERIFY(doc->Undo());
        QVERIFY(doc->Bytes() == before);

        // Fetched after Undo rather than before it, so the reference does not depend on the
        // polygon object outliving the restore.
        const MapPolygon& p = *doc->level().polygons[size_t(normal)];
        Driver toPlatform([&](QDialog& d) {
            AsPolygon(d).typeCombo->setCurrentIndex(PolygonPlatform);
            d.accept();
        });
        QVERIFY(EditPolygon(nullptr, *doc, normal));
        const Platform* made = doc->level().polygons[size_t(normal)]->platform;
        QVERIFY(made);
        QCOMPARE(doc->level().platforms.size(), platforms + 1);
        // A new platform takes its travel from the polygon, ceiling as maximum and floor as
        // minimum, and its speed from the default record.
        QCOMPARE(made->maximumHeight, p.ceilingHeight);
        QCOMPARE(made->minimumHeight, p.floorHeight);
        QCOMPARE(made->speed, Defaults().platform.speed);
        // The first edit's step was used up by Undo, so only the second edit is counted.
        QCOMPARE(doc->Steps(), size_t(1));
    }

    void landscapePickSetsTheLandscapeMode() {
        SKIP_WITHOUT_CORPUS(doc);
        Driver driver([&](QDialog& d) {
            // The Pick() call further down opens the texture picker while this callback is still
            // running for the polygon dialog. The inner run lands here and must return before
            // AsPolygon, which would stop the program on a picker.
            if (auto* picker = qobject_cast<TexturePickerDialog*>(&d)) {
                QVERIFY(picker->BitmapCount() >= 30);
                picker->Pick(TexturePickerDialog::PickedLandscape);
                return;
            }
            auto& dialog = AsPolygon(d);
            QVERIFY(dialog.ceilingButton->Pick());
            // Picking a landscape also switches the mapping mode to 9, and both the field and the
            // combo show it before OK.
            QCOMPARE(dialog.ceilingMode->Field()->text(), QString("9"));
            QCOMPARE(dialog.ceilingMode->Combo()->currentText(), QString("Landscape"));
            dialog.accept();
        });
        QVERIFY(EditPolygon(nullptr, *doc, normal));
        const MapPolygon& p = *doc->level().polygons[size_t(normal)];
        QCOMPARE(p.ceilingTransferMode, int16_t(9));
        QVERIFY(p.ceilingTexture & kLandscapeBit);
        // Compares the whole value, not just the landscape bit: the polygon must get the landscape
        // texture that belongs to this level.
        QCOMPARE(p.ceilingTexture, LandscapeTexture(doc->level()));
    }

    void mappingModeFieldAndComboFollowEachOther() {
        SKIP_WITHOUT_CORPUS(doc);
        PolygonPropertiesDialog dialog(doc->level(), normal);
        // Cleared first because typed keys are added to the text already there; without the second
        // clear below, "17" would make 717.
        dialog.floorMode->Field()->clear();
        QTest::keyClicks(dialog.floorMode->Field(), "7");
        // Mode 7 has no entry in the combo, so nothing is selected there while the number stays in
        // the field.
        QCOMPARE(dialog.floorMode->Combo()->currentIndex(), -1);
        dialog.floorMode->Field()->clear();
        // Keys arrive one at a time, so the field holds 1 before it holds 17, and the combo has to
        // follow to the final value.
        QTest::keyClicks(dialog.floorMode->Field(), "17");
        QCOMPARE(dialog.floorMode->Combo()->currentText(), QString("Slide Vertical Slow"));
    }

    void setToDefaultShowsTheStartUpRecord() {
        SKIP_WITHOUT_CORPUS(doc);
        PolygonPropertiesDialog dialog(doc->level(), normal);
        dialog.SetToDefault();
        QCOMPARE(dialog.floorTexture->text().toInt(), int(Defaults().polygon.floorTexture));
        QCOMPARE(dialog.floorHeight->text(), QString("0"));
        QCOMPARE(dialog.ceilingHeight->text(), QString("1024"));
        // "Set AS default" then Cancel: the default changed, the polygon did not.
        dialog.ceilingHeight->setText("2048");
        // Takes effect at once on the shared record, without OK on the dialog. ResetDefaults in
        // init undoes it for the next test.
        QVERIFY(dialog.SetAsDefault());
        QCOMPARE(Defaults().polygon.ceilingHeight, int16_t(2048));
    }

    // "Platform Properties" through "Edit Platform Settings".
    void platformDialogShowsFlagsKeepsHighBitsAndWritesWithThePolygon() {
        SKIP_WITHOUT_CORPUS(doc);
        Platform& stored = *doc->level().polygons[size_t(platform)]->platform;
        // The first constant sets seven bits (1, 3, 7, 13, 14, 15 and 26), matching the seven
        // names expected below. Bit 30 has no check box and must come through the edit unchanged.
        stored.staticFlags = 0x0400E08A | (1u << 30);
        // Taken after the flags are set, so the byte count further down sees only the speed
        // change.
        const auto before = doc->Bytes();
        const int16_t speed = stored.speed;
        Driver driver([&](QDialog& d) {
            // Clicking the button in the polygon dialog opens this one inside the running
            // callback. It is tested for first because AsPolygon accepts only the polygon dialog.
            if (auto* pd = qobject_cast<PlatformPropertiesDialog*>(&d)) {
                QStringList ticked;
                for (QCheckBox* b : pd->flags)
                    if (b->isChecked()) ticked << b->text();
                QCOMPARE(ticked,
                         (QStringList{"Initially extended", "Deactivates at initial level",
                                      "Extends from ceiling", "Player controllable", "Monster controllable",
                                      "Reverses when obstructed", "Is a door"}));
                QCOMPARE(pd->speed->text().toInt(), int(speed));
                SaveShot(*pd, "platform-properties.png");
                pd->speed->setText(QString::number(speed + 10));
                pd->accept();
                return;
            }
            auto& dialog = AsPolygon(d);
            dialog.platformButton->click();
            // The platform values go in with the polygon's own OK, so a single Undo later takes
            // back both.
            dialog.accept();
        });
        QVERIFY(EditPolygon(nullptr, *doc, platform));
        // Looked up again through the polygon instead of using stored, which keeps the check valid
        // even if the edit replaced the Platform object.
        const Platform& after = *doc->level().polygons[size_t(platform)]->platform;
        QCOMPARE(after.speed, int16_t(speed + 10));
        QCOMPARE(after.staticFlags, 0x0400E08Au | (1u << 30));
        const int diff = DifferingBytes(before, doc->Bytes());
        // Only the 16-bit speed may differ. Adding 10 changes two bytes when the low byte carries,
        // as from 250 (0x00FA) to 260 (0x0104).
        QVERIFY2(diff >= 1 && diff <= 2, qPrintable(QString("%1 bytes differ").arg(diff)));
        QVERIFY(doc->Undo());
        QVERIFY(doc->Bytes() == before);
    }

    void platformDialogRefusesAndCancels() {
        SKIP_WITHOUT_CORPUS(doc);
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        Driver refuse([&](QDialog& d) {
            auto* pd = qobject_cast<PlatformPropertiesDialog*>(&d);
            QVERIFY(pd);
            // 70000 is beyond the signed 16-bit range, so OK is refused. The valid speed typed
            // after that must be dropped by reject() too.
            pd->delay->setText("70000");
            pd->accept();
            QVERIFY(pd->result() != QDialog::Accepted);
            pd->speed->setText("5");
            pd->reject();
        });
        QVERIFY(!EditPlatform(nullptr, *doc, platform));
        QCOMPARE(prompts.messages, QStringList{RangeMessage(-32768, 32767)});
        QVERIFY(doc->Bytes() == before);
        // The second pass presses OK on an untouched dialog, which must report false just like the
        // cancel before it.
        Driver unchanged([&](QDialog& d) { d.accept(); });
        QVERIFY(!EditPlatform(nullptr, *doc, platform));
        QVERIFY(doc->Bytes() == before);
    }
};

// Provides main(), and the .moc include that follows supplies the meta-object code for the class
// defined in this .cpp file.
QTEST_MAIN(PolygonPropertiesTest)
#include "PolygonPropertiesTest.moc"

// "Media Types" on corpus liquids and on a small level of our own: what the
// controls show (the direction turned by half a circle, the texture of the
// level's set), Done, Cancel and Undo against the level's bytes, the range
// refusals, the values the dialog cannot show and the list handling.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "PropertyFixture.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "dialogs/DialogExchange.h"
#include "dialogs/HeadingControl.h"
#include "dialogs/MediaDialog.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/TextureButton.h"
#include "model/DefaultRecords.h"
#include "model/RecordFields.h"

using namespace vask;
using namespace vask::test;

namespace {

// Ends the program on a wrong dialog, since every callback goes on to use the reference at once.
MediaDialog& AsMedia(QDialog& d) {
    auto* m = qobject_cast<MediaDialog*>(&d);
    if (!m) qFatal("expected the media dialog");
    return *m;
}

// A level of our own with `lights` lightsources and one default medium.
std::unique_ptr<PropertyDocument> SmallDocument(size_t lights, size_t media = 1) {
    auto scenario = std::make_unique<Scenario>();
    Level& level = scenario->AddLevel();
    // With 0 lights even light index 0 points at nothing, a case that storedValuesThatSurvive
    // covers.
    level.lightsources.resize(lights);
    // The media are copies of the current defaults, so they depend on what SetAsDefault did
    // earlier. The reset in init makes them the same for each test.
    for (size_t i = 0; i < media; ++i) level.media.push_back(Defaults().media);
    return std::make_unique<PropertyDocument>(std::move(scenario));
}

// Names the fields in which two media differ, or gives an empty string if they are equal. The
// tests compare against the empty string, so a failed comparison prints the field at fault. A
// field with several elements appears once per differing element.
QString Differences(const Medium& a, const Medium& b) {
    QStringList names;
    for (const auto& f : fields::FieldsOf<Medium>())
        for (size_t i = 0; i < f.count; ++i)
            if (f.Get(a, i) != f.Get(b, i)) names << QString::fromStdString(f.name);
    return names.join(", ");
}

}  // namespace

// Corpus tests work on `flowing` in `doc`; the others build a SmallDocument and do not need the
// corpus. The media defaults are shared by all tests of the program and outlive a single one.
class MediaDialogTest : public QObject {
    Q_OBJECT
    TemporarySettings settings;
    std::unique_ptr<PropertyDocument> doc;
    int flowing = -1;  // a corpus medium with a current

private slots:
    void init() {
        // Has to come before the early return below, because the tests without a corpus read the
        // defaults too, and defaultButtons changes them.
        ResetDefaults();
        doc = CorpusDocument("c10.sceA");  // m01 has no flowing liquid beside another
        if (!doc) return;
        // Finds a medium whose values all show something: a speed and a direction other than 0 and
        // a light that exists. A negative light index turns into a huge size_t and so fails the
        // last condition.
        auto flowingMedium = [](const Level& l) {
            for (size_t i = 0; i < l.media.size(); ++i)
                if (l.media[i].currentMagnitude != 0 && l.media[i].currentDirection != 0 &&
                    size_t(l.media[i].lightIndex) < l.lightsources.size())
                    return int(i);
            return -1;
        };
        // Two media are needed because oneChangedFieldChangesOnlyItAndUndoRestores moves from one
        // list row to another.
        if (!doc->ChooseLevelWhere(
                [&](const Level& l) { return l.media.size() >= 2 && flowingMedium(l) >= 0; }))
            qFatal("no corpus level with two media, one of them flowing");
        flowing = flowingMedium(doc->level());
    }

    void showsStoredValuesAndDoneWithoutChangesKeepsTheBytes() {
        SKIP_WITHOUT_CORPUS(doc);
        const auto before = doc->Bytes();
        const Level& level = doc->level();
        const Medium& m = level.media[size_t(flowing)];
        bool ran = false;
        Driver driver([&](QDialog& d) {
            auto& dialog = AsMedia(d);
            ran = true;
            QCOMPARE(dialog.identifiers->count(), int(level.media.size()));
            QVERIFY(dialog.Select(flowing));
            // The dialog turns the stored direction by 256 of 512 steps: 384 stored shows as 384 +
            // 256 = 640, less 512, so 128. Typing goes the same way back, since two half circles
            // make a full one.
            QCOMPARE(dialog.direction->Edit()->text().toInt(), (m.currentDirection + 256) % 512);
            QCOMPARE(dialog.speed->text().toInt(), int(m.currentMagnitude));
            QCOMPARE(dialog.maximumHeight->text().toInt(), int(m.high));
            QCOMPARE(dialog.minimumHeight->text().toInt(), int(m.low));
            QCOMPARE(dialog.minimumLight->text().toLongLong(), qlonglong(m.minimumLightIntensity));
            // The light is compared by its text, which for an existing light is its number.
            QCOMPARE(dialog.lightCombo->currentText(), QString::number(m.lightIndex));
            QCOMPARE(dialog.lightCombo->count(), int(level.lightsources.size()));
            // Only the lowest bit belongs to the box; the others have no control and must survive
            // an edit, as the flags rows of storedValuesThatSurvive check.
            QCOMPARE(dialog.soundBox->isChecked(), bool(m.flags & 1));
            QCOMPARE(dialog.typeCombo->currentData().toInt(), int(m.type));
            // The type is kept in a combo box that the user does not see, so it can be read here
            // but not changed by hand.
            QVERIFY(!dialog.typeCombo->isVisible());
            // The shown texture comes from the level's environment and not from the medium's own
            // texture field.
            QCOMPARE(dialog.texture->Value(),
                     WallTexture(level, LiquidBitmap(level.missionInfo.environment)));
            SaveShot(dialog, "media-types.png");
            dialog.accept();
        });
        // False means that nothing changed, although the dialog was accepted.
        QVERIFY(!RunMediaEditor(nullptr, *doc));
        QVERIFY(ran);
        QVERIFY(doc->Bytes() == before);
        QCOMPARE(doc->Steps(), size_t(0));
    }

    void oneChangedFieldChangesOnlyItAndUndoRestores() {
        SKIP_WITHOUT_CORPUS(doc);
        const auto before = doc->Bytes();
        // A copy and not a reference, because the edit writes to this very record and the old
        // values are needed afterwards.
        const Medium m = doc->level().media[size_t(flowing)];
        const int16_t low = int16_t(m.low - 64);
        Driver driver([&](QDialog& d) {
            auto& dialog = AsMedia(d);
            QVERIFY(dialog.Select(flowing));
            dialog.minimumHeight->setText(QString::number(low));
            // Needs a second medium to move to. OK is then pressed with the other row current, so
            // this also shows that the edit of the first one was kept.
            dialog.identifiers->setCurrentRow(flowing == 0 ? 1 : 0);  // leaving applies
            dialog.accept();
        });
        QVERIFY(RunMediaEditor(nullptr, *doc));
        Medium expected = m;
        expected.low = low;
        QCOMPARE(Differences(doc->level().media[size_t(flowing)], expected), QString());
        // Taking 64 from a 16-bit number always changes its low byte and its high byte only on a
        // borrow: 0x0180 becomes 0x0140, one byte, and 0x0100 becomes 0x00C0, two bytes. More than
        // two would mean that another field was written.
        const int diff = DifferingBytes(before, doc->Bytes());
        QVERIFY2(diff >= 1 && diff <= 2, qPrintable(QString("%1 bytes differ").arg(diff)));
        QCOMPARE(doc->Steps(), size_t(1));
        QVERIFY(doc->Undo());
        QVERIFY(doc->Bytes() == before);
    }

    void cancelAndRefusalsWriteNothing_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty: cancel
        QTest::newRow("cancel") << "Maximum height"
                                << "100"
                                << "";
        // In 16 bits 65535 has the same pattern as -1, so it must be refused instead of being
        // stored as a negative speed.
        QTest::newRow("speed 65535 is no -1") << "Speed of current"
                                              << "65535" << RangeMessage(0, 32767);
        // A sign in the speed field gets the message for positive numbers, before the range comes
        // into it.
        QTest::newRow("negative speed") << "Speed of current"
                                        << "-3" << PositiveMessage();
        QTest::newRow("height beyond 16 bits") << "Maximum height"
                                               << "40000" << RangeMessage(-32768, 32767);
        // 512 steps make a full circle, so 512 would mean the same as 0; the field still takes
        // only 0 to 511.
        QTest::newRow("direction of a full turn") << "Current direction"
                                                  << "512" << RangeMessage(0, 511);
        // Text that is no number at all has its own message, without a range.
        QTest::newRow("intensity not a number") << "Minimum light intensity"
                                                << "dim" << IntegerMessage();
    }
    void cancelAndRefusalsWriteNothing() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        Driver driver([&](QDialog& d) {
            auto& dialog = AsMedia(d);
            // The edit goes to the corpus medium picked in init, whichever row the dialog opened
            // with.
            QVERIFY(dialog.Select(flowing));
            auto* f = Find<NumberEdit>(d, control);
            QVERIFY(f);
            f->setText(text);
            if (!message.isEmpty()) {
                // A refused OK must leave the dialog open and unaccepted; the reject below then
                // ends the run in every row.
                d.accept();
                QVERIFY(d.result() != QDialog::Accepted);
            }
            d.reject();
        });
        QVERIFY(!RunMediaEditor(nullptr, *doc));
        QCOMPARE(prompts.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QVERIFY(doc->Bytes() == before);
    }

    // What survives: a stored medium, what the user does, the record after Done.
    void storedValuesThatSurvive() {
        // One case of the table: `stored` changes a default medium before the dialog opens,
        // `action` works the controls, and `after` lists the only changes the record may show when
        // it closes.
        struct Row {
            const char* name;
            size_t lights;
            std::function<void(Medium&)> stored;
            std::function<void(MediaDialog&)> action;
            std::function<void(Medium&)> after;  // applied to the stored record
        };
        // The table entries capture this by reference, so it has to be declared before them and
        // live as long as they do.
        auto setText = [](NumberEdit* e, int64_t v) { e->setText(QString::number(v)); };
        // Several rows store a value the dialog cannot offer and then edit another field, to show
        // that the odd value is written back as it was and not clipped to the nearest valid one.
        // The others change the odd field itself.
        const Row rows[] = {
            {"flags 0x8001 kept", 2, [](Medium& m) { m.flags = 0x8001; },
             [&](MediaDialog& d) { setText(d.maximumHeight, 900); }, [](Medium& m) { m.high = 900; }},
            {"flags 0x8001, sound box cleared", 2, [](Medium& m) { m.flags = 0x8001; },
             [](MediaDialog& d) { d.soundBox->setChecked(false); }, [](Medium& m) { m.flags = 0x8000; }},
            {"flags 0x0003 stay while ticked", 2, [](Medium& m) { m.flags = 0x0003; },
             [&](MediaDialog& d) { setText(d.minimumHeight, 10); }, [](Medium& m) { m.low = 10; }},
            {"direction 0 shows 256, right stores 256", 2, [](Medium& m) { m.currentDirection = 0; },
             [](MediaDialog& d) {
                 // Stored 0 shows as 256, half a circle on.
                 QCOMPARE(d.direction->Edit()->text(), QString("256"));
                 // Button 0 sets the shown heading to 0, which half a circle turns into the stored
                 // 256. The stored value therefore changes from 0 to 256.
                 qobject_cast<QPushButton*>(d.direction->DirectionButton(0))->click();
             },
             [](Medium& m) { m.currentDirection = 256; }},
            {"direction 600 kept", 2, [](Medium& m) { m.currentDirection = 600; },
             [&](MediaDialog& d) { setText(d.maximumHeight, 800); }, [](Medium& m) { m.high = 800; }},
            {"direction typed 128 stores 384", 2, [](Medium& m) { m.currentDirection = 3; },
             [&](MediaDialog& d) { setText(d.direction->Edit(), 128); },
             [](Medium& m) { m.currentDirection = 384; }},
            {"light 7 of 2 kept", 2, [](Medium& m) { m.lightIndex = 7; },
             [&](MediaDialog& d) { setText(d.maximumHeight, 700); }, [](Medium& m) { m.high = 700; }},
            {"light 7 of 2, light 1 picked", 2, [](Medium& m) { m.lightIndex = 7; },
             [](MediaDialog& d) { d.lightCombo->setCurrentIndex(1); }, [](Medium& m) { m.lightIndex = 1; }},
            {"no lights shows light 0", 0, [](Medium& m) { m.lightIndex = 0; },
             [&](MediaDialog& d) {
                 // With no lightsources the list has nothing to pick, so it shows a text with the
                 // stored index instead.
                 QCOMPARE(d.lightCombo->currentText(), QString("No Lights (0)"));
                 setText(d.maximumHeight, 600);
             },
             [](Medium& m) { m.high = 600; }},
            {"stored speed -5 kept", 2, [](Medium& m) { m.currentMagnitude = -5; },
             [&](MediaDialog& d) { setText(d.maximumHeight, 500); }, [](Medium& m) { m.high = 500; }},
            {"type 5, texture and transfer mode kept", 2,
             [](Medium& m) {
                 // None of these three values can be edited in the dialog, so a change of the
                 // speed must leave them alone.
                 m.type = 5;
                 m.texture = 0x1103;
                 m.transferMode = 2;
             },
             [&](MediaDialog& d) { setText(d.speed, 40); }, [](Medium& m) { m.currentMagnitude = 40; }},
        };
        for (const Row& row : rows) {
            // Each row gets its own document, so no row sees the edits or the undo steps of the
            // one before.
            auto small = SmallDocument(row.lights);
            Medium& stored = small->level().media[0];
            row.stored(stored);
            // Copied before the dialog runs, because `stored` refers to the record that the dialog
            // writes to.
            const Medium original = stored;
            ScriptedPrompts prompts;
            Driver driver([&](QDialog& d) {
                row.action(AsMedia(d));
                d.accept();
            });
            // Each action has to count as a change, also where it only moves one field, so the
            // editor must return true for every row.
            QVERIFY2(RunMediaEditor(nullptr, *small), row.name);
            // Stored values outside the range, such as direction 600 or speed -5, must not bring
            // up a message as long as their own field is left alone.
            QVERIFY2(prompts.messages.isEmpty(), row.name);
            Medium expected = original;
            row.after(expected);
            // All fields are compared, so a value lost on the way is caught even if the row does
            // not mention it.
            QVERIFY2(Differences(small->level().media[0], expected).isEmpty(), row.name);
        }
    }

    void textureFollowsTheTextureSet_data() {
        QTest::addColumn<int>("environment");
        QTest::addColumn<int>("bitmap");
        // Each texture set has its own liquid bitmap, though two sets may use the same number, as
        // the last two rows do with 9.
        QTest::newRow("water") << 0 << 19;
        QTest::newRow("lava") << 1 << 12;
        QTest::newRow("sewage") << 2 << 13;
        QTest::newRow("jjaro") << 3 << 9;
        QTest::newRow("pfhor") << 4 << 9;
    }
    void textureFollowsTheTextureSet() {
        QFETCH(int, environment);
        QFETCH(int, bitmap);
        auto small = SmallDocument(1);
        small->level().missionInfo.environment = int16_t(environment);
        // The default medium carries 0xFFFF as its texture; the same value is expected at the end,
        // so the texture on show is never written to the record.
        QCOMPARE(small->level().media[0].texture, uint16_t(0xFFFF));
        ScriptedPrompts prompts;
        Driver driver([&](QDialog& d) {
            auto& dialog = AsMedia(d);
            // The low byte of a texture value is the bitmap number. The next line compares the
            // whole value, which depends on the level's texture set as well.
            QCOMPARE(dialog.texture->Value() & 0xFF, bitmap);
            QCOMPARE(dialog.texture->Value(), WallTexture(small->level(), bitmap));
            // A click only explains where the texture comes from; it must open no picker and
            // change nothing, so the editor returns false below.
            dialog.texture->click();
            d.accept();
        });
        QVERIFY(!RunMediaEditor(nullptr, *small));
        QCOMPARE(
            prompts.messages,
            QStringList{
                "This texture is determined by the texture-set\nspecified in the 'Mission Info' options"});
        QCOMPARE(small->level().media[0].texture, uint16_t(0xFFFF));
    }

    void noMediaThenAddNewMedia() {
        // No media, but one light, so that the medium added later has a lightsource to point to.
        auto small = SmallDocument(1, 0);
        Driver driver([&](QDialog& d) {
            auto& dialog = AsMedia(d);
            // The empty list holds a placeholder row. With no record behind it, the controls must
            // be disabled, or an edit would have nowhere to go.
            QCOMPARE(dialog.identifiers->item(0)->text(), QString("No Media"));
            QVERIFY(!dialog.soundBox->isEnabled());
            QVERIFY(!dialog.direction->isEnabled());
            QVERIFY(!dialog.speed->isEnabled());
            QVERIFY(!dialog.asDefault->isEnabled());
            // The new medium takes the placeholder's place as number 0, becomes the current row
            // and enables the controls.
            QVERIFY(dialog.AddNew());
            QCOMPARE(dialog.identifiers->currentItem()->text(), QString("0"));
            QVERIFY(dialog.speed->isEnabled());
            QCOMPARE(dialog.maximumHeight->text().toInt(), int(Defaults().media.high));
            dialog.accept();
        });
        // Adding alone counts as a change; none of the fields was edited.
        QVERIFY(RunMediaEditor(nullptr, *small));
        QCOMPARE(small->level().media.size(), size_t(1));
        QCOMPARE(Differences(small->level().media[0], Defaults().media), QString());
        QVERIFY(small->Undo());
        // Undo takes the whole medium away again, not just its values.
        QVERIFY(small->level().media.empty());
    }

    void defaultButtons() {
        auto small = SmallDocument(2, 2);
        // Gives medium 1 a height that medium 0 lacks, so the later checks can tell where the
        // defaults came from.
        small->level().media[1].high = 2000;
        const auto before = small->Bytes();
        Driver driver([&](QDialog& d) {
            auto& dialog = AsMedia(d);
            QVERIFY(dialog.Select(1));
            // The speed is only typed, not yet applied to the medium. That it reaches the defaults
            // shows that SetAsDefault takes in what the controls hold.
            dialog.speed->setText("9");
            QVERIFY(dialog.SetAsDefault());
            // Cancel drops the edits of the level but not the new defaults, which are no part of
            // the document.
            d.reject();
        });
        QVERIFY(!RunMediaEditor(nullptr, *small));
        QCOMPARE(Defaults().media.high, int16_t(2000));
        QCOMPARE(Defaults().media.currentMagnitude, int16_t(9));
        QVERIFY(small->Bytes() == before);

        Driver again([&](QDialog& d) {
            // No row is selected first, so this acts on the medium the dialog opens with, which is
            // number 0. It gets height 2000 and speed 9, both taken from medium 1 above.
            AsMedia(d).SetToDefault();
            d.accept();
        });
        QVERIFY(RunMediaEditor(nullptr, *small));
        QCOMPARE(small->level().media[0].high, int16_t(2000));
        QCOMPARE(small->level().media[0].currentMagnitude, int16_t(9));
    }

    void withoutLevelOnlyTheMessage() {
        // A scenario without levels: the editor must give its message and return before it opens a
        // dialog.
        PropertyDocument empty(std::make_unique<Scenario>());
        ScriptedPrompts prompts;
        bool opened = false;
        Driver driver([&](QDialog&) { opened = true; });
        QVERIFY(!RunMediaEditor(nullptr, empty));
        QVERIFY(!opened);
        QCOMPARE(prompts.messages,
                 QStringList{"There are no maps in the current scenario.\nUse 'Add Level' in the "
                             "Current Map menu to create a new level"});
    }
};

// Supplies main and the application object that the widgets need; the moc include below belongs to
// the Q_OBJECT class in this source file.
QTEST_MAIN(MediaDialogTest)
#include "MediaDialogTest.moc"

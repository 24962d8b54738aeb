// "Lightsource Properties" on corpus lightsources and on a small level of our
// own: what the controls show, Done, Cancel and Undo against the level's
// bytes, the refusals (range and the values the game cannot run), the values
// the lists cannot name and the list handling (no lights, new, switching).
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "PropertyFixture.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "dialogs/DialogExchange.h"
#include "dialogs/LightsourceDialog.h"
#include "dialogs/NumberEdit.h"
#include "model/DefaultRecords.h"
#include "model/RecordFields.h"

using namespace vask;
using namespace vask::test;

namespace {

// The driver hands over a plain QDialog. A wrong type ends the run through qFatal because QVERIFY
// does a bare return, which a function returning a reference cannot use.
LightsourceDialog& AsLights(QDialog& d) {
    auto* l = qobject_cast<LightsourceDialog*>(&d);
    if (!l) qFatal("expected the lightsource dialog");
    return *l;
}

// A level of our own with `count` lightsources of the default kind.
std::unique_ptr<PropertyDocument> SmallDocument(size_t count) {
    // The level is filled while the scenario is still owned here; the document then takes it over.
    // A count of 0 still gives a level, just one without lights.
    auto scenario = std::make_unique<Scenario>();
    Level& level = scenario->AddLevel();
    // Defaults() is read at the time of the call, so a test that changes the default first would
    // get lights of the changed kind.
    for (size_t i = 0; i < count; ++i) level.lightsources.push_back(Defaults().lightsource);
    return std::make_unique<PropertyDocument>(std::move(scenario));
}

// The names of the stored fields in which two records differ.
QString Differences(const LightSource& a, const LightSource& b) {
    // Walks the field table, so a difference is seen in just those fields that FieldsOf lists. An
    // entry reads name[index], with index 0 for a field that is no array. Equal records give an
    // empty string, and comparing against QString() makes a failing test print the fields at
    // fault.
    QStringList names;
    for (const auto& f : fields::FieldsOf<LightSource>())
        for (size_t i = 0; i < f.count; ++i)
            if (f.Get(a, i) != f.Get(b, i))
                names << QString("%1[%2]").arg(QString::fromStdString(f.name)).arg(i);
    return names.join(", ");
}

// Compares every control with the record.
void CheckShows(LightsourceDialog& dialog, const LightSource& l) {
    for (int bit = 0; bit < 3; ++bit)
        QCOMPARE(dialog.flagList->item(bit)->isSelected(), bool(l.flags & (1 << bit)));
    // The combo boxes are compared by the number kept with the entry, not by its index, so the
    // check does not depend on the order of the entries.
    QCOMPARE(dialog.typeCombo->currentData().toInt(), int(l.type));
    QCOMPARE(dialog.phase->text().toInt(), int(l.phase));
    QCOMPARE(dialog.tag->text().toInt(), int(l.tag));
    // Column c shows functions[c]. The tests below use 0 and 1 for primary and secondary active, 2
    // for becoming active, and 3 and 4 for the two inactive ones. A failed QCOMPARE in here leaves
    // this helper but not its caller; the test is still marked as failed.
    for (size_t c = 0; c < 6; ++c) {
        const auto& col = dialog.columns[c];
        const LightingFunction& f = l.functions[c];
        QCOMPARE(col.function->currentData().toInt(), int(f.function));
        QCOMPARE(col.period->text().toInt(), int(f.period));
        QCOMPARE(col.deltaPeriod->text().toInt(), int(f.deltaPeriod));
        QCOMPARE(col.intensity->text().toLongLong(), qlonglong(f.intensity));
        QCOMPARE(col.deltaIntensity->text().toLongLong(), qlonglong(f.deltaIntensity));
    }
}

}  // namespace

// Most tests follow one pattern: take the bytes of a document, set up a Driver whose lambda works
// the dialog, then call RunLightsourceEditor, whose result tells whether the level was written.
// The Driver has to exist before that call, since the lambda acts while the dialog is open. Tests
// with a corpus document share doc and varied; the others build a small document of their own.
class LightsourceDialogTest : public QObject {
    Q_OBJECT
    TemporarySettings settings;
    // Null when there is no corpus. The tests that use it therefore begin with
    // SKIP_WITHOUT_CORPUS, before they touch doc or varied.
    std::unique_ptr<PropertyDocument> doc;
    // Index into the lightsources of the chosen level. It stays -1 without a corpus and is at
    // least 1 otherwise, so selecting it really leaves record 0, which the dialog shows first.
    int varied = -1;  // a corpus light whose functions are not all constant

private slots:
    // Qt Test runs init before each test function and again before each data row. The defaults are
    // shared by the whole process and defaultButtons changes them, so without the reset its tag of
    // 77 would leak into later tests.
    void init() {
        ResetDefaults();
        doc = CorpusDocument();
        if (!doc) return;
        auto variedLight = [](const Level& l) {
            // The search starts at 1 because record 0 is already current when the dialog opens. A
            // level whose single varied light is number 0 gives -1 and is passed over.
            for (size_t i = 1; i < l.lightsources.size(); ++i)
                for (const auto& f : l.lightsources[i].functions)
                    if (f.function != 0) return int(i);
            return -1;
        };
        if (!doc->ChooseLevelWhere(
                [&](const Level& l) { return l.lightsources.size() >= 3 && variedLight(l) > 0; }))
            qFatal("no corpus level with three lightsources and a varied one");
        // The index is looked up again for the level that was chosen, as the search above keeps
        // only its yes or no.
        varied = variedLight(doc->level());
    }

    void showsStoredValuesAndDoneWithoutChangesKeepsTheBytes() {
        SKIP_WITHOUT_CORPUS(doc);
        const auto before = doc->Bytes();
        const Level& level = doc->level();
        // Without this flag the test could pass when the dialog never opened: the comparisons in
        // the lambda would not run, and nothing would be written either.
        bool ran = false;
        Driver driver([&](QDialog& d) {
            auto& dialog = AsLights(d);
            ran = true;
            QCOMPARE(dialog.identifiers->count(), int(level.lightsources.size()));
            QCOMPARE(dialog.identifiers->currentItem()->text(), QString("0"));
            CheckShows(dialog, level.lightsources[0]);
            // Switching records stores what the controls hold for the old one, so this also checks
            // that showing and leaving an unedited record changes nothing.
            QVERIFY(dialog.Select(varied));
            CheckShows(dialog, level.lightsources[size_t(varied)]);
            SaveShot(dialog, "lightsource-properties.png");
            dialog.accept();
        });
        // Done was pressed, yet the result is false: it reports a change to the level, not how the
        // dialog was closed. An unchanged record must not add an undo step either.
        QVERIFY(!RunLightsourceEditor(nullptr, *doc));
        QVERIFY(ran);
        QVERIFY(doc->Bytes() == before);
        QCOMPARE(doc->Steps(), size_t(0));
    }

    void oneChangedFieldChangesOnlyItAndUndoRestores() {
        SKIP_WITHOUT_CORPUS(doc);
        const auto before = doc->Bytes();
        // This is a copy, because the editor changes the record in the level and the old values
        // are needed afterwards to build the expected one.
        const LightSource light = doc->level().lightsources[size_t(varied)];
        // The new value must differ from the stored one, or Done would have nothing to write. A
        // stored 1234 therefore becomes 4321.
        const int32_t intensity = light.functions[4].intensity == 1234 ? 4321 : 1234;
        Driver driver([&](QDialog& d) {
            auto& dialog = AsLights(d);
            QVERIFY(dialog.Select(varied));
            dialog.columns[4].intensity->setText(QString::number(intensity));
            dialog.accept();
        });
        QVERIFY(RunLightsourceEditor(nullptr, *doc));
        LightSource expected = light;
        expected.functions[4].intensity = intensity;
        QCOMPARE(Differences(doc->level().lightsources[size_t(varied)], expected), QString());
        const int diff = DifferingBytes(before, doc->Bytes());
        // An intensity has 32 bits, so a change touches one to four bytes. Going from 1234
        // (0x04D2) to 4321 (0x10E1) changes two. More than four would mean that something besides
        // this field was rewritten.
        QVERIFY2(diff >= 1 && diff <= 4, qPrintable(QString("%1 bytes differ").arg(diff)));
        QCOMPARE(doc->Steps(), size_t(1));
        QVERIFY(doc->Undo());
        QVERIFY(doc->Bytes() == before);
    }

    // Each row types one value into the varied light; Cancel, or a refusal
    // that keeps the dialog open, writes nothing.
    void cancelAndRefusalsWriteNothing_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty: cancel
        QTest::newRow("cancel") << "Tag"
                                << "7"
                                << "";
        // 65535 has the same 16 bits as -1, so a plain cast would store it as -1. The typed number
        // is checked against the range before it is narrowed.
        QTest::newRow("period 65535 is no -1") << "Primary active period"
                                               << "65535" << RangeMessage(0, 32767);
        // A negative number gets its own message here, not the one that names the range.
        QTest::newRow("negative delta period") << "Becoming inactive delta period"
                                               << "-1" << PositiveMessage();
        // Narrowed to 16 bits, 40000 would turn into -25536. That is a legal phase, so the mistake
        // would go unnoticed without the range check.
        QTest::newRow("phase beyond 16 bits") << "Phase"
                                              << "40000" << RangeMessage(-32768, 32767);
        QTest::newRow("tag not a number") << "Tag"
                                          << "x" << IntegerMessage();
        // One more than INT32_MAX. The answer has to be the range message and not the one for text
        // that is no number.
        QTest::newRow("intensity beyond 32 bits") << "Primary inactive intensity"
                                                  << "2147483648" << RangeMessage(INT32_MIN, INT32_MAX);
        // -1 fits the field's type, so this refusal comes from what the game does with the value.
        // The message starts with the name of the column.
        QTest::newRow("delta intensity -1 divides by zero")
            << "Secondary active delta intensity"
            << "-1"
            << "Secondary active: a delta intensity of -1 makes the game divide by zero.";
    }
    void cancelAndRefusalsWriteNothing() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        Driver driver([&](QDialog& d) {
            auto& dialog = AsLights(d);
            QVERIFY(dialog.Select(varied));
            auto* f = Find<NumberEdit>(d, control);
            QVERIFY(f);
            f->setText(text);
            if (!message.isEmpty()) {
                d.accept();
                // accept() is virtual, so the call through QDialog reaches the dialog's own
                // checks. After a refusal the dialog is still open and the result is not Accepted.
                QVERIFY(d.result() != QDialog::Accepted);
                // Leaving the record is refused the same way.
                QVERIFY(!dialog.Select(0));
                // The list must stay on the refused record, or the highlighted number and the
                // controls would belong to different lights.
                QCOMPARE(dialog.identifiers->currentRow(), varied);
            }
            // For the cancel row this is the whole action: the text was typed but Done was never
            // tried. After a refusal it closes the open dialog, so that RunLightsourceEditor can
            // return.
            d.reject();
        });
        QVERIFY(!RunLightsourceEditor(nullptr, *doc));
        QStringList expected;
        // A refused value is reported twice, once by accept() and once by Select(0). The final
        // reject() must not add a third message.
        if (!message.isEmpty()) expected << message << message;
        QCOMPARE(prompts.messages, expected);
        QVERIFY(doc->Bytes() == before);
        QCOMPARE(doc->Steps(), size_t(0));
    }

    // What survives and what is refused, on a light of our own: a stored
    // record, what the user does, and the record after Done (or the message).
    void storedValuesAndEngineLimits() {
        // The rows run in a loop inside one test function, so init does not run between them. A
        // row has either a message or an after function; the other one is null.
        struct Row {
            const char* name;
            std::function<void(LightSource&)> stored;
            std::function<void(LightsourceDialog&)> action;
            std::function<void(LightSource&)> after;  // applied to the stored record
            const char* message;                      // null: Done goes through
        };
        auto setText = [](NumberEdit* e, int64_t v) { e->setText(QString::number(v)); };
        const Row rows[] = {
            {"flags 0x0009 keep bit 3, stateless ticked", [](LightSource& l) { l.flags = 0x0009; },
             [](LightsourceDialog& d) { d.flagList->item(2)->setSelected(true); },
             [](LightSource& l) { l.flags = 0x000D; }, nullptr},
            {"flags 0x8009 untouched", [](LightSource& l) { l.flags = 0x8009; },
             [&](LightsourceDialog& d) { setText(d.tag, 5); }, [](LightSource& l) { l.tag = 5; }, nullptr},
            {"function 4 (random) kept", [](LightSource& l) { l.functions[1].function = 4; },
             [&](LightsourceDialog& d) {
                 // A stored 4 must show under its name and still be 4 after Done, since the
                 // expected record differs in the tag alone.
                 QCOMPARE(d.columns[1].function->currentText(), QString("random"));
                 setText(d.tag, 6);
             },
             [](LightSource& l) { l.tag = 6; }, nullptr},
            {"type 3 kept", [](LightSource& l) { l.type = 3; },
             [&](LightsourceDialog& d) { setText(d.phase, 2); }, [](LightSource& l) { l.phase = 2; },
             nullptr},
            {"stored period 0xFFFF survives", [](LightSource& l) { l.functions[2].period = -1; },
             [&](LightsourceDialog& d) { setText(d.tag, 9); }, [](LightSource& l) { l.tag = 9; }, nullptr},
            {"stored delta intensity -1 survives other edits",
             [](LightSource& l) { l.functions[0].deltaIntensity = -1; },
             [&](LightsourceDialog& d) { setText(d.tag, 3); }, [](LightSource& l) { l.tag = 3; }, nullptr},
            {"negative phase on a linear start of period 0",
             [](LightSource& l) {
                 // Function 1 is what separates this row from the next one. There the starting
                 // function keeps the default's value, and the same phase of -4 with the same
                 // period of 0 goes through.
                 l.functions[0].function = 1;
                 l.functions[0].period = 0;
             },
             [&](LightsourceDialog& d) { setText(d.phase, -4); }, nullptr,
             "A negative phase with a starting period of 0 makes the game divide by zero."},
            {"negative phase on a constant start of period 0",
             [](LightSource& l) { l.functions[0].period = 0; },
             [&](LightsourceDialog& d) { setText(d.phase, -4); }, [](LightSource& l) { l.phase = -4; },
             nullptr},
            {"both active periods 0",
             [](LightSource& l) {
                 // One active period is already 0 in the record and the user sets the other to 0.
                 // The check thus has to look at both columns together, not just at the edited
                 // field.
                 l.functions[0].period = 0;
                 l.functions[1].deltaPeriod = 0;
             },
             [&](LightsourceDialog& d) { setText(d.columns[1].period, 0); }, nullptr,
             "Primary and secondary active periods of 0 make the game loop for ever."},
            {"stateless, both active periods 0",
             [](LightSource& l) {
                 // 0x0007 includes the stateless bit 0x0004. With it set, two active periods of 0
                 // are accepted as long as other periods are not 0; the next row covers the case
                 // where none is left.
                 l.flags = 0x0007;
                 l.functions[0].period = 0;
             },
             [&](LightsourceDialog& d) { setText(d.columns[1].period, 0); },
             [](LightSource& l) { l.functions[1].period = 0; }, nullptr},
            {"stateless, all periods 0",
             [](LightSource& l) {
                 // Periods 1 to 5 are 0 in the record and the user clears period 0, so the sixth
                 // zero is the one that triggers the refusal.
                 l.flags = 0x0005;
                 for (int k = 1; k < 6; ++k) l.functions[k].period = 0;
             },
             [&](LightsourceDialog& d) { setText(d.columns[0].period, 0); }, nullptr,
             "A stateless light with all periods 0 makes the game loop for ever."},
            {"both inactive periods 0 with a delta", [](LightSource& l) { l.functions[3].period = 0; },
             [&](LightsourceDialog& d) {
                 // The counterpart to the refused active periods: both inactive periods end up 0,
                 // but the delta period of 3 is enough for Done to go through.
                 setText(d.columns[4].period, 0);
                 setText(d.columns[4].deltaPeriod, 3);
             },
             [](LightSource& l) {
                 l.functions[4].period = 0;
                 l.functions[4].deltaPeriod = 3;
             },
             nullptr},
        };
        for (const Row& row : rows) {
            // A new document per row keeps a value written by one row out of the next.
            auto small = SmallDocument(1);
            LightSource& stored = small->level().lightsources[0];
            row.stored(stored);
            // Copied after the row has put its odd values in and before the editor runs. Both the
            // snapshot of the bytes and the expected record start from this state, not from the
            // plain default.
            const LightSource original = stored;
            const auto before = small->Bytes();
            ScriptedPrompts prompts;
            Driver driver([&](QDialog& d) {
                row.action(AsLights(d));
                d.accept();
                // A refused Done leaves the dialog open; without this call RunLightsourceEditor
                // would not get to return.
                if (d.result() != QDialog::Accepted) d.reject();
            });
            const bool wrote = RunLightsourceEditor(nullptr, *small);
            if (row.message) {
                QVERIFY2(!wrote, row.name);
                // One message and not two as in the test above, because here only Done is tried
                // and no switch to another record.
                QCOMPARE(prompts.messages, QStringList{row.message});
                QVERIFY2(small->Bytes() == before, row.name);
                // The refused rows have no after function, and calling an empty std::function
                // throws.
                continue;
            }
            QVERIFY2(wrote, row.name);
            QVERIFY2(prompts.messages.isEmpty(), row.name);
            LightSource expected = original;
            row.after(expected);
            // The comparison covers the fields the user did not touch, so a stored period of -1 or
            // delta intensity of -1 must come through unchanged even though typing such a value is
            // refused.
            QVERIFY2(Differences(small->level().lightsources[0], expected).isEmpty(), row.name);
        }
    }

    void noLightsThenNewLightsource() {
        auto small = SmallDocument(0);
        Driver driver([&](QDialog& d) {
            auto& dialog = AsLights(d);
            // The one line is a placeholder and not a record, so a count of 1 does not mean that
            // there is a light.
            QCOMPARE(dialog.identifiers->count(), 1);
            QCOMPARE(dialog.identifiers->item(0)->text(), QString("No Lights"));
            QVERIFY(!dialog.typeCombo->isEnabled());
            QVERIFY(!dialog.columns[3].period->isEnabled());
            QVERIFY(!dialog.toDefault->isEnabled());
            QVERIFY(!dialog.standard[0]->isEnabled());
            QVERIFY(dialog.newButton->isEnabled());
            // The first new light takes the place of the placeholder: the count stays 1, the text
            // changes from "No Lights" to "0" and the controls become usable.
            QVERIFY(dialog.AddNew());
            QCOMPARE(dialog.identifiers->count(), 1);
            QCOMPARE(dialog.identifiers->currentItem()->text(), QString("0"));
            QVERIFY(dialog.typeCombo->isEnabled());
            CheckShows(dialog, Defaults().lightsource);
            dialog.accept();
        });
        QVERIFY(RunLightsourceEditor(nullptr, *small));
        QCOMPARE(small->level().lightsources.size(), size_t(1));
        QCOMPARE(Differences(small->level().lightsources[0], Defaults().lightsource), QString());
        // Adding the light and filling it in is undone as a whole, which leaves the level empty
        // again.
        QVERIFY(small->Undo());
        QVERIFY(small->level().lightsources.empty());
    }

    void editsSurviveSwitchingRecords() {
        auto small = SmallDocument(3);
        Driver driver([&](QDialog& d) {
            auto& dialog = AsLights(d);
            QVERIFY(dialog.Select(2));
            dialog.tag->setText("12");
            // Entry 3 is "flicker" and is stored as function 3, as the checks after Done confirm.
            dialog.columns[5].function->setCurrentIndex(3);
            dialog.identifiers->setCurrentRow(0);  // as a click does
            QCOMPARE(dialog.Current(), 0);
            // Record 0 has to show its own tag. A 12 here would mean that the edit of record 2 had
            // been carried over with the controls.
            QCOMPARE(dialog.tag->text(), QString::number(Defaults().lightsource.tag));
            dialog.identifiers->setCurrentRow(2);
            QCOMPARE(dialog.tag->text(), QString("12"));
            QCOMPARE(dialog.columns[5].function->currentText(), QString("flicker"));
            dialog.accept();
        });
        QVERIFY(RunLightsourceEditor(nullptr, *small));
        QCOMPARE(small->level().lightsources[2].tag, int16_t(12));
        QCOMPARE(small->level().lightsources[2].functions[5].function, int16_t(3));
        QCOMPARE(small->level().lightsources[0].tag, Defaults().lightsource.tag);
        // Two edited fields and several switches between records still make one undo step, since
        // the level is written once, on Done.
        QCOMPARE(small->Steps(), size_t(1));
    }

    void standardLights_data() {
        QTest::addColumn<bool>("smooth");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("becomingActivePeriod");
        QTest::addColumn<int>("primaryActive");
        QTest::addColumn<int>("primaryInactive");
        // The reverse rows swap the two intensities and leave the function and the period as they
        // are.
        QTest::newRow("basic") << false << false << 0 << 10 << 60000 << 0;
        QTest::newRow("basic reverse") << false << true << 0 << 10 << 0 << 60000;
        QTest::newRow("smooth") << true << false << 2 << 60 << 63000 << 3000;
        QTest::newRow("smooth reverse") << true << true << 2 << 60 << 3000 << 63000;
    }
    void standardLights() {
        QFETCH(bool, smooth);
        QFETCH(bool, reverse);
        QFETCH(int, function);
        QFETCH(int, becomingActivePeriod);
        QFETCH(int, primaryActive);
        QFETCH(int, primaryInactive);
        auto small = SmallDocument(1);
        small->level().lightsources[0].tag = 4;
        small->level().lightsources[0].flags = 0x0005;
        // None of the five values is 0, so the zeros expected after a basic button must have been
        // written by that button.
        for (auto& f : small->level().lightsources[0].functions) f = {1, 5, 1, 7, 1};
        Driver driver([&](QDialog& d) {
            auto& dialog = AsLights(d);
            // The buttons are ordered basic, basic reverse, smooth, smooth reverse. With smooth
            // true and reverse false the index is 1 * 2 + 0 = 2.
            dialog.standard[size_t(smooth * 2 + reverse)]->click();
            dialog.accept();
        });
        QVERIFY(RunLightsourceEditor(nullptr, *small));
        const LightSource& l = small->level().lightsources[0];
        QCOMPARE(int(l.functions[0].intensity), primaryActive);
        QCOMPARE(int(l.functions[3].intensity), primaryInactive);
        QCOMPARE(int(l.functions[2].period), becomingActivePeriod);
        for (const auto& f : l.functions) {
            QCOMPARE(int(f.function), function);
            QCOMPARE(int(f.deltaPeriod), smooth ? 10 : 0);
            QCOMPARE(int(f.deltaIntensity), smooth ? 2000 : 0);
        }
        // The buttons replace the six functions; the tag and the flags set above must stay.
        QCOMPARE(l.tag, int16_t(4));
        QCOMPARE(l.flags, uint16_t(0x0005));
    }

    void defaultButtons() {
        auto small = SmallDocument(2);
        small->level().lightsources[1].tag = 77;
        const auto before = small->Bytes();
        Driver driver([&](QDialog& d) {
            auto& dialog = AsLights(d);
            QVERIFY(dialog.Select(1));
            dialog.phase->setText("3");
            // The new default is taken from the controls, so it includes the phase of 3 that was
            // typed but not yet stored by Done. It also outlives the reject() that follows.
            QVERIFY(dialog.SetAsDefault());
            d.reject();
        });
        QVERIFY(!RunLightsourceEditor(nullptr, *small));
        // The default took the record with its edit; the level did not.
        QCOMPARE(Defaults().lightsource.tag, int16_t(77));
        QCOMPARE(Defaults().lightsource.phase, int16_t(3));
        QVERIFY(small->Bytes() == before);

        // The editor is opened a second time within the same test, so init has not reset the
        // default in between. This time record 0 is current, whose tag was not 77.
        Driver again([&](QDialog& d) {
            auto& dialog = AsLights(d);
            dialog.SetToDefault();
            QCOMPARE(dialog.tag->text(), QString("77"));
            d.accept();
        });
        QVERIFY(RunLightsourceEditor(nullptr, *small));
        QCOMPARE(small->level().lightsources[0].tag, int16_t(77));
        QCOMPARE(small->level().lightsources[0].phase, int16_t(3));
    }

    void withoutLevelOnlyTheMessage() {
        // Built directly because SmallDocument adds a level even for a count of 0, and the case
        // here is a scenario with no level at all.
        PropertyDocument empty(std::make_unique<Scenario>());
        ScriptedPrompts prompts;
        bool opened = false;
        // The lambda does nothing but record that a dialog appeared. The editor has to show its
        // message and return before it gets that far.
        Driver driver([&](QDialog&) { opened = true; });
        QVERIFY(!RunLightsourceEditor(nullptr, empty));
        QVERIFY(!opened);
        QCOMPARE(prompts.messages,
                 QStringList{"There are no maps in the current scenario.\nUse 'Add Level' in the "
                             "Current Map menu to create a new level"});
    }
};

QTEST_MAIN(LightsourceDialogTest)
#include "LightsourceDialogTest.moc"

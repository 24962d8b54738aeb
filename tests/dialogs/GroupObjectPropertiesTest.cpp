// "Group Object Properties" on selected corpus objects: the starting values,
// OK with nothing ticked, a single ticked flag, type and index with the
// placement counts, the polygon owner, Cancel, refused values and Undo.
#include <QCheckBox>
#include <QComboBox>
#include <QtTest>

#include "PropertyFixture.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "dialogs/DialogExchange.h"
#include "dialogs/GroupObjectPropertiesDialog.h"
#include "dialogs/HeadingControl.h"
#include "dialogs/NumberEdit.h"
#include "model/DefaultRecords.h"
#include "model/LevelCopy.h"

using namespace vask;
using namespace vask::test;

namespace {

// qFatal ends the run on a wrong dialog type because the check macros need a function returning
// void, and this one has to return a reference.
GroupObjectPropertiesDialog& AsGroup(QDialog& d) {
    auto* g = qobject_cast<GroupObjectPropertiesDialog*>(&d);
    if (!g) qFatal("expected the group object dialog");
    return *g;
}

// Serves both as the index into the dialog's flags and change boxes and as the bit number in the
// object's flags word: 1 << 2 is the mask 0x0004.
constexpr int kBlind = 2;

}  // namespace

class GroupObjectPropertiesTest : public QObject {
    Q_OBJECT
    TemporarySettings settings;
    // Stays null without a corpus, so every test starts with SKIP_WITHOUT_CORPUS before it touches
    // the document.
    std::unique_ptr<PropertyDocument> doc;
    std::vector<int> chosen;  // the selected objects

private slots:
    // Qt Test runs this before each test function and each data row, so edits and defaults from
    // one case never reach the next.
    void init() {
        ResetDefaults();
        doc = CorpusDocument();
        if (!doc) return;
        // Five or more objects keep the indices 0, 2 and last distinct and leave object 1
        // unselected: with exactly five the choice is 0, 2 and 4. The call also sets the base from
        // which Steps() counts.
        if (!doc->ChooseLevelWhere([](const Level& l) { return l.objects.size() > 4; }))
            qFatal("no corpus level with objects");
        Level& level = doc->level();
        // Clears whatever selection the level came with, so that the selected set is exactly the
        // chosen indices.
        for (auto& o : level.objects) o->Deselect();
        chosen = {0, 2, int(level.objects.size()) - 1};
        for (int i : chosen) level.objects[size_t(i)]->Select();
    }

    void startsFromTheDefaultsAndOkWithNothingTickedKeepsTheBytes() {
        SKIP_WITHOUT_CORPUS(doc);
        const auto before = doc->Bytes();
        // Proves that the driver was called. A failing check inside the lambda only leaves the
        // lambda, and without this flag a dialog that never opened would go unnoticed.
        bool ran = false;
        Driver driver([&](QDialog& d) {
            GroupObjectPropertiesDialog& g = AsGroup(d);
            ran = true;
            QCOMPARE(g.windowTitle(), QString("Group Object Properties"));
            for (QCheckBox* b : {g.setTypeAndIndex, g.setHeading, g.setPolygonOwner, g.setZ})
                QVERIFY(!b->isChecked());
            for (QCheckBox* b : g.change) QVERIFY(!b->isChecked());
            QCOMPARE(g.typeCombo->currentText(), QString("Item"));
            QCOMPARE(g.indexCombo->currentText(), QString("magnum ammo"));
            QCOMPARE(g.polygonOwner->text(), QString("0"));
            QCOMPARE(g.z->text().toInt(), int(Defaults().object.z));
            SaveShot(g, "group-object-properties.png");
            g.accept();
            QCOMPARE(g.result(), int(QDialog::Accepted));
        });
        // The dialog is accepted, yet the call must return false: the result tells whether the
        // level was edited, not which button closed the dialog.
        QVERIFY(!SetGroupObjectProperties(nullptr, *doc));
        QVERIFY(ran);
        QVERIFY(doc->Bytes() == before);
        QCOMPARE(doc->Steps(), size_t(0));
    }

    // Only the ticked flag changes, on the selected objects only.
    void aSingleTickedFlagChangesOnlyThatBit() {
        SKIP_WITHOUT_CORPUS(doc);
        const auto before = doc->Bytes();
        // The first chosen object's bit flips, so the edit changes something.
        const uint16_t bit = 1u << kBlind;
        // Takes the opposite of the first chosen object's current bit. If its flags are 0x0005,
        // blind is false and the expected value is 0x0005 & ~0x0004 = 0x0001.
        const bool blind = !(doc->level().objects[size_t(chosen[0])]->flags & bit);
        // The copy is edited by hand and encoded later. Comparing whole encodings also catches a
        // stray change to an unselected object or to any other encoded field.
        auto expected = CloneLevel(doc->level());
        for (int i : chosen) {
            uint16_t& f = expected->objects[size_t(i)]->flags;
            f = blind ? uint16_t(f | bit) : uint16_t(f & ~bit);
        }
        Driver driver([&](QDialog& d) {
            GroupObjectPropertiesDialog& g = AsGroup(d);
            // Changed but not ticked: ignored.
            g.flags[0]->setChecked(!g.flags[0]->isChecked());
            g.heading->Edit()->setText("100");
            g.flags[kBlind]->setChecked(blind);
            g.change[kBlind]->setChecked(true);
            g.accept();
        });
        QVERIFY(SetGroupObjectProperties(nullptr, *doc));
        QVERIFY(doc->Bytes() == LevelBytes(*expected));
        QCOMPARE(doc->Steps(), size_t(1));
        QVERIFY(doc->Undo());
        QVERIFY(doc->Bytes() == before);
    }

    void typeAndIndexFollowedByThePlacementCounts() {
        SKIP_WITHOUT_CORPUS(doc);
        const auto before = doc->Bytes();
        const Level& level = doc->level();
        // The dialog is given only the name, so the later index checks also prove that the combo's
        // entry "shotgun" maps to 22.
        const int shotgun = 22;
        Driver driver([&](QDialog& d) {
            GroupObjectPropertiesDialog& g = AsGroup(d);
            g.setTypeAndIndex->setChecked(true);
            // The type combo is left at its starting value, Item, so the index combo offers item
            // names. A missing name would give -1 from findText and fail the index check below.
            g.indexCombo->setCurrentIndex(g.indexCombo->findText("shotgun"));
            g.setZ->setChecked(true);
            g.z->setText("-64");
            g.accept();
        });
        QVERIFY(SetGroupObjectProperties(nullptr, *doc));
        int shotguns = 0;
        // Counts over the whole level after the edit, since unselected objects may be shotguns
        // too: two of those plus the three chosen ones make five.
        for (const auto& o : level.objects) shotguns += o->type == ObjectItem && o->index == shotgun;
        for (int i : chosen) {
            const MapObject& o = *level.objects[size_t(i)];
            QCOMPARE(o.type, int16_t(ObjectItem));
            QCOMPARE(o.index, int16_t(shotgun));
            QCOMPARE(o.z, int16_t(-64));
        }
        QCOMPARE(int(level.itemPlacement[size_t(shotgun)].initialCount), shotguns);
        QCOMPARE(doc->Steps(), size_t(1));
        // One Undo has to take back the objects and the adjusted placement count together, as both
        // belong to the same step.
        QVERIFY(doc->Undo());
        QVERIFY(doc->Bytes() == before);
    }

    void polygonOwnerBeyondTheListLeavesNoLink() {
        SKIP_WITHOUT_CORPUS(doc);
        const Level& level = doc->level();
        // Object 1 is never among the chosen ones, so its link, read before the edit, must come
        // through unchanged.
        MapPolygon* unselected = level.objects[1]->polygon;
        Driver driver([&](QDialog& d) {
            GroupObjectPropertiesDialog& g = AsGroup(d);
            g.setPolygonOwner->setChecked(true);
            // The polygon count is the first index past the end: with 300 polygons the valid
            // indices are 0 to 299 and the text is "300". It is accepted, and the link becomes
            // null.
            g.polygonOwner->setText(QString::number(level.polygons.size()));
            g.accept();
        });
        QVERIFY(SetGroupObjectProperties(nullptr, *doc));
        for (int i : chosen) QVERIFY(level.objects[size_t(i)]->polygon == nullptr);
        QCOMPARE(level.objects[1]->polygon, unselected);
    }

    void cancelAndRefusalWriteNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty: cancel
        QTest::newRow("cancel") << "Z"
                                << "10"
                                << "";
        // The refused numbers lie one step outside their range: 32768 and -32769 for the 16-bit
        // fields, 512 for a heading that ends at 511.
        QTest::newRow("z beyond 16 bits") << "Z"
                                          << "32768" << RangeMessage(-32768, 32767);
        QTest::newRow("owner beyond 16 bits") << "Polygon owner"
                                              << "-32769" << RangeMessage(-32768, 32767);
        QTest::newRow("heading 512") << "heading"
                                     << "512" << RangeMessage(0, 511);
    }
    void cancelAndRefusalWriteNothing() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        Driver driver([&](QDialog& d) {
            GroupObjectPropertiesDialog& g = AsGroup(d);
            // "heading" is a marker of this test, as that edit is reached through its control. The
            // other names are accessible names looked up in the dialog.
            NumberEdit* edit = field == "heading" ? g.heading->Edit() : Find<NumberEdit>(g, field);
            QVERIFY(edit);
            edit->setText(text);
            // An unticked field is ignored, so the boxes must be ticked for a bad value to be
            // refused. In the cancel row they leave Cancel as the only reason that nothing is
            // written.
            g.setZ->setChecked(true);
            g.setHeading->setChecked(true);
            g.setPolygonOwner->setChecked(true);
            if (!message.isEmpty()) {
                g.accept();
                QVERIFY(g.result() != QDialog::Accepted);
            }
            // A refused accept leaves the dialog open, so the refusal rows need this to close it
            // as well.
            g.reject();
        });
        QVERIFY(!SetGroupObjectProperties(nullptr, *doc));
        QCOMPARE(prompts.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QVERIFY(doc->Bytes() == before);
    }
};

QTEST_MAIN(GroupObjectPropertiesTest)
#include "GroupObjectPropertiesTest.moc"

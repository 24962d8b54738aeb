// The selection query dialogs on a corpus level: what each starts with, that
// OK replaces the selection with the query's result and no undo step and no
// byte of the level changes, Cancel, the refused values, and the finder's
// presets and misses.
#include <QCheckBox>
#include <QComboBox>
#include <QtTest>

#include "PropertyFixture.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "dialogs/DialogExchange.h"
#include "dialogs/HeightSelectionDialog.h"
#include "dialogs/LightSelectionDialog.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/ObjectFinderDialog.h"
#include "dialogs/TagSelectionDialog.h"
#include "editing/Selection.h"
#include "model/LevelCopy.h"

using namespace vask;
using namespace vask::test;

namespace {

// Every element's selected state, list by list.
std::vector<bool> SelectionOf(const Level& level) {
    // The lists are joined in a fixed order without separators, so two results can be compared
    // only for a level and its clone, or for one level at two moments.
    std::vector<bool> out;
    auto add = [&](const auto& list) {
        for (const auto& e : list) out.push_back(e->IsSelected());
    };
    add(level.points);
    add(level.lines);
    add(level.sides);
    add(level.polygons);
    add(level.objects);
    add(level.annotations);
    return out;
}

// The selection the query gives on a copy of the level whose selection was cleared.
std::vector<bool> Expected(const Level& level, const std::function<void(Edit&)>& query) {
    // Working on a clone leaves the document's own selection alone. The tests then compare the
    // dialog's outcome with the same query called directly, which shows whether the dialog passed
    // its fields on correctly.
    auto copy = CloneLevel(level);
    Edit edit(*copy);
    DeselectAll(edit);
    query(edit);
    return SelectionOf(*copy);
}

// Used to make sure an expected selection is not empty, since an empty one would also match a
// dialog that selected nothing.
int Count(const std::vector<bool>& marks) {
    return int(std::count(marks.begin(), marks.end(), true));
}

// The tag of the level's first platform that sits in a platform polygon; -1 for none.
int FirstTag(const Level& l) {
    // Platforms without a polygon, or whose polygon has another type, are passed over. Callers
    // test for a result of at least 0, so a negative tag counts as none too.
    for (const auto& p : l.platforms)
        if (p->polygon && p->polygon->type == 5) return p->tag;
    return -1;
}

}  // namespace

// One document serves all tests. initTestCase picks the level, init resets the selection before
// each test, and the tests go through Run, which insists that only the selection moved.
class SelectionQueryDialogsTest : public QObject {
    Q_OBJECT
    TemporarySettings settings;
    // Stays null without a corpus; init returns early then and each test skips itself.
    std::unique_ptr<PropertyDocument> doc;
    // Set once in initTestCase from the chosen level and used by both tag tests.
    int16_t tag = 0;

    // Runs a query dialog the driver works; checks that no byte of the
    // level changed and no undo step was made.
    bool Run(bool (*command)(QWidget*, MapDocument&), const std::function<void(QDialog&)>& work) {
        // Taken after init has set its selection, so only what the command itself does can make a
        // difference.
        const auto before = doc->Bytes();
        // Set from inside the driver, so a command that returns without opening its dialog is told
        // apart from one whose dialog was worked.
        bool ran = false;
        Driver driver([&](QDialog& d) {
            ran = true;
            work(d);
        });
        const bool selected = command(nullptr, *doc);
        const bool same = doc->Bytes() == before;
        // The result is a single bool, so these warnings say which of the conditions failed.
        if (!ran) qWarning("no dialog was shown");
        if (!same) qWarning("the level's bytes changed");
        // The count runs from the moment the level was chosen, not from the start of this test, so
        // a step left by an earlier test would show up here as well.
        if (doc->Steps() != 0) qWarning("an undo step was made");
        // True needs an accepted command on top of the three checks, so tests that press OK can
        // verify the result directly.
        return ran && same && doc->Steps() == 0 && selected;
    }

private slots:
    // The scenario is read once: the dialogs change only the selection.
    void initTestCase() {
        doc = CorpusDocument();
        if (!doc) return;
        // The tag tests need a platform and the medium test needs a medium, so one level must
        // offer both.
        if (!doc->ChooseLevelWhere([](const Level& l) { return FirstTag(l) >= 0 && !l.media.empty(); }))
            qFatal("no corpus level with a platform and a medium");
        tag = int16_t(FirstTag(doc->level()));
    }
    void init() {
        if (!doc) return;
        // Something selected beforehand, which every OK clears.
        doc->Apply(
            "Select",
            [](Edit& edit) {
                // Clears what the previous test left, so each test begins with just the last point
                // selected.
                DeselectAll(edit);
                edit.level().points.back()->Select();
                // The edit is applied with recording off because Run requires that no undo step
                // exists.
                edit.Touch(ChangeKind::Selection);
            },
            EditOptions{.recorded = false, .mergeKey = ""}, nullptr);
    }

    void tagSelections() {
        SKIP_WITHOUT_CORPUS(doc);
        const auto want = Expected(doc->level(), [&](Edit& e) { SelectByTag(e, tag); });
        // Guards the comparison at the end: with nothing expected, a query that found nothing
        // would pass.
        QVERIFY(Count(want) > 0);
        QVERIFY(Run(SelectAccordingToTag, [&](QDialog& d) {
            // The driver receives a plain QDialog; the cast relies on this command opening this
            // dialog type.
            auto& dialog = static_cast<TagSelectionDialog&>(d);
            QCOMPARE(dialog.windowTitle(), QString("Tag selections"));
            QCOMPARE(dialog.tag->text(), QString("1"));
            QVERIFY(dialog.platforms->isChecked() && dialog.controlPanels->isChecked());
            // The picture is taken before any field is changed, so it shows the starting state.
            SaveShot(dialog, "tag-selections.png");
            dialog.tag->setText(QString::number(tag));
            dialog.accept();
        }));
        QVERIFY(SelectionOf(doc->level()) == want);
    }

    // With "Platforms" off only the tag's switches stay selected.
    void tagSelectionsWithoutPlatforms() {
        SKIP_WITHOUT_CORPUS(doc);
        QVERIFY(Run(SelectAccordingToTag, [&](QDialog& d) {
            auto& dialog = static_cast<TagSelectionDialog&>(d);
            dialog.tag->setText(QString::number(tag));
            dialog.platforms->setChecked(false);
            dialog.accept();
        }));
        const Level& level = doc->level();
        for (const auto& p : level.polygons) QVERIFY(!p->IsSelected());
        // This also proves that the point selected by init was cleared.
        for (const auto& p : level.points) QVERIFY(!p->IsSelected());
        // A side carries its switch's tag in controlPanelPermutation, so each selected side must
        // hold the tag asked for.
        for (const auto& s : level.sides)
            if (s->IsSelected()) QCOMPARE(s->controlPanelPermutation, tag);
    }

    void lightSelections_data() {
        QTest::addColumn<int>("light");
        QTest::addColumn<QList<bool>>("boxes");  // floors, ceilings, media, sides
        QTest::newRow("all surfaces") << 0 << QList<bool>{true, true, true, true};
        QTest::newRow("only sides") << 2 << QList<bool>{false, false, false, true};
        // The boxes follow the column order, so this row ticks ceilings alone and asks for light
        // 1.
        QTest::newRow("only ceilings") << 1 << QList<bool>{false, true, false, false};
    }
    void lightSelections() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(int, light);
        QFETCH(QList<bool>, boxes);
        const auto want = Expected(doc->level(), [&](Edit& e) {
            // The query takes sides before media while the rows list media before sides, hence
            // index 3 ahead of index 2. Swapping them would make the "only sides" row ask for
            // media.
            SelectByLight(e, int16_t(light), boxes[0], boxes[1], boxes[3], boxes[2]);
        });
        QVERIFY(Count(want) > 0);
        QVERIFY(Run(SelectAccordingToLight, [&](QDialog& d) {
            auto& dialog = static_cast<LightSelectionDialog&>(d);
            QCOMPARE(dialog.windowTitle(), QString("Select according to lightsources"));
            QCOMPARE(dialog.light->text(), QString("0"));
            for (QCheckBox* b : {dialog.floors, dialog.ceilings, dialog.mediaSurfaces, dialog.sides})
                QVERIFY(b->isChecked());
            // Only the first row saves the picture; the other rows would overwrite the same file.
            if (light == 0) SaveShot(dialog, "light-selections.png");
            dialog.light->setText(QString::number(light));
            dialog.floors->setChecked(boxes[0]);
            dialog.ceilings->setChecked(boxes[1]);
            dialog.mediaSurfaces->setChecked(boxes[2]);
            dialog.sides->setChecked(boxes[3]);
            dialog.accept();
        }));
        QVERIFY(SelectionOf(doc->level()) == want);
        // Holds for the "only sides" row: with the three polygon surfaces off, no polygon may be
        // selected, whatever the direct query says.
        if (!boxes[0] && !boxes[1] && !boxes[2])
            for (const auto& p : doc->level().polygons) QVERIFY(!p->IsSelected());
    }

    void heightSelections() {
        SKIP_WITHOUT_CORPUS(doc);
        // Asks for floors below 0 together with ceilings above 1024; the other two bounds stay
        // off.
        HeightQuery q;
        q.floorBelowOn = true;
        q.floorBelow = 0;
        q.ceilingAboveOn = true;
        q.ceilingAbove = 1024;
        const auto want = Expected(doc->level(), [&](Edit& e) { SelectByHeight(e, q); });
        QVERIFY(Run(SelectAccordingToHeight, [&](QDialog& d) {
            auto& dialog = static_cast<HeightSelectionDialog&>(d);
            QCOMPARE(dialog.windowTitle(), QString("Select Polygons by Height"));
            for (int i = 0; i < 4; ++i) {
                QVERIFY(!dialog.on[i]->isChecked());
                QCOMPARE(dialog.bound[i]->text(), QString("0"));
            }
            SaveShot(dialog, "height-selections.png");
            // Pair 0 is the floor-below bound and pair 3 the ceiling-above bound. The text of
            // bound 0 is left at its starting "0", which is already the value wanted.
            dialog.on[0]->setChecked(true);
            dialog.on[3]->setChecked(true);
            dialog.bound[3]->setText("1024");
            dialog.accept();
        }));
        QVERIFY(SelectionOf(doc->level()) == want);
        // Checks the heights without relying on the direct query. Both bounds are strict: a floor
        // at exactly 0 or a ceiling at exactly 1024 does not qualify.
        for (const auto& p : doc->level().polygons)
            if (p->IsSelected()) QVERIFY(p->floorHeight < 0 && p->ceilingHeight > 1024);
    }

    // "Select according to medium..." opens the finder on the polygons of medium 0.
    void mediumSelectionStartsOnMediumZero() {
        SKIP_WITHOUT_CORPUS(doc);
        const auto want = Expected(doc->level(), [&](Edit& e) { SelectPolygonsByMedium(e, 0); });
        QVERIFY(Count(want) > 0);
        QVERIFY(Run(SelectAccordingToMedium, [&](QDialog& d) {
            auto& dialog = static_cast<ObjectFinderDialog&>(d);
            // Type and index come preset here, so OK is pressed without touching a field and the
            // presets alone must give the expected polygons.
            QCOMPARE(dialog.type->currentText(), QString("Media Polygons"));
            QCOMPARE(dialog.index->text(), QString("0"));
            dialog.accept();
        }));
        QVERIFY(SelectionOf(doc->level()) == want);
    }

    void findByIndex_data() {
        QTest::addColumn<int>("choice");  // position in the type list, -1 none
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("kind");  // ElementKind found, Unset for nothing
        QTest::newRow("nothing chosen") << -1 << "3" << int(ElementKind::Unset);
        QTest::newRow("polygon 3") << 0 << "3" << int(ElementKind::Polygon);
        QTest::newRow("side 2") << 1 << "2" << int(ElementKind::Side);
        QTest::newRow("object 0") << 2 << "0" << int(ElementKind::Object);
        QTest::newRow("line 5") << 3 << "5" << int(ElementKind::Line);
        QTest::newRow("point 7") << 4 << "7" << int(ElementKind::Point);
        // The level's line count is not known while the rows are built, so "count" is a
        // placeholder that the test replaces.
        QTest::newRow("line at the count") << 3 << "count" << int(ElementKind::Unset);
        QTest::newRow("a negative index") << 0 << "-1" << int(ElementKind::Unset);
    }
    void findByIndex() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(int, choice);
        QFETCH(QString, index);
        QFETCH(int, kind);
        const Level& level = doc->level();
        // Indices start at 0, so the count itself is the first one past the end: with 40 lines, 39
        // is the last valid index and 40 must miss.
        if (index == "count") index = QString::number(level.lines.size());
        QVERIFY(Run(FindByIndex, [&](QDialog& d) {
            auto& dialog = static_cast<ObjectFinderDialog&>(d);
            QCOMPARE(dialog.windowTitle(), QString("Object Finder: selects object by index and type"));
            // Unlike the medium command, this one opens the finder with no type chosen.
            QCOMPARE(dialog.type->currentIndex(), -1);
            QCOMPARE(dialog.type->count(), 6);
            if (choice == 0) SaveShot(dialog, "object-finder.png");
            dialog.type->setCurrentIndex(choice);
            dialog.index->setText(index);
            // Run must return true for the misses too: OK on an index that finds nothing still
            // counts as accepted.
            dialog.accept();
        }));
        // Points get a lookup of their own when the first call finds nothing, so the "point 7" row
        // and a point left over from init are both noticed.
        MapElement* found = FirstSelected(level, ElementKind::Unset);
        if (!found) found = FirstSelected(level, ElementKind::Point);
        if (ElementKind(kind) == ElementKind::Unset) {
            // A miss must leave nothing selected, not even the point init had selected.
            QVERIFY(found == nullptr);
            return;
        }
        QVERIFY(found);
        QCOMPARE(int(found->kind), kind);
        // Compares the element itself, so another element of the right kind does not pass.
        QCOMPARE(found, level.ElementAt(ElementKind(kind), index.toInt()));
    }

    // Cancel and a refused value keep the selection as it was.
    void cancelAndRefusalKeepTheSelection_data() {
        QTest::addColumn<int>("dialog");  // tag, light, height, finder
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty: cancel
        QTest::newRow("tag cancel") << 0 << "1"
                                    << "";
        // One past the largest 16-bit value, 32767; the -32769 row below tests the other end in
        // the same way.
        QTest::newRow("tag beyond 16 bits") << 0 << "32768" << RangeMessage(-32768, 32767);
        // Cut to 16 bits, 65536 would become light 0, a valid index, so it has to be refused
        // before any narrowing.
        QTest::newRow("light 65536 is not 0") << 1 << "65536" << RangeMessage(-32768, 32767);
        QTest::newRow("height no number") << 2 << "high" << IntegerMessage();
        QTest::newRow("height beyond 16 bits") << 2 << "-32769" << RangeMessage(-32768, 32767);
        // The finder's index has the 32-bit range, and this is INT32_MAX plus one.
        QTest::newRow("index beyond 32 bits") << 3 << "2147483648" << RangeMessage(INT32_MIN, INT32_MAX);
        QTest::newRow("finder cancel") << 3 << "0"
                                       << "";
    }
    void cancelAndRefusalKeepTheSelection() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(int, dialog);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ScriptedPrompts prompts;
        const auto before = SelectionOf(doc->level());
        // The order must match the numbers in the "dialog" column: 0 tag, 1 light, 2 height, 3
        // finder.
        bool (*const commands[])(QWidget*, MapDocument&) = {SelectAccordingToTag, SelectAccordingToLight,
                                                            SelectAccordingToHeight, FindByIndex};
        const bool selected = Run(commands[dialog], [&](QDialog& d) {
            // One bad field is enough to stop OK. In the height dialog no box is ticked here, so a
            // bound is checked even while it is switched off.
            NumberEdit* field = d.findChildren<NumberEdit*>().first();
            field->setText(text);
            // Choosing a type makes sure the finder refuses because of the number and not for want
            // of a type; for the other dialogs the cast gives null.
            if (auto* finder = qobject_cast<ObjectFinderDialog*>(&d)) finder->type->setCurrentIndex(0);
            if (!message.isEmpty()) {
                d.accept();
                QVERIFY(d.result() != QDialog::Accepted);
            }
            // Ends the dialog in both cases, after the refused OK or as the plain cancel.
            d.reject();
        });
        QVERIFY(!selected);
        QCOMPARE(prompts.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        // The selection from init must survive, in contrast to an accepted miss, which clears it.
        QVERIFY(SelectionOf(doc->level()) == before);
    }
};

QTEST_MAIN(SelectionQueryDialogsTest)
#include "SelectionQueryDialogsTest.moc"

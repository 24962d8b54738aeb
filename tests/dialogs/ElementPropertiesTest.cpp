// "Selection properties..." on a level of our own: which dialog opens for
// which selection, and the message when none or several elements are chosen.
#include <QtTest>

#include "PropertyFixture.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "dialogs/ElementProperties.h"
#include "editing/LevelBuilder.h"
#include "editing/Selection.h"

using namespace vask;
using namespace vask::test;

namespace {

// Two rooms with an object and an annotation in the first; nothing selected.
std::unique_ptr<PropertyDocument> TwoRooms() {
    auto scenario = std::make_unique<Scenario>();
    scenario->AddLevel();
    auto doc = std::make_unique<PropertyDocument>(std::move(scenario));
    // The predicate takes any level, so the one just added is chosen before the edit below builds
    // in it.
    doc->ChooseLevelWhere([](const Level&) { return true; });
    doc->Apply(
        "Rooms",
        [](Edit& edit) {
            LevelBuilder b(edit);
            // The two rooms meet at x = 1024: the first runs from 0 to 1024 and the second from
            // there to 2048. The rows with "polygon" and "polygon2" rely on there being two
            // polygons to index.
            b.Room(0, 0, 1024, 1024);
            b.Room(1024, 0, 2048, 1024);
            b.PlaceObject(ObjectItem, 2, 512, 512);
            auto note = std::make_unique<Annotation>();
            note->Location().x = 300;
            note->Location().y = 300;
            edit.level().Add(std::move(note));
            // Comes last, after everything is built, so that each row starts from an empty
            // selection and has selected exactly the elements its words name.
            DeselectAll(edit);
        },
        {}, nullptr);
    return doc;
}

}  // namespace

class ElementPropertiesTest : public QObject {
    Q_OBJECT
    TemporarySettings settings;

private slots:
    // A selection is a list of words separated by spaces, each matched by an if in the test. A
    // word without an if selects nothing, so a row with a new word needs a new branch there as
    // well.
    void theOneSelectedElementsDialogOpens_data() {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("title");  // empty: the message instead
        // This row selects the polygon's corner points along with the polygon. They must not count
        // as further elements, or the message for several elements would come up instead of the
        // dialog.
        QTest::newRow("a polygon with its vertices") << "polygon"
                                                     << "Polygon Properties";
        QTest::newRow("a line") << "line"
                                << "Line Properties-- FOR ADVANCED USERS ONLY";
        QTest::newRow("a side") << "side"
                                << "Side Properties";
        QTest::newRow("an object") << "object"
                                   << "Object Properties";
        QTest::newRow("an annotation") << "annotation"
                                       << "Annotation Text";
        QTest::newRow("a point") << "point"
                                 << "Point Properties";
        // Splitting the empty string with SkipEmptyParts gives no words, so the loop selects
        // nothing.
        QTest::newRow("nothing") << ""
                                 << "";
        QTest::newRow("two points") << "point point2"
                                    << "";
        QTest::newRow("a polygon and an object") << "polygon object"
                                                 << "";
        QTest::newRow("two polygons") << "polygon polygon2"
                                      << "";
    }
    void theOneSelectedElementsDialogOpens() {
        QFETCH(QString, selection);
        QFETCH(QString, title);
        auto doc = TwoRooms();
        doc->Apply(
            "Select",
            [&](Edit& edit) {
                Level& l = edit.level();
                for (const QString& what : selection.split(' ', Qt::SkipEmptyParts)) {
                    if (what == "polygon") SelectWithVertices(edit, *l.polygons[0]);
                    if (what == "polygon2") SelectWithVertices(edit, *l.polygons[1]);
                    if (what == "line") l.lines[0]->Select();
                    if (what == "side") l.sides[0]->Select();
                    if (what == "object") l.objects[0]->Select();
                    if (what == "annotation") l.annotations[0]->Select();
                    if (what == "point") l.points[0]->Select();
                    if (what == "point2") l.points[1]->Select();
                }
                // Most branches set the selection on the record itself, past the edit, so the edit
                // is told here that the selection changed.
                edit.Touch(ChangeKind::Selection);
            },
            EditOptions{.recorded = false, .mergeKey = ""}, nullptr);
        ScriptedPrompts prompts;
        QStringList shown;
        // Notes the title of each dialog that opens and cancels it, so no row changes the level.
        Driver driver([&](QDialog& d) {
            shown << d.windowTitle();
            d.reject();
        });
        // The result is false on both paths: the dialog was cancelled, or there was only the
        // message.
        QVERIFY(!EditSelectionProperties(nullptr, *doc));
        // Comparing whole lists also catches a second dialog, or a dialog opened along with the
        // message.
        QCOMPARE(shown, title.isEmpty() ? QStringList{} : QStringList{title});
        QCOMPARE(prompts.messages,
                 title.isEmpty() ? QStringList{"Properties can only be displayed\nfor a single selection"}
                                 : QStringList{});
    }
};

QTEST_MAIN(ElementPropertiesTest)
#include "ElementPropertiesTest.moc"

// "Point Properties" on corpus points: the controls, OK, Cancel, a refused
// location and Undo against the level's bytes; the typed polygon owner is
// not stored.
#include <QLabel>
#include <QtTest>

#include "PropertyFixture.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "dialogs/DialogExchange.h"
#include "dialogs/ElementProperties.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/PointPropertiesDialog.h"

using namespace vask;
using namespace vask::test;

// Drives the point dialog on the first point of a corpus level and compares the level's bytes
// before and after. For each test and data row init loads a document, and a Driver callback
// installed before the edit call fills in the controls and closes the dialog. Opening through the
// selection and opening by index are both covered, as are an accepted move with Undo, a cancel and
// a refused coordinate.
class PointPropertiesTest : public QObject {
    Q_OBJECT
    TemporarySettings settings;
    std::unique_ptr<PropertyDocument> doc;
    // Index 0 is valid because init accepts only a level whose point list is not empty.
    const int point = 0;

private slots:
    // Leaves doc null when there is no corpus; the tests then skip before they use it.
    void init() {
        doc = CorpusDocument();
        if (doc && !doc->ChooseLevelWhere([](const Level& l) { return !l.points.empty(); }))
            qFatal("no corpus level with points");
    }

    void showsStoredValuesAndOkWithoutChangesKeepsTheBytes() {
        SKIP_WITHOUT_CORPUS(doc);
        Level& level = doc->level();
        // EditSelectionProperties decides from the selection which element to edit, so all five
        // kinds are cleared to leave the point as the only candidate.
        for (auto& p : level.points) p->Deselect();
        for (auto& l : level.lines) l->Deselect();
        for (auto& p : level.polygons) p->Deselect();
        for (auto& s : level.sides) s->Deselect();
        for (auto& o : level.objects) o->Deselect();
        level.points[point]->Select();
        const MapPoint& p = *level.points[point];
        const auto before = doc->Bytes();
        bool ran = false;
        Driver driver([&](QDialog& d) {
            auto* dialog = qobject_cast<PointPropertiesDialog*>(&d);
            // On another kind of dialog the cast gives null, and the check leaves the callback
            // before the pointer is used.
            QVERIFY(dialog);
            ran = true;
            QCOMPARE(dialog->x->text().toInt(), p.x);
            QCOMPARE(dialog->y->text().toInt(), p.y);
            QCOMPARE(dialog->flags->text().toInt(), int(p.flags));
            QCOMPARE(dialog->highestFloor->text().toInt(), int(p.highestAdjacentFloor));
            SaveShot(*dialog, "point-properties.png");
            dialog->polygonOwner->setText("3");  // accepted, not stored
            dialog->accept();
        });
        // The owner typed above does not count as a change: the call reports false, the bytes are
        // equal and no undo step is added.
        QVERIFY(!EditSelectionProperties(nullptr, *doc));
        QVERIFY(ran);
        QVERIFY(doc->Bytes() == before);
        QCOMPARE(doc->Steps(), size_t(0));
    }

    void moveByTypingAndUndo() {
        SKIP_WITHOUT_CORPUS(doc);
        const auto before = doc->Bytes();
        const int32_t x = doc->level().points[point]->x;
        Driver driver([&](QDialog& d) {
            // The coordinate is entered as text, so the move passes through the dialog's own
            // parsing and range check.
            qobject_cast<PointPropertiesDialog*>(&d)->x->setText(QString::number(x + 16));
            d.accept();
        });
        QVERIFY(EditPoint(nullptr, *doc, point));
        QCOMPARE(doc->level().points[point]->x, x + 16);
        // One accepted dialog makes one undo step, so a single Undo has to bring back all the
        // bytes.
        QCOMPARE(doc->Steps(), size_t(1));
        QVERIFY(doc->Undo());
        QVERIFY(doc->Bytes() == before);
    }

    void cancelAndRefusalWriteNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty: cancel
        QTest::newRow("cancel") << "100"
                                << "";
        // 40000 would fit the 32-bit coordinate held in memory. The field still refuses it,
        // because its limit is the signed 16-bit range.
        QTest::newRow("beyond 16 bits") << "40000" << RangeMessage(-32768, 32767);
    }
    void cancelAndRefusalWriteNothing() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        Driver driver([&](QDialog& d) {
            qobject_cast<PointPropertiesDialog*>(&d)->y->setText(text);
            if (!message.isEmpty()) {
                // Only a row with a message tries OK. The refusal has to leave the dialog
                // unaccepted, and reject() then ends it so that EditPoint returns false in both
                // rows.
                d.accept();
                QVERIFY(d.result() != QDialog::Accepted);
            }
            d.reject();
        });
        QVERIFY(!EditPoint(nullptr, *doc, point));
        QCOMPARE(prompts.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QVERIFY(doc->Bytes() == before);
    }
};

QTEST_MAIN(PointPropertiesTest)
#include "PointPropertiesTest.moc"

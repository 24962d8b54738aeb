// "Lightsource Settings" on a corpus selection: the starting boxes, what OK
// writes (and only on the selection), Cancel, a refused index and Undo.
#include <QCheckBox>
#include <QtTest>

#include "PropertyFixture.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "dialogs/DialogExchange.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/SelectionLightsDialog.h"

using namespace vask;
using namespace vask::test;

class SelectionLightsTest : public QObject {
    Q_OBJECT
    TemporarySettings settings;
    // Rebuilt before each test, so no edit or undo step carries over; null without a corpus, which
    // is why every test starts with the skip macro.
    std::unique_ptr<PropertyDocument> doc;

private slots:
    void init() {
        doc = CorpusDocument();
        if (!doc) return;
        // Polygon 0 gets selected and polygon 1 stays unselected as the control, so the level must
        // have both, and a side as well.
        if (!doc->ChooseLevelWhere([](const Level& l) { return l.polygons.size() > 2 && !l.sides.empty(); }))
            qFatal("no corpus level with polygons and sides");
        Level& level = doc->level();
        // The elements are marked directly rather than through Apply, so this set-up adds no undo
        // step to the count checked later.
        for (auto& p : level.polygons) p->Deselect();
        for (auto& s : level.sides) s->Deselect();
        level.polygons[0]->Select();
        level.sides[0]->Select();
    }

    void defaultsSetFloorCeilingPrimaryAndSecondary() {
        SKIP_WITHOUT_CORPUS(doc);
        Level& level = doc->level();
        const auto before = doc->Bytes();
        // Two values that OK must leave alone: one on the selected side whose box starts off, one
        // on a polygon outside the selection.
        const int16_t transparent = level.sides[0]->transparentLightsource;
        const int16_t other = level.polygons[1]->floorLightsource;
        // The driver has to be in place before the command runs, because it works the dialog in
        // place of a user.
        Driver driver([&](QDialog& d) {
            auto* dialog = qobject_cast<SelectionLightsDialog*>(&d);
            QVERIFY(dialog);
            QVERIFY(dialog->floors->isChecked() && dialog->ceilings->isChecked());
            QVERIFY(dialog->primary->isChecked() && dialog->secondary->isChecked());
            QVERIFY(!dialog->transparent->isChecked());
            QCOMPARE(dialog->index->text(), QString("0"));
            SaveShot(*dialog, "selection-lightsources.png");
            dialog->index->setText("2");
            dialog->accept();
        });
        QVERIFY(SetSelectionLightsources(nullptr, *doc));
        QCOMPARE(level.polygons[0]->floorLightsource, int16_t(2));
        QCOMPARE(level.polygons[0]->ceilingLightsource, int16_t(2));
        QCOMPARE(level.sides[0]->primaryLightsource, int16_t(2));
        QCOMPARE(level.sides[0]->secondaryLightsource, int16_t(2));
        QCOMPARE(level.sides[0]->transparentLightsource, transparent);
        QCOMPARE(level.polygons[1]->floorLightsource, other);
        // Four fields on two elements were written, yet one OK must make one undo step, so a
        // single Undo takes all of it back.
        QCOMPARE(doc->Steps(), size_t(1));
        QVERIFY(doc->Undo());
        // Comparing the encoded level also catches changes to fields not named above.
        QVERIFY(doc->Bytes() == before);
    }

    void cancelAndRefusalWriteNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty: cancel
        QTest::newRow("cancel") << "3"
                                << "";
        // The low 16 bits of 65536 are all 0, so a plain cast to int16_t would turn it into light
        // 0; the range message must come instead.
        QTest::newRow("65536 is not 0") << "65536" << RangeMessage(-32768, 32767);
    }
    void cancelAndRefusalWriteNothing() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        Driver driver([&](QDialog& d) {
            qobject_cast<SelectionLightsDialog*>(&d)->index->setText(text);
            // A refused OK must leave the dialog unaccepted. The reject below then ends it, so
            // both rows leave by the same way.
            if (!message.isEmpty()) {
                d.accept();
                QVERIFY(d.result() != QDialog::Accepted);
            }
            d.reject();
        });
        QVERIFY(!SetSelectionLightsources(nullptr, *doc));
        // Cancel must ask nothing, and a refusal must show its message exactly once.
        QCOMPARE(prompts.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QVERIFY(doc->Bytes() == before);
    }
};

QTEST_MAIN(SelectionLightsTest)
#include "SelectionLightsTest.moc"

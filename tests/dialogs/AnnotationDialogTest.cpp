// "Annotation Text" on a corpus annotation and on one of our own: the
// controls, OK with and without a change, Cancel, the refused values and
// Undo against the level's bytes, and where an owner outside the list leads.
#include <QLabel>
#include <QtTest>

#include "PropertyFixture.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "dialogs/AnnotationDialog.h"
#include "dialogs/DialogExchange.h"
#include "dialogs/ElementProperties.h"
#include "dialogs/GameTextField.h"
#include "dialogs/NumberEdit.h"
#include "editing/LevelBuilder.h"
#include "model/LevelCopy.h"

using namespace vask;
using namespace vask::test;

namespace {

// Returns a reference, so it has no way to report a wrong dialog to the caller; qFatal ends the
// whole run instead of letting a driver lambda go on with a null pointer.
AnnotationDialog& AsAnnotation(QDialog& d) {
    auto* a = qobject_cast<AnnotationDialog*>(&d);
    if (!a) qFatal("expected the annotation dialog");
    return *a;
}

// Two rooms side by side and an annotation in the second, linked to it.
std::unique_ptr<PropertyDocument> OwnLevel() {
    // Builds the level through Apply, so the rooms and the annotation go in by way of an edit. A
    // level has to be chosen before Apply, because the edit works on edit.level(); the predicate
    // accepts whichever level it is offered.
    auto scenario = std::make_unique<Scenario>();
    scenario->AddLevel();
    auto doc = std::make_unique<PropertyDocument>(std::move(scenario));
    doc->ChooseLevelWhere([](const Level&) { return true; });
    doc->Apply(
        "Rooms",
        [](Edit& edit) {
            LevelBuilder b(edit);
            b.Room(0, 0, 1024, 1024);
            // The rooms share the edge x = 1024. Their order matters: the second call gives
            // polygon 1, the index the annotation stores below and the owner test expects to see
            // in the dialog.
            MapPolygon* second = b.Room(1024, 0, 2048, 1024);
            auto note = std::make_unique<Annotation>();
            note->SetText("lift");
            note->Location().x = 1500;
            note->Location().y = 500;
            // The link and the index must name the same polygon. Both are set before Add, since
            // the move leaves `note` empty.
            note->polygon = second;
            note->polygonIndex = 1;
            edit.level().Add(std::move(note));
            edit.Touch(ChangeKind::Annotations);
        },
        {}, nullptr);
    doc->ChooseLevelWhere([](const Level&) { return true; });
    return doc;
}

}  // namespace

// Qt Test runs init() before each test function and each data row, so an edit made in one row does
// not reach the next. `doc` is null without a corpus; the tests that use it start with
// SKIP_WITHOUT_CORPUS, while the others build their own dialog or level.
class AnnotationDialogTest : public QObject {
    Q_OBJECT
    TemporarySettings settings;
    std::unique_ptr<PropertyDocument> doc;

private slots:
    void init() {
        doc = CorpusDocument();
        // A missing corpus is tolerated here and skipped later, but a corpus without annotations
        // ends the run, because the tests index annotations[0] without checking.
        if (doc && !doc->ChooseLevelWhere([](const Level& l) { return !l.annotations.empty(); }))
            qFatal("no corpus level with an annotation");
    }

    void showsStoredValuesAndOkWithoutChangesKeepsTheBytes() {
        SKIP_WITHOUT_CORPUS(doc);
        Level& level = doc->level();
        // EditSelectionProperties goes by the selection, so everything is deselected first and
        // annotation 0 is left as the one selected element.
        for (auto& p : level.points) p->Deselect();
        for (auto& l : level.lines) l->Deselect();
        for (auto& p : level.polygons) p->Deselect();
        for (auto& s : level.sides) s->Deselect();
        for (auto& o : level.objects) o->Deselect();
        for (auto& a : level.annotations) a->Deselect();
        level.annotations[0]->Select();
        const Annotation& a = *level.annotations[0];
        // Taken after the selection was changed, so a difference found later cannot come from
        // selecting.
        const auto before = doc->Bytes();
        bool ran = false;
        // The driver must exist before the call that opens the dialog, because its lambda works on
        // that dialog. `ran` proves that a dialog came up; a false return alone would also fit a
        // call that opened nothing.
        Driver driver([&](QDialog& d) {
            AnnotationDialog& dialog = AsAnnotation(d);
            ran = true;
            QCOMPARE(dialog.windowTitle(), QString("Annotation Text"));
            QCOMPARE(dialog.text->text(), GameTextToQString(a.Text()));
            QCOMPARE(dialog.polygonOwner->text().toInt(), AnnotationOwnerShown(level, a, ~0u));
            SaveShot(dialog, "annotation-text.png");
            dialog.accept();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        });
        // OK closes the dialog as accepted, yet the call reports false and leaves no undo step
        // when no value changed.
        QVERIFY(!EditSelectionProperties(nullptr, *doc));
        QVERIFY(ran);
        QVERIFY(doc->Bytes() == before);
        QCOMPARE(doc->Steps(), size_t(0));
    }

    void newTextChangesOnlyTheTextAndUndoRestores() {
        SKIP_WITHOUT_CORPUS(doc);
        const auto before = doc->Bytes();
        // The copy is taken before the edit; the expected bytes are later built from it, with the
        // text as the one difference.
        const auto original = CloneLevel(doc->level());
        const Annotation& a = *doc->level().annotations[0];
        MapPolygon* home = a.polygon;
        Driver driver([&](QDialog& d) {
            // U+00E9 typed in the field must arrive in the record as the single byte 0x8E.
            AsAnnotation(d).text->setText("Exit \u00e9");
            d.accept();
        });
        QVERIFY(EditAnnotation(nullptr, *doc, 0, ~0u));
        // Looked up again instead of reusing `a`, so the check does not depend on the edit keeping
        // the same record object.
        const Annotation& after = *doc->level().annotations[0];
        QCOMPARE(QByteArray::fromStdString(after.Text()), QByteArray("Exit \x8e"));
        QCOMPARE(after.polygon, home);
        QCOMPARE(after.textWidth, 0);
        // Nothing but the text differs from the level as it was.
        auto expected = CloneLevel(*original);
        expected->annotations[0]->SetText("Exit \x8e");
        QVERIFY(doc->Bytes() == LevelBytes(*expected));
        QCOMPARE(doc->Steps(), size_t(1));
        QVERIFY(doc->Undo());
        QVERIFY(doc->Bytes() == before);
    }

    // An empty text or owner leaves that field as the dialog filled it. An empty message means
    // cancel, except in the last row, which the test recognises by its tag; renaming that row
    // means changing the test too.
    void cancelAndRefusalWriteNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("message");  // empty: cancel
        QTest::newRow("cancel") << "gone"
                                << "0"
                                << "";
        QTest::newRow("owner beyond 16 bits") << ""
                                              << "32768" << RangeMessage(-32768, 32767);
        QTest::newRow("owner no number") << ""
                                         << "x" << IntegerMessage();
        // One character over the limit. It is put in with setText, not typed, so the refusal has
        // to come from accept().
        QTest::newRow("64 characters") << QString(64, 'a') << "" << TextLengthMessage(63);
        QTest::newRow("a character the set lacks") << "\u0142"
                                                   << ""
                                                   << "";
    }
    void cancelAndRefusalWriteNothing() {
        SKIP_WITHOUT_CORPUS(doc);
        QFETCH(QString, text);
        QFETCH(QString, owner);
        QFETCH(QString, message);
        // With a QByteArray on one side the comparison is by content; two plain char pointers
        // would compare addresses.
        const bool lacking = QTest::currentDataTag() == QByteArray("a character the set lacks");
        ScriptedPrompts prompts;
        const auto before = doc->Bytes();
        Driver driver([&](QDialog& d) {
            AnnotationDialog& dialog = AsAnnotation(d);
            if (!text.isEmpty()) dialog.text->setText(text);
            if (!owner.isEmpty()) dialog.polygonOwner->setText(owner);
            // A refused OK must leave the dialog unaccepted. The reject() that follows then closes
            // it, so that EditAnnotation can return; in the cancel row it is the only step after
            // the fields are changed.
            if (!message.isEmpty() || lacking) {
                dialog.accept();
                QVERIFY(dialog.result() != QDialog::Accepted);
            }
            dialog.reject();
        });
        QVERIFY(!EditAnnotation(nullptr, *doc, 0, ~0u));
        // For the unsupported character only the code point is looked for in the message, so the
        // rest of its wording may change. The other rows compare the full text.
        if (lacking) {
            QCOMPARE(prompts.messages.size(), 1);
            QVERIFY2(prompts.messages[0].contains("U+0142"), qPrintable(prompts.messages[0]));
        } else {
            QCOMPARE(prompts.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        }
        QVERIFY(doc->Bytes() == before);
    }

    // The field takes no more than the record holds.
    void typingStopsAt63Characters() {
        AnnotationDialog dialog("", 0);
        // Single key events go through the field's typing path, which setText would bypass. Of the
        // 70 characters the last 7 must be dropped.
        for (int i = 0; i < 70; ++i)
            QTest::sendKeyEvent(QTest::Click, dialog.text, Qt::Key_unknown, QString("b"), Qt::NoModifier);
        QCOMPARE(dialog.text->text().size(), 63);
    }

    // The level has polygons 0 and 1, and the annotation starts on 1, so each row has to change
    // the link. Typing -5 or 3 leads to polygon 0, while 2, equal to the count, unlinks the
    // annotation and stores -1.
    void ownerOutsideTheListLinks_data() {
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("link");  // position of the linked polygon, -1: none
        QTest::addColumn<int>("stored");
        QTest::newRow("first") << 0 << 0 << 0;
        QTest::newRow("below 0") << -5 << 0 << 0;
        QTest::newRow("the count: no polygon") << 2 << -1 << -1;
        QTest::newRow("above the count") << 3 << 0 << 0;
    }
    void ownerOutsideTheListLinks() {
        QFETCH(int, typed);
        QFETCH(int, link);
        QFETCH(int, stored);
        auto own = OwnLevel();
        QCOMPARE(own->level().polygons.size(), size_t(2));
        QString shown;
        Driver driver([&](QDialog& d) {
            // Kept for a check after the dialog has closed: the field must have shown the old
            // owner, 1, before the typed one replaced it.
            shown = AsAnnotation(d).polygonOwner->text();
            AsAnnotation(d).polygonOwner->setText(QString::number(typed));
            d.accept();
        });
        QVERIFY(EditAnnotation(nullptr, *own, 0, ~0u));
        QCOMPARE(shown, QString("1"));
        const Level& level = own->level();
        const Annotation& a = *level.annotations[0];
        QCOMPARE(a.polygon, link < 0 ? nullptr : level.polygons[size_t(link)].get());
        QCOMPARE(int(a.polygonIndex), stored);
        QCOMPARE(QByteArray::fromStdString(a.Text()), QByteArray("lift"));
    }

    // A new annotation asks through the same dialog.
    void askAnnotationHandsBackWhatWasTyped() {
        // Both variables go in as the values the dialog shows and come back holding what was
        // typed. No document is involved.
        std::string text = "Type text here";
        int index = 4;
        Driver driver([&](QDialog& d) {
            AnnotationDialog& dialog = AsAnnotation(d);
            QCOMPARE(dialog.text->text(), QString("Type text here"));
            QCOMPARE(dialog.polygonOwner->text(), QString("4"));
            dialog.text->setText("door");
            dialog.polygonOwner->setText("1");
            dialog.accept();
        });
        QVERIFY(AskAnnotation(nullptr, text, index));
        QCOMPARE(text, std::string("door"));
        QCOMPARE(index, 1);
    }
};

QTEST_MAIN(AnnotationDialogTest)
#include "AnnotationDialogTest.moc"

// "Shape Properties" and "Auto Polymaker": what they show, what they refuse
// and what they leave in the settings after OK and after Cancel.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "dialogs/GeneratorDialogs.h"
#include "dialogs/ScriptedPrompts.h"

using namespace vask;

class GeneratorDialogsTest : public QObject {
    Q_OBJECT
    test::ScriptedPrompts prompts;

private slots:
    // Qt Test runs all the slots on one object, so messages from an earlier test or row would
    // still be in the shared prompts.
    void init() { prompts.messages.clear(); }

    // The rows sit on both sides of each limit: 3 and 512 pass, 2 and 513 do not. Text that is no
    // number gets a message of its own, without the range.
    void shapeCountOutsideThreeTo512IsRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::newRow("3") << "3" << true << "";
        QTest::newRow("512") << "512" << true << "";
        QTest::newRow("2") << "2" << false << "Please enter an integer between 3 and 512.";
        QTest::newRow("513") << "513" << false << "Please enter an integer between 3 and 512.";
        QTest::newRow("text") << "many" << false << "Please enter an integer.";
    }
    void shapeCountOutsideThreeTo512IsRefused() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        ShapeSettings s;
        ShapePropertiesDialog d(s);
        QCOMPARE(d.windowTitle(), QString("Shape Properties"));
        QCOMPARE(d.points->text(), QString("24"));
        // Moves the shape away from the 0 it starts with, so that the check on s.shape can tell
        // whether the dialog wrote its fields back.
        d.shape->setCurrentIndex(1);
        d.points->setText(text);
        d.accept();
        QCOMPARE(d.result() == QDialog::Accepted, accepted);
        QCOMPARE(prompts.messages.isEmpty(), message.isEmpty());
        if (!message.isEmpty()) QCOMPARE(prompts.messages.last(), message);
        // A refused count holds back the whole dialog: the shape stays 0 although its own choice
        // was valid.
        QCOMPARE(s.shape, accepted ? 1 : 0);
        if (accepted) QCOMPARE(s.perimeterPoints, text.toInt());
    }

    // Cancel does not discard here: the shape 2 and the count 40, both set after the dialog was
    // built, end up in the settings.
    void shapeCancelStillKeepsWhatWasShown() {
        ShapeSettings s{0, 24};
        ShapePropertiesDialog d(s);
        QCOMPARE(d.shape->count(), 3);
        QCOMPARE(d.shape->itemText(2), QString("Ellipse/Circle, temporary perimeter points"));
        d.shape->setCurrentIndex(2);
        d.points->setText("40");
        d.reject();
        QCOMPARE(s.shape, 2);
        QCOMPARE(s.perimeterPoints, 40);
    }

    void polymakerBoxesRuleTheirFields() {
        StairSettings s;
        s.ceilingLastGiven = s.ceilingEachGiven = true;  // both: each wins
        s.floorLastGiven = s.floorEachGiven = false;     // neither: last is turned on
        AutoPolymakerDialog d(s);
        QCOMPARE(d.windowTitle(), QString("Auto Polymaker"));
        QVERIFY(!d.ceiling.lastGiven->isChecked() && d.ceiling.eachGiven->isChecked());
        QVERIFY(d.floor.lastGiven->isChecked() && !d.floor.eachGiven->isChecked());
        // A field can be edited only while its box is ticked. For the ceiling "each" won, so the
        // last height is locked and the rise is open.
        QVERIFY(d.ceiling.last->isReadOnly() && !d.ceiling.rise->isReadOnly());
        QVERIFY(!d.stepLength->isReadOnly());
        QVERIFY(d.stepCount->isReadOnly());
        // A click on one of a pair sets the other to the opposite.
        d.ceiling.lastGiven->click();
        // The click ticks "last", which unticks "each", and the two fields swap their locks.
        QVERIFY(d.ceiling.lastGiven->isChecked() && !d.ceiling.eachGiven->isChecked());
        QVERIFY(!d.ceiling.last->isReadOnly() && d.ceiling.rise->isReadOnly());
        d.countGiven->click();
        QVERIFY(!d.stepCount->isReadOnly());
        // Length and count are not a pair like the boxes above. The length box was still ticked
        // after the click on count, so this click unticks it and locks the length.
        d.lengthGiven->click();
        QVERIFY(d.stepLength->isReadOnly());
    }

    // A click on a box stores all the fields as they stand, and Cancel keeps what was stored. The
    // width 2048 is typed before the click and stays; the 512 typed after it is lost, so lastWidth
    // is still 1024.
    void polymakerOkTakesAllAndCancelWhatTheLastClickSaw() {
        StairSettings s;
        {
            AutoPolymakerDialog d(s);
            d.firstWidth->setText("2048");
            d.countGiven->click();  // the values as of this click
            d.lastWidth->setText("512");
            d.reject();
        }
        QCOMPARE(s.firstWidth, int16_t(2048));
        QCOMPARE(s.lastWidth, int16_t(1024));
        QVERIFY(s.countGiven);
        {
            // A second dialog on the same settings, this time closed with OK, which stores the
            // fields without any click on a box.
            AutoPolymakerDialog d(s);
            d.lastWidth->setText("512");
            d.firstSkew->setText("12.5");
            d.accept();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(s.lastWidth, int16_t(512));
        QCOMPARE(s.firstSkew, 12.5f);
        {
            // No range limits, but a field must hold a number.
            AutoPolymakerDialog d(s);
            d.floor.first->setText("-9000");
            d.lastSkew->setText("steep");
            // One bad field stops OK for the whole dialog. The same dialog then accepts once the
            // skew is a number, and the floor of -9000 typed earlier is still there to be stored.
            d.accept();
            QVERIFY(d.result() != QDialog::Accepted);
            QCOMPARE(prompts.messages.last(), QString("Please enter a number."));
            d.lastSkew->setText("-30");
            d.accept();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(s.firstFloor, int16_t(-9000));
        QCOMPARE(s.lastSkew, -30.0f);
    }
};

QTEST_MAIN(GeneratorDialogsTest)
#include "GeneratorDialogsTest.moc"

/*
 * Drives the editor settings dialog and checks where its values end up: in CurrentSettings(),
 * which the whole process shares, and in a temporary settings store. A test prepares those two,
 * then builds the dialog, because the controls take their values from them on construction. It
 * then changes controls and ends with accept(), which validates and writes to both places, or
 * reject(), which writes to neither. The grid size and the snap edges take another path: they come
 * in through SetLevel and SetSnapEdges and are handed back by getters, leaving the level itself
 * untouched.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include "dialogs/EditorSettingsDialog.h"
#include "dialogs/ScriptedPrompts.h"
#include "dialogs/SettingsStore.h"
#include "dialogs/TestEnvironment.h"
#include "model/Level.h"

using namespace vask;

namespace {

// A level with a few elements of every counted kind, and an odd grid.
std::unique_ptr<Level> SmallLevel() {
    // Most counts differ from each other, so a count shown in the wrong place stands out. The grid
    // of 512 differs from the 1024 the dialog shows without a level.
    auto level = std::make_unique<Level>();
    for (int i = 0; i < 5; ++i) level->Add(std::make_unique<MapPoint>(i * 64, 0));
    for (int i = 0; i < 4; ++i) level->Add(std::make_unique<MapLine>());
    for (int i = 0; i < 3; ++i) level->Add(std::make_unique<MapSide>());
    for (int i = 0; i < 2; ++i) level->Add(std::make_unique<MapPolygon>());
    level->Add(std::make_unique<MapObject>());
    level->platforms.push_back(std::make_unique<Platform>());
    level->lightsources.resize(6);
    level->media.resize(7);
    level->gridSpacing = 512;
    return level;
}

}  // namespace

// The store sits in a unique_ptr so that it can be replaced for each test function and data row
// instead of living as long as the test object.
class EditorSettingsDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TemporarySettings> store_;

private slots:
    void init() {
        store_ = std::make_unique<test::TemporarySettings>();
        // CurrentSettings() outlives a test, so without this reset the values one test accepts
        // would show up in the next one's dialog.
        CurrentSettings() = EditorSettings::Defaults();
    }
    // Destroys the store before the next init() runs. Otherwise the assignment there would
    // construct the new store while the old one still existed.
    void cleanup() { store_.reset(); }

    void withoutLevelShowsZeroCountsAndDisablesGrid() {
        EditorSettingsDialog dialog;
        // With no level the grid and snap controls are disabled but keep their defaults, and OK
        // must still go through.
        dialog.SetLevel(nullptr);
        QCOMPARE(dialog.GridField()->text(), QString("1024"));
        QVERIFY(!dialog.GridField()->isEnabled());
        QVERIFY(!dialog.SnapLeftBox()->isEnabled());
        QVERIFY(!dialog.SnapTopBox()->isEnabled());
        QVERIFY(dialog.SnapLeftBox()->isChecked());
        QVERIFY(dialog.SnapTopBox()->isChecked());
        for (int i = 0; i < 8; ++i) QCOMPARE(dialog.CountText(i), QString("0"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.GridSize(), 1024);
    }

    void levelGivesCountsAndGrid() {
        auto level = SmallLevel();
        EditorSettingsDialog dialog;
        dialog.SetLevel(level.get());
        // The two edges start with opposite values and are both flipped below, so mixing up left
        // and top would fail either check.
        dialog.SetSnapEdges(false, true);
        // Same order as in SmallLevel: points, lines, sides and polygons, then the single object
        // and platform, then lights and media.
        const char* expected[8] = {"5", "4", "3", "2", "1", "1", "6", "7"};
        for (int i = 0; i < 8; ++i) QCOMPARE(dialog.CountText(i), QString(expected[i]));
        QCOMPARE(dialog.GridField()->text(), QString("512"));
        QVERIFY(dialog.GridField()->isEnabled());
        QVERIFY(!dialog.SnapLeftBox()->isChecked());
        QVERIFY(dialog.SnapTopBox()->isChecked());

        dialog.GridField()->setText("2048");
        dialog.SnapLeftBox()->setChecked(true);
        dialog.SnapTopBox()->setChecked(false);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.GridSize(), 2048);
        QVERIFY(dialog.SnapLeft());
        QVERIFY(!dialog.SnapTop());
        QCOMPARE(level->gridSpacing, 512u);  // the caller applies it
    }

    void badGridSizeKeepsDialogOpen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QString range = "Please enter an integer between 16 and 8192.";
        // 15 and 8193 are each one step outside the range. A negative size counts as out of range
        // and gets the same message, while text that is no integer gets the other one.
        QTest::newRow("below") << "15" << range;
        QTest::newRow("above") << "8193" << range;
        QTest::newRow("negative") << "-1024" << range;
        QTest::newRow("not a number") << "big"
                                      << "Please enter an integer.";
        QTest::newRow("empty") << ""
                               << "Please enter an integer.";
    }
    void badGridSizeKeepsDialogOpen() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        test::ScriptedPrompts prompts;
        auto level = SmallLevel();
        EditorSettingsDialog dialog;
        dialog.SetLevel(level.get());
        // The visibility and focus checks below mean nothing until the window is really on screen.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A valid change made next to the bad grid size. It must not be applied either, so
        // accept() has to check the grid before it writes anything.
        dialog.Check("fixload")->setChecked(false);
        dialog.GridField()->setText(text);
        dialog.accept();
        QCOMPARE(prompts.messages, QStringList{message});
        QVERIFY(dialog.isVisible());
        // A QDialog also reports Rejected while it has not been closed, so this goes together with
        // the visibility check: the dialog is still open and was not accepted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The focus goes to the field that has to be corrected. The cast gives QCOMPARE two
        // arguments of the same type.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.GridField()));
        // Nothing applied, nothing stored.
        QCOMPARE(CurrentSettings().fixload, 1);
        // An invalid value means the key was never written, which a stored default would not show.
        QVERIFY(!store_->Value("Settings/fixload").isValid());
    }

    void gridBoundsAreAccepted_data() {
        // Both ends of the range belong to it; the rows of badGridSizeKeepsDialogOpen lie just
        // outside.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("grid");
        QTest::newRow("lowest") << "16" << 16;
        QTest::newRow("highest") << "8192" << 8192;
    }
    void gridBoundsAreAccepted() {
        QFETCH(QString, text);
        QFETCH(int, grid);
        test::ScriptedPrompts prompts;
        auto level = SmallLevel();
        EditorSettingsDialog dialog;
        dialog.SetLevel(level.get());
        dialog.GridField()->setText(text);
        dialog.accept();
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(dialog.GridSize(), grid);
    }

    void okAppliesAndStoresEverySetting() {
        EditorSettingsDialog dialog;
        // These controls are moved away from their defaults, for example the drag slider from 40
        // and the bitmap slider from 32, so a setting that was not applied is noticed.
        dialog.Check("fixload")->setChecked(false);
        dialog.Check("epnt")->setChecked(true);
        dialog.Check("doublesense")->setChecked(false);
        dialog.DragSlider()->setValue(0);
        dialog.BitmapSlider()->setValue(128);
        dialog.accept();
        const EditorSettings& s = CurrentSettings();
        QCOMPARE(s.fixload, 0);
        QCOMPARE(s.epnt, 1);
        QCOMPARE(s.doublesense, 0);
        QCOMPARE(s.dragsens, 0);
        QCOMPARE(s.bmscale, 128);
        // A setting the test did not touch keeps its default.
        QCOMPARE(s.fixsave, 1);
        QCOMPARE(store_->Value("Settings/fixload").toInt(), 0);
        QCOMPARE(store_->Value("Settings/epnt").toInt(), 1);
        QCOMPARE(store_->Value("Settings/dragsens").toInt(), 0);
        QCOMPARE(store_->Value("Settings/bmscale").toInt(), 128);
        // Not touched above and still in the store: OK writes unchanged settings too, not just the
        // edited ones.
        QCOMPARE(store_->Value("Settings/preserve").toInt(), 1);
    }

    void slidersKeepStoredValuesInRange() {
        // Set before the dialog is built, since the sliders are filled on construction. 500 is
        // shown as 128 and -3 as 0, and OK then replaces the stored values with these limits.
        CurrentSettings().bmscale = 500;
        CurrentSettings().dragsens = -3;
        EditorSettingsDialog dialog;
        QCOMPARE(dialog.BitmapSlider()->value(), 128);
        QCOMPARE(dialog.DragSlider()->value(), 0);
        dialog.accept();
        QCOMPARE(CurrentSettings().bmscale, 128);
        QCOMPARE(CurrentSettings().dragsens, 0);
    }

    void storedSevenIsWrittenBackAsOne() {
        // Any nonzero value counts as on, but a checked box can only write 1, so OK turns the 7
        // into 1.
        CurrentSettings().fixload = 7;
        EditorSettingsDialog dialog;
        QVERIFY(dialog.Check("fixload")->isChecked());
        dialog.accept();
        QCOMPARE(CurrentSettings().fixload, 1);
        QCOMPARE(store_->Value("Settings/fixload").toInt(), 1);
    }

    void resetThenCancelChangesNothing() {
        // Both values differ from the defaults, so the reset is visible in the controls. Reset
        // changes the controls alone; after Cancel the 0 and the 90 must still be in force and the
        // store still empty.
        CurrentSettings().fixload = 0;
        CurrentSettings().dragsens = 90;
        EditorSettingsDialog dialog;
        dialog.findChild<QPushButton*>("reset")->click();
        QVERIFY(dialog.Check("fixload")->isChecked());
        QCOMPARE(dialog.DragSlider()->value(), 40);
        dialog.reject();
        QCOMPARE(CurrentSettings().fixload, 0);
        QCOMPARE(CurrentSettings().dragsens, 90);
        QVERIFY(!store_->Value("Settings/fixload").isValid());
    }

    // The backup count and the autosave minutes: shown as stored (the
    // defaults when absent), written on OK only, reset to the defaults.
    void backupsAndAutosaveAreShownAndStored() {
        // An absent value gives the default and so does text that is no number, as "x" does for
        // the backups. A stored 0 is a real value, not an absent one, and 5000 minutes are cut to
        // 999.
        struct Case {
            QVariant backups, autosave;  // stored before; invalid for absent
            int shownBackups, shownAutosave;
        } cases[] = {
            {{}, {}, 3, 5},
            {0, 0, 0, 0},
            {12, 90, 12, 90},
            {"x", 5000, 3, 999},
        };
        for (const Case& c : cases) {
            // The previous case ended by storing 7 and 0, which would otherwise pass for the
            // stored values of a case that wants them absent.
            store_->Clear();
            if (c.backups.isValid()) store_->SetValue("Settings/backups", c.backups);
            if (c.autosave.isValid()) store_->SetValue("Settings/autosave", c.autosave);
            {
                // The first dialog is cancelled and destroyed before the second is built.
                // BackupCount() and AutosaveMinutes() must then agree with what the dialog showed,
                // so they apply the same defaults and limits.
                EditorSettingsDialog dialog;
                QCOMPARE(dialog.BackupsBox()->value(), c.shownBackups);
                QCOMPARE(dialog.AutosaveBox()->value(), c.shownAutosave);
                dialog.BackupsBox()->setValue(7);
                dialog.AutosaveBox()->setValue(1);
                dialog.reject();
                QCOMPARE(BackupCount(), c.shownBackups);
                QCOMPARE(AutosaveMinutes(), c.shownAutosave);
            }
            EditorSettingsDialog dialog;
            dialog.BackupsBox()->setValue(7);
            dialog.AutosaveBox()->setValue(0);
            dialog.accept();
            QCOMPARE(BackupCount(), 7);
            QCOMPARE(AutosaveMinutes(), 0);
        }
        EditorSettingsDialog dialog;
        // Relies on the last case having stored 0 minutes, which the box shows as a word instead
        // of a number.
        QCOMPARE(dialog.AutosaveBox()->text(), QString("Off"));
        dialog.findChild<QPushButton*>("reset")->click();
        QCOMPARE(dialog.BackupsBox()->value(), 3);
        QCOMPARE(dialog.AutosaveBox()->value(), 5);
        dialog.accept();
        QCOMPARE(BackupCount(), 3);
        QCOMPARE(AutosaveMinutes(), 5);
    }

    void eachRepairSaysWhatItDoesToAFile() {
        EditorSettingsDialog dialog;
        // Child widgets count as visible only once the dialog itself is shown, and their positions
        // are settled by then.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const char* name : {"fixload", "fixsave", "fixsecondary", "fixsideflags", "fixsounds"}) {
            auto* box = dialog.findChild<QCheckBox*>(name);
            // The label is found by the box's object name with "Effect" added, so renaming a box
            // means renaming its label too.
            auto* effect = dialog.findChild<QLabel*>(QString(name) + "Effect");
            QVERIFY2(box && effect && effect->isVisible() && !effect->text().isEmpty(), name);
            // Right under its box, before the next one.
            const int below = effect->mapTo(&dialog, QPoint()).y() - box->mapTo(&dialog, QPoint()).y();
            QVERIFY2(below > 0 && below <= box->height() + 10, name);
        }
        // "preserve" is not one of the repairs listed above and has no effect label.
        QVERIFY(!dialog.findChild<QLabel*>("preserveEffect"));
    }

    void resetLeavesGridAndSnapAlone() {
        CurrentSettings().epnt = 1;
        CurrentSettings().bmscale = 100;
        auto level = SmallLevel();
        EditorSettingsDialog dialog;
        dialog.SetLevel(level.get());
        dialog.SetSnapEdges(false, false);
        // Grid and snap now differ from the defaults, so a reset that reached them would bring
        // back 1024 and checked boxes.
        dialog.GridField()->setText("64");
        dialog.findChild<QPushButton*>("reset")->click();
        QVERIFY(!dialog.Check("epnt")->isChecked());
        QCOMPARE(dialog.BitmapSlider()->value(), 32);
        QCOMPARE(dialog.GridField()->text(), QString("64"));
        QVERIFY(!dialog.SnapLeftBox()->isChecked());
        QVERIFY(!dialog.SnapTopBox()->isChecked());
        dialog.accept();
        QCOMPARE(CurrentSettings().epnt, 0);
        QCOMPARE(CurrentSettings().bmscale, 32);
        // The grid typed before the reset is still the one handed to the caller after OK.
        QCOMPARE(dialog.GridSize(), 64);
        QCOMPARE(store_->Value("Settings/bmscale").toInt(), 32);
    }
};

QTEST_MAIN(EditorSettingsDialogTest)
#include "EditorSettingsDialogTest.moc"

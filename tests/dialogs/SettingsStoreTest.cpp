/*
 * Checks how editor settings pass between the settings store and an EditorSettings value when keys
 * are absent, out of range or unreadable. The tests write raw keys under "Settings/" through a
 * temporary store that is replaced for each test, call the load or save functions, and compare
 * either the fields or the raw keys.
 */
#include <QSettings>
#include <QtTest>

#include "dialogs/SettingsStore.h"
#include "dialogs/TestEnvironment.h"

using namespace vask;

class SettingsStoreTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TemporarySettings> settings_;

private slots:
    void init() { settings_ = std::make_unique<test::TemporarySettings>(); }
    // Releases the store before the next init, since make_unique would build the new one while the
    // old one still existed.
    void cleanup() { settings_.reset(); }

    void emptyStoreGivesDefaults() {
        EditorSettings s = LoadSettings();
        const std::pair<const char*, int> expected[] = {
            {"bmscale", 32},     {"dragsens", 40},    {"doublesense", 1}, {"fixload", 1},  {"fixsave", 1},
            {"fixsecondary", 1}, {"fixsideflags", 1}, {"fixsounds", 1},   {"preserve", 1}, {"epnt", 0},
        };
        for (const auto& [name, value] : expected) QCOMPARE(*s.Value(name), value);
    }

    void storedValuesAreUsedAsTheyStand() {
        // No clamping on load: only the dialog keeps values in range.
        settings_->SetValue("Settings/bmscale", 500);
        settings_->SetValue("Settings/dragsens", -3);
        settings_->SetValue("Settings/fixload", 7);
        settings_->SetValue("Settings/epnt", 1);
        EditorSettings s = LoadSettings();
        QCOMPARE(s.bmscale, 500);
        QCOMPARE(s.dragsens, -3);
        QCOMPARE(s.fixload, 7);
        QCOMPARE(s.epnt, 1);
        QCOMPARE(s.fixsave, 1);
    }

    void unreadableValuesFallBackToDefaults() {
        settings_->SetValue("Settings/bmscale", "large");
        // 99999999999 is above 2147483647, the largest 32-bit int, so it counts as unreadable just
        // like a word.
        settings_->SetValue("Settings/dragsens", "99999999999");
        EditorSettings s = LoadSettings();
        QCOMPARE(s.bmscale, 32);
        QCOMPARE(s.dragsens, 40);
    }

    void booleansAreWrittenAsZeroOrOne() {
        settings_->SetValue("Settings/fixload", 7);
        EditorSettings s = LoadSettings();
        QVERIFY(s.fixload != 0);
        s.fixsounds = -2;
        s.dragsens = 77;
        SaveSettings(s);
        // The loaded 7 and the -2 are both nonzero, so both are written as 1; dragsens is a plain
        // number and keeps its 77.
        QCOMPARE(settings_->Value("Settings/fixload").toInt(), 1);
        QCOMPARE(settings_->Value("Settings/fixsounds").toInt(), 1);
        QCOMPARE(settings_->Value("Settings/dragsens").toInt(), 77);
        // Nothing had stored this key, so saving writes out the default that loading supplied.
        QCOMPARE(settings_->Value("Settings/epnt").toInt(), 0);
        QCOMPARE(LoadSettings().fixload, 1);
    }

    void shapesPathRoundTrips() {
        QCOMPARE(ShapesPath(), QString());
        SetShapesPath("/data/shapes.shp2");
        QCOMPARE(ShapesPath(), QString("/data/shapes.shp2"));
        QCOMPARE(settings_->Value("Settings/shapes").toString(), QString("/data/shapes.shp2"));
    }
};

QTEST_MAIN(SettingsStoreTest)
#include "SettingsStoreTest.moc"

/*
 * Runs the whole editor inside a test process. The constructor prepares the global settings and
 * the shapes file, and Start then builds the application on top of them, so whatever a test wants
 * to find at start-up must be set in between. Frame, ClickMenu and MoveFocusAwayAndBack reach into
 * the running application and need a Start before them, while MakeScenario and TempPath work
 * without one. StoredRecords needs no window either: it reduces a scenario to text that can be
 * compared before and after a save.
 */
#include "app/AppFixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <algorithm>

#include "app/CMainFrame.h"
#include "app/CVaskApp.h"
#include "app/HeightHelperWindow.h"
#include "common/Corpus.h"
#include "model/EditorSettings.h"
#include "scenario/LevelJson.h"
#include "scenario/Scenario.h"
#include "textures/ShapesFileBuilder.h"

namespace vask::test {

AppFixture::AppFixture(bool shapes) {
    // These settings are global to the process, so they are reset here to keep one test's changes
    // out of the next.
    CurrentSettings() = EditorSettings::Defaults();
    if (!shapes) return;
    TestCollection walls;
    walls.colours = {{0, 0, 0}, {200, 180, 120}};
    // A checkerboard of 16 by 16 squares using both colours: column 20, row 5 gives (1 + 0) % 2 =
    // 1, and column 20, row 20 gives (1 + 1) % 2 = 0.
    walls.bitmaps.push_back(MakeTexture([](int c, int r) { return (c / 16 + r / 16) % 2; }));
    const auto bytes = BuildShapes({{17, walls}}).bytes;
    QString path = TempPath("shapes.shp2");
    // The file is closed, and so flushed, when the constructor returns, before Start can read it.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    settings.SetValue("Settings/shapes", path);
}

AppFixture::~AppFixture() {
    // The application goes first, while the settings, prompts and temporary folder it may use
    // still exist.
    app_.reset();
}

bool AppFixture::Start(const QStringList& arguments) {
    // On a second call the new application is built before the old one is destroyed, and nothing
    // here closes the old window first. Fetch frames and documents again after each Start.
    app_ = std::make_unique<CVaskApp>();
    // "vask" takes the place of the program name, which comes first on a real command line.
    return app_->InitInstance(QStringList{"vask"} + arguments);
}

CMainFrame& AppFixture::Frame() const {
    return *app_->MainFrame();
}

bool AppFixture::ClickMenu(const QString& title, int id, QString* why) const {
    auto fail = [&](const QString& text) {
        if (why) *why = text;
        return false;
    };
    CMainFrame& frame = Frame();
    QMenu* menu = frame.Menu(title);
    if (!menu || !menu->menuAction()->isVisible()) return fail(title + " is not in the menu bar");
    frame.menuBar()->setActiveAction(menu->menuAction());
    if (!QTest::qWaitFor([&] { return menu->isVisible(); })) return fail(title + " does not open");
    QAction* action = frame.Action(id);
    // Only the menu's own lines count; a command that sits in a submenu is reported as lacking.
    if (!action || !menu->actions().contains(action)) return fail(title + " lacks the command");
    if (!action->isEnabled() || !action->isVisible()) {
        // Nothing was clicked that would close the popup, so it is closed here before the failure
        // is returned.
        menu->close();
        return fail(action->text() + " is disabled");
    }
    // The rectangle of the action is in the menu's own coordinates, which is what a click sent to
    // the menu expects.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    if (!QTest::qWaitFor([&] { return !menu->isVisible(); })) return fail(title + " stays open");
    return true;
}

void AppFixture::MoveFocusAwayAndBack() const {
    CMainFrame& frame = Frame();
    frame.HeightHelper().show();
    frame.HeightHelper().activateWindow();
    QApplication::processEvents();
    frame.HeightHelper().hide();
    frame.activateWindow();
    QApplication::processEvents();
}

QString AppFixture::TempPath(const QString& fileName) const {
    return files_.filePath(fileName);
}

QString AppFixture::MakeScenario(const QString& fileName, const QStringList& names) const {
    Scenario scenario;
    for (int i = 0; i < names.size(); ++i) {
        Level& level = scenario.AddLevel();
        level.lightsources.resize(size_t(i + 1));
        // AddLevel has appended the level's entry too, so the last entry is the one that belongs
        // to this level.
        scenario.entries.back().SetLevelName(names[i].toStdString());
    }
    QString path = TempPath(fileName);
    std::string error;
    NullSink sink;
    ScenarioSinks sinks;
    sinks.report = &sink;
    // A failed save shows only as an empty path; the error text is not passed on.
    if (!scenario.Save(QFile::encodeName(path).toStdString(), CurrentSettings(), sinks, error)) return {};
    return path;
}

std::vector<std::string> AppFixture::StoredRecords(const Scenario& scenario) {
    std::vector<std::string> dumps;
    for (size_t i = 0; i < scenario.levels.size(); ++i) {
        // Levels and entries belong together by position, so both lists are read with the same
        // index.
        JsonValue level = LevelToJson(*scenario.levels[i], &scenario.entries[i]);
        if (JsonValue* entry = level.Find("entry")) entry->Remove("index");
        if (!CurrentSettings().epnt) {
            // Without extended points a kept point index table is not written.
            if (JsonValue* kept = level.Find("keptChunks")) {
                auto& chunks = kept->Items();
                chunks.erase(std::remove_if(chunks.begin(), chunks.end(),
                                            [](const JsonValue& c) {
                                                const JsonValue* tag = c.Find("tag");
                                                // A chunk without a tag is kept; only those tagged
                                                // "iidx" go.
                                                return tag && tag->AsString() == "iidx";
                                            }),
                             chunks.end());
            }
            if (JsonValue* points = level.Find("points"))
                for (JsonValue& point : points->Items())
                    for (const char* field :
                         {"flags", "highestAdjacentFloor", "lowestAdjacentCeiling", "supportingPolygon"})
                        point.Remove(field);
        }
        // Where each page's text lies is worked out anew by every save.
        if (JsonValue* terminals = level.Find("terminals"))
            for (JsonValue& terminal : terminals->Items()) {
                // Only positions and lengths are taken out. The other fields stay, so terminals
                // that differ in them still give different dumps.
                terminal.Remove("totalLength");
                if (JsonValue* pages = terminal.Find("pages"))
                    for (JsonValue& page : pages->Items()) {
                        page.Remove("startIndex");
                        page.Remove("length");
                    }
            }
        dumps.push_back(level.Dump());
    }
    return dumps;
}

QString AppFixture::CorpusDir() {
    // The qualified name picks the free function; a bare CorpusDir() would find this member and
    // call itself without end.
    return QString::fromLocal8Bit(test::CorpusDir().c_str());
}

}  // namespace vask::test

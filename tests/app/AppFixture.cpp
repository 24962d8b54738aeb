#include "app/AppFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/CMainFrame.h"
#include "app/CVaskApp.h"
#include "model/EditorSettings.h"
#include "scenario/Scenario.h"
#include "textures/ShapesFileBuilder.h"

namespace vask::test {

AppFixture::AppFixture(bool shapes) {
    CurrentSettings() = EditorSettings::Defaults();
    if (!shapes) return;
    TestCollection walls;
    walls.colours = {{0, 0, 0}, {200, 180, 120}};
    walls.bitmaps.push_back(MakeTexture([](int c, int r) { return (c / 16 + r / 16) % 2; }));
    const auto bytes = BuildShapes({{17, walls}}).bytes;
    QString path = TempPath("shapes.shp2");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    settings.SetValue("Settings/shapes", path);
}

AppFixture::~AppFixture() {
    app_.reset();
}

bool AppFixture::Start(const QStringList& arguments) {
    app_ = std::make_unique<CVaskApp>();
    return app_->InitInstance(QStringList{"vask"} + arguments);
}

CMainFrame& AppFixture::Frame() const {
    return *app_->MainFrame();
}

QString AppFixture::TempPath(const QString& fileName) const {
    return files_.filePath(fileName);
}

QString AppFixture::MakeScenario(const QString& fileName, const QStringList& names) const {
    Scenario scenario;
    for (int i = 0; i < names.size(); ++i) {
        Level& level = scenario.AddLevel();
        level.lightsources.resize(size_t(i + 1));
        scenario.entries.back().SetLevelName(names[i].toStdString());
    }
    QString path = TempPath(fileName);
    std::string error;
    NullSink sink;
    ScenarioSinks sinks;
    sinks.report = &sink;
    if (!scenario.Save(QFile::encodeName(path).toStdString(), CurrentSettings(), sinks, error)) return {};
    return path;
}

QString AppFixture::CorpusDir() {
    QString dir = qEnvironmentVariable("VASK_CORPUS_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) return {};
    return dir;
}

}  // namespace vask::test

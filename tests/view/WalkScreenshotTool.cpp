// Makes the README's picture of the walkthrough: the window itself,
// offscreen, on the sample scenario with our own made-up textures, from where
// the walkthrough starts.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "model/DefaultRecords.h"
#include "model/EditorSettings.h"
#include "scenario/Scenario.h"
#include "textures/DemoShapes.h"
#include "textures/TextureCache.h"
#include "view/CDialog3D.h"

using namespace vask;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: vask-walk-screenshot SCENARIO OUT.png\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Settings of its own, so the window opens at its first size.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    ResetDefaults();

    const auto bytes = test::BuildDemoShapes();
    const QString shapes = dir.filePath("demo.shp2");
    QFile f(shapes);
    if (!f.open(QIODevice::WriteOnly)) return 2;
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    f.close();
    if (!TextureCache::Instance().LoadFile(shapes)) return 2;

    Scenario scenario;
    std::string error;
    if (!scenario.Load(QFile::encodeName(QString::fromLocal8Bit(argv[1])).toStdString(), CurrentSettings(),
                       {}, error) ||
        scenario.levels.empty()) {
        std::fprintf(stderr, "vask-walk-screenshot: %s: %s\n", argv[1], error.c_str());
        return 2;
    }
    CDialog3D window(*scenario.levels.front());
    window.resize(800, 500);
    window.show();
    // One ray per pixel, for the picture.
    QKeyEvent q(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier);
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendEvent(&window, &q);
        window.Tick();
    }
    window.Tick();
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || !window.grab().save(&out, "PNG") || !out.commit()) return 2;
    return 0;
}

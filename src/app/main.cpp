#include <QApplication>
#include <QMainWindow>

#include "Version.h"
#include "model/DefaultRecords.h"

int main(int argc, char** argv) {
    vask::ResetDefaults();
    QApplication app(argc, argv);
    QApplication::setApplicationName("vask");
    QApplication::setApplicationVersion(VASK_VERSION);
    QMainWindow frame;
    frame.setWindowTitle("vask");
    frame.resize(1024, 768);
    frame.show();
    return app.exec();
}

#include <QApplication>

#include "app/CMainFrame.h"
#include "app/CVaskApp.h"

int main(int argc, char** argv) {
    vask::CVaskApp vaskApp;  // gives the default records their values first
    QApplication app(argc, argv);
    if (!vaskApp.InitInstance(QApplication::arguments())) return 1;
    return app.exec();
}

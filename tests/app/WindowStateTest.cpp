// The main window comes back as it was closed: size, maximised state and
// toolbars; the first start is maximised.
#include <QToolBar>
#include <QtTest>

#include "AppFixture.h"
#include "app/CMainFrame.h"

using namespace vask;

class WindowStateTest : public QObject {
    Q_OBJECT

private slots:
    void windowReturnsAsItWasClosed() {
        test::AppFixture fx;
        QVERIFY(fx.Start());
        QVERIFY(fx.Frame().isMaximized());  // nothing stored yet

        fx.Frame().showNormal();
        fx.Frame().resize(700, 500);
        fx.Frame().Toolbar(154)->hide();
        QVERIFY(fx.Frame().close());
        QVERIFY(fx.settings.Value("Main Window/Geometry").isValid());

        QVERIFY(fx.Start());
        QVERIFY(!fx.Frame().isMaximized());
        QCOMPARE(fx.Frame().size(), QSize(700, 500));
        QVERIFY(!fx.Frame().Toolbar(154)->isVisible());
        QVERIFY(fx.Frame().Toolbar(128)->isVisible());

        fx.Frame().showMaximized();
        QVERIFY(fx.Frame().close());
        QVERIFY(fx.Start());
        QVERIFY(fx.Frame().isMaximized());
    }
};

QTEST_MAIN(WindowStateTest)
#include "WindowStateTest.moc"

// Seeing the whole level: a level with no view of its own opens fitted, Zoom
// to Fit brings it back, the wheel zooms about the cursor and the map has
// the keys after a file opens or a dialog closes.
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include "AppFixture.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/Commands.h"
#include "common/LinkedPolygon.h"
#include "model/EditorSettings.h"
#include "scenario/Scenario.h"
#include "scenario/SideFile.h"
#include "tools/ElementGeometry.h"
#include "view/CVaskView.h"

using namespace vask;

namespace {

// One room far from (0, 0), where the default view does not reach.
const MapRect kRoom{20000, 20000, 26000, 24000};

QString MakeFarRoom(const test::AppFixture& fx, const QString& name, bool keepSideFile) {
    Scenario scenario;
    Level& level = scenario.AddLevel();
    scenario.entries.back().SetLevelName("Far Room");
    for (auto [x, y] : {std::pair{kRoom.left, kRoom.top},
                        {kRoom.right, kRoom.top},
                        {kRoom.right, kRoom.bottom},
                        {kRoom.left, kRoom.bottom}})
        level.Add(std::make_unique<MapPoint>(x, y));
    test::AddLinkedPolygon(level, {0, 1, 2, 3});
    level.viewScale = 512;
    level.viewOriginX = 1234;
    level.viewOriginY = -567;
    const QString path = fx.TempPath(name);
    NullSink sink;
    ScenarioSinks sinks;
    sinks.report = &sink;
    std::string error;
    if (!scenario.Save(QFile::encodeName(path).toStdString(), CurrentSettings(), sinks, error)) return {};
    if (!keepSideFile)
        QFile::remove(QString::fromStdString(SideFilePath(QFile::encodeName(path).toStdString())));
    return path;
}

// The room's pixels, and whether they lie inside the window.
QRect RoomOnScreen(const CVaskView& view) {
    const MapRect px = view.Mapping().LogicalToDevice(MapToLogical(kRoom));
    return QRect(QPoint(px.left, px.top), QPoint(px.right, px.bottom));
}

}  // namespace

class ZoomToFitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::AppFixture> fx_;
    CMainFrame& Frame() { return fx_->Frame(); }
    CVaskView& View() { return Frame().ActiveChild()->View(); }

    void Open(bool keepSideFile) {
        const QString path = MakeFarRoom(*fx_, "far.sce2", keepSideFile);
        QVERIFY(!path.isEmpty());
        QVERIFY(fx_->Start({path}));
        QVERIFY(QTest::qWaitForWindowExposed(&Frame()));
        QVERIFY(Frame().ActiveChild());
    }

private slots:
    void init() { fx_ = std::make_unique<test::AppFixture>(); }
    void cleanup() { fx_.reset(); }

    void aLevelWithoutAViewOfItsOwnOpensFitted() {
        Open(false);
        const QRect room = RoomOnScreen(View());
        QVERIFY2(View().rect().contains(room), qPrintable(QString("room at %1,%2 %3x%4 in %5x%6")
                                                              .arg(room.x())
                                                              .arg(room.y())
                                                              .arg(room.width())
                                                              .arg(room.height())
                                                              .arg(View().width())
                                                              .arg(View().height())));
        // Fitted, not merely somewhere inside: it fills one of the two directions.
        QVERIFY(room.width() > View().width() * 3 / 4 || room.height() > View().height() * 3 / 4);
    }

    void aStoredViewIsKept() {
        Open(true);
        QCOMPARE(View().Scale(), 512.0);
        QCOMPARE(View().OriginX(), 1234);
        QCOMPARE(View().OriginY(), -567);
    }

    void zoomToFitShowsTheWholeLevelAgain() {
        Open(true);
        QVERIFY(!View().rect().contains(RoomOnScreen(View())));
        QAction* fit = Frame().Action(cmd::ZoomToFit);
        QVERIFY(fit);
        QCOMPARE(fit->text(), QString("Zoom to &Fit"));
        QVERIFY(fit->isEnabled());
        // Its shortcut belongs to no other command.
        QCOMPARE(fit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
        for (const Command& c : CommandRegistry::Instance().All())
            if (c.id != cmd::ZoomToFit) QVERIFY2(!c.shortcuts.contains(fit->shortcut()), c.text);
        fit->trigger();
        QVERIFY(View().rect().contains(RoomOnScreen(View())));
        // Fitting is a view change, not an edit.
        QVERIFY(!Frame().ActiveDocument()->IsModified());
    }

    void theWheelKeepsTheMapPointUnderTheCursor() {
        Open(false);
        const QPoint cursor(View().width() / 5, View().height() * 2 / 3);
        for (int delta : {120, 120, -120, -120, -120}) {
            int32_t x0, y0, x1, y1;
            View().DeviceToMap(cursor, x0, y0);
            const double scale = View().Scale();
            QWheelEvent wheel(QPointF(cursor), QPointF(View().mapToGlobal(cursor)), QPoint(),
                              QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&View(), &wheel);
            QVERIFY(View().Scale() != scale);
            View().DeviceToMap(cursor, x1, y1);
            QCOMPARE(x1, x0);
            QCOMPARE(y1, y0);
        }
    }

    void theMapHasTheKeysAfterOpeningAndAfterADialog() {
        Open(false);
        Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Frame()));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&View()));
        // The map loses the focus; a dialog opens from a command and is closed.
        View().clearFocus();
        QVERIFY(QApplication::focusWidget() != &View());
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
        });
        Frame().RunCommand(cmd::OpenEditorSettings);
        // The frame gives the keys to the map when it is active again.
        QCOMPARE(Frame().focusWidget(), static_cast<QWidget*>(&View()));
        Frame().activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&View()));
    }
};

QTEST_MAIN(ZoomToFitTest)
#include "ZoomToFitTest.moc"

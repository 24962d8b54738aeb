// The walkthrough window offscreen: its keys, its mouse look, what it keeps
// between openings and how it follows edits of the level.
#include <QtTest>

#include "editing/Change.h"
#include "view/CDialog3D.h"
#include "view/TestLevel.h"

using namespace vask;

// Drives the window with events sent straight to it and with Tick called by hand, so movement and
// frames are counted in ticks and do not depend on a timer.
class CDialog3DTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Room 0 (0..2048 square) and room 1 east of it, open between them.
    static void Rooms(test::TestLevel& t) {
        // The polygons below refer to these points by index, so the order matters: 1 and 4 are the
        // two ends of the line the rooms share.
        for (auto [x, y] : {std::pair{0, 0}, {2048, 0}, {4096, 0}, {4096, 2048}, {2048, 2048}, {0, 2048}})
            t.Point(x, y);
        MapPolygon* west = t.Polygon({0, 1, 4, 5});
        MapPolygon* east = t.Polygon({1, 2, 3, 4});
        for (MapPolygon* p : {west, east}) {
            p->ceilingHeight = 1024;
            p->floorTexture = 0x1101;
            for (int k = 0; k < 4; ++k) p->sides[k]->primary.texture = uint16_t(0x1102 + k);
        }
        MapLine* shared = west->lines[1];
        shared->cwSide = shared->ccwSide = nullptr;
    }
    // Holds the key down for the given number of ticks. The movement happens in Tick, between
    // press and release, so w has to be a CDialog3D.
    static void Press(QWidget& w, Qt::Key key, int ticks = 1) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &down);
        for (int i = 0; i < ticks; ++i) static_cast<CDialog3D&>(w).Tick();
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &up);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QCoreApplication::setOrganizationName("Kestrove");
        QCoreApplication::setApplicationName("vask-walk-test");
        // A default-constructed QSettings uses this format, so the redirected INI path below
        // applies to it and the user's own settings stay untouched.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
    // The window keeps its size and block size between openings, so one test would otherwise
    // change the start of the next.
    void init() { QSettings().clear(); }

    void opensInTheSelectedPolygonAndRendersAtOnce() {
        test::TestLevel t;
        Rooms(t);
        t.level.polygons[1]->Select();
        CDialog3D w(t.level);
        QCOMPARE(w.windowTitle(), QString("Perspective Walkthrough"));
        QCOMPARE(w.Camera().polygon, 1);
        // 3072 is the middle of room 1, which spans 2048 to 4096.
        QCOMPARE(w.Camera().x, 3072.0f);
        QCOMPARE(w.Camera().z, 512.0f);
        QCOMPARE(w.BlockSize(), 4);
        w.Tick();
        QCOMPARE(w.FramesRendered(), 1);
        QCOMPARE(w.Frame().size(), w.size());
        w.Tick();
        QCOMPARE(w.FramesRendered(), 1);  // nothing changed
    }

    void keysMoveTurnAndChangeTheBlocks() {
        test::TestLevel t;
        Rooms(t);
        CDialog3D w(t.level);
        w.Tick();
        // A tick moves the camera by 96 units. One step forward and two back therefore end 96
        // behind the start at 1024.
        Press(w, Qt::Key_Up);
        QCOMPARE(w.Camera().x, 1024.0f + 96);
        Press(w, Qt::Key_Down, 2);
        QCOMPARE(w.Camera().x, 1024.0f - 96);
        Press(w, Qt::Key_X);
        QCOMPARE(w.Camera().y, 1024.0f + 96);
        Press(w, Qt::Key_Z);
        QCOMPARE(w.Camera().y, 1024.0f);
        Press(w, Qt::Key_D);
        QCOMPARE(w.Camera().z, 512.0f + 96);
        Press(w, Qt::Key_C, 2);
        QCOMPARE(w.Camera().z, 512.0f - 96);
        // Twelve ticks make 90 degrees, so a tick turns by 7.5. The six ticks back leave 45
        // degrees, whose cosine is the square root of one half.
        Press(w, Qt::Key_Right, 12);  // 90 degrees: facing south
        QVERIFY(std::abs(w.Camera().m[0][1] - 1) < 1e-4f);
        Press(w, Qt::Key_Left, 6);
        QVERIFY(std::abs(w.Camera().m[0][0] - std::sqrt(0.5f)) < 1e-4f);
        // Walking east through the open line enters the other room.
        Press(w, Qt::Key_Left, 6);
        // The last turn faces east again. 25 ticks of 96 carry x from 928 to 3328, past the open
        // line at 2048 and short of the wall at 4096.
        Press(w, Qt::Key_Up, 25);
        QCOMPARE(w.Camera().polygon, 1);

        // Twenty ticks are more than enough to hit either end of the range, so these check the
        // limits of 16 and 1.
        Press(w, Qt::Key_A, 20);
        QCOMPARE(w.BlockSize(), 16);
        Press(w, Qt::Key_Q, 20);
        QCOMPARE(w.BlockSize(), 1);
        const int frames = w.FramesRendered();
        Press(w, Qt::Key_Q);
        QCOMPARE(w.BlockSize(), 1);
        QCOMPARE(w.FramesRendered(), frames + 1);  // rendered again all the same
    }

    void draggingTheMouseTurns() {
        test::TestLevel t;
        Rooms(t);
        CDialog3D w(t.level);
        QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        // A move event reports no button of its own; the held left button goes in the second,
        // buttons argument.
        QMouseEvent move(QEvent::MouseMove, QPointF(200, 100), QPointF(200, 100), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &move);
        QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
        // The sine of 0.5 is about 0.48, so 0.4 leaves some slack.
        QVERIFY(w.Camera().m[0][1] > 0.4f);  // turned right by half a radian
    }

    void sizeAndBlocksAreKept() {
        test::TestLevel t;
        Rooms(t);
        {
            // Allocated on the heap because closing deletes it.
            auto* w = new CDialog3D(t.level);
            w->resize(320, 200);
            Press(*w, Qt::Key_A, 3);
            w->close();  // deletes itself
        }
        CDialog3D again(t.level);
        QCOMPARE(again.size(), QSize(320, 200));
        // Three ticks up from the default block size of 4.
        QCOMPARE(again.BlockSize(), 7);
    }

    void followsEditsAndKeepsTheCamera() {
        test::TestLevel t;
        Rooms(t);
        CDialog3D w(t.level);
        w.resize(160, 120);
        // Brings the block size from 4 down to 1, so the centre pixel is drawn on its own and not
        // as part of a larger block.
        Press(w, Qt::Key_Q, 3);
        const QImage before = w.Frame();
        const QColor wallBefore = before.pixelColor(80, 60);

        // The wall ahead (behind the open line) gets another texture.
        t.level.polygons[1]->sides[1]->primary.texture = NO_TEXTURE;
        Change change;
        change.kinds = ChangeKind::Sides;
        change.level = &t.level;
        change.AddRect(MapRect{4000, 0, 4100, 2048});
        w.FollowEdit(&change);
        w.Tick();
        // A wall without a texture is drawn white, so the colour of the centre pixel tells whether
        // the edit was picked up.
        QCOMPARE(w.Frame().pixelColor(80, 60), QColor(Qt::white));
        QVERIFY(wallBefore != QColor(Qt::white));
        QCOMPARE(w.Camera().polygon, 0);
        QCOMPARE(w.Camera().x, 1024.0f);

        // A notice of another level or of the selection changes nothing.
        const int frames = w.FramesRendered();
        Change selection;
        selection.kinds = ChangeKind::Selection;
        selection.level = &t.level;
        w.FollowEdit(&selection);
        w.Tick();
        QCOMPARE(w.FramesRendered(), frames);

        // The floor rises: the eye follows to stay above it.
        t.level.polygons[0]->floorHeight = 600;
        w.FollowEdit();
        QCOMPARE(w.Camera().polygon, 0);
        QCOMPARE(w.Camera().z, 600.0f + 128);
    }

    void anotherLevelClosesIt() {
        test::TestLevel t;
        Rooms(t);
        // QPointer turns null when the window is destroyed, which is how the end of the test sees
        // the deletion.
        QPointer<CDialog3D> w = new CDialog3D(t.level);
        w->show();
        // Following the level it already shows must leave the window open.
        w->FollowLevel(&t.level);
        QVERIFY(w->isVisible());
        w->FollowLevel(nullptr);
        // The deletion is deferred and no event loop runs here, so it has to be delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    void aCameraOutsideEveryPolygonSaysSoOnce() {
        test::TestLevel t;
        t.Point(0, 0);
        t.Point(100, 0);
        // A polygon of two points encloses no area, so the camera cannot lie inside it and the
        // search for its polygon fails.
        t.Polygon({0, 1}, PolygonNormal, false);
        CDialog3D w(t.level);
        w.Tick();
        QVERIFY(!w.Status().isEmpty());
        QCOMPARE(w.LastStats().failedSearches, 1);
    }
};

QTEST_MAIN(CDialog3DTest)
#include "CDialog3DTest.moc"

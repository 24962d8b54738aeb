// "View map from a 3-D perspective" and "Import &Bitmap (.bmp)..." through
// the real main window.
#include <QFile>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "common/BitmapFile.h"
#include "scenario/BitmapImport.h"
#include "scenario/Scenario.h"
#include "view/CDialog3D.h"

using namespace vask;

class WalkCommandsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::AppFixture> fx_;

    CMainFrame& Frame() { return fx_->Frame(); }
    CVaskDoc& Doc() { return *Frame().ActiveDocument(); }

private slots:
    // Starting without a file leaves a scenario that has no level yet; the first test depends on
    // that.
    void init() {
        fx_ = std::make_unique<test::AppFixture>();
        QVERIFY(fx_->Start());
    }
    void cleanup() { fx_.reset(); }

    void theWalkthroughNeedsALevelWithPolygons() {
        Frame().RunCommand(cmd::View3D);
        // Comparing the whole list also proves that no second message came up. The list grows
        // until it is cleared, as below.
        QCOMPARE(fx_->prompts.messages, QStringList{CVaskDoc::NoMapsMessage()});
        Frame().RunCommand(cmd::AddNewLevel);
        fx_->prompts.messages.clear();
        Frame().RunCommand(cmd::View3D);
        QCOMPARE(fx_->prompts.messages,
                 QStringList{"Walkthrough requires polygons to be present in the current level"});
        QVERIFY(!Doc().Walkthrough());
    }

    void theWalkthroughShowsTheSampleAndClosesWithItsLevel() {
        QVERIFY(Frame().OpenDocumentFile(VASK_EXAMPLES_DIR "/sample.sce2"));
        Frame().RunCommand(cmd::View3D);
        QVERIFY(fx_->prompts.messages.isEmpty());
        // QPointer turns null when the dialog is destroyed, which the last check relies on; a
        // plain pointer would be left dangling.
        QPointer<CDialog3D> w = Doc().Walkthrough();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Perspective Walkthrough"));
        // Called by hand, so the frame count does not depend on time passing in an event loop.
        w->Tick();
        QVERIFY(w->FramesRendered() > 0);
        QCOMPARE(w->LastStats().failedSearches, 0);
        // A new level becomes current: the walkthrough of the old one goes.
        Frame().RunCommand(cmd::AddNewLevel);
        // The test function is not run by an event loop of its own, so a deletion asked for with
        // deleteLater() is delivered here by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

    void theWalkthroughFollowsEditsOnTheMap() {
        QVERIFY(Frame().OpenDocumentFile(VASK_EXAMPLES_DIR "/sample.sce2"));
        Frame().RunCommand(cmd::View3D);
        QPointer<CDialog3D> w = Doc().Walkthrough();
        QVERIFY(w);
        w->Tick();
        const QImage before = w->Frame();
        // The camera's polygon is remembered by index, so that the very floor the camera stands on
        // is raised and the picture has to change.
        const int polygon = w->Camera().polygon;
        const float floor = Doc().CurrentLevel()->polygons[size_t(polygon)]->floorHeight;
        // The camera's own floor goes up twice on the map.
        Doc().CurrentLevel()->polygons[size_t(polygon)]->Select();
        Frame().RunCommand(cmd::RaiseFloor);
        Frame().RunCommand(cmd::RaiseFloor);
        // Two raises of 128 make 256, a sum that float holds exactly for 16-bit heights.
        QCOMPARE(float(Doc().CurrentLevel()->polygons[size_t(polygon)]->floorHeight), floor + 256);
        // The edit shows in the picture after the next tick, without reopening the walkthrough.
        w->Tick();
        QVERIFY(w->Frame() != before);
        QCOMPARE(w->Camera().polygon, polygon);
    }

    void importingABitmapAddsTheCurrentPictureEntry() {
        Frame().RunCommand(cmd::AddNewLevel);
        const QString path = fx_->TempPath("mountains.bmp");
        // Width and height differ, so swapping them would show in the width check.
        const auto bytes = test::MakeBitmap({.width = 5, .height = 3});
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        f.close();
        fx_->prompts.messages.clear();
        fx_->prompts.openNames.push_back(path);
        Frame().RunCommand(cmd::ImportBitmap);
        // The picture is an entry of its own after the level added above, so the count goes from 1
        // to 2 and index 1 is current.
        QCOMPARE(Doc().LevelCount(), 2);
        QCOMPARE(Doc().CurrentLevelIndex(), 1);
        QCOMPARE(Doc().CurrentEntry()->nameExtension, DirectoryEntry::kImageMarker);
        QCOMPARE(Frame().PaneText(1), QString("mountains.bmp"));
        QVERIFY(Doc().CurrentLevel()->picture);
        QCOMPARE(Doc().CurrentLevel()->picture->width, 5);
        // Each message names the file it is about.
        const QString named = path + ":\n%1";
        QCOMPARE(fx_->prompts.messages, QStringList{named.arg(bitmap::kPlayableWarning)});
        QVERIFY(Doc().IsModified());

        // A 24-bit file: the two messages and nothing added.
        const auto deep = test::MakeBitmap({.bits = 24, .colours = 0});
        // The same path is written again, so the expected prefix still fits; Truncate drops the
        // first picture's bytes.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(deep.data()), qint64(deep.size()));
        f.close();
        fx_->prompts.messages.clear();
        fx_->prompts.openNames.push_back(path);
        Frame().RunCommand(cmd::ImportBitmap);
        // The order counts: the reason first, then the failure.
        QCOMPARE(fx_->prompts.messages,
                 (QStringList{named.arg(bitmap::kNotEightBit), named.arg(bitmap::kPictureFailed)}));
        QCOMPARE(Doc().LevelCount(), 2);
    }
};

QTEST_MAIN(WalkCommandsTest)
#include "WalkCommandsTest.moc"

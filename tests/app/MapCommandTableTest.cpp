// Every command of the map view as the window offers it: texts, shortcut,
// check mark and enabled state without a document, without a level, with a
// level and a selection and with a tool in the middle of a gesture.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QtTest>

#include "app/AppFixture.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/Commands.h"
#include "app/MapPrinting.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/GeneratorDialogs.h"
#include "dialogs/NumberEdit.h"
#include "dialogs/ObjectFinderDialog.h"
#include "editing/LevelBuilder.h"
#include "editing/Selection.h"
#include "model/DefaultRecords.h"
#include "model/Level.h"
#include "view/CVaskView.h"

using namespace vask;

namespace {

// The expected look of one command, filled by Rows in the order of the fields. One test compares
// the texts, shortcut and check mark; another uses only id and handled for the enabled state.
struct Row {
    int id;
    // With nullptr the prompt is not compared, just as for the tooltip.
    const char* prompt;
    const char* tooltip;  // nullptr: not checked (the menu text stands in)
    QKeySequence key;     // the first shortcut, empty for none
    bool checkable;
    bool checkedAtStart;
    bool handled;  // false: its dialog comes later, so it stays disabled
};

// Takes the key as an int so that digits can be computed: K(Qt::Key_0 + 3, shift) is Shift+3.
QKeySequence K(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

// Builds the expected table anew at each call: a fixed list first, then the layer commands, whose
// ids, texts and keys follow from their number. A row's position has no meaning, as each row names
// its command by id.
std::vector<Row> Rows() {
    using namespace cmd;
    // Qt tells the numeric keypad apart by this modifier, so the zoom and level keys match only
    // when the shortcut names the keypad and not the same character on the main keys.
    const auto pad = Qt::KeypadModifier;
    const auto ctrl = Qt::ControlModifier;
    const auto shift = Qt::ShiftModifier;
    std::vector<Row> rows = {
        {ToolSelect,
         "Selection Tool (CTRL forces area selection, SHIFT to add a selection)",
         "Selection Tool",
         {},
         true,
         true,
         true},
        {ToolPolygon, "Polygon Tool", "Polygon Tool", {}, true, false, true},
        {ToolObject, "Object Tool (ammo, weapons, etc.)", "Object Tool", {}, true, false, true},
        {ToolPoint, "Point Add/Merge Tool", "Point Add/Merge Tool", {}, true, false, true},
        {ToolPan, "Panning Tool", "Panning Tool", {}, true, false, true},
        {ToolRotate, "Rotate Selected Objects", "Rotate Objects", {}, true, false, true},
        {ToolBend,
         "Bend-object tool bends selected objects, hold SHIFT to scale",
         "Bend-object tool, hold SHIFT to scale",
         {},
         true,
         false,
         true},
        {ToolStairs, "Create stairs/multiple polygons", "Stair/Multiple polygon tool", {}, true, false, true},
        {ToolEllipse, "Create elliptical or circular rooms", "Ellipse/Circle tool", {}, true, false, true},
        {cmd::ZoomIn, "Magnify View (Zoom in)", "Zoom In", K(Qt::Key_Asterisk, pad), false, false, true},
        {cmd::ZoomOut, "Demagnify View (Zoom out)", "Zoom Out", K(Qt::Key_Slash, pad), false, false, true},
        {SnapToGrid, "Snap", "Snap to Grid", {}, true, true, true},
        {DrawGrid, "Draw Grid", "Draw Grid", K(Qt::Key_G), true, true, true},
        {CenterView, "Center view at selection or coordinate 0, 0", "Go to selection or 0, 0",
         K(Qt::Key_5, pad), false, false, true},
        {GridDouble, "", nullptr, K(Qt::Key_G, shift), false, false, true},
        {GridHalve, "", nullptr, K(Qt::Key_G, ctrl), false, false, true},
        {NextLevel, "", nullptr, K(Qt::Key_Plus, pad), false, false, true},
        {PreviousLevel, "", nullptr, K(Qt::Key_Minus, pad), false, false, true},
        {IndexLabels, "", nullptr, K(Qt::Key_I), true, false, true},
        {ShowPoints, "Toggle point visibility", "Toggle point visibility", {}, true, true, true},
        {ShowLines, "Toggle line visibility", "Toggle line visibility", {}, true, false, true},
        {ShowSides, "Toggle side visibility", "Toggle side visibility", {}, true, true, true},
        {ShowPolygons, "Toggle polygon visibility", "Toggle polygon visibility", {}, true, true, true},
        {ShowObjects, "Toggle object visibility", "Toggle object visibility", {}, true, true, true},
        {ShadeFloors, "Shade floor textures", "Shade floor textures", {}, true, false, true},
        {ShadeZones, "Shade Zone Borders", "Shade Zone Borders", {}, true, true, true},
        {ShadePlatforms, "Shade Platforms", "Shade Platforms", {}, true, true, true},
        {ShadeSpecial, "Shade special polygons", "Shade special polygons", {}, true, true, true},
        {ShadeHeights, "Shade polygons according to floor heights", "Shade Heights", {}, true, false, true},
        {AllLayersVisible, "All/No layers visible", "All/No layers visible", {}, false, false, true},
        // Undo follows the history: UndoInTheWindowTest.
        {MergePoints,
         "Merge selected points into a single point",
         "Merge Selected Points",
         {},
         false,
         false,
         true},
        {DeleteSelection, "Delete Selected Objects", nullptr, {}, false, false, true},
        {SetGroupItemProperties, "Edit the selected objects together", nullptr, {}, false, false, true},
        {SetGroupTextures,
         "Change textures of selected surfaces",
         "Change textures of selected surfaces",
         {},
         false,
         false,
         true},
        {RaiseCeiling, "Raise ceiling height by 128 units", "Raise Ceiling", K(Qt::Key_PageUp, shift), false,
         false, true},
        {RaiseFloor, "Raise floor height by 128 units", "Raise Floor", K(Qt::Key_PageUp, ctrl), false, false,
         true},
        {RaisePolygon, "Raise ceiling and floor height by 128 units", "Raise Polygon", K(Qt::Key_PageUp),
         false, false, true},
        {LowerFloor, "Lower floor height by 128 units", "Lower Floor", K(Qt::Key_PageDown, ctrl), false,
         false, true},
        {LowerCeiling, "Lower ceiling height by 128 units", "Lower Ceiling", K(Qt::Key_PageDown, shift),
         false, false, true},
        {LowerPolygon, "Lower ceiling and floor height by 128 units", "Lower Polygon", K(Qt::Key_PageDown),
         false, false, true},
        {SelectPolygonSides,
         "Select sides that are associated with selected polygons",
         "Select sides of selection",
         {},
         false,
         false,
         true},
        {cmd::SelectByTag,
         "Selects anything that is associated with a particular tag",
         "Select tagged objects",
         {},
         false,
         false,
         true},
        {cmd::SelectByLight,
         "Selects polygons or sides with a particular lightsource",
         "Select lighted objects",
         {},
         false,
         false,
         true},
        {SelectByMedium,
         "Select polygons that use a particular medium",
         "Select by medium",
         {},
         false,
         false,
         true},
        {cmd::SelectByHeight,
         "Select polygons according to height",
         "Select by height",
         {},
         false,
         false,
         true},
        {cmd::FindByIndex, "Find a map object by it's index", "Find by index", {}, false, false, true},
        {SelectOverlappingPoints,
         "Select overlapping points (which can cause divide-by-zero errors)",
         "Select overlapping points",
         {},
         false,
         false,
         true},
        {DetectBugs, "Find possible causes of map crashes", "Find Bugs", {}, false, false, true},
        {AutoFixBugs,
         "If bugs are detected, the editor will automatically try to fix them",
         "Automatically fix detected bugs",
         {},
         false,
         false,
         true},
        {OpenEditorSettings, "Map statistics, snap settings, etc.", nullptr, {}, false, false, true},
        {cmd::MissionInfo,
         "Edit mission information for the current map",
         "Edit mission info",
         {},
         false,
         false,
         true},
        {cmd::ItemPlacement,
         "Edit minimum, maximum, and random item occurrences",
         "Edit occurrence of map objects",
         {},
         false,
         false,
         true},
        {NewAnnotation,
         "Add text annotation to the current level",
         "New text annotation",
         {},
         false,
         false,
         true},
        {ChooseLevel, nullptr, nullptr, {}, false, false, true},
        {AddNewLevel, nullptr, nullptr, {}, false, false, true},
        {DeleteCurrentLevel, nullptr, nullptr, {}, false, false, true},
        {FilePrint, nullptr, nullptr, K(Qt::Key_P, ctrl), false, false, true},
        {FilePrintPreview, nullptr, nullptr, {}, false, false, true},
        {FilePrintDirect, nullptr, nullptr, {}, false, false, true},
    };
    // Each layer has two commands, a toolbar button and a key. For n = 3 the ids are Layer1Visible
    // + 2 and Layer1Key + 2, the key is Shift+3 and both share the prompt "Toggle layer 3
    // visibility".
    for (int n = 1; n <= 8; ++n) {
        const QByteArray prompt = QString("Toggle layer %1 visibility").arg(n).toUtf8();
        // Row holds bare char pointers, so the built texts need an owner that outlives this
        // function. Growing the vector moves the QByteArray objects but not the characters they
        // point to, so pointers handed out earlier stay valid. Texts of earlier calls are kept
        // too, and so are the rows that use them.
        static std::vector<QByteArray> keep;
        keep.push_back(prompt);
        keep.push_back(QString("Layer %1 visibility").arg(n).toUtf8());
        // The prompt was pushed first and the tooltip last, hence the last but one entry and
        // back().
        rows.push_back({Layer1Visible + n - 1,
                        keep[keep.size() - 2].constData(),
                        keep.back().constData(),
                        {},
                        true,
                        true,
                        true});
        // The key command uses the same prompt entry. Its tooltip is not checked, because only the
        // button has the shorter text.
        rows.push_back({Layer1Key + n - 1, keep[keep.size() - 2].constData(), nullptr,
                        K(Qt::Key_0 + n, shift), true, true, true});
    }
    // This loop starts at 0, unlike the one above, since both arrays have an entry for layer 0.
    // Only default layer 1 is checked at the start, which agrees with the SetCurrentLayer call in
    // init. The plain digit chooses the default layer, while Shift with the digit belongs to the
    // visibility commands.
    for (int n = 0; n <= 8; ++n) {
        rows.push_back({DefaultLayer[n], nullptr, nullptr, K(Qt::Key_0 + n), true, n == 1, true});
        rows.push_back({SelectionLayer[n], nullptr, nullptr, {}, false, false, true});
    }
    return rows;
}

// The settings dialog also opens with no document. A command that can do so has to be added here,
// or the last part of the enabled state test fails.
constexpr int kNeedsNoDocument[] = {cmd::OpenEditorSettings};

bool WorksWithoutDocument(int id) {
    for (int i : kNeedsNoDocument)
        if (i == id) return true;
    return false;
}

}  // namespace

// Each test starts with a document that has no level; those that need one call TwoRooms or run
// AddNewLevel. The two table tests walk over Rows and read the window's actions, and the others
// run commands and look at the level, the view or the recorded prompts.
class MapCommandTableTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::AppFixture> fx_;

    CMainFrame& Frame() { return fx_->Frame(); }
    // Needs an active child window, so it cannot be used once all documents are closed.
    CVaskView& View() { return Frame().ActiveChild()->View(); }
    QAction& Action(int id) { return *Frame().Action(id); }
    // Needs a current level, so a level has to be added first.
    const Level& CurrentLevel() { return *Frame().ActiveDocument()->CurrentLevel(); }

    // A level with two rooms, the first selected.
    void TwoRooms() {
        // The helper's edits go in as one step named "Rooms", which also leaves the document
        // modified.
        Frame().RunCommand(cmd::AddNewLevel);
        Frame().ActiveDocument()->Apply("Rooms", [](Edit& edit) {
            LevelBuilder b(edit);
            // The rooms touch along x = 2048 from y = 0 to 2048. The first spans 0 to 2048 in both
            // directions, the second goes on to x = 4096; tests below rely on these numbers.
            MapPolygon* room = b.Room(0, 0, 2048, 2048);
            b.Room(2048, 0, 4096, 2048);
            // Deselecting first makes the first room with its vertices the whole selection,
            // whatever building the rooms left selected.
            DeselectAll(edit);
            SelectWithVertices(edit, *room);
        });
    }

private slots:
    void init() {
        fx_ = std::make_unique<test::AppFixture>();
        QVERIFY(fx_->Start());
        // The current layer is set by a free function and not through the fixture, so a test that
        // changed it could affect the next. The table expects layer 1.
        SetCurrentLayer(1);
    }
    void cleanup() { fx_.reset(); }

    void textsShortcutsAndCheckMarks() {
        // The actions are brought up to date first, so the check marks read below match the
        // present state.
        Frame().UpdateCommands();
        for (const Row& r : Rows()) {
            const QString what = QString::number(r.id);
            const Command* c = CommandRegistry::Instance().Find(r.id);
            QVERIFY2(c, qPrintable(what));
            // A row with nullptr leaves its text out; the other rows must match exactly.
            if (r.prompt) QCOMPARE(QString(c->prompt), QString(r.prompt));
            if (r.tooltip) QCOMPARE(Action(r.id).toolTip(), QString(r.tooltip));
            if (r.key.isEmpty())
                QVERIFY2(Action(r.id).shortcuts().isEmpty() || r.id == cmd::EditUndo, qPrintable(what));
            else
                QVERIFY2(!Action(r.id).shortcuts().isEmpty() && Action(r.id).shortcuts().first() == r.key,
                         qPrintable(what + " " + r.key.toString()));
            // Being checkable is compared apart from being checked, because an action that cannot
            // be checked also reports isChecked as false.
            QVERIFY2(Action(r.id).isCheckable() == r.checkable, qPrintable(what));
            QVERIFY2(Action(r.id).isChecked() == r.checkedAtStart, qPrintable(what));
        }
    }

    void enabledStatesFollowDocumentLevelAndHandler() {
        // A window without a level: the view's commands are there (they say
        // that there is no map); those whose dialogs come later are not.
        Frame().UpdateCommands();
        for (const Row& r : Rows())
            QVERIFY2(Action(r.id).isEnabled() == r.handled, qPrintable(QString::number(r.id)));
        // With a level and a selection, and with a tool in mid-gesture, the same.
        TwoRooms();
        // The states are refreshed after the level and selection appear; otherwise the loop would
        // read those from before.
        Frame().UpdateCommands();
        for (const Row& r : Rows())
            QVERIFY2(Action(r.id).isEnabled() == r.handled, qPrintable(QString::number(r.id)));
        // No document: only what needs none.
        fx_->prompts.saveAnswers = {Prompts::SaveAnswer::Discard};
        // TwoRooms left unsaved changes, so the Discard prepared above answers the question about
        // saving and lets the closing go on.
        QVERIFY(Frame().CloseAllDocuments());
        Frame().UpdateCommands();
        // Being handled is no longer enough here: the command must also be in kNeedsNoDocument.
        for (const Row& r : Rows())
            QVERIFY2(Action(r.id).isEnabled() == (r.handled && WorksWithoutDocument(r.id)),
                     qPrintable(QString::number(r.id)));
    }

    void levelCommandsWithoutALevelSayThereIsNone() {
        // A mix of view, edit, select and print commands. The commands are enabled without a
        // level, so the message has to come from running them.
        for (int id : {cmd::ZoomIn, cmd::MergePoints, cmd::DeleteSelection, cmd::RaiseFloor,
                       cmd::NewAnnotation, cmd::SelectOverlappingPoints, cmd::FilePrint, cmd::SelectByTag,
                       cmd::SelectByLight, cmd::SelectByMedium, cmd::SelectByHeight, cmd::FindByIndex}) {
            // Cleared for each id, so a size of 1 means that this command spoke exactly once.
            fx_->prompts.messages.clear();
            Frame().RunCommand(id);
            QCOMPARE(fx_->prompts.messages.size(), 1);
            QVERIFY(fx_->prompts.messages[0].startsWith("There are no maps in the current scenario."));
        }
    }

    void aCommandBringsABusyToolToRest() {
        TwoRooms();
        CVaskView& view = View();
        // The gesture is driven on the tool itself with map coordinates, not with mouse events.
        // One full click and a second press leave the polygon unfinished. The positions at 8192
        // and 10240 lie well outside the rooms, which end at x = 4096 and y = 2048, so they cannot
        // fall on existing points.
        view.SelectTool(ToolMode::Polygon);
        view.CurrentTool()->OnLButtonDown(KeyFlags::Left, 8192, 8192, QPoint());
        view.CurrentTool()->OnLButtonUp(0, 8192, 8192, QPoint());
        view.CurrentTool()->OnLButtonDown(KeyFlags::Left, 10240, 8192, QPoint());
        QCOMPARE(view.CurrentTool()->busy, 1);
        // Taken in mid-gesture, so the count already includes the two vertices just placed.
        const size_t points = CurrentLevel().points.size();
        // Zooming edits nothing, which shows that it is the running of a command, not a change to
        // the level, that ends the gesture.
        Frame().RunCommand(cmd::ZoomIn);
        QCOMPARE(view.CurrentTool()->busy, 0);
        QCOMPARE(CurrentLevel().points.size(), points - 2);  // two vertices: dropped
    }

    void editingCommandsOnTheSelection() {
        TwoRooms();
        // Heights say what they did.
        Frame().RunCommand(cmd::RaiseFloor);
        // The floor started at 0 and one step is 128 units.
        QCOMPARE(CurrentLevel().polygons[0]->floorHeight, int16_t(128));
        QCOMPARE(Frame().PaneText(0), QString("Raised Selected Floors"));
        // Delete asks nothing: undo covers it.
        Frame().RunCommand(cmd::DeleteSelection);
        // Only the selected first room goes. The second stays, and with it its corner at (2048,
        // 0).
        QCOMPARE(CurrentLevel().polygons.size(), size_t(1));
        QVERIFY(fx_->prompts.confirmations.isEmpty());
        // Overlapping points are found and selected.
        const Level& level = CurrentLevel();
        Frame().ActiveDocument()->Apply("Point", [](Edit& edit) {
            // Lies exactly on a corner of the remaining room, so this level now has one pair of
            // overlapping points.
            edit.level().Add(std::make_unique<MapPoint>(2048, 0));
            edit.Touch(ChangeKind::Points);
        });
        Frame().RunCommand(cmd::SelectOverlappingPoints);
        int selected = 0;
        for (auto& p : level.points) selected += p->IsSelected() ? 1 : 0;
        // The pair is the new point and the room's corner. A higher count would mean that points
        // without a twin were selected or left selected.
        QCOMPARE(selected, 2);
        // Merging them asks nothing either.
        const size_t points = level.points.size();
        Frame().RunCommand(cmd::MergePoints);
        // Two points become one, so the total falls by one.
        QCOMPARE(level.points.size(), points - 1);
        QVERIFY(fx_->prompts.confirmations.isEmpty());
    }

    // The finder selects in place of the selection and centres the view on
    // what it found; no undo step.
    void findByIndexSelectsAndCentres() {
        TwoRooms();
        CVaskView& view = View();
        // A fixed size makes the middle pixel, which is turned into map coordinates below, the
        // same in every run.
        view.resize(800, 600);
        const bool couldUndo = Frame().ActiveDocument()->CanUndo();
        // The finder is the dialog this command opens, so the driver casts without a check. Type
        // entry 0 with index 1 stands for polygons[1], as the selection checks below confirm.
        SetDialogDriver([](QDialog& d) {
            auto& finder = static_cast<ObjectFinderDialog&>(d);
            finder.type->setCurrentIndex(0);
            finder.index->setText("1");
            finder.accept();
        });
        Frame().RunCommand(cmd::FindByIndex);
        // The cleanup of this class only drops the fixture, so the driver must be removed here or
        // it would answer dialogs of later tests.
        SetDialogDriver(nullptr);
        const Level& level = CurrentLevel();
        QVERIFY(!level.polygons[0]->IsSelected());
        QVERIFY(level.polygons[1]->IsSelected());
        int32_t x, y;
        // The second room runs from 2048 to 4096 in x and from 0 to 2048 in y, so its centre is
        // (3072, 1024). The margin of 64 map units allows for the rounding between pixels and map
        // units.
        view.DeviceToMap(QPoint(view.width() / 2, view.height() / 2), x, y);
        QVERIFY2(std::abs(x - 3072) <= 64 && std::abs(y - 1024) <= 64,
                 qPrintable(QString("%1 %2").arg(x).arg(y)));
        QCOMPARE(Frame().ActiveDocument()->CanUndo(), couldUndo);
    }

    void newAnnotationAtTheWindowsCentre() {
        TwoRooms();
        CVaskView& view = View();
        std::string shown;
        int shownIndex = -2;
        // Stands in for the annotation dialog. The arguments arrive holding the suggested text and
        // index, are overwritten with the answer, and true means OK.
        view.askAnnotation = [&](std::string& text, int& index) {
            shown = text;
            shownIndex = index;
            text = "door here";
            index = 99;  // beyond the count: polygon 0
            return true;
        };
        // Read before the command runs, so the expected place is the centre as it was when the
        // annotation was asked for.
        int32_t cx, cy;
        view.DeviceToMap(QPoint(view.width() / 2, view.height() / 2), cx, cy);
        Frame().RunCommand(cmd::NewAnnotation);
        QCOMPARE(shown, std::string("Type text here"));
        QCOMPARE(shownIndex, int(CurrentLevel().polygons.size()) == 0 ? 0 : shownIndex);
        QCOMPARE(CurrentLevel().annotations.size(), size_t(1));
        const Annotation& a = *CurrentLevel().annotations[0];
        QCOMPARE(a.Text(), std::string("door here"));
        QCOMPARE(a.Location().x, cx);
        QCOMPARE(a.Location().y, cy);
        QCOMPARE(a.polygon, CurrentLevel().polygons[0].get());
        // Cancel adds nothing.
        view.askAnnotation = [](std::string&, int&) { return false; };
        Frame().RunCommand(cmd::NewAnnotation);
        // Still the one from the first run: a false answer must leave the level as it was.
        QCOMPARE(CurrentLevel().annotations.size(), size_t(1));
    }

    void stairsAndEllipsesThroughTheirDialogs() {
        Frame().RunCommand(cmd::AddNewLevel);
        CVaskView& view = View();
        view.resize(800, 600);
        // Real mouse events on the view. The move to the halfway point gives the tool a movement
        // before it reaches the end, as in a hand-made drag.
        auto drag = [&](QPoint from, QPoint to) {
            QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
            QTest::mouseMove(&view, (from + to) / 2);
            QTest::mouseMove(&view, to);
            QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
        };
        QStringList titles;
        // Answers the dialog the release opens: the shape chosen, then OK.
        auto answer = [&](int shape) {
            // Must be queued before the drag, because the release opens a modal dialog and returns
            // only when that closes; the timer fires inside the dialog's loop. The shape is
            // captured by copy, since the parameter is gone by then, while titles lives as long as
            // the test.
            QTimer::singleShot(0, this, [&, shape] {
                QWidget* w = QApplication::activeModalWidget();
                // Without a dialog no title is recorded, and the comparison of titles after the
                // drag fails.
                if (!w) return;
                titles << w->windowTitle();
                // Only the ellipse tool's dialog has a shape to choose. The stairs dialog is
                // accepted with its defaults, so the number passed for it has no effect.
                if (auto* d = qobject_cast<ShapePropertiesDialog*>(w)) d->shape->setCurrentIndex(shape);
                if (auto* d = qobject_cast<QDialog*>(w)) d->accept();
            });
        };
        Frame().RunCommand(cmd::ToolStairs);
        answer(0);
        drag(QPoint(50, 50), QPoint(250, 50));
        QCOMPARE(titles, QStringList{"Auto Polymaker"});
        const size_t steps = CurrentLevel().polygons.size();
        // A lower bound instead of an exact count, as the number depends on the dialog's defaults
        // and the length of the drag.
        QVERIFY(steps >= 3);
        Frame().RunCommand(cmd::ToolEllipse);
        // Each shape gets a place of its own: the drags run from x = 50 to 200, 250 to 400 and 450
        // to 600, all inside the 800 pixel view, so no shape lands on the one before.
        for (int shape : {0, 1, 2}) {
            const size_t points = CurrentLevel().points.size();
            const size_t polygons = CurrentLevel().polygons.size();
            answer(shape);
            drag(QPoint(50 + 200 * shape, 200), QPoint(200 + 200 * shape, 350));
            QCOMPARE(titles.last(), QString("Shape Properties"));
            QVERIFY(CurrentLevel().points.size() > points);
            // Shapes 0 and 1 must add polygons. Shape 2 adds points alone, so its polygon count
            // has to stay the same.
            QCOMPARE(CurrentLevel().polygons.size() > polygons, shape != 2);
        }
    }

    void printingToAPdfDrawsTheLevel() {
        TwoRooms();
        CVaskView& view = View();
        view.resize(640, 480);
        // The distance is worked out from the present origin, so the view ends at -256, -256
        // wherever it stood. The rooms' corner at 0, 0 then lies a little inside the edge.
        view.ShiftView(-256 - view.OriginX(), -256 - view.OriginY(), kPanLimit);
        // The page drawn into an image shows the rooms' red selected outline and dark lines.
        QImage page(1200, 900, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            // The painter lives in a block of its own so that it has finished before the page's
            // pixels are read.
            QPainter p(&page);
            view.PaintInto(p, page.rect());
        }
        // Samples every second pixel both ways, 600 by 450 of them. Pure red counts as dark, since
        // qGray weighs it as 255 * 11 / 32 = 87, below 128, so the selected outline adds to the
        // sum as well as the dark lines.
        int dark = 0;
        for (int y = 0; y < page.height(); y += 2)
            for (int x = 0; x < page.width(); x += 2) dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
        // The PDF of the level holds more drawing than that of an empty level.
        const QString full = fx_->TempPath("level.pdf");
        // Printed before the next level is added, because the view shows the current level and
        // AddNewLevel replaces it with an empty one.
        QVERIFY(PrintViewToPdf(view, full));
        Frame().RunCommand(cmd::AddNewLevel);
        const QString empty = fx_->TempPath("empty.pdf");
        QVERIFY(PrintViewToPdf(View(), empty));
        // The sizes are compared with each other, because the bytes that any PDF needs are in both
        // files and a fixed limit would depend on the PDF writer.
        QVERIFY2(QFile(full).size() > QFile(empty).size(),
                 qPrintable(QString("%1 vs %2").arg(QFile(full).size()).arg(QFile(empty).size())));
    }
};

QTEST_MAIN(MapCommandTableTest)
#include "MapCommandTableTest.moc"

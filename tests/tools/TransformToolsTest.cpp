// The rotate, bend/scale, stairs and ellipse tools on small levels.
#include <cmath>

#include "ToolFixture.h"
#include "editing/Selection.h"
#include "tools/GeneratorTools.h"
#include "tools/RotateTool.h"
#include "tools/SelectionMoves.h"

namespace vask::testing {
namespace {

class TransformTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        // Without this, snapping could shift the exact coordinates the tests click on.
        host.view.snapOn = false;
    }
    // A selected square room; returns its four corner points.
    MapPolygon* SelectedRoom(int32_t l, int32_t t, int32_t r, int32_t b) {
        MapPolygon* room = LevelBuilder(setup()).Room(l, t, r, b);
        // Clears what building the room or earlier setup may have left selected, so the room and
        // its vertices are the whole selection.
        DeselectAll(setup());
        SelectWithVertices(setup(), *room);
        return room;
    }
};

TEST_F(TransformTest, RotatingTurnsClockwiseOnScreenAboutTheCentre) {
    MapPoint* p = level().Add(std::make_unique<MapPoint>(1000, 0));
    RotateSelection(setup(), {0, 0}, 11.25 * 0.01745329252);
    EXPECT_EQ(p->x, 1000) << "nothing selected: nothing turns";
    p->Select();
    // The cosine of 11.25 degrees is 0.98079 and the sine 0.19509, so (1000, 0) lands on (981,
    // 195). Map y grows down the screen, which makes a positive angle clockwise.
    ASSERT_TRUE(RotateSelection(setup(), {0, 0}, 11.25 * 0.01745329252));
    EXPECT_EQ(p->x, 981);
    EXPECT_EQ(p->y, 195);
}

TEST_F(TransformTest, RotationThatWouldLeaveTheMapIsRefused) {
    // Corners 45000 units from the centre turned onto an axis leave the map.
    MapPolygon* room = SelectedRoom(31000, 31000, 32000, 32000);
    const OverlayPoint c{0, 0};
    // A 45 degree turn would carry the corner (32000, 32000) to about (0, 45255). The refusal
    // covers the whole selection, so no corner may have moved by then.
    EXPECT_FALSE(RotateSelection(setup(), c, 3.1415926536 / 4));
    EXPECT_EQ(room->points[0]->x, 31000) << "nothing moved";
}

TEST_F(TransformTest, RotateDragAroundTheCentreComesBackToTheStart) {
    MapPolygon* room = SelectedRoom(-512, -512, 512, 512);
    RotateTool tool(host);
    tool.Activate();
    // The centre comes from the selection: the room runs from -512 to 512 both ways.
    EXPECT_EQ(tool.Centre(), (OverlayPoint{0, 0}));
    // Grab the room near a corner and circle the centre once.
    const double r = 400;
    tool.LButtonDown(At(400, 0, KeyFlags::Left));
    // 36 moves of 10 degrees each, so move 9 is the quarter turn and move 36 is back at the press
    // point. The tolerance of 8 leaves room for rounding to whole map units.
    for (int i = 1; i <= 36; ++i) {
        const double a = i * 2 * 3.1415926536 / 36;
        tool.MouseMove(
            At(int32_t(std::lround(r * std::cos(a))), int32_t(std::lround(r * std::sin(a))), KeyFlags::Left));
        if (i == 9) {
            // A quarter turn: the top-left corner is now top-right.
            EXPECT_NEAR(room->points[0]->x, 512, 8);
            EXPECT_NEAR(room->points[0]->y, -512, 8);
        }
    }
    tool.LButtonUp(At(400, 0));
    EXPECT_NEAR(room->points[0]->x, -512, 8);
    EXPECT_NEAR(room->points[0]->y, -512, 8);
    // All 36 moves belong to one edit, so the drag leaves a single history step.
    EXPECT_EQ(host.steps, std::vector<std::string>{"Move"});
    bool marker = false;
    for (const OverlayShape& s : tool.GetOverlay().shapes)
        marker = marker || s.kind == OverlayShape::Kind::Markers;
    EXPECT_TRUE(marker) << "the centre is marked";
}

// The gesture is driven by button releases alone: the first sets the pivot, the second the axis
// point and the third applies the result. Step goes 0, 1, 2 and back to 0 along the way.
class BendTest : public TransformTest {
protected:
    BendTool tool{host};
    void Release(int32_t x, int32_t y, uint32_t keys = 0) { tool.LButtonUp(At(x, y, keys)); }
};

TEST_F(BendTest, ThirdClickOnTheAxisPointChangesNothing) {
    MapPolygon* room = SelectedRoom(0, -1000, 1000, 0);
    const auto before = host.Bytes();
    Release(0, 0);
    Release(0, -2000);
    // Moves the preview well off the axis first. The final release must go by its own position,
    // not by the last move.
    tool.MouseMove(At(1500, -1500));
    EXPECT_EQ(tool.Step(), 2);
    Release(0, -2000);
    EXPECT_EQ(tool.Step(), 0);
    EXPECT_EQ(host.Bytes(), before);
    EXPECT_TRUE(host.steps.empty());
    EXPECT_EQ(room->points[0]->x, 0);
}

// The axis point is 1000 from the pivot and the cursor 2000, so the factor is 2: the corner (1000,
// -1000) goes to (2000, -2000) while the corner on the pivot stays. Shift is what turns the bend
// into a scale.
TEST_F(BendTest, ShiftOnTheAxisAtTwiceTheDistanceDoublesEveryOffset) {
    SelectedRoom(0, -1000, 1000, 0);
    Release(0, 0);
    Release(0, -1000);
    tool.MouseMove(At(0, -2000, KeyFlags::Shift));
    Release(0, -2000, KeyFlags::Shift);
    EXPECT_TRUE(PointAt(2000, -2000) && PointAt(0, -2000) && PointAt(2000, 0) && PointAt(0, 0));
    EXPECT_EQ(host.steps, std::vector<std::string>{"Scale"});
}

TEST_F(BendTest, CursorBackOnTheRayLeavesPointsWhereTheyWere) {
    SelectedRoom(0, -1000, 1000, 0);
    const auto before = host.Bytes();
    Release(0, 0);
    Release(0, -1000);
    // A bent preview followed by a return to the ray must restore the exact bytes, so a preview
    // may not build on the one before. Without Shift the distance of 1500 instead of 1000 has no
    // effect.
    tool.MouseMove(At(700, -700));
    tool.MouseMove(At(0, -1500));
    Release(0, -1500);
    EXPECT_EQ(host.Bytes(), before);
}

TEST_F(BendTest, BendingMovesOnlyPointsAndASecondClickOnThePivotIsIgnored) {
    SelectedRoom(0, -1000, 1000, 0);
    MapObject* o = LevelBuilder(setup()).PlaceObject(ObjectItem, 0, 500, -500);
    o->Select();
    Release(0, 0);
    Release(0, 0);  // on A again: no axis yet
    EXPECT_EQ(tool.Step(), 1);
    Release(0, -1000);
    tool.MouseMove(At(600, -800));
    const auto preview = tool.Preview();
    // Four points are the room's corners; the selected object adds none.
    ASSERT_EQ(preview.size(), 4u);
    // A bound on the size catches coordinates that blow up in the bend formula.
    for (const OverlayPoint& p : preview) EXPECT_TRUE(std::abs(p.x) < 100000 && std::abs(p.y) < 100000);
    Release(600, -800);
    EXPECT_EQ(host.steps, std::vector<std::string>{"Bend"});
    EXPECT_EQ(o->Location().x, 500) << "objects are not bent";
    EXPECT_FALSE(PointAt(1000, -1000)) << "the far corner moved";
    EXPECT_TRUE(PointAt(0, 0)) << "the pivot stays";
}

// The last release is the one that bends the room in the test above. After Cancel it counts as a
// first click, so neither the level nor the history may change.
TEST_F(BendTest, EscapeForgetsTheGesture) {
    SelectedRoom(0, -1000, 1000, 0);
    const auto before = host.Bytes();
    Release(0, 0);
    Release(0, -1000);
    tool.MouseMove(At(600, -800));
    tool.Cancel();
    EXPECT_EQ(tool.Step(), 0);
    EXPECT_EQ(tool.busy, 0);
    Release(600, -800);  // starts over: only a new pivot
    EXPECT_EQ(host.Bytes(), before);
    EXPECT_TRUE(host.steps.empty());
}

class StairsTest : public ToolTest {
protected:
    StairsTool tool{host};
};

TEST_F(StairsTest, DragAcrossTwoThousandUnitsMakesThreeSteps) {
    host.view.snapOn = false;
    Drag(tool, 0, 0, 2000, 0);
    EXPECT_EQ(host.stairsAsked, 1);
    ASSERT_EQ(level().polygons.size(), 3u);
    // Floor and ceiling both rise by 128 a step, so the steps keep a height of 1024. The polygons
    // are expected in drag order.
    const int16_t floors[] = {0, 128, 256}, ceilings[] = {1024, 1152, 1280};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(level().polygons[size_t(i)]->floorHeight, floors[i]);
        EXPECT_EQ(level().polygons[size_t(i)]->ceilingHeight, ceilings[i]);
        EXPECT_TRUE(level().polygons[size_t(i)]->IsSelected());
    }
    EXPECT_EQ(host.steps, std::vector<std::string>{"Stairs"});
    EXPECT_TRUE(StructuralFindings().empty());
}

TEST_F(StairsTest, ShortDragsAndCancelledDialogsMakeNothingButClearTheSelection) {
    struct Case {
        bool snap;
        int32_t toX;
        bool answer;
        int asked;
    };
    // A drag of 16 units is too short to ask and 17 is enough, though there the dialog is
    // cancelled. The third is long enough at 400, but snapping pulls its end back to the start.
    const Case cases[] = {{false, 16, true, 0}, {false, 17, false, 1}, {true, 400, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toX);
        host.view.snapOn = c.snap;
        host.stairAnswer = c.answer;
        host.stairsAsked = 0;
        // A newly selected point per case shows that the selection is cleared on all three paths,
        // even when the dialog never opens.
        MapPoint* p = level().Add(std::make_unique<MapPoint>(5000, 5000));
        p->Select();
        Drag(tool, 0, 0, c.toX, 0);
        EXPECT_EQ(host.stairsAsked, c.asked);
        EXPECT_TRUE(level().polygons.empty());
        EXPECT_FALSE(p->IsSelected());
    }
    // Clearing the selection must not leave a step in the history.
    EXPECT_TRUE(host.steps.empty());
}

// Unlike the ellipse tool below, this one stays busy after Cancel and keeps its overlay, and the
// release still opens the dialog.
TEST_F(StairsTest, EscapeDoesNotInterruptTheDrag) {
    host.view.snapOn = false;
    tool.LButtonDown(At(0, 0, KeyFlags::Left));
    tool.MouseMove(At(1000, 0, KeyFlags::Left));
    tool.Cancel();
    EXPECT_EQ(tool.busy, 1);
    EXPECT_EQ(tool.GetOverlay().shapes.size(), 2u) << "line and end markers";
    tool.LButtonUp(At(1000, 0));
    EXPECT_EQ(host.stairsAsked, 1);
}

class EllipseTest : public ToolTest {
protected:
    EllipseTool tool{host};
};

TEST_F(EllipseTest, TheDialogOpensOnlyForADiagonalAbove128) {
    host.view.snapOn = false;
    struct Case {
        int32_t w, h;
        int asked;
    };
    // The diagonals are about 141.4, 127.3, 128 and 128.004. The last two show that the comparison
    // is strict and that the length is not cut to a whole number first.
    for (Case c : {Case{100, 100, 1}, Case{90, 90, 0}, Case{128, 0, 0}, Case{128, 1, 1}}) {
        host.shapeAsked = 0;
        host.shapeAnswer = false;
        Drag(tool, 0, 0, c.w, c.h);
        EXPECT_EQ(host.shapeAsked, c.asked) << c.w << "x" << c.h;
    }
    EXPECT_TRUE(level().points.empty()) << "cancelled: nothing made";
    EXPECT_TRUE(host.steps.empty());
}

TEST_F(EllipseTest, EachShapeIsBuiltThroughItsGenerator) {
    struct Case {
        int32_t shape, n;
        size_t polygons, points;
    };
    // One perimeter point more, 15 instead of 14, changes both counts: 3 polygons on 16 points
    // instead of 2 on 14. Shape 2 makes points but no polygons.
    const Case cases[] = {{0, 14, 2, 14}, {0, 15, 3, 16}, {1, 3, 3, 4}, {2, 24, 0, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.shape << "/" << c.n);
        // A new host per case starts from an empty level, so the counts below belong to one shape.
        TestHost h;
        h.view = host.view;
        h.shape = {c.shape, c.n};
        EllipseTool t(h);
        ToolInput in;
        in.view = h.view;
        in.keys = KeyFlags::Left;
        t.LButtonDown(in);
        in.x = in.y = 4096;
        t.MouseMove(in);
        // The right and bottom of the bounds are exclusive, hence 4097 for a drag that ends at
        // 4096.
        EXPECT_EQ(t.GetOverlay().Bounds(0), (MapRect{0, 0, 4097, 4097}));
        t.LButtonUp(in);
        EXPECT_EQ(h.level().polygons.size(), c.polygons);
        EXPECT_EQ(h.level().points.size(), c.points);
        EXPECT_EQ(h.steps, std::vector<std::string>{"Ellipse"});
        EXPECT_EQ(CurrentShapeSettings().perimeterPoints, c.n) << "the dialog's values are kept";
    }
}

// A diagonal of this length would open the dialog on release, so a count of 0 shows that Cancel
// ended the drag.
TEST_F(EllipseTest, EscapeEndsTheDragAndTheReleaseDoesNothing) {
    tool.LButtonDown(At(0, 0, KeyFlags::Left));
    tool.MouseMove(At(4096, 4096, KeyFlags::Left));
    tool.Cancel();
    EXPECT_TRUE(tool.GetOverlay().Empty());
    tool.LButtonUp(At(4096, 4096));
    EXPECT_EQ(host.shapeAsked, 0);
}

}  // namespace
}  // namespace vask::testing

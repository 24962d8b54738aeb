/*
 * Plays mouse input into a SelectionTool and checks its three behaviours: a click selects, a drag
 * from empty map draws a band, and a drag from an element moves the selection. The button press,
 * the moves and the release or Cancel belong together, with the host's edit open in between.
 * Selecting leaves no undo step, while a finished move leaves one. The drag tests that need other
 * rooms or snapping settings build their own host and tool.
 */
#include <algorithm>

#include "ToolFixture.h"
#include "editing/Selection.h"
#include "tools/SelectionMoves.h"
#include "tools/SelectionTool.h"

namespace vask::testing {
namespace {

// Two rooms lie 1024 units apart, and the object stands just outside the lower right corner of a,
// so a band around a can leave it out.
class SelectionToolTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        LevelBuilder build(setup());
        a = build.Room(0, 0, 1024, 1024);
        b = build.Room(2048, 0, 3072, 1024);
        object = build.PlaceObject(ObjectItem, 1, 1100, 1100);
        DeselectAll(setup());
    }
    // Turns a letter from a test case into its element; a letter other than a or b means the
    // object.
    MapElement* Named(char c) {
        if (c == 'a') return a;
        if (c == 'b') return b;
        return object;
    }
    // The selected polygons and objects as letters, in that order.
    std::string Chosen() {
        std::string s;
        if (a->IsSelected()) s += 'a';
        if (b->IsSelected()) s += 'b';
        if (object->IsSelected()) s += 'o';
        return s;
    }

    SelectionTool tool{host};
    MapPolygon* a = nullptr;
    MapPolygon* b = nullptr;
    MapObject* object = nullptr;
};

// The strings use the letters of Named and Chosen. The after string must list them in Chosen's
// order, a, b, o, because the strings are compared as a whole.
struct ClickCase {
    const char* before;
    int32_t x, y;
    uint32_t keys;
    const char* after;
};

TEST_F(SelectionToolTest, ClicksSelectAsTheModifiersSay) {
    const ClickCase cases[] = {
        {"a", 2560, 512, 0, "b"},                   // another element replaces the selection
        {"a", 2560, 512, KeyFlags::Shift, "ab"},    // Shift adds
        {"ab", 512, 512, 0, "a"},                   // a selected one alone remains
        {"ab", 512, 512, KeyFlags::Shift, "b"},     // Shift takes a selected one away
        {"a", 1100, 1100, 0, "o"},                  // objects are picked too
        {"ab", 5000, 5000, 0, ""},                  // empty map clears
        {"ab", 5000, 5000, KeyFlags::Shift, "ab"},  // ... but not with Shift
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        // The tool and level are shared by the cases, so the selection is set anew each time.
        DeselectAll(setup());
        for (const char* p = c.before; *p; ++p) SelectWithVertices(setup(), *Named(*p));
        Click(tool, c.x, c.y, c.keys);
        EXPECT_EQ(Chosen(), c.after);
        EXPECT_EQ(tool.busy, 0);
    }
    EXPECT_TRUE(host.steps.empty()) << "selecting is no undo step";
    EXPECT_EQ(host.open, 0);
}

TEST_F(SelectionToolTest, RubberBandsSelectWhatLiesInside) {
    // The band snaps to (0, 0)-(1024, 1024) and is grown by one unit: room a
    // fits, the object at (1100, 1100) does not.
    Drag(tool, -100, -100, 1050, 1050);
    EXPECT_EQ(Chosen(), "a");
    for (MapPoint* p : a->points) EXPECT_TRUE(p->IsSelected());

    // Ctrl on an element starts a band instead of a drag, and adds.
    DeselectAll(setup());
    SelectWithVertices(setup(), *b);
    // The band is drawn backwards, from the lower right to the upper left, and must still cover
    // room a. The press is on the object, but 1100 snaps to 1024, so the object stays outside.
    Drag(tool, 1100, 1100, -100, -100, KeyFlags::Ctrl);
    EXPECT_EQ(Chosen(), "ab");
    EXPECT_EQ(object->Location().x, 1100) << "a Ctrl press never moves";

    // Shift adds too; the snapshot is cleared at the release, so the next
    // plain band starts afresh.
    DeselectAll(setup());
    SelectWithVertices(setup(), *b);
    Drag(tool, -100, -100, 1050, 1050, KeyFlags::Shift);
    EXPECT_EQ(Chosen(), "ab");
    // The corners snap to (1024, 0) and (3072, 1024). That takes in room b, and room a drops out
    // because no modifier keeps the old selection.
    Drag(tool, 1500, -500, 3500, 1500);
    EXPECT_EQ(Chosen(), "b");
    EXPECT_TRUE(host.steps.empty());
}

TEST_F(SelectionToolTest, BandShowsItsRectangleOnlyWhileDragging) {
    tool.LButtonDown(At(-100, -100, KeyFlags::Left));
    tool.MouseMove(At(1600, 700, KeyFlags::Left));
    const Overlay o = tool.GetOverlay();
    ASSERT_EQ(o.shapes.size(), 1u);
    EXPECT_EQ(o.shapes[0].pen, OverlayPen::Rubber);
    // 1600 snaps to 2048 and 700 to 1024, each grown by one, while -100 goes to 0.
    EXPECT_EQ(o.Bounds(0), (MapRect{0, 0, 2049, 1025}));
    tool.Cancel();
    EXPECT_TRUE(tool.GetOverlay().Empty());
    EXPECT_EQ(host.open, 0);
}

TEST_F(SelectionToolTest, ShortDragIsAClick) {
    SelectWithVertices(setup(), *a);
    SelectWithVertices(setup(), *b);
    // The threshold is 0.4 x 12 x 40 = 192 units, doubled while snapping.
    Drag(tool, 512, 512, 512 + 300, 512);
    EXPECT_EQ(PointAt(0, 0), a->points[0]) << "nothing moved";
    EXPECT_EQ(Chosen(), "a");
    EXPECT_TRUE(host.steps.empty());
}

// Reads the level's points, so it needs no pointer kept from before an undo. A level without
// points gives INT32_MAX.
int32_t RoomLeft(TestHost& h) {
    int32_t left = INT32_MAX;
    for (auto& p : h.level().points) left = std::min(left, p->x);
    return left;
}

struct MoveCase {
    bool snapLeft, snapTop;
    int32_t toX, toY;
    int32_t left, top, right, bottom;  // of the moved room afterwards
};

TEST_F(SelectionToolTest, DragMovesTheSelectionWithAnEdgeOnTheGrid) {
    // The drag is 1500 right and 700 down, which would put the left edge at 1600 and the top at
    // 800; the grid takes them to 2048 and 1024. The room is exactly one grid step wide, so
    // snapping the opposite edge ends in the same place.
    const MoveCase cases[] = {
        {true, true, 2100, 1300, 2048, 1024, 3072, 2048},
        {false, true, 2100, 1300, 2048, 1024, 3072, 2048},
        {true, false, 2100, 1300, 2048, 1024, 3072, 2048},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.snapLeft << c.snapTop);
        TestHost h;
        h.view = host.view;
        h.view.snapLeftEdge = c.snapLeft;
        h.view.snapTopEdge = c.snapTop;
        MapPolygon* room = LevelBuilder(h.setup()).Room(100, 100, 1124, 1124);
        DeselectAll(h.setup());
        SelectWithVertices(h.setup(), *room);
        SelectionTool t(h);
        auto at = [&](int32_t x, int32_t y) {
            ToolInput in;
            in.x = x;
            in.y = y;
            in.keys = KeyFlags::Left;
            in.view = h.view;
            return in;
        };
        t.LButtonDown(at(600, 600));
        // This move is well past the threshold and starts the drag; the next one continues it
        // within the same step.
        t.MouseMove(at(1300, 900));
        t.MouseMove(at(c.toX, c.toY));
        t.LButtonUp(at(c.toX, c.toY));
        const MapRect r = Bounds(*room, ContextOf(h.view));
        // The snapping edge (left or right - 1, top or bottom - 1) is on the grid.
        EXPECT_EQ(c.snapLeft ? r.left % 1024 : (r.right - 1) % 1024, 0);
        EXPECT_EQ(c.snapTop ? r.top % 1024 : (r.bottom - 1) % 1024, 0);
        // The room is 1024 wide, and Bounds adds one for its exclusive right edge.
        EXPECT_EQ(r.right - r.left, 1025) << "the room keeps its shape";
        EXPECT_EQ(h.steps, std::vector<std::string>{"Move"}) << "a drag is one step";
        ASSERT_TRUE(h.document.GetHistory().Undo());
        EXPECT_EQ(RoomLeft(h), 100) << "undo puts the room back";
    }
}

TEST_F(SelectionToolTest, DragStopsAtTheMapsEdge) {
    TestHost h;
    h.view = host.view;
    MapPolygon* room = LevelBuilder(h.setup()).Room(31232, 0, 32256, 1024);
    DeselectAll(h.setup());
    SelectWithVertices(h.setup(), *room);
    SelectionTool t(h);
    ToolInput in;
    in.view = h.view;
    in.keys = KeyFlags::Left;
    in.x = 31744;
    in.y = 512;
    t.LButtonDown(in);
    // The drag would carry the right edge to 36352, far past the last coordinate.
    in.x += 4096;
    t.MouseMove(in);
    t.LButtonUp(in);
    int32_t maxX = INT32_MIN, minX = INT32_MAX;
    for (auto& p : h.level().points) {
        maxX = std::max(maxX, p->x);
        minX = std::min(minX, p->x);
    }
    EXPECT_EQ(maxX, 32767) << "clamped at the edge, never wrapped";
    // The room stops as a whole, 511 units on, with its left edge at 31743. That is off the grid,
    // so the map's edge goes before snapping.
    EXPECT_EQ(minX, 32767 - 1024);
    EXPECT_FALSE(h.status.empty());
}

TEST_F(SelectionToolTest, CancelledDragLeavesNoStep) {
    SelectWithVertices(setup(), *a);
    const auto before = host.Bytes();
    tool.LButtonDown(At(512, 512, KeyFlags::Left));
    tool.MouseMove(At(2512, 512, KeyFlags::Left));
    // The points really move during the drag, so Cancel has to put them back and not merely drop a
    // preview.
    EXPECT_FALSE(PointAt(0, 0)) << "the room follows the drag";
    EXPECT_EQ(host.open, 1) << "the drag's edit stays open until the release";
    tool.Cancel();
    // The button is still down when the drag is cancelled, so its release arrives afterwards and
    // must not finish a move or open another edit.
    tool.LButtonUp(At(2512, 512));
    EXPECT_TRUE(host.steps.empty());
    EXPECT_EQ(host.cancels, 1);
    EXPECT_EQ(host.open, 0);
    EXPECT_EQ(host.Bytes(), before);
    EXPECT_EQ(host.document.GetHistory().Count(), 0);
}

}  // namespace
}  // namespace vask::testing

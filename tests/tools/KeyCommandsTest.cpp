/*
 * Runs the keyboard commands directly on a host holding one room and checks the resulting
 * positions and undo history. The commands work on the current selection and return false when
 * they change nothing. The tests select a room together with its vertices first, because moving,
 * turning and deleting act on its points. Undo must then bring the whole level back, not just the
 * room.
 */
#include "ToolFixture.h"
#include "tools/KeyCommands.h"

namespace vask::testing {
namespace {

// The room is left unselected so that a test can try a command on an empty selection before it
// selects anything.
class KeyCommandsTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        room = LevelBuilder(setup()).Room(0, 0, 1024, 1024);
        DeselectAll(setup());
    }
    MapPolygon* room = nullptr;
};

TEST_F(KeyCommandsTest, ArrowsMoveBySteps) {
    struct Case {
        Arrow arrow;
        bool shift, ctrl;
        int32_t x, y;  // of the top-left corner afterwards
    };
    // A plain step is 128 units and a Shift step 1024; Ctrl makes either one eight times smaller,
    // so both keys together give 128 again. Up lowers y.
    const Case cases[] = {
        {Arrow::Right, false, false, 128, 0}, {Arrow::Left, true, false, -1024, 0},
        {Arrow::Up, false, true, 0, -16},     {Arrow::Down, true, true, 0, 128},
        {Arrow::Left, true, true, -128, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.arrow));
        // The expected corner is counted from (0, 0), so each case needs a fresh level.
        TestHost h;
        h.view = host.view;
        MapPolygon* r = LevelBuilder(h.setup()).Room(0, 0, 1024, 1024);
        SelectWithVertices(h.setup(), *r);
        EXPECT_TRUE(NudgeSelection(h, c.arrow, c.shift, c.ctrl));
        EXPECT_EQ(r->points[0]->x, c.x);
        EXPECT_EQ(r->points[0]->y, c.y);
    }
}

TEST_F(KeyCommandsTest, NudgesInARowAreOneStepAndNothingSelectedIsNone) {
    EXPECT_FALSE(NudgeSelection(host, Arrow::Right, false, false));
    EXPECT_EQ(host.document.GetHistory().Count(), 0);
    SelectWithVertices(setup(), *room);
    const auto before = host.Bytes();
    for (int i = 0; i < 3; ++i) NudgeSelection(host, Arrow::Right, false, false);
    EXPECT_EQ(room->points[0]->x, 384);
    // Three steps of 128 give 384 but one history entry, so the single undo goes back to before
    // the first nudge.
    EXPECT_EQ(host.document.GetHistory().Count(), 1);
    host.document.GetHistory().Undo();
    EXPECT_EQ(host.Bytes(), before);
}

TEST_F(KeyCommandsTest, ANudgeStopsAtTheMapsEdgeInsteadOfWrapping) {
    MapPolygon* far = LevelBuilder(setup()).Room(31232, 0, 32256, 1024);
    SelectWithVertices(setup(), *far);
    // The step wants 1024 units, but the right edge at 32256 has only 511 left. The whole room
    // moves by 511 and so keeps its width.
    NudgeSelection(host, Arrow::Right, true, false);
    EXPECT_EQ(far->points[1]->x, 32767);
    EXPECT_EQ(far->points[0]->x, 32767 - 1024);
    EXPECT_EQ(host.status.size(), 1u);
    EXPECT_FALSE(NudgeSelection(host, Arrow::Right, true, false)) << "at the edge nothing moves";
}

TEST_F(KeyCommandsTest, HomeAndEndTurnAboutTheCentre) {
    EXPECT_EQ(TurnStep(false, false), 11.25);
    EXPECT_EQ(TurnStep(true, false), 45.0);
    EXPECT_EQ(TurnStep(false, true), 1.40625);
    SelectWithVertices(setup(), *room);
    EXPECT_TRUE(TurnSelection(host, 45));
    // The centre is (512, 512); the top-left corner swings onto the axis above it.
    EXPECT_EQ(room->points[0]->x, 512);
    EXPECT_EQ(room->points[0]->y, 512 - 724);
    EXPECT_TRUE(TurnSelection(host, -45));
    // Turned back, 724 x 0.7071 is about 511.9, which has to come out as 512 again for the corner
    // to return exactly to 0.
    EXPECT_EQ(room->points[0]->x, 0);
    EXPECT_EQ(room->points[0]->y, 0);
}

TEST_F(KeyCommandsTest, DeleteRemovesTheSelectionAsOneStep) {
    SelectWithVertices(setup(), *room);
    EXPECT_TRUE(DeleteSelectionNow(host));
    EXPECT_TRUE(level().polygons.empty());
    // The vertices were selected with the room, so they go in the same step.
    EXPECT_TRUE(level().points.empty());
    EXPECT_EQ(host.steps, std::vector<std::string>{"Delete"});
    EXPECT_FALSE(DeleteSelectionNow(host)) << "nothing selected: no step";
}

}  // namespace
}  // namespace vask::testing

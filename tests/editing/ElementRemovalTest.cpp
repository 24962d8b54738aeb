/*
 * Builds small levels, removes elements through the selection or by list index, and checks both
 * what disappears and what the survivors still point at. The fixture supplies the shared level,
 * its builder and the edit object. DeleteSelections acts on what was marked with Select
 * beforehand, while RemovePolygonAt and RemoveLineAt are given an index. The level's lists own the
 * elements and the tests hold plain pointers, so a pointer to a removed element must not be
 * followed afterwards. Sizes and pointers needed for a later comparison are therefore saved before
 * the deletion.
 */
#include "EditingFixture.h"
#include "editing/ElementRemoval.h"
#include "editing/Selection.h"

namespace vask::testing {
namespace {

class ElementRemovalTest : public EditingTest {
protected:
    // Two rooms side by side sharing the wall x = 1024.
    void TwoRooms() {
        left = build.Room(0, 0, 1024, 1024);
        right = build.Room(1024, 0, 2048, 1024);
        // The lookup has to follow both Room calls, since the wall must exist before it can be
        // found.
        shared = LineBetween(1024, 0, 1024, 1024);
    }
    // Plain pointers into lists that the level owns. Once right has been deleted, only left and
    // shared may still be dereferenced.
    MapPolygon* left = nullptr;
    MapPolygon* right = nullptr;
    MapLine* shared = nullptr;
};

TEST_F(ElementRemovalTest, DeletingOneOfTwoRoomsKeepsTheSharedWallWithAFullSide) {
    TwoRooms();
    SelectWithVertices(edit, *right);
    DeleteSelections(edit);
    ASSERT_EQ(level.polygons.size(), 1u);
    EXPECT_EQ(level.polygons[0].get(), left);
    // The right room alone used 3 lines and 2 points, so 7 lines drop to 4 and 6 points to 4.
    EXPECT_EQ(level.lines.size(), 4u);
    EXPECT_EQ(level.points.size(), 4u);
    EXPECT_EQ(PointNear(2048, 0), nullptr);
    EXPECT_EQ(LineBetween(1024, 0, 2048, 0), nullptr);
    // Comparing with the saved pointer shows that the old wall was kept, not replaced by a new
    // line in the same place.
    ASSERT_EQ(LineBetween(1024, 0, 1024, 1024), shared);
    EXPECT_EQ(shared->ccwPolygon, nullptr);
    ASSERT_NE(shared->cwSide, nullptr);
    EXPECT_EQ(shared->cwSide->type, SideFull);
    // Compared as a whole, so a flag left over from when the wall joined two rooms would fail here
    // as well.
    EXPECT_EQ(shared->flags, LineFlags::Solid | LineFlags::Elevation);
    EXPECT_EQ(level.sides.size(), 4u);
    EXPECT_LINKS_CONSISTENT(level);
}

TEST_F(ElementRemovalTest, PolygonGoesWithItsSidesObjectsLoseTheLinkPlatformStays) {
    build.Room(0, 0, 1024, 1024);
    MapPolygon* door = build.Door(1024, 384, 1152, 640);
    build.Room(1152, 0, 2176, 1024);
    MapObject* inside = build.PlaceObject(ObjectItem, 4, 1100, 500);
    auto note = std::make_unique<Annotation>();
    note->polygon = door;
    Annotation* label = level.Add(std::move(note));
    // The object must be linked to the door before the deletion, or the null check further down
    // would prove nothing. Its position (1100, 500) lies inside the door's 1024 to 1152 by 384 to
    // 640.
    ASSERT_EQ(inside->polygon, door);
    // Read now because door is destroyed by the deletion, while the platform it names lives on.
    Platform* platform = door->platform;
    const size_t objects = level.objects.size();

    SelectWithVertices(edit, *door);
    DeleteSelections(edit);

    // door no longer points at a live polygon and serves only as an address to search for; -1
    // means it is not in the list.
    EXPECT_EQ(level.IndexOf(door), -1);
    EXPECT_EQ(level.objects.size(), objects);
    EXPECT_EQ(inside->polygon, nullptr);
    EXPECT_EQ(label->polygon, nullptr);
    // The platform stays in its list without a polygon, so code that walks level.platforms has to
    // allow for a null polygon.
    ASSERT_EQ(level.platforms.size(), 1u);
    EXPECT_EQ(level.platforms[0].get(), platform);
    EXPECT_EQ(platform->polygon, nullptr);
    // The two rooms each get a wall where the door was.
    for (auto& side : level.sides) EXPECT_NE(side->polygon, nullptr);
    EXPECT_LINKS_CONSISTENT(level);
}

TEST_F(ElementRemovalTest, LineStillOwnedByAPolygonStays) {
    build.Room(0, 0, 1024, 1024);
    MapLine* wall = LineBetween(0, 0, 1024, 0);
    // Only the wall is selected. The room is not, and its claim on the wall outweighs the
    // selection.
    wall->Select();
    DeleteSelections(edit);
    EXPECT_EQ(LineBetween(0, 0, 1024, 0), wall);
    EXPECT_EQ(level.lines.size(), 4u);
    EXPECT_EQ(level.sides.size(), 4u);
    EXPECT_LINKS_CONSISTENT(level);
}

TEST_F(ElementRemovalTest, PointGoesOnlyWhenNothingUsesIt) {
    struct Case {
        const char* name;
        bool selectLine;
        size_t points;
        size_t lines;
    };
    // With the line both ends go: the selected one and the one only the line used.
    const Case cases[] = {{"point alone", false, 2, 1}, {"point with its line", true, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A separate level for each case keeps the counts absolute. It is declared before lvlEdit,
        // which refers to it and must be destroyed first.
        Level lvl;
        Edit lvlEdit(lvl);
        MapPoint* a = lvl.Add(std::make_unique<MapPoint>(0, 0));
        MapPoint* b = lvl.Add(std::make_unique<MapPoint>(100, 0));
        auto l = NewFromDefault<MapLine>();
        l->points = {a, b};
        MapLine* line = lvl.Add(std::move(l));
        // The point is selected in both cases. Alone it survives because the line still ends on
        // it; with the line selected too, nothing uses either end any more.
        a->Select();
        if (k.selectLine) line->Select();
        DeleteSelections(lvlEdit);
        EXPECT_EQ(lvl.points.size(), k.points);
        EXPECT_EQ(lvl.lines.size(), k.lines);
    }
}

TEST_F(ElementRemovalTest, SelectedObjectGoesAndNothingElse) {
    build.Room(0, 0, 1024, 1024);
    MapObject* a = build.PlaceObject(ObjectItem, 1, 100, 100);
    MapObject* b = build.PlaceObject(ObjectItem, 2, 200, 200);
    const size_t points = level.points.size(), lines = level.lines.size(), sides = level.sides.size();
    a->Select();
    DeleteSelections(edit);
    ASSERT_EQ(level.objects.size(), 1u);
    EXPECT_EQ(level.objects[0].get(), b);
    EXPECT_EQ(level.points.size(), points);
    EXPECT_EQ(level.lines.size(), lines);
    EXPECT_EQ(level.sides.size(), sides);
}

TEST_F(ElementRemovalTest, ConsecutiveSelectedElementsAreAllDeleted) {
    TwoRooms();
    build.Room(0, 2000, 500, 2500);
    build.Room(1000, 2000, 1500, 2500);
    // Selecting a whole list puts the removed elements next to each other. A forward loop that
    // steps on after erasing would skip the neighbour that moved into the gap and leave about half
    // of them.
    for (auto& s : level.sides) s->Select();
    DeleteSelections(edit);
    EXPECT_TRUE(level.sides.empty());
    for (auto& l : level.lines) {
        EXPECT_EQ(l->cwSide, nullptr);
        EXPECT_EQ(l->ccwSide, nullptr);
    }
    for (auto& q : level.polygons) {
        q->Select();
    }
    // Only polygons are selected this time. Their lines and points must follow because no other
    // polygon uses them.
    DeleteSelections(edit);
    EXPECT_TRUE(level.polygons.empty());
    EXPECT_TRUE(level.lines.empty());
    EXPECT_TRUE(level.points.empty());
}

// Targets by list position follow the removal of polygon 3 of 10.
TEST_F(ElementRemovalTest, PositionReferencesAreRenumbered) {
    // Rooms are 512 wide and start 1024 apart, so they share no walls and removing one cannot
    // alter the sides of its neighbours.
    for (int i = 0; i < 10; ++i) build.Room(i * 1024, 0, i * 1024 + 512, 512);
    auto& q = level.polygons;
    // With polygon 3 removed, a target below 3 stays, a target of 3 is lost and a higher one drops
    // by one. The types decide whether permutation is a target at all.
    q[0]->type = PolygonTeleporter;
    q[0]->permutation = 3;
    q[1]->type = PolygonTeleporter;
    q[1]->permutation = 7;
    q[2]->type = PolygonPlatformOnTrigger;
    q[2]->permutation = 2;
    q[4]->type = PolygonNormal;  // not a target: left alone
    q[4]->permutation = 7;
    q[5]->type = PolygonPlatformOffTrigger;
    q[5]->permutation = 9;

    Terminal terminal;
    // One page aims at the removed polygon, one above it and one below it. The page added
    // afterwards has another type, so its 5 must not be renumbered.
    for (int16_t perm : {3, 5, 2}) {
        TerminalPage page;
        page.type = 7;
        page.permutation = perm;
        terminal.pages.push_back(page);
    }
    TerminalPage other;
    other.type = 1;
    other.permutation = 5;
    terminal.pages.push_back(other);
    level.terminals.push_back(terminal);

    // The panels sit on polygon 0, which is not removed, so these pointers stay valid for the
    // checks.
    MapSide* panel = q[0]->sides[0];
    panel->flags |= SideFlags::ControlPanel;
    panel->controlPanelType = 14;  // platform switch
    panel->controlPanelPermutation = 3;
    MapSide* panel2 = q[0]->sides[1];
    panel2->flags |= SideFlags::ControlPanel;
    panel2->controlPanelType = 25;
    panel2->controlPanelPermutation = 8;
    MapSide* lightSwitch = q[0]->sides[2];
    lightSwitch->flags |= SideFlags::ControlPanel;
    lightSwitch->controlPanelType = 4;
    lightSwitch->controlPanelPermutation = 8;

    RemovePolygonAt(edit, 3);

    EXPECT_EQ(q.size(), 9u);
    EXPECT_EQ(q[0]->permutation, NONE);
    EXPECT_EQ(q[1]->permutation, 6);
    EXPECT_EQ(q[2]->permutation, 2);
    EXPECT_EQ(q[3]->permutation, 7);  // the former polygon 4
    // Formerly polygon 5, now one place lower; its target 9 became 8.
    EXPECT_EQ(q[4]->permutation, 8);
    const auto& pages = level.terminals[0].pages;
    // A page that loses its target gets 0, unlike polygons and control panels, which get NONE.
    EXPECT_EQ(pages[0].permutation, 0);
    EXPECT_EQ(pages[1].permutation, 4);
    EXPECT_EQ(pages[2].permutation, 2);
    EXPECT_EQ(pages[3].permutation, 5);
    EXPECT_EQ(panel->controlPanelPermutation, NONE);
    EXPECT_EQ(panel2->controlPanelPermutation, 7);
    // Type 4 does not refer to a polygon, so the same 8 that became 7 for type 25 is left alone.
    EXPECT_EQ(lightSwitch->controlPanelPermutation, 8);
    EXPECT_LINKS_CONSISTENT(level);
}

// A line that names a polygon it is not in the slots of (a damaged level)
// must not keep pointing at the destroyed polygon.
TEST_F(ElementRemovalTest, RemovingAPolygonClearsLinksOutsideItsSlots) {
    MapPolygon* room = build.Room(0, 0, 1024, 1024);
    MapPoint* a = &build.PointAt(3000, 0);
    MapPoint* b = &build.PointAt(4000, 0);
    auto stray = NewFromDefault<MapLine>();
    stray->points = {a, b};
    // The link goes one way only: the room's own slots do not list this line, so clearing just the
    // lines in those slots would leave a dangling pointer here.
    stray->ccwPolygon = room;
    MapLine* line = level.Add(std::move(stray));
    auto strayObjectPlatform = std::make_unique<Platform>();
    strayObjectPlatform->polygon = room;
    level.platforms.push_back(std::move(strayObjectPlatform));

    RemovePolygonAt(edit, 0);
    EXPECT_TRUE(level.polygons.empty());
    // Owned by nobody now, so it went too.
    EXPECT_EQ(level.IndexOf(line), -1);
    EXPECT_EQ(level.platforms[0]->polygon, nullptr);
    EXPECT_LINKS_CONSISTENT(level);
}

TEST_F(ElementRemovalTest, RemovingALineClearsEveryReferenceToIt) {
    MapPoint* a = &build.PointAt(0, 0);
    MapPoint* b = &build.PointAt(100, 0);
    auto l = NewFromDefault<MapLine>();
    l->points = {a, b};
    MapLine* line = level.Add(std::move(l));
    // A polygon slot and a side that name the line without being its owners.
    auto q = NewFromDefault<MapPolygon>();
    // Neither holder nor side is set as an owner in the line itself, so these links can only be
    // found by searching the polygons and sides.
    q->lines[0] = line;
    MapPolygon* holder = level.Add(std::move(q));
    auto s = NewFromDefault<MapSide>();
    s->line = line;
    MapSide* side = level.Add(std::move(s));

    EXPECT_TRUE(RemoveLineAt(edit, 0));
    EXPECT_TRUE(level.lines.empty());
    EXPECT_EQ(holder->lines[0], nullptr);
    EXPECT_EQ(side->line, nullptr);
    // The list is empty by now, so both indexes are out of range, one below it and one above. The
    // call reports this with false.
    EXPECT_FALSE(RemoveLineAt(edit, -1));
    EXPECT_FALSE(RemoveLineAt(edit, 5));
}

TEST_F(ElementRemovalTest, RemovedPointsLeaveTheMoveSet) {
    MapPoint* kept = &build.PointAt(0, 0);
    MapPoint* gone = &build.PointAt(10, 10);
    level.moveSet.valid = true;
    level.moveSet.points = {kept, gone};
    level.moveSet.saved = {{0, 0}, {10, 10}};
    level.moveSet.Drop();
    level.moveSet.points = {kept, gone};  // an invalid record may still list points
    gone->Select();
    DeleteSelections(edit);
    // gone is destroyed, so its address must leave the list even though the record is marked
    // invalid.
    EXPECT_EQ(level.moveSet.points, std::vector<MapPoint*>{kept});
    EXPECT_LINKS_CONSISTENT(level);
}

TEST_F(ElementRemovalTest, NothingSelectedChangesNothing) {
    TwoRooms();
    const size_t points = level.points.size(), lines = level.lines.size(), sides = level.sides.size();
    DeleteSelections(edit);
    EXPECT_EQ(level.points.size(), points);
    EXPECT_EQ(level.lines.size(), lines);
    EXPECT_EQ(level.sides.size(), sides);
    EXPECT_EQ(level.polygons.size(), 2u);
    // The level's guard must not remain held after the call, even when there was nothing to
    // delete.
    EXPECT_FALSE(level.Guard().IsHeld());
}

}  // namespace
}  // namespace vask::testing

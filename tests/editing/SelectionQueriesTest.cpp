/*
 * Checks the queries that turn a tag, light, height range or index into a selection, and the
 * lookup of the first selected element. The tests share four separate rooms built in SetUp and
 * change a few fields so that each criterion matches a known subset. Results are mostly read back
 * as indices into the level's lists, so the expected values depend on the order in which the rooms
 * are built. Tests that run a table of queries clear the selection before each case, so that an
 * earlier match cannot leak into the next.
 */
#include "EditingFixture.h"
#include "editing/PolygonConstruction.h"
#include "editing/Selection.h"
#include "editing/SelectionQueries.h"

namespace vask::testing {
namespace {

class SelectionQueriesTest : public EditingTest {
protected:
    // Four rooms in a row: heights, lights and media differ per room.
    void SetUp() override {
        EditingTest::SetUp();
        const int16_t floors[4] = {0, -128, 256, 0};
        const int16_t ceilings[4] = {1024, 1200, 1024, 2000};
        // Rooms are 1024 wide and start 2048 apart, so no corner or line is shared and the level
        // holds 4 x 4 = 16 points, lines and sides. Room i is also polygon i, which the index
        // lists rely on.
        for (int i = 0; i < 4; ++i)
            rooms[i] = build.Room(i * 2048, 0, i * 2048 + 1024, 1024, floors[i], ceilings[i]);
    }

    // Indices come out in ascending order, so the expected lists must be sorted too.
    std::vector<int> SelectedPolygons() const {
        std::vector<int> out;
        for (size_t i = 0; i < level.polygons.size(); ++i)
            if (level.polygons[i]->IsSelected()) out.push_back(int(i));
        return out;
    }
    std::vector<int> SelectedSides() const {
        std::vector<int> out;
        for (size_t i = 0; i < level.sides.size(); ++i)
            if (level.sides[i]->IsSelected()) out.push_back(int(i));
        return out;
    }

    MapPolygon* rooms[4] = {};
};

TEST_F(SelectionQueriesTest, TagSelectsTaggedPlatformsAndTagSwitchesOnly) {
    rooms[1]->type = PolygonPlatform;
    // Setting the type does not create a platform by itself; it has to be attached before there is
    // a tag to set.
    AttachNewPlatform(edit, *rooms[1]);
    rooms[1]->platform->tag = 1;
    rooms[2]->type = PolygonPlatform;
    AttachNewPlatform(edit, *rooms[2]);
    rooms[2]->platform->tag = 2;
    // A query that went by the type alone would follow a null link here.
    rooms[3]->platform = nullptr;
    rooms[3]->type = PolygonPlatform;  // no Platform at all: nothing to match

    const struct {
        int16_t type;
        uint16_t flags;
        int16_t permutation;
        bool selected;
    } panels[] = {
        {19, SideFlags::ControlPanel, 1, true},   // tag switch
        {42, SideFlags::ControlPanel, 1, true},   // tag switch of another set
        {4, SideFlags::ControlPanel, 1, false},   // light switch
        {19, 0, 1, false},                        // not a control panel
        {19, SideFlags::ControlPanel, 2, false},  // another tag
    };
    // Each row that stays unselected fails exactly one condition: the type, the control panel flag
    // or the tag. A side matches when all three hold.
    for (size_t i = 0; i < std::size(panels); ++i) {
        MapSide& s = *level.sides[i];
        s.controlPanelType = panels[i].type;
        s.flags = panels[i].flags;
        s.controlPanelPermutation = panels[i].permutation;
    }
    SelectByTag(edit, 1);
    EXPECT_EQ(SelectedPolygons(), std::vector<int>{1});
    // Selecting a polygon by tag brings its points along.
    EXPECT_TRUE(rooms[1]->points[0]->IsSelected());
    for (size_t i = 0; i < std::size(panels); ++i)
        EXPECT_EQ(level.sides[i]->IsSelected(), panels[i].selected) << i;
}

TEST_F(SelectionQueriesTest, LightSelectsByEachSwitchedOnField) {
    // Three polygon fields and three side fields each get the light in a different element, so a
    // wrong index in the result tells which field was missed or mixed up. Room 3 is left without a
    // match.
    rooms[0]->floorLightsource = 2;
    rooms[1]->ceilingLightsource = 2;
    rooms[2]->mediaLightsource = 2;
    level.sides[0]->primaryLightsource = 2;
    level.sides[5]->secondaryLightsource = 2;
    level.sides[9]->transparentLightsource = 2;
    struct Case {
        const char* name;
        bool floors, ceilings, sides, media;
        std::vector<int> polygons;
        std::vector<int> sideList;
    };
    const Case cases[] = {
        {"only sides", false, false, true, false, {}, {0, 5, 9}},
        {"floors", true, false, false, false, {0}, {}},
        {"ceilings and media", false, true, false, true, {1, 2}, {}},
        {"everything", true, true, true, true, {0, 1, 2}, {0, 5, 9}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DeselectAll(edit);
        // One switch covers all three light fields of a side, while floors, ceilings and media
        // have a switch each. Matches from several switches add up, unlike the conditions of a
        // height query.
        SelectByLight(edit, 2, k.floors, k.ceilings, k.sides, k.media);
        EXPECT_EQ(SelectedPolygons(), k.polygons);
        EXPECT_EQ(SelectedSides(), k.sideList);
    }
}

TEST_F(SelectionQueriesTest, HeightQueryNeedsEverySwitchedOnConditionStrictly) {
    struct Case {
        const char* name;
        HeightQuery query;
        std::vector<int> polygons;
    };
    // Room 1 passes with -128 and 1200. Rooms 0 and 3 have floors of exactly 0 and fail the strict
    // comparison; room 3 fails even though its ceiling of 2000 would pass, which shows that both
    // conditions must hold.
    HeightQuery floorBelowZeroCeilingAbove1024;
    floorBelowZeroCeilingAbove1024.floorBelowOn = true;
    floorBelowZeroCeilingAbove1024.floorBelow = 0;
    floorBelowZeroCeilingAbove1024.ceilingAboveOn = true;
    floorBelowZeroCeilingAbove1024.ceilingAbove = 1024;
    // The limit itself keeps its default, which this case expects to act as 0: the floor at 256 is
    // above it, those at 0 and -128 are not.
    HeightQuery floorAboveZero;
    floorAboveZero.floorAboveOn = true;
    HeightQuery ceilingBelow1100;
    ceilingBelow1100.ceilingBelowOn = true;
    ceilingBelow1100.ceilingBelow = 1100;
    const Case cases[] = {
        {"floor below 0 and ceiling above 1024", floorBelowZeroCeilingAbove1024, {1}},
        {"floor above 0", floorAboveZero, {2}},
        {"ceiling below 1100", ceilingBelow1100, {0, 2}},
        {"nothing switched on", HeightQuery{}, {0, 1, 2, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DeselectAll(edit);
        // With nothing switched on, no condition can exclude a polygon, so all four are selected.
        SelectByHeight(edit, k.query);
        EXPECT_EQ(SelectedPolygons(), k.polygons);
    }
}

TEST_F(SelectionQueriesTest, FinderSelectsByIndexOrMedium) {
    // Room 0 keeps its default, which the search for -1 must find as having no medium.
    rooms[1]->media = 0;
    rooms[3]->media = 0;
    rooms[2]->media = 1;
    struct Case {
        const char* name;
        FinderChoice choice;
        int32_t index;
        ElementKind kind;
        std::vector<int> selected;
    };
    const Case cases[] = {
        {"polygon 2", FinderChoice::Polygon, 2, ElementKind::Polygon, {2}},
        {"media 0", FinderChoice::MediaPolygons, 0, ElementKind::Polygon, {1, 3}},
        {"no medium", FinderChoice::MediaPolygons, -1, ElementKind::Polygon, {0}},
        {"medium beyond 16 bits", FinderChoice::MediaPolygons, 65536, ElementKind::Polygon, {}},
        {"line equal to the count", FinderChoice::Line, 16, ElementKind::Line, {}},
        {"line 15", FinderChoice::Line, 15, ElementKind::Line, {15}},
        {"side 3", FinderChoice::Side, 3, ElementKind::Side, {3}},
        {"point -1", FinderChoice::Point, -1, ElementKind::Point, {}},
        {"point 7", FinderChoice::Point, 7, ElementKind::Point, {7}},
        {"no choice", FinderChoice::None, 0, ElementKind::Polygon, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DeselectAll(edit);
        SelectByFinderChoice(edit, k.choice, k.index);
        std::vector<int> selected;
        for (int i = 0; i < level.Count(k.kind); ++i)
            if (level.ElementAt(k.kind, i)->IsSelected()) selected.push_back(i);
        EXPECT_EQ(selected, k.selected);
    }
}

TEST_F(SelectionQueriesTest, FinderSelectsAnObject) {
    build.PlaceObject(ObjectItem, 1, 100, 100);
    // The two objects differ only in position, so the index is what tells them apart.
    MapObject* second = build.PlaceObject(ObjectItem, 1, 200, 100);
    SelectByFinderChoice(edit, FinderChoice::Object, 1);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_FALSE(level.objects[0]->IsSelected());
}

TEST_F(SelectionQueriesTest, SidesOfSelectedPolygonsAreAdded) {
    SelectWithVertices(edit, *rooms[1]);
    SelectSidesOfSelectedPolygons(edit);
    EXPECT_TRUE(rooms[1]->IsSelected());
    // A side is chosen by its polygon link, so exactly the sides of room 1 join the selection and
    // the polygon itself stays selected.
    for (auto& side : level.sides) EXPECT_EQ(side->IsSelected(), side->polygon == rooms[1]);
    EXPECT_EQ(SelectedSides().size(), 4u);
}

TEST_F(SelectionQueriesTest, FirstSelectedSearchesListsInOrder) {
    EXPECT_EQ(FirstSelected(level, ElementKind::Unset), nullptr);
    SelectWithVertices(edit, *rooms[2]);  // also selects its points
    // Unset searches across the lists: the polygon comes ahead of its own points here, and a
    // selected side comes ahead of the polygon below. Naming a kind limits the search to that
    // list, so asking for a line gives null although other elements are selected.
    EXPECT_EQ(FirstSelected(level, ElementKind::Unset), rooms[2]);
    EXPECT_EQ(FirstSelected(level, ElementKind::Point), rooms[2]->points[0]);
    level.sides[6]->Select();
    EXPECT_EQ(FirstSelected(level, ElementKind::Unset), level.sides[6].get());
    EXPECT_EQ(FirstSelected(level, ElementKind::Polygon), rooms[2]);
    EXPECT_EQ(FirstSelected(level, ElementKind::Line), nullptr);
    MapObject* o = build.PlaceObject(ObjectItem, 0, 10, 10);
    o->Select();
    EXPECT_EQ(FirstSelected(level, ElementKind::Object), o);
}

}  // namespace
}  // namespace vask::testing

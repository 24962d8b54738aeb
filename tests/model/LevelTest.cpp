/*
 * Checks a level as the owner of its map elements: its initial values, adding to the list of each
 * kind, lookups by index, pointer, selection and type, and the order in which it is destroyed.
 * Elements are handed over as unique_ptr and refer to each other by plain pointers, which stay
 * usable only while the level lives. Adding also invalidates the move set, which holds such
 * pointers. Several tests check that the level's guard is free again afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/DefaultRecords.h"
#include "model/Level.h"

using namespace vask;

namespace {

// type and index are all that the counting and lookup tests look at.
std::unique_ptr<MapObject> ObjectOf(int16_t type, int16_t index) {
    auto o = std::make_unique<MapObject>();
    o->type = type;
    o->index = index;
    return o;
}

}  // namespace

TEST(Level, CreatedWithInitialValues) {
    // Clears changes other tests may have made to the shared defaults before the level is created.
    ResetDefaults();
    Level level;
    EXPECT_EQ(level.gridSpacing, 1024u);
    EXPECT_DOUBLE_EQ(level.viewScale, 256.0);
    EXPECT_EQ(level.shadingHeightLow, -8192);
    EXPECT_EQ(level.missionInfo.LevelName(), "Untitled Level");
    EXPECT_EQ(level.itemPlacement[127].maximumCount, 32000);
    EXPECT_EQ(level.mapsRecord.tag, MakeTag("MAPS"));
    // Stops the test on a wrong size, since the checks below index up to byte 13.
    ASSERT_EQ(level.mapsRecord.bytes.size(), 14u);
    EXPECT_EQ(level.mapsRecord.bytes[1], 0x2B);
    EXPECT_EQ(level.mapsRecord.bytes[13], 0x00);
    EXPECT_FALSE(level.Guard().IsHeld());
}

TEST(Level, AddElementAppendsToTheListOfItsKind) {
    Level level;
    // The return value is the index in the element's own list, so points go 0, 1 while the first
    // line starts at 0 again.
    EXPECT_EQ(level.AddElement(std::make_unique<MapPoint>(1, 2)), 0);
    EXPECT_EQ(level.AddElement(std::make_unique<MapPoint>(3, 4)), 1);
    EXPECT_EQ(level.AddElement(std::make_unique<MapLine>()), 0);
    EXPECT_EQ(level.AddElement(std::make_unique<MapSide>()), 0);
    EXPECT_EQ(level.AddElement(std::make_unique<MapPolygon>()), 0);
    EXPECT_EQ(level.AddElement(std::make_unique<MapObject>()), 0);
    EXPECT_EQ(level.AddElement(std::make_unique<Annotation>()), 0);
    EXPECT_EQ(level.Count(ElementKind::Point), 2);
    EXPECT_EQ(level.Count(ElementKind::Annotation), 1);
    EXPECT_FALSE(level.Guard().IsHeld());
}

TEST(Level, AddElementRefusesElementsWithoutAList) {
    Level level;
    auto odd = std::make_unique<MapPoint>();
    // The kind field chooses the list, not the C++ type: this is a MapPoint, yet it is refused
    // with -1 and the point list stays empty.
    odd->kind = ElementKind::Unset;
    EXPECT_EQ(level.AddElement(std::move(odd)), -1);
    EXPECT_EQ(level.AddElement(nullptr), -1);
    EXPECT_EQ(level.Count(ElementKind::Point), 0);
}

TEST(Level, ElementAtBounds) {
    Level level;
    level.AddElement(std::make_unique<MapPoint>());
    level.AddElement(std::make_unique<MapPoint>());
    struct Case {
        int kind;
        int index;
        bool found;
    } cases[] = {
        {2, 0, true},  {2, 1, true},  {2, 2, false}, {2, -1, false},
        {7, 0, false}, {8, 0, false}, {3, 0, false}, {-1, 0, false},
    };
    // Only points were added and kind 2 finds them. An index of -1, an index equal to the count
    // and a kind with no elements all give null.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " index " << c.index);
        EXPECT_EQ(level.ElementAt(ElementKind(c.kind), c.index) != nullptr, c.found);
    }
    // A kind that has no list counts as 0.
    EXPECT_EQ(level.Count(ElementKind(7)), 0);
}

TEST(Level, IndexQueries) {
    Level level;
    auto* a = level.Add(std::make_unique<MapPoint>(0, 0));
    auto* b = level.Add(std::make_unique<MapPoint>(5, 5));
    // Never added to the level, so looking it up gives NONE, the same as for null.
    MapPoint outside;
    EXPECT_EQ(level.IndexOfPoint(a), 0);
    EXPECT_EQ(level.IndexOfPoint(b), 1);
    EXPECT_EQ(level.IndexOfPoint(&outside), NONE);
    EXPECT_EQ(level.IndexOfPoint(nullptr), NONE);

    EXPECT_EQ(level.FirstSelectedPoint(), nullptr);
    b->Select();
    EXPECT_EQ(level.FirstSelectedPoint(), b);
    // a is selected after b but stands earlier in the list, and list order decides.
    a->Select();
    EXPECT_EQ(level.FirstSelectedPoint(), a);
    EXPECT_FALSE(level.Guard().IsHeld());
}

TEST(Level, CountOccurrencesSplitsItemsAndMonsters) {
    Level level;
    level.AddElement(ObjectOf(ObjectItem, 0));
    level.AddElement(ObjectOf(ObjectItem, 0));
    level.AddElement(ObjectOf(ObjectMonster, 0));
    level.AddElement(ObjectOf(ObjectMonster, 3));
    level.AddElement(ObjectOf(ObjectScenery, 0));
    struct Case {
        int entry;
        int count;
    } cases[] = {{0, 2}, {64, 1}, {67, 1}, {3, 0}, {1, 0}, {127, 0}};
    // Items use their index as the entry and monsters use 64 plus theirs, so monster 3 is entry 67
    // and not entry 3. Scenery is in neither range, so entry 0 counts 2 and not 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(level.CountOccurrences(c.entry), c.count);
    }
}

TEST(Level, FirstObjectOfType) {
    Level level;
    EXPECT_EQ(level.FirstObjectOfType(ObjectPlayer), nullptr);
    level.AddElement(ObjectOf(ObjectItem, 1));
    auto* player = level.Add(ObjectOf(ObjectPlayer, 0));
    level.AddElement(ObjectOf(ObjectPlayer, 1));
    // The second player is later in the list, so it is never the one returned.
    EXPECT_EQ(level.FirstObjectOfType(ObjectPlayer), player);
}

TEST(Level, AddingDropsAValidMoveSet) {
    Level level;
    auto* p = level.Add(std::make_unique<MapPoint>(1, 1));
    auto* o = level.Add(std::make_unique<MapObject>());
    // A set that is valid and has a saved position is emptied completely by the next addition.
    level.moveSet.valid = true;
    level.moveSet.objects = {o};
    level.moveSet.points = {p};
    level.moveSet.saved = {{7, 7}};

    level.AddElement(std::make_unique<MapPoint>());
    EXPECT_FALSE(level.moveSet.valid);
    EXPECT_TRUE(level.moveSet.objects.empty());
    EXPECT_TRUE(level.moveSet.points.empty());
    EXPECT_TRUE(level.moveSet.saved.empty());

    // Adding again with the set already dropped must leave it invalid.
    level.AddElement(std::make_unique<MapPoint>());
    EXPECT_FALSE(level.moveSet.valid);
}

TEST(Level, MoveSetWithoutSavedPositionsKeepsItsPoints) {
    MoveSet m;
    MapPoint p;
    m.valid = true;
    m.points = {&p};
    // With no saved positions Drop clears only the valid mark as far as the points go; they stay
    // in the set.
    m.Drop();
    EXPECT_FALSE(m.valid);
    EXPECT_EQ(m.points.size(), 1u);
}

TEST(Level, SetVertexScratchMarksOnlyPointsOfElements) {
    Level level;
    auto* a = level.Add(std::make_unique<MapPoint>());
    auto* b = level.Add(std::make_unique<MapPoint>());
    auto* loose = level.Add(std::make_unique<MapPoint>());
    auto line = std::make_unique<MapLine>();
    line->points = {a, b};
    level.AddElement(std::move(line));
    auto* obj = level.Add(std::make_unique<MapObject>());
    // Starts at a value other than 5, so that being skipped can be told from being written.
    loose->vertexScratch = 9;

    // a and b are reached through the line and the object through its own location; loose belongs
    // to no element and keeps 9.
    level.SetVertexScratch(5);
    EXPECT_EQ(a->vertexScratch, 5u);
    EXPECT_EQ(b->vertexScratch, 5u);
    EXPECT_EQ(obj->Location().vertexScratch, 5u);
    EXPECT_EQ(loose->vertexScratch, 9u);
}

// Elements that note their destruction, to see the order a level goes in.
template <class T>
class Noted : public T {
public:
    // The log is held by reference, so it has to outlive the element.
    Noted(std::vector<char>& log, char tag) : log_(log), tag_(tag) {}
    // Runs when the level deletes the element through its base type, which is why the base
    // destructor must be virtual.
    ~Noted() override { log_.push_back(tag_); }

private:
    std::vector<char>& log_;
    char tag_;
};

TEST(Level, DestroysLinkedElementsCleanly) {
    // Polygons, lines and sides refer to points and to each other: every one
    // of them goes, and all of them before any point they refer to.
    std::vector<char> log;
    // Held by pointer so that reset can destroy the level before the log is examined.
    auto level = std::make_unique<Level>();
    MapPoint* pts[3];
    for (int i = 0; i < 3; ++i) {
        // The points are added first, so a level that destroyed elements in the order of adding
        // would fail the check at the end.
        pts[i] = level->Add(std::make_unique<Noted<MapPoint>>(log, 'p'));
        pts[i]->x = i * 10;
    }
    auto* poly = level->Add(std::make_unique<Noted<MapPolygon>>(log, 'g'));
    poly->points = {pts[0], pts[1], pts[2]};
    for (int i = 0; i < 3; ++i) {
        auto* l = level->Add(std::make_unique<Noted<MapLine>>(log, 'l'));
        // The remainder closes the triangle: the lines run 0-1, 1-2 and 2-0.
        l->points = {pts[i], pts[(i + 1) % 3]};
        l->cwPolygon = poly;
        auto* s = level->Add(std::make_unique<Noted<MapSide>>(log, 's'));
        s->line = l;
        s->polygon = poly;
        l->cwSide = s;
        poly->lines[i] = l;
        poly->sides[i] = s;
    }
    auto* o = level->Add(std::make_unique<Noted<MapObject>>(log, 'o'));
    o->polygon = poly;
    // A plain Platform writes nothing to the log, so it is not part of the expected total.
    auto platform = std::make_unique<Platform>();
    platform->polygon = poly;
    poly->platform = platform.get();
    level->platforms.push_back(std::move(platform));
    // The move set still points at elements when the level is destroyed, which must do no harm.
    level->moveSet.valid = true;
    level->moveSet.points = {pts[0]};
    level->moveSet.saved = {{1, 2}};
    level->moveSet.objects = {o};
    level.reset();

    // Three points, one polygon, three lines, three sides and one object make 11 entries.
    ASSERT_EQ(log.size(), 3u + 1u + 3u + 3u + 1u);
    // The total alone could hide one element destroyed twice and another missed, so the kinds are
    // counted too.
    EXPECT_EQ(std::count(log.begin(), log.end(), 'p'), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), 'l'), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), 's'), 3);
    const auto firstPoint = std::find(log.begin(), log.end(), 'p');
    // From the first p onward nothing but p may follow; any other letter means an element outlived
    // a point.
    EXPECT_EQ(std::find_if(firstPoint, log.end(), [](char c) { return c != 'p'; }), log.end())
        << "a point went before an element that refers to it: " << std::string(log.begin(), log.end());
}

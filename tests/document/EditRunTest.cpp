// Long runs of edits in one Edit go through lookup tables (lines by their
// ends, who names a side, positions of what is removed). Whatever the tables
// do, the level must come out byte for byte as the plain one-at-a-time path
// makes it: one edit per addition, one call per removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/Corpus.h"
#include "document/DocumentSupport.h"
#include "document/ScenarioFiles.h"
#include "editing/Editing.h"
#include "model/DefaultRecords.h"
#include "model/LevelCopy.h"
#include "scenario/Scenario.h"

namespace vask::test {
namespace {

struct Outline {
    std::vector<int> points;  // positions in the point list
    int16_t floor = 0;
    int16_t type = PolygonNormal;
};

// Adds the outlines to `level` through `shared`, or each in its own edit.
void AddAll(Level& level, const std::vector<Outline>& outlines, Edit* shared) {
    for (const Outline& o : outlines) {
        std::unique_ptr<Edit> own = shared ? nullptr : std::make_unique<Edit>(level);
        Edit& edit = shared ? *shared : *own;
        auto polygon = NewFromDefault<MapPolygon>();
        polygon->type = o.type;
        polygon->floorHeight = o.floor;
        AttachNewPlatform(edit, *polygon);
        for (int i : o.points) polygon->points.push_back(level.points[size_t(i)].get());
        AddPolygon(edit, std::move(polygon));
    }
}

void DeselectEverything(Level& level) {
    for (auto& e : level.points) e->Deselect();
    for (auto& e : level.lines) e->Deselect();
    for (auto& e : level.sides) e->Deselect();
    for (auto& e : level.polygons) e->Deselect();
    for (auto& e : level.objects) e->Deselect();
    for (auto& e : level.annotations) e->Deselect();
}

// A grid of n by n rooms sharing walls, in a scattered order, with floors of
// three heights (so that some shared walls keep sides and others drop them)
// and a few platforms.
std::vector<Outline> Grid(Level& level, int n, uint32_t seed) {
    std::mt19937 rng(seed);
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) level.Add(std::make_unique<MapPoint>(x * 256, y * 256));
    std::vector<Outline> rooms;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int at = y * (n + 1) + x;
            Outline o;
            o.points = {at, at + 1, at + n + 2, at + n + 1};
            o.floor = int16_t(rng() % 3 * 128);
            if (rng() % 7 == 0) o.type = PolygonPlatform;
            rooms.push_back(o);
        }
    std::shuffle(rooms.begin(), rooms.end(), rng);
    return rooms;
}

TEST(EditRunTest, ARunOfAdditionsInOneEditBuildsWhatOneEditEachBuilds) {
    ResetDefaults();
    for (uint32_t seed : {1u, 2u, 3u}) {
        Level run, single;
        const auto rooms = Grid(run, 9, seed);
        Grid(single, 9, seed);
        Edit edit(run);
        AddAll(run, rooms, &edit);
        AddAll(single, rooms, nullptr);
        ASSERT_EQ(run.polygons.size(), rooms.size());
        EXPECT_EQ(EncodedInPlace(run), EncodedInPlace(single)) << "seed " << seed;
    }
    // Two triangles on the same side of one edge (the second makes a second
    // line there), then one on its other side: that one takes the first line.
    Level run, single;
    for (Level* level : {&run, &single})
        for (auto [x, y] : {std::pair{0, 0}, {1024, 0}, {512, 512}, {512, 900}, {512, -512}})
            level->Add(std::make_unique<MapPoint>(x, y));
    const std::vector<Outline> triangles = {{{0, 1, 2}}, {{0, 1, 3}}, {{1, 0, 4}}};
    Edit edit(run);
    AddAll(run, triangles, &edit);
    AddAll(single, triangles, nullptr);
    ASSERT_EQ(single.lines.size(), 8u);
    EXPECT_EQ(EncodedInPlace(run), EncodedInPlace(single)) << "three triangles on one edge";
}

TEST(EditRunTest, RealLevelsRebuiltInOneEditMatchOneEditEach) {
    const auto files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus at VASK_CORPUS_DIR";
    ResetDefaults();
    for (const std::string& file : {files.front(), files.back()}) {
        Scenario scenario(false);
        std::string error;
        ASSERT_TRUE(OpenScenario(scenario, file, EditorSettings::Defaults(), {}, error)) << error;
        Level& level = *scenario.levels.front();
        std::mt19937 rng(7);
        // Take out up to 60 polygons, then put their outlines back in reverse.
        std::vector<Outline> taken;
        {
            Edit edit(level);
            for (int k = 0; k < 60 && level.polygons.size() > 1; ++k) {
                const int at = int(rng() % level.polygons.size());
                const MapPolygon& p = *level.polygons[size_t(at)];
                Outline o;
                for (const MapPoint* q : p.points) o.points.push_back(level.IndexOfPoint(q));
                if (std::find(o.points.begin(), o.points.end(), -1) != o.points.end()) continue;
                o.floor = p.floorHeight;
                o.type = p.type;
                taken.insert(taken.begin(), o);
                RemovePolygonAt(edit, at);
            }
        }
        auto single = CloneLevel(level);
        Edit edit(level);
        AddAll(level, taken, &edit);
        AddAll(*single, taken, nullptr);
        EXPECT_EQ(EncodedInPlace(level), EncodedInPlace(*single)) << FileName(file);
    }
}

// The tables must not outlive the level they describe: a removal between
// additions, and a line added behind the edit's back, are both seen.
TEST(EditRunTest, TablesFollowChangesBetweenAdditions) {
    ResetDefaults();
    Level run, single;
    auto rooms = Grid(run, 4, 5);
    Grid(single, 4, 5);
    const std::vector<Outline> first(rooms.begin(), rooms.begin() + 8);
    const std::vector<Outline> rest(rooms.begin() + 8, rooms.end());
    // Two removals, then a loose line along an edge of a room still to come.
    auto change = [&rest](Level& level, Edit& edit) {
        RemovePolygonAt(edit, 3);
        RemovePolygonAt(edit, 0);
        auto line = NewFromDefault<MapLine>();
        line->points = {level.points[size_t(rest.front().points[0])].get(),
                        level.points[size_t(rest.front().points[1])].get()};
        level.Add(std::move(line));
    };
    {
        Edit edit(run);
        AddAll(run, first, &edit);
        change(run, edit);
        AddAll(run, rest, &edit);
    }
    AddAll(single, first, nullptr);
    {
        Edit edit(single);
        change(single, edit);
    }
    AddAll(single, rest, nullptr);
    ASSERT_EQ(run.polygons.size(), rooms.size() - 2);
    EXPECT_EQ(EncodedInPlace(run), EncodedInPlace(single));
}

// Deleting a selection in one call leaves what removing the same polygons
// one call at a time leaves, renumbered references included.
TEST(EditRunTest, DeletingASelectionMatchesRemovingOneAtATime) {
    const auto files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus at VASK_CORPUS_DIR";
    ResetDefaults();
    for (const std::string& file : {files.front(), files[files.size() / 2], files.back()}) {
        Scenario scenario(false);
        std::string error;
        ASSERT_TRUE(OpenScenario(scenario, file, EditorSettings::Defaults(), {}, error)) << error;
        Level& batch = *scenario.levels.front();
        auto single = CloneLevel(batch);
        std::mt19937 rng(11);
        std::vector<char> chosen(batch.polygons.size());
        for (char& c : chosen) c = rng() % 3 == 0;
        DeselectEverything(batch);
        DeselectEverything(*single);
        {
            Edit edit(batch);
            for (size_t i = 0; i < chosen.size(); ++i)
                if (chosen[i]) batch.polygons[i]->Select();
            DeleteSelections(edit);
        }
        {
            Edit edit(*single);
            for (auto& p : single->points) p->vertexScratch = 0;
            std::vector<MapPolygon*> order;
            for (size_t i = 0; i < chosen.size(); ++i)
                if (chosen[i]) order.push_back(single->polygons[i].get());
            for (MapPolygon* p : order) {
                p->SetVertexScratch(1);
                RemovePolygonAt(edit, single->IndexOf(p));
            }
            RemoveMarkedPoints(edit);
        }
        EXPECT_EQ(EncodedInPlace(batch), EncodedInPlace(*single)) << FileName(file);
    }
}

}  // namespace
}  // namespace vask::test

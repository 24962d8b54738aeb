/*
 * Checks that layers and view settings survive a trip through the side file, a stream of 8-byte
 * records kept beside a scenario. Most tests build levels with LevelWith, encode them or lay out
 * raw records by hand, then apply the bytes to fresh levels and compare fields. Each level's run
 * of records closes with an all-zero record, and runs are matched to levels by position alone.
 * Rejected values must leave the level as it was and add a line to the report.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "TempDir.h"
#include "scenario/ByteReader.h"
#include "scenario/SideFile.h"

using namespace vask;
using vask::test::TempDir;

namespace {

// A level with `n` elements of every geometric kind, all on layer 1.
std::unique_ptr<Level> LevelWith(int n) {
    // No layer is set here, so the tests lean on 1 being the default layer of all six element
    // types.
    auto level = std::make_unique<Level>();
    for (int i = 0; i < n; ++i) {
        level->points.push_back(std::make_unique<MapPoint>(i, i));
        level->lines.push_back(std::make_unique<MapLine>());
        level->sides.push_back(std::make_unique<MapSide>());
        level->polygons.push_back(std::make_unique<MapPolygon>());
        level->objects.push_back(std::make_unique<MapObject>());
        level->annotations.push_back(std::make_unique<Annotation>());
    }
    return level;
}

// A new element kind has to be added here, in LevelWith and in the layers lambda below, or its
// layer goes untested.
void SetAllLayers(Level& level, int32_t layer) {
    for (auto& p : level.points) p->layer = layer;
    for (auto& p : level.lines) p->layer = layer;
    for (auto& p : level.sides) p->layer = layer;
    for (auto& p : level.polygons) p->layer = layer;
    for (auto& p : level.objects) p->layer = layer;
    for (auto& p : level.annotations) p->layer = layer;
}

// Built from iterators because the records are full of zero bytes, and a C string would end at the
// first one.
std::istringstream Stream(const std::vector<uint8_t>& bytes) {
    return std::istringstream(std::string(bytes.begin(), bytes.end()));
}

// Each record is kind, index, a field that is zero in these tests, and value. {7, 0, 0, 512}
// becomes 07 00 00 00 00 00 00 02.
std::vector<uint8_t> Records(std::initializer_list<std::array<uint16_t, 4>> records) {
    ByteWriter w(Endian::Little);
    for (const auto& r : records)
        for (uint16_t v : r) w.U16(v);
    return w.Take();
}

}  // namespace

TEST(SideFile, PathReplacesTheExtensionOfTheFileName) {
    // Only the last extension goes, a dot in a folder name does not count, and a leading dot
    // starts a name rather than an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"maps/level.sce2", "maps/level.m2i"},
        {"maps/x.tar.sce2", "maps/x.tar.m2i"},
        {"maps.v2/noext", "maps.v2/noext.m2i"},
        {"plain", "plain.m2i"},
        {".hidden", ".hidden.m2i"},
    };
    for (const auto& [scenario, side] : cases) EXPECT_EQ(SideFilePath(scenario), side) << scenario;
}

TEST(SideFile, LevelOnLayerOneWritesOnlyTheViewAndTheEnd) {
    auto level = LevelWith(3);
    level->gridSpacing = 512;
    level->viewOriginX = -5000;
    level->viewOriginY = 700;
    level->viewScale = 256.75;
    const std::vector<uint8_t> bytes = EncodeSideFile({level.get()});
    // Kind 7 carries the view, its index choosing spacing, origin x, origin y or scale. -5000 is
    // stored as 65536 - 5000 = 60536 = 0xEC78. No element record appears, since layer 1 is
    // implied.
    EXPECT_EQ(bytes,
              Records({{7, 0, 0, 512}, {7, 1, 0, 0xEC78}, {7, 2, 0, 700}, {7, 3, 0, 256}, {0, 0, 0, 0}}));

    auto back = LevelWith(3);
    auto in = Stream(bytes);
    CollectingSink report;
    ApplySideFile(in, {back.get()}, report);
    EXPECT_EQ(back->gridSpacing, 512u);
    EXPECT_EQ(back->viewOriginX, -5000);
    EXPECT_EQ(back->viewOriginY, 700);
    // The value field holds whole numbers, so 256.75 is cut to 256, not rounded to 257.
    EXPECT_DOUBLE_EQ(back->viewScale, 256.0);
    EXPECT_TRUE(report.lines.empty());
}

TEST(SideFile, LayersComeBackOnTheSameElements) {
    auto level = LevelWith(4);
    level->points[1]->layer = 3;
    level->lines[3]->layer = 0;
    level->sides[0]->layer = 8;
    level->polygons[2]->layer = 5;
    level->objects[3]->layer = 2;
    level->annotations[0]->layer = 7;
    const std::vector<uint8_t> bytes = EncodeSideFile({level.get()});
    // Six elements are off layer 1, one of each kind; four view records and the end record make
    // the other five.
    EXPECT_EQ(bytes.size(), 8u * (6 + 5));

    auto back = LevelWith(4);
    auto in = Stream(bytes);
    CollectingSink report;
    ApplySideFile(in, {back.get()}, report);
    auto layers = [](const Level& l) {
        std::vector<int32_t> v;
        for (auto& e : l.points) v.push_back(e->layer);
        for (auto& e : l.lines) v.push_back(e->layer);
        for (auto& e : l.sides) v.push_back(e->layer);
        for (auto& e : l.polygons) v.push_back(e->layer);
        for (auto& e : l.objects) v.push_back(e->layer);
        for (auto& e : l.annotations) v.push_back(e->layer);
        return v;
    };
    EXPECT_EQ(layers(*back), layers(*level));
}

TEST(SideFile, RunsOfLevelsLeftOutAreSkipped) {
    std::vector<std::unique_ptr<Level>> written;
    for (int i = 0; i < 3; ++i) {
        written.push_back(LevelWith(2));
        // Levels get layers 2, 3, 4 and spacings 100, 101, 102, so data landing on the wrong level
        // shows up.
        SetAllLayers(*written.back(), 2 + i);
        written.back()->gridSpacing = 100 + i;
    }
    const std::vector<uint8_t> bytes = EncodeSideFile({written[0].get(), written[1].get(), written[2].get()});

    auto first = LevelWith(2), third = LevelWith(2);
    auto in = Stream(bytes);
    CollectingSink report;
    int steps = 0;
    // The null level's records must still be read up to their end record, or the third level would
    // receive 101 and layer 3. The callback runs for the null position too.
    ApplySideFile(in, {first.get(), nullptr, third.get()}, report,
                  [&](int position) { EXPECT_EQ(position, steps++); });
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(first->gridSpacing, 100u);
    EXPECT_EQ(first->polygons[1]->layer, 2);
    EXPECT_EQ(third->gridSpacing, 102u);
    EXPECT_EQ(third->annotations[0]->layer, 4);
}

TEST(SideFile, ShortOrOddFilesApplyWhatTheyCan) {
    // Level 0: an index beyond the list, an unknown kind and view item, then
    // values that would break the view; level 1 is cut off mid-record.
    std::vector<uint8_t> bytes = Records({
        {1, 1, 0, 4},
        {1, 99, 0, 5},
        {12, 0, 0, 6},
        {7, 9, 0, 1},
        {7, 0, 0, 0},
        {7, 3, 0, 0},
        {7, 3, 0, 0xFFFD},
        {2, 0, 0, 9},
        {0, 0, 0, 0},
        {7, 0, 0, 64},
    });
    // Leaves 5 of the last record's 8 bytes: its kind and index are whole but its value is gone,
    // so spacing 64 must not reach level 1.
    bytes.resize(bytes.size() - 3);
    auto a = LevelWith(2), b = LevelWith(2);
    auto in = Stream(bytes);
    CollectingSink report;
    ApplySideFile(in, {a.get(), b.get()}, report);
    EXPECT_EQ(a->points[1]->layer, 4);
    EXPECT_EQ(a->points[0]->layer, 1);
    EXPECT_EQ(a->lines[0]->layer, 1);
    // Spacing 0 was refused, so the default of 1024 stays.
    EXPECT_EQ(a->gridSpacing, 1024u);
    EXPECT_DOUBLE_EQ(a->viewScale, 256.0);
    EXPECT_EQ(b->gridSpacing, 1024u);
    // Only the bad values are reported; the index 99, kind 12 and view item 9 are passed over
    // silently. 0xFFFD reads as the signed value -3.
    ASSERT_EQ(report.lines.size(), 4u);
    EXPECT_EQ(report.lines[0].text, "Ignored grid spacing 0 for map #0 in the side file");
    EXPECT_EQ(report.lines[1].text, "Ignored view scale 0 for map #0 in the side file");
    EXPECT_EQ(report.lines[2].text, "Ignored view scale -3 for map #0 in the side file");
    EXPECT_EQ(report.lines[3].text, "Ignored layer 9 of line 0 for map #0 in the side file");
}

TEST(SideFile, WrittenAndReadThroughFiles) {
    TempDir dir;
    auto level = LevelWith(1);
    level->objects[0]->layer = 6;
    std::string error;
    ASSERT_TRUE(WriteSideFile(dir.File("a.m2i"), {level.get()}, error)) << error;

    auto back = LevelWith(1);
    CollectingSink report;
    EXPECT_TRUE(ReadSideFile(dir.File("a.m2i"), {back.get()}, report));
    EXPECT_EQ(back->objects[0]->layer, 6);
    // A missing file gives false instead of an empty success, and writing does not create missing
    // folders.
    EXPECT_FALSE(ReadSideFile(dir.File("missing.m2i"), {back.get()}, report));
    EXPECT_FALSE(WriteSideFile(dir.File("no/such/folder/a.m2i"), {level.get()}, error));
}

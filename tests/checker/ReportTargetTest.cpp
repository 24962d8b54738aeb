/*
 * Checks the two steps that lead from a line of a checker's text report to the map elements to
 * select. FindReportTarget turns the line into a kind and an index, or into nothing when the line
 * names no single element. TargetElements then looks that pair up in a level and returns the
 * elements it leads to. The second step must cope with an index that no longer exists, since the
 * level can change after the report is made.
 */
#include <gtest/gtest.h>

#include "checker/ReportTarget.h"
#include "common/LinkedPolygon.h"
#include "model/DefaultRecords.h"

using namespace vask;

TEST(ReportTarget, LinesNamingAnElementAtTheirStart) {
    using K = ReportElement;
    struct Case {
        const char* line;
        std::optional<ReportTarget> target;
    } cases[] = {
        {"Polygon 235: equal points (2)516 and (3)517", ReportTarget{K::Polygon, 235}},
        {"Side 12: primary lightsource is invalid", ReportTarget{K::Side, 12}},
        {"  polygon 5 references this side-- modifying side", ReportTarget{K::Polygon, 5}},
        {"platform 3 is linked to no platform polygon", ReportTarget{K::Platform, 3}},
        {"Light 4: its period is zero", ReportTarget{K::Light, 4}},
        {"Lightsource 2 has no tag", ReportTarget{K::Light, 2}},
        {"Object 9 is outside every polygon", ReportTarget{K::Object, 9}},
        {"Media 0: height out of range", ReportTarget{K::Medium, 0}},
        {"Medium 1", ReportTarget{K::Medium, 1}},
        {"Terminal 2: page 3 is empty", ReportTarget{K::Terminal, 2}},
        {"Line 7 is too short", ReportTarget{K::Line, 7}},
        {"Point 0: unused", ReportTarget{K::Point, 0}},
        {"Annotation 1: empty", ReportTarget{K::Annotation, 1}},
        // Counts, headers and summaries name no one element.
        {"Lines whose endpoint indexes name no point: 3 (first: 7)", std::nullopt},
        {"Platform polygons whose permutation names another platform: 9 (first: 25)", std::nullopt},
        {"***************** Debugging map <Polygon 5>", std::nullopt},
        {"*** 14 errors found", std::nullopt},
        {"  Attempting fix", std::nullopt},
        {"Sidebar 3", std::nullopt},
        {"Side -1: broken", std::nullopt},
        {"Polygon 12.5", std::nullopt},
        {"Line 3x", std::nullopt},
        {"Polygon", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(FindReportTarget(c.line), c.target);
    }
    EXPECT_EQ(DescribeTarget({K::Polygon, 235}), "Polygon 235");
}

TEST(ReportTarget, TargetsLeadToTheElementsToSelect) {
    Level level;
    // The order fixes the indexes 0 to 5 that the two polygons below name; points 1 and 2 are
    // shared by both.
    for (auto [x, y] : {std::pair{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}, {2048, 0}, {2048, 1024}})
        level.Add(std::make_unique<MapPoint>(int16_t(x), int16_t(y)));
    MapPolygon* a = test::AddLinkedPolygon(level, {0, 1, 2, 3});
    MapPolygon* b = test::AddLinkedPolygon(level, {1, 4, 5, 2});
    level.lightsources.assign(3, Defaults().lightsource);
    level.media.assign(1, Defaults().media);
    level.terminals.resize(2);
    // Floor and ceiling both name light 0, yet the result for that light must hold this polygon
    // once.
    a->floorLightsource = a->ceilingLightsource = 0;
    b->floorLightsource = 0;
    b->ceilingLightsource = 1;
    b->media = 0;
    b->mediaLightsource = 2;
    auto platform = NewFromDefault<Platform>();
    platform->polygon = b;
    // The raw pointer has to be taken before the move below empties the unique_ptr.
    b->platform = platform.get();
    level.platforms.push_back(std::move(platform));
    auto terminalSwitch = NewFromDefault<MapSide>();
    terminalSwitch->flags = SideFlags::ControlPanel;
    terminalSwitch->controlPanelType = 17;
    // Ties the switch to terminal 1; terminal 0 exists but no side names it, so its result is
    // empty.
    terminalSwitch->controlPanelPermutation = 1;
    MapSide* sw = level.Add(std::move(terminalSwitch));

    using K = ReportElement;
    using V = std::vector<MapElement*>;
    // A platform, light, medium or terminal is expected as the polygons or sides that use it.
    struct Case {
        ReportTarget target;
        V elements;
    } cases[] = {
        {{K::Polygon, 1}, V{b}},
        {{K::Point, 4}, V{level.points[4].get()}},
        {{K::Line, 0}, V{level.lines[0].get()}},
        {{K::Side, 0}, V{sw}},
        {{K::Platform, 0}, V{b}},
        {{K::Light, 0}, V{a, b}},
        {{K::Light, 1}, V{b}},
        {{K::Light, 2}, V{b}},  // the medium's light
        {{K::Medium, 0}, V{b}},
        {{K::Terminal, 1}, V{sw}},
        {{K::Terminal, 0}, V{}},
        // Gone since the report was made.
        {{K::Polygon, 2}, V{}},
        {{K::Object, 0}, V{}},
        {{K::Platform, -1}, V{}},
        {{K::Light, 3}, V{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DescribeTarget(c.target));
        // Compares pointers in order, so light 0 must give a before b.
        EXPECT_EQ(TargetElements(level, c.target), c.elements);
    }
}

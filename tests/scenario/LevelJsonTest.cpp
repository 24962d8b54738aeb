/*
 * Checks the JSON form of a level: how links are written, how the text is laid out and how two
 * values compare. LinkedLevel supplies a small level with valid, missing and outside links, which
 * the link and comparison tests turn into JSON. The layout test builds its own level, because it
 * needs awkward text and a directory entry.
 */
#include <gtest/gtest.h>

#include "scenario/LevelJson.h"

using namespace vask;

namespace {

// Two points joined by a line whose clockwise face is a polygon; the
// polygon's second line slot points at a line outside the level.
struct LinkedLevel {
    Level level;
    // Never added to the level, so it has no position there although a polygon points at it.
    MapLine stray;
    LinkedLevel() {
        auto* a = level.Add(std::make_unique<MapPoint>(10, -20));
        auto* b = level.Add(std::make_unique<MapPoint>(30, 40));
        auto* line = level.Add(std::make_unique<MapLine>());
        auto* poly = level.Add(std::make_unique<MapPolygon>());
        // Reversed on purpose: the expected [1, 0] can come only from looking up each point's
        // position, not from counting.
        line->points = {b, a};
        line->cwPolygon = poly;
        poly->points = {a, b};
        poly->lines[0] = line;
        poly->lines[1] = &stray;
    }
};

}  // namespace

TEST(LevelJson, LinksBecomePositionsAndMissingLinksMinusOne) {
    LinkedLevel f;
    const JsonValue json = LevelToJson(f.level);
    const JsonValue& line = json.Find("lines")->Items().at(0);
    EXPECT_EQ(line.Find("points")->DumpCompact(), "[1, 0]");
    EXPECT_EQ(line.Find("cwPolygon")->AsInt(), 0);
    EXPECT_EQ(line.Find("ccwPolygon")->AsInt(), -1);
    const JsonValue& poly = json.Find("polygons")->Items().at(0);
    // Slot 1 holds the stray line and the rest are unset; both cases give -1, and all eight slots
    // are written.
    EXPECT_EQ(poly.Find("lines")->DumpCompact(), "[0, -1, -1, -1, -1, -1, -1, -1]");
    EXPECT_EQ(poly.Find("points")->DumpCompact(), "[0, 1]");
    EXPECT_EQ(json.Find("points")->Items().at(0).Find("y")->AsInt(), -20);
    EXPECT_EQ(json.Find("entry"), nullptr);
}

TEST(LevelJson, OneRecordPerLineAndTextStaysValid) {
    Level level;
    level.Add(std::make_unique<MapPoint>(1, 2));
    auto* note = level.Add(std::make_unique<Annotation>());
    note->SetText("say \"hi\"\\ \xA5\x01");
    DirectoryEntry entry;
    entry.index = 7;

    const std::string dump = LevelToJson(level, &entry).Dump();
    // Searching backwards from position 0 tests the start of the text, so the entry must come
    // first.
    EXPECT_EQ(dump.rfind("{\n  \"entry\": {\n    \"index\": 7,", 0), 0u) << dump.substr(0, 80);
    EXPECT_NE(dump.find("\n  \"points\": [\n    {\"x\": 1, \"y\": 2, \"flags\": 0,"), std::string::npos);
    // The stored byte A5 is the game's bullet; controls stay escaped.
    EXPECT_NE(dump.find("\"text\": \"say \\\"hi\\\"\\\\ \u2022\\u0001\""), std::string::npos);
    // A byte outside any UTF-8 sequence still gives valid JSON.
    EXPECT_EQ(JsonValue(std::string("a\xA5\xE2\x80\xA2")).DumpCompact(), "\"a\\u00a5\u2022\"");
    EXPECT_NE(dump.find("\n  \"lines\": [],"), std::string::npos);
    EXPECT_EQ(dump.back(), '\n');
}

TEST(LevelJson, ValuesCompareByContent) {
    LinkedLevel one, two;
    // The two levels hold different pointers, yet compare equal because links are stored as
    // positions.
    EXPECT_EQ(LevelToJson(one.level), LevelToJson(two.level));
    two.level.points[1]->x = 31;
    JsonValue a = LevelToJson(one.level), b = LevelToJson(two.level);
    EXPECT_NE(a, b);
    a.Find("points")->Items().at(1).Set("x", 31);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a.Remove("points"));
    // The second removal finds no such key and reports that by returning false.
    EXPECT_FALSE(a.Remove("points"));
    EXPECT_NE(a, b);
}

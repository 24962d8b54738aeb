/*
 * Runs the level check on a small two-room level that each case breaks in one way, and compares
 * the report, the error counts and the level afterwards with what is expected. Report() builds the
 * expected text, Check() runs the checker and gathers its lines, and Encoded() and DumpLevel()
 * show whether the level changed. The table kCases feeds two tests, one that only detects and one
 * that repairs until nothing changes. The expected lines fix the order of the checker's work: side
 * structure, polygon structure, in a repair the update of sides and flags, then properties.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "checker/LevelChecker.h"
#include "checker/TestLevel.h"
#include "scenario/LevelCodec.h"

namespace vask {
namespace {

using test::DumpLevel;
using test::TwoRooms;
using Lines = std::vector<std::string>;

const std::string kFix = "  Attempting fix";
const std::string kNote = "  NOTE: further side indexes during debug will reflect deletion of this side";
const std::string kUpdate = "Updating all side and line flags";
const std::string kMultiple = "*** NOTE-- multiple passes of the debugger may be necessary to fix all bugs";

// The whole report: header, the body given by the case, summary.
Lines Report(const Lines& body, int found, bool repair, int fixed, const std::string& name = "Test") {
    Lines all = {"", "***************** Debugging map <" + name + ">"};
    all.insert(all.end(), body.begin(), body.end());
    all.push_back("*** " + std::to_string(found) + " errors found");
    if (repair) {
        all.push_back("*** " + std::to_string(fixed) + " errors fixed");
        if (found != fixed) all.push_back(kMultiple);
    }
    all.push_back("Finished Debugging");
    return all;
}

struct Outcome {
    Lines lines;
    std::vector<bool> shows;
    int32_t found;
    int32_t fixed;
};

Outcome Check(Level& level, bool repair, bool show,
              const EditorSettings& settings = EditorSettings::Defaults()) {
    CollectingSink sink;
    Outcome r;
    const CheckCounts counts = CheckLevelCounts(level, settings, sink, repair, show);
    r.found = counts.found;
    r.fixed = counts.fixed;
    for (auto& l : sink.lines) {
        r.lines.push_back(l.text);
        r.shows.push_back(l.show);
    }
    return r;
}

// The level as the file would hold it, with every save-time repair off.
std::vector<uint8_t> Encoded(Level& level) {
    EditorSettings settings;
    settings.fixsave = settings.fixsecondary = settings.fixsideflags = settings.fixsounds = 0;
    NullSink quiet;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodeLevel(level, DirectoryEntry{}, settings, quiet, bytes, error)) << error;
    return bytes;
}

// One way to break the level and what both modes must say about it. Detect and repair have
// separate expectations because a repair changes what the later passes see: a mended link is no
// longer reported there, and a deleted side moves the following ones down by one position.
struct CheckCase {
    const char* name;
    std::function<void(TwoRooms&)> breakIt;
    Lines detect;
    // Counted errors, which can be fewer than the lines in detect: a warning such as the one about
    // a missing texture is printed without being counted.
    int detectFound;
    Lines repair;  // everything between the header and the summary, the update line included
    int repairFound;
    int repairFixed;
    // TwoRooms has 7 sides. A deleted side does not have to lower this number, since the run can
    // make a new one for a line that needs it.
    int sidesAfterRepair;
    // Nonzero only where the first repair uncovers work for the second; the cases that leave it
    // out expect 0.
    int fixedBySecondRepair = 0;
};

// GoogleTest finds this overload in the type's namespace and prints the case name, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckLevelTest : public ::testing::TestWithParam<CheckCase> {
protected:
    // Defaults() is state shared by the tests in the process, so it is put back before each case.
    void SetUp() override { ResetDefaults(); }
};

TEST_P(CheckLevelTest, DetectReportsAndChangesNothing) {
    const CheckCase& c = GetParam();
    TwoRooms r;
    c.breakIt(r);
    // Both snapshots are taken after breakIt: it is the broken level that the check has to leave
    // alone.
    const std::vector<uint8_t> bytes = Encoded(r.level);
    const std::string before = DumpLevel(r.level);

    Outcome first = Check(r.level, false, true);
    EXPECT_EQ(first.lines, Report(c.detect, c.detectFound, false, 0));
    EXPECT_EQ(first.found, c.detectFound);
    EXPECT_EQ(first.fixed, 0);
    for (bool s : first.shows) EXPECT_TRUE(s);
    EXPECT_EQ(DumpLevel(r.level), before);
    EXPECT_EQ(Encoded(r.level), bytes);

    Outcome second = Check(r.level, false, true);
    EXPECT_EQ(second.lines, first.lines);
    EXPECT_FALSE(r.level.Guard().IsHeld());
}

TEST_P(CheckLevelTest, RepairReportsFixesAndConverges) {
    const CheckCase& c = GetParam();
    TwoRooms r;
    c.breakIt(r);

    Outcome first = Check(r.level, true, false);
    EXPECT_EQ(first.lines, Report(c.repair, c.repairFound, true, c.repairFixed));
    EXPECT_EQ(first.found, c.repairFound);
    EXPECT_EQ(first.fixed, c.repairFixed);
    for (bool s : first.shows) EXPECT_FALSE(s);
    EXPECT_EQ(int(r.level.sides.size()), c.sidesAfterRepair);
    EXPECT_FALSE(r.level.Guard().IsHeld());

    // What the first run's changes exposed, the second fixes; after that the
    // level is a fixed point of repair.
    EXPECT_EQ(Check(r.level, true, false).fixed, c.fixedBySecondRepair);
    // Zero fixes does not mean zero errors. A case such as claimedTwice has errors that the repair
    // reports and leaves, so the reports of runs three and four are compared with each other and
    // not with an empty one.
    Outcome third = Check(r.level, true, false);
    EXPECT_EQ(third.fixed, 0);
    const std::string settled = DumpLevel(r.level);
    Outcome fourth = Check(r.level, true, false);
    EXPECT_EQ(fourth.lines, third.lines);
    EXPECT_EQ(DumpLevel(r.level), settled);

    // The repaired level saves and loads whole.
    const std::vector<uint8_t> bytes = Encoded(r.level);
    // Loading with its repair off means that DecodeLevel must accept the bytes as they are; equal
    // counts per kind then show that no element was lost on the way.
    Level loaded;
    EditorSettings settings;
    settings.fixload = 0;
    NullSink quiet;
    ASSERT_TRUE(DecodeLevel(bytes.data(), bytes.size(), DirectoryEntry{}, loaded, settings, quiet));
    for (ElementKind k : {ElementKind::Point, ElementKind::Line, ElementKind::Side, ElementKind::Polygon})
        EXPECT_EQ(loaded.Count(k), r.level.Count(k)) << int(k);
}

const CheckCase kCases[] = {
    {"clean", [](TwoRooms&) {}, {}, 0, {kUpdate}, 0, 0, 7},

    // Side structure pass, sides without a polygon.
    {"straySideDeletedNextTakesItsPlace",
     [](TwoRooms& r) {
         // The new side goes in at position 0 and the old side 0 moves to 1. The repair deletes
         // the new one, and the old one slides back to 0, so Side 0 is named twice. The walk must
         // look at the same position again after a deletion, or the second fault would be missed.
         r.S(0)->polygon = nullptr;
         r.InsertStraySide(0);
     },
     {"Side 0: no polygon reference", "Side 0: side has no line reference", "Side 1: no polygon reference",
      "Side 1: side claims poly -1, while side's line, 0, claims poly 0",
      "Polygon 0: Side (0)1 claims poly owner -1"},
     5,
     {"Side 0: no polygon reference", kFix, "  side also has no line reference-- deleting side", kNote,
      "Side 0: no polygon reference", kFix, "  corresponding line references cw poly 0-- modifying side",
      kUpdate},
     2,
     2,
     7},
    {"lineFoundByItsSideLink",
     [](TwoRooms& r) {
         r.S(0)->polygon = nullptr;
         r.S(0)->line = nullptr;
     },
     {"Side 0: no polygon reference", "Side 0: side has no line reference",
      "Polygon 0: Side (0)0 claims poly owner -1",
      "Polygon 0: claims line 0 but its side (0)0 claims line -1"},
     4,
     {"Side 0: no polygon reference", kFix, "  corresponding line references cw poly 0-- modifying side",
      kUpdate},
     1,
     1,
     7},
    {"lineFromPolygonSlotDoesNotKnowSide",
     [](TwoRooms& r) {
         r.S(0)->polygon = nullptr;
         r.S(0)->line = nullptr;
         r.L(0)->cwSide = nullptr;
     },
     {"Side 0: no polygon reference", "Side 0: side has no line reference",
      "Polygon 0: Line (0)0 claims cw side -1 while poly claims 0",
      "Polygon 0: Side (0)0 claims poly owner -1",
      "Polygon 0: claims line 0 but its side (0)0 claims line -1"},
     5,
     {"Side 0: no polygon reference", kFix,
      "  corresponding line does not reference this side-- deleting side", kNote, kUpdate},
     1,
     1,
     7},
    {"lineOwnerFromSideSlot",
     [](TwoRooms& r) {
         // The side has no polygon and its line has no owner, but A still holds the side in slot
         // 0. The repair finds A that way and mends the line's owner as well; the two messages
         // belong to one fix.
         r.S(0)->polygon = nullptr;
         r.L(0)->cwPolygon = nullptr;
     },
     {"Side 0: no polygon reference", "Polygon 0: Line (0)0 claims owners (cw)-1 and (ccw)-1",
      "Polygon 0: Side (0)0 claims poly owner -1"},
     3,
     {"Side 0: no polygon reference", kFix, "  polygon 0 references this side-- modifying side",
      "  corresponding line references cw poly 0-- modifying side", kUpdate},
     1,
     1,
     7},
    {"lineOwnerFromLineSlot",
     [](TwoRooms& r) {
         // Here A has lost the side as well, so A is found through its line slot 0. The run does
         // not put the side back into A, which the polygon pass reports: 2 found, 1 fixed.
         r.S(0)->polygon = nullptr;
         r.L(0)->cwPolygon = nullptr;
         r.A->sides[0] = nullptr;
     },
     {"Side 0: no polygon reference", "Polygon 0: Line (0)0 claims owners (cw)-1 and (ccw)-1"},
     2,
     {"Side 0: no polygon reference", kFix, "  polygon 0 references this side-- modifying side",
      "  corresponding line references cw poly 0-- modifying side",
      "Polygon 0: Line (0)0 claims cw side 0 while poly claims -1", kUpdate},
     2,
     1,
     7,
     // The side now names A, which does not hold it: the next run attaches it.
     1},
    {"cwLineOwnedByNobody",
     [](TwoRooms& r) {
         r.S(0)->polygon = nullptr;
         r.L(0)->cwPolygon = nullptr;
         r.A->sides[0] = nullptr;
         r.A->lines[0] = nullptr;
     },
     {"Side 0: no polygon reference", "Polygon 0: Line 0(NULL) does not exist"},
     2,
     {"Side 0: no polygon reference", kFix,
      "  corresponding line also has no polygon reference-- deleting side",
      "  no polygon references side or side's line-- deleting side", kNote,
      "Polygon 0: Line 0(NULL) does not exist", kUpdate},
     2,
     1,
     6},
    {"ccwLineOwnerKnown",
     [](TwoRooms& r) { r.S(1)->polygon = nullptr; },
     {"Side 1: no polygon reference", "Side 1: side claims poly -1, while side's line, 1, claims poly 1",
      "Polygon 1: Side (3)1 claims poly owner -1"},
     3,
     {"Side 1: no polygon reference", kFix, "  corresponding line references ccw poly 1-- modifying side",
      kUpdate},
     1,
     1,
     7},
    {"ccwLineOwnedByNobody",
     [](TwoRooms& r) {
         r.S(1)->polygon = nullptr;
         r.L(1)->ccwPolygon = nullptr;
         r.B->sides[3] = nullptr;
         r.B->lines[3] = nullptr;
         r.A->lines[1] = nullptr;
     },
     {"Side 1: no polygon reference", "Polygon 0: Line 1(NULL) does not exist",
      "Polygon 1: Line 3(NULL) does not exist"},
     3,
     {"Side 1: no polygon reference", kFix,
      "  corresponding line also has no polygon reference-- deleting side", kNote,
      "Polygon 0: Line 1(NULL) does not exist", "Polygon 1: Line 3(NULL) does not exist", kUpdate},
     3,
     1,
     6},
    {"wrongLineButAnotherKnowsSide",
     [](TwoRooms& r) {
         r.S(0)->polygon = nullptr;
         r.S(0)->line = r.L(2);
     },
     {"Side 0: no polygon reference", "Side 0: side's line, 2, doesn't claim side",
      "Polygon 0: Side (0)0 claims poly owner -1",
      "Polygon 0: claims line 0 but its side (0)0 claims line 2"},
     4,
     {"Side 0: no polygon reference", kFix, "Side 0: no polygon reference", kFix,
      "  corresponding line references cw poly 0-- modifying side", kUpdate},
     2,
     2,
     7},

    // Side structure pass, sides whose polygon does not hold them.
    {"claimedTwice",
     [](TwoRooms& r) { r.A->sides[2] = r.S(0); },
     {"Side 0: polygon 0 claims side more than once", "Side 0: side's polygon, 0, claims different line",
      "Side 2: side's polygon, 0, doesn't claim side",
      "Polygon 0: Line (2)2 claims cw side 2 while poly claims 0",
      "Polygon 0: claims line 2 but its side (2)0 claims line 0"},
     5,
     {"Side 0: polygon 0 claims side more than once", "Side 0: side's polygon, 0, claims different line",
      "Side 2: side's polygon, 0, doesn't claim side", kFix,
      "  side's poly claims different side-- taking no action",
      "Polygon 0: Line (2)2 claims cw side 2 while poly claims 0",
      "Polygon 0: claims line 2 but its side (2)0 claims line 0", kUpdate},
     5,
     0,
     7},
    {"attachedToEmptySlot",
     [](TwoRooms& r) { r.A->sides[0] = nullptr; },
     {"Side 0: side's polygon, 0, doesn't claim side",
      "Polygon 0: Line (0)0 claims cw side 0 while poly claims -1"},
     2,
     {"Side 0: side's polygon, 0, doesn't claim side", kFix,
      "  side's poly claims no side-- attaching side to poly", kUpdate},
     1,
     1,
     7},
    {"polygonWithoutTheLine",
     [](TwoRooms& r) { r.S(0)->polygon = r.B; },
     {"Side 0: side's polygon, 1, doesn't claim side",
      "Side 0: side claims poly 1, while side's line, 0, claims poly 0",
      "Polygon 0: Side (0)0 claims poly owner 1"},
     3,
     {"Side 0: side's polygon, 1, doesn't claim side", kFix,
      "  poly does not claim side's line-- taking no action",
      "Side 0: side claims poly 1, while side's line, 0, claims poly 0",
      "Polygon 0: Side (0)0 claims poly owner 1", kUpdate},
     3,
     0,
     7},
    {"unclaimedAndLineless",
     [](TwoRooms& r) {
         r.S(0)->line = nullptr;
         r.A->sides[0] = nullptr;
         r.L(0)->cwSide = nullptr;
     },
     {"Side 0: side's polygon, 0, doesn't claim side", "Side 0: side has no line reference"},
     2,
     {"Side 0: side's polygon, 0, doesn't claim side", kFix, "  side has no line reference-- deleting side",
      kNote, kUpdate},
     1,
     1,
     7},
    {"linelessButHeldByAnother",
     [](TwoRooms& r) {
         // A holds the side, the side names B. The repair corrects the polygon to A but does not
         // restore the line, so further errors about the missing line follow in the same run: 4
         // found, 1 fixed.
         r.S(0)->line = nullptr;
         r.S(0)->polygon = r.B;
     },
     {"Side 0: side's polygon, 1, doesn't claim side", "Side 0: side has no line reference",
      "Polygon 0: Side (0)0 claims poly owner 1",
      "Polygon 0: claims line 0 but its side (0)0 claims line -1"},
     4,
     {"Side 0: side's polygon, 1, doesn't claim side", kFix,
      "  polygon 0 references this side-- modifying side", "Side 0: side's polygon, 0, claims different line",
      "Side 0: side has no line reference", "Polygon 0: claims line 0 but its side (0)0 claims line -1",
      kUpdate},
     4,
     1,
     7},
    {"ccwSideNamesOtherPolygon",
     [](TwoRooms& r) { r.S(1)->polygon = r.A; },
     {"Side 1: side's polygon, 0, doesn't claim side",
      "Side 1: side claims poly 0, while side's line, 1, claims poly 1",
      "Polygon 1: Side (3)1 claims poly owner 0"},
     3,
     {"Side 1: side's polygon, 0, doesn't claim side", kFix,
      "  side's poly claims no side-- attaching side to poly",
      "Side 1: side claims poly 0, while side's line, 1, claims poly 1",
      "Polygon 0: Line (1)1 claims cw side -1 while poly claims 1",
      "Polygon 1: Side (3)1 claims poly owner 0", kUpdate},
     4,
     1,
     7},
    {"ccwSideUnclaimed",
     [](TwoRooms& r) { r.B->sides[3] = nullptr; },
     {"Side 1: side's polygon, 1, doesn't claim side",
      "Polygon 1: Line (3)1 claims ccw side 1 while poly claims -1"},
     2,
     {"Side 1: side's polygon, 1, doesn't claim side", kFix,
      "  side's poly claims no side-- attaching side to poly", kUpdate},
     1,
     1,
     7},

    // Polygon structure pass: reported, never repaired.
    {"cwLineRunsBackwards",
     [](TwoRooms& r) { std::swap(r.L(0)->points[0], r.L(0)->points[1]); },
     {"Polygon 0: cw-claiming Line (0)0 is ccw"},
     1,
     {"Polygon 0: cw-claiming Line (0)0 is ccw", kUpdate},
     1,
     0,
     7},
    {"sharedLineRunsBackwards",
     [](TwoRooms& r) { std::swap(r.L(1)->points[0], r.L(1)->points[1]); },
     {"Polygon 0: cw-claiming Line (1)1 is ccw", "Polygon 1: ccw-claiming Line (3)1 is cw"},
     2,
     {"Polygon 0: cw-claiming Line (1)1 is ccw", "Polygon 1: ccw-claiming Line (3)1 is cw", kUpdate},
     2,
     0,
     7},
    {"samePointTwice",
     [](TwoRooms& r) { r.A->points[2] = r.P(0); },
     {"Polygon 0: identical point references (0) and (2)", "Polygon 0: equal points (0)0 and (2)0",
      "Polygon 0: identical point references (2) and (0)", "Polygon 0: equal points (2)0 and (0)0"},
     4,
     {"Polygon 0: identical point references (0) and (2)", "Polygon 0: equal points (0)0 and (2)0",
      "Polygon 0: identical point references (2) and (0)", "Polygon 0: equal points (2)0 and (0)0", kUpdate},
     4,
     0,
     7},
    {"twoPointsOnePlace",
     [](TwoRooms& r) { r.A->points[2] = r.level.Add(std::make_unique<MapPoint>(0, 0)); },
     {"Polygon 0: equal points (0)0 and (2)6", "Polygon 0: equal points (2)6 and (0)0"},
     2,
     {"Polygon 0: equal points (0)0 and (2)6", "Polygon 0: equal points (2)6 and (0)0", kUpdate},
     2,
     0,
     7},

    // Side property pass.
    {"primaryTextureNoneOnlyWarns",
     [](TwoRooms& r) { r.S(0)->primary.texture = NO_TEXTURE; },
     {"Side 0: primary texture (NONE) may cause smearing"},
     0,
     {kUpdate, "Side 0: primary texture (NONE) may cause smearing"},
     0,
     0,
     7},
    {"sideLightsources",
     [](TwoRooms& r) {
         // TwoRooms has one light, number 0, so NONE and 1 both fail. The 5 on side 1 goes
         // unreported, because the side's type decides which surfaces are looked at.
         r.S(0)->primaryLightsource = NONE;
         r.S(1)->transparentLightsource = 1;
         r.S(1)->secondaryLightsource = 5;  // a low side has no secondary surface
     },
     {"Side 0: primary lightsource is invalid", "Side 1: transparent lightsource is invalid"},
     2,
     {kUpdate, "Side 0: primary lightsource is invalid", "Side 1: transparent lightsource is invalid"},
     2,
     0,
     7},
    {"compositeUsesSecondaryNotTransparent",
     [](TwoRooms& r) {
         // Two lines but 1 error: the missing texture is a warning, light 2 counts. The
         // transparent light 9 is passed over for a composite side.
         r.S(0)->type = SideComposite;
         r.S(0)->secondary.texture = NO_TEXTURE;
         r.S(0)->secondaryLightsource = 2;
         r.S(0)->transparentLightsource = 9;
     },
     // Repair turns the composite side of a one-polygon line into a full one.
     {"Side 0: secondary texture (NONE) may cause smearing", "Side 0: secondary lightsource is invalid"},
     1,
     {kUpdate},
     0,
     0,
     7},
    {"splitUsesAllThree",
     [](TwoRooms& r) {
         // As a split side it has its secondary light -5 and its transparent light 3 both
         // reported. In a repair the update runs before the property pass, and after it only the
         // transparent light is reported, so 2 becomes 1.
         r.S(1)->type = SideSplit;
         r.S(1)->secondaryLightsource = -5;
         r.S(1)->transparentLightsource = 3;
     },
     {"Side 1: secondary lightsource is invalid", "Side 1: transparent lightsource is invalid"},
     2,
     {kUpdate, "Side 1: transparent lightsource is invalid"},
     1,
     0,
     7},
    {"unknownSideTypeSkipsSurfaces",
     [](TwoRooms& r) {
         // Type 7 is none of the known ones, so a detect run looks at no surface and light 4 goes
         // unnoticed. In a repair the update step comes first, after which the light is checked
         // and counted.
         r.S(0)->type = 7;
         r.S(0)->primaryLightsource = 4;
     },
     {},
     0,
     {kUpdate, "Side 0: primary lightsource is invalid"},
     1,
     0,
     7},

    // Polygon property pass.
    {"floorAboveCeiling",
     [](TwoRooms& r) { r.A->floorHeight = 2000; },
     {"Polygon 0: floor is higher than ceiling"},
     1,
     {kUpdate, "Polygon 0: floor is higher than ceiling"},
     1,
     0,
     7},
    {"media",
     [](TwoRooms& r) {
         // The level gets one media, number 0. A's number 5 is out of range; B's 0 is valid. The
         // light is checked for either room, valid media number or not, which makes 3 errors.
         r.level.media.push_back(Defaults().media);
         r.A->media = 5;
         r.A->mediaLightsource = NONE;
         r.B->media = 0;
         r.B->mediaLightsource = 1;
     },
     {"Polygon 0: media number is invalid", "Polygon 0: media lightsource is invalid",
      "Polygon 1: media lightsource is invalid"},
     3,
     {kUpdate, "Polygon 0: media number is invalid", "Polygon 0: media lightsource is invalid",
      "Polygon 1: media lightsource is invalid"},
     3,
     0,
     7},
    {"singleFloorLightsource",
     [](TwoRooms& r) { r.A->floorLightsource = 1; },
     {"Polygon 0: floor lightsource is invalid"},
     1,
     {kUpdate, "Polygon 0: floor lightsource is invalid"},
     1,
     0,
     7},
    {"polygonLightsources",
     [](TwoRooms& r) {
         r.A->floorLightsource = 1;
         r.A->ceilingLightsource = 1;
         r.B->ceilingLightsource = NONE;
         r.B->mediaLightsource = 7;  // no media: not looked at
     },
     {"Polygon 0: floor lightsource is invalid", "Polygon 0: ceiling lightsource is invalid",
      "Polygon 1: ceiling lightsource is invalid"},
     3,
     {kUpdate, "Polygon 0: floor lightsource is invalid", "Polygon 0: ceiling lightsource is invalid",
      "Polygon 1: ceiling lightsource is invalid"},
     3,
     0,
     7},
};

INSTANTIATE_TEST_SUITE_P(Cases, CheckLevelTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Property faults are reported, never changed.
TEST(CheckLevel, RepairLeavesPropertyFaultsAsTheyAre) {
    TwoRooms r;
    r.A->floorLightsource = 1;
    r.A->media = 3;
    r.B->floorHeight = 4000;
    r.S(2)->primaryLightsource = 8;
    r.S(3)->flags |= SideFlags::ControlPanel;
    r.S(3)->controlPanelType = 8;
    // Brings the sides to the state the repair's own update step would give them. Without this,
    // the raised floor of B could change sides during the check, and the dump would differ for a
    // reason that has nothing to do with property faults.
    for (auto& p : r.level.polygons) UpdatePolygonSides(r.level, *p, true);
    const std::string before = DumpLevel(r.level);
    Outcome run = Check(r.level, true, true);
    EXPECT_EQ(run.fixed, 0);
    EXPECT_EQ(DumpLevel(r.level), before);
}

TEST(CheckLevel, EmptyLevel) {
    Level level;
    level.missionInfo.SetLevelName("Empty");
    EXPECT_EQ(Check(level, false, true).lines, Report({}, 0, false, 0, "Empty"));
    EXPECT_EQ(Check(level, true, true).lines, Report({kUpdate}, 0, true, 0, "Empty"));
}

TEST(CheckLevel, EpntWarningFollowsTheHeaderInEveryMode) {
    const Lines warning = {"WARNING: Map may not work with AlephOne is 'epnt' option is used",
                           "To ensure AlephOne compatibility, go to the 'Edit/Editor Settings...' menu",
                           "and uncheck the 'Save EPNT, not PNTS' checkbox"};
    EditorSettings settings;
    settings.epnt = 1;
    TwoRooms r;
    r.A->floorLightsource = 3;
    Lines body = warning;
    body.push_back("Polygon 0: floor lightsource is invalid");
    EXPECT_EQ(Check(r.level, false, true, settings).lines, Report(body, 1, false, 0));
    // Behind the three warning lines and before the error, since the update comes ahead of the
    // property pass.
    body.insert(body.begin() + 3, kUpdate);
    EXPECT_EQ(Check(r.level, true, false, settings).lines, Report(body, 1, true, 0));
}

TEST(CheckLevel, LongLevelNameIsPrintedWhole) {
    TwoRooms r;
    const std::string name(64, 'x');
    r.level.missionInfo.SetLevelName(name);
    EXPECT_EQ(Check(r.level, false, false).lines[1], "***************** Debugging map <" + name + ">");
}

TEST(CheckLevel, HoldsTheGuardWhileReporting) {
    // ReportLine is called from inside the check, so this sink can look at the guard at the moment
    // each line is reported. Once alwaysHeld has dropped to false it never rises again.
    struct GuardWatch : ReportSink {
        Level* level = nullptr;
        bool alwaysHeld = true;
        void ReportLine(const std::string&, bool) override { alwaysHeld &= level->Guard().IsHeld(); }
    };
    TwoRooms r;
    r.S(0)->polygon = nullptr;
    r.InsertStraySide(0);
    GuardWatch watch;
    watch.level = &r.level;
    EXPECT_EQ(CheckLevel(r.level, EditorSettings::Defaults(), watch, true, true), 2);
    EXPECT_TRUE(watch.alwaysHeld);
    EXPECT_FALSE(r.level.Guard().IsHeld());
}

// A removed side is gone from every line and polygon that named it, even ones
// the repair never looked at; later passes and the update step must not
// follow a stale link.
TEST(CheckLevel, DeletedSideLeavesNoLinkBehind) {
    TwoRooms r;
    // A side whose line does not know it, and that no line knows, goes; B
    // still holds it in a slot that the repair never looks at.
    MapSide* stray = r.InsertStraySide(7);
    stray->line = r.L(0);
    r.B->sides[1] = stray;
    Outcome run = Check(r.level, true, true);
    // The pointer may belong to a destroyed side here; the test only looks it up as an address and
    // does not follow it.
    EXPECT_EQ(r.level.IndexOf(stray), -1) << testing::PrintToString(run.lines);
    for (auto& l : r.level.lines) {
        EXPECT_TRUE(!l->cwSide || r.level.IndexOf(l->cwSide) >= 0);
        EXPECT_TRUE(!l->ccwSide || r.level.IndexOf(l->ccwSide) >= 0);
    }
    for (auto& p : r.level.polygons)
        for (auto* s : p->sides) EXPECT_TRUE(!s || r.level.IndexOf(s) >= 0);
}

// The update step keeps sides that carry content and drops the bare ones.
TEST(CheckLevel, RepairKeepsSidesWithContent) {
    TwoRooms r;
    r.B->floorHeight = 0;  // the shared line is now flush; its low side is not needed
    Check(r.level, true, false);
    // Side 1 was bare, so both the line's link and the side itself are gone: 7 - 1 = 6.
    EXPECT_EQ(r.L(1)->ccwSide, nullptr);
    EXPECT_EQ(r.level.sides.size(), 6u);

    // Variant 0 gives the side a transparent texture, variant 1 makes it a control panel. Either
    // is reason enough to keep it on the flush line, where its type then becomes split.
    for (int variant = 0; variant < 2; ++variant) {
        TwoRooms t;
        t.B->floorHeight = 0;
        MapSide* s = t.S(1);
        if (variant == 0)
            s->transparent.texture = 0x1204;
        else
            s->flags |= SideFlags::ControlPanel;
        Check(t.level, true, false);
        EXPECT_EQ(t.L(1)->ccwSide, s) << variant;
        EXPECT_EQ(t.level.sides.size(), 7u) << variant;
        EXPECT_EQ(s->type, SideSplit) << variant;
    }
}

// One control panel on side 0 and the verdict on it. bIsPlatform turns B, polygon 1, into a
// platform; withTerminal adds a single terminal, number 0.
struct PanelCase {
    int16_t panelType;
    int16_t permutation;
    bool bIsPlatform;
    bool withTerminal;
    const char* message;  // nullptr: valid
};

TEST(CheckLevel, ControlPanelPermutations) {
    // What the permutation refers to depends on the panel type. For a light switch it is a light,
    // and only 0 exists. For a platform switch it is a polygon that must be a platform: 1 passes
    // once B is one, 0 and 2 fail. For a terminal it is a terminal number: 0 passes once one has
    // been added, 1 and -1 fail.
    const PanelCase cases[] = {
        {4, 0, false, false, nullptr},
        {4, 1, false, false, "Side 0: light-switch light (permutation) is invalid"},
        {13, -1, false, false, "Side 0: light-switch light (permutation) is invalid"},
        {24, 2, false, false, "Side 0: light-switch light (permutation) is invalid"},
        {35, 0, false, false, nullptr},
        {5, 0, false, false,
         "Side 0: platform switch (permutation) is invalid"},  // polygon 0 is a normal polygon
        {5, 1, true, false, nullptr},
        {14, 1, false, false, "Side 0: platform switch (permutation) is invalid"},
        {25, 2, true, false, "Side 0: platform switch (permutation) is invalid"},
        {36, 1, true, false, nullptr},
        {8, 0, false, false, "Side 0: computer terminal (permutation) is invalid"},
        {17, 0, false, true, nullptr},
        {28, 1, false, true, "Side 0: computer terminal (permutation) is invalid"},
        {39, -1, false, true, "Side 0: computer terminal (permutation) is invalid"},
        {1, 99, false, false, nullptr},  // other panel types are not looked at
    };
    for (const auto& c : cases) {
        TwoRooms r;
        if (c.bIsPlatform) {
            r.B->type = PolygonPlatform;
            r.B->permutation = 0;
            r.MakePlatform(r.B, -128, 1024);
        }
        if (c.withTerminal) r.level.terminals.emplace_back();
        MapSide* s = r.S(0);
        s->flags |= SideFlags::ControlPanel;
        s->controlPanelType = c.panelType;
        s->controlPanelPermutation = c.permutation;
        Lines body;
        if (c.message) body.push_back(c.message);
        EXPECT_EQ(Check(r.level, false, false).lines, Report(body, c.message ? 1 : 0, false, 0))
            << "type " << c.panelType << " permutation " << c.permutation;

        // Without the panel flag the same numbers mean nothing.
        s->flags &= uint16_t(~SideFlags::ControlPanel);
        EXPECT_EQ(Check(r.level, false, false).lines, Report({}, 0, false, 0)) << "type " << c.panelType;
    }
}

struct PermutationCase {
    int16_t type;
    int16_t permutation;
    bool bIsPlatform;
    const char* message;
};

TEST(CheckLevel, PolygonPermutations) {
    // Again the type decides what the number means. Light triggers need an existing light, here
    // only 0. Platform triggers need a platform polygon, so 1 passes only with bIsPlatform, and 2
    // is past the two polygons. A teleporter needs an existing polygon of either kind: 1 passes, 2
    // and -1 fail. For a hill the number is ignored, even 99.
    const PermutationCase cases[] = {
        {PolygonLightOnTrigger, 0, false, nullptr},
        {PolygonLightOnTrigger, 1, false, "Polygon 0: lightsource permutation is invalid"},
        {PolygonLightOffTrigger, -1, false, "Polygon 0: lightsource permutation is invalid"},
        {PolygonPlatformOnTrigger, 1, true, nullptr},
        {PolygonPlatformOnTrigger, 1, false, "Polygon 0: platform-trigger permutation is invalid"},
        {PolygonPlatformOffTrigger, 2, true, "Polygon 0: platform-trigger permutation is invalid"},
        {PolygonPlatformOffTrigger, 0, true, "Polygon 0: platform-trigger permutation is invalid"},
        {PolygonTeleporter, 1, false, nullptr},
        {PolygonTeleporter, 2, false, "Polygon 0: teleporter permutation is invalid"},
        {PolygonTeleporter, -1, false, "Polygon 0: teleporter permutation is invalid"},
        {PolygonHill, 99, false, nullptr},
    };
    for (const auto& c : cases) {
        TwoRooms r;
        if (c.bIsPlatform) {
            r.B->type = PolygonPlatform;
            r.B->permutation = 0;
            r.MakePlatform(r.B, -128, 1024);
        }
        r.A->type = c.type;
        r.A->permutation = c.permutation;
        Lines body;
        if (c.message) body.push_back(c.message);
        EXPECT_EQ(Check(r.level, false, false).lines, Report(body, c.message ? 1 : 0, false, 0))
            << "type " << c.type << " permutation " << c.permutation;
    }
}

// A platform polygon is judged by the platform the save will write for it,
// whatever its stale permutation says; a platform that no platform polygon
// links is named, without counting, since the save drops it.
TEST(CheckLevel, PlatformPolygons) {
    const std::string invalid = "Polygon 0: platform permutation is invalid";
    const std::string heights = "Polygon 0: platform heights are invalid";
    // Paired: record and polygon name each other. PointsElsewhere: the record names B, which is no
    // platform polygon and so makes no claim. NotLinked: A has no record, though the level has
    // one. SharedWithB: B is a platform polygon as well and the record names it.
    enum Link { Paired, PointsElsewhere, NotLinked, SharedWithB };
    struct Case {
        const char* name;
        Link link;
        // With the rooms' own heights unchanged, 0 and 1024 pass; -1 or 1025, one unit further
        // out, is reported.
        int16_t minH, maxH;
        Lines body;
        int found;
    } cases[] = {
        {"paired", Paired, 0, 1024, {}, 0},
        {"record names another polygon, nobody else claims it", PointsElsewhere, 0, 1024, {}, 0},
        {"no link", NotLinked, 0, 0, {invalid, "platform 0 is linked to no platform polygon"}, 1},
        {"B owns the platform A links", SharedWithB, 0, 1024, {invalid}, 1},
        {"floor below minimum", Paired, -1, 1024, {heights}, 1},
        {"ceiling above maximum", Paired, 0, 1025, {heights}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoRooms r;
        r.A->type = PolygonPlatform;
        r.A->permutation = 7;  // stale: the pairing decides
        if (c.link == NotLinked) {
            // The level owns the record but no polygon links it. That gives A's counted error and,
            // for record 0, a line that counts nothing: two lines, 1 found.
            r.level.platforms.push_back(std::make_unique<Platform>());  // one platform, but not A's
        } else {
            Platform* p = r.MakePlatform(r.A, c.minH, c.maxH);
            if (c.link == PointsElsewhere) p->polygon = r.B;
            if (c.link == SharedWithB) {
                r.B->type = PolygonPlatform;
                r.B->floorHeight = 0;
                r.B->platform = p;
                p->polygon = r.B;
            }
        }
        EXPECT_EQ(Check(r.level, false, false).lines, Report(c.body, c.found, false, 0));
    }
}

// The game draws walls and surfaces only from the five wall collections and
// the landscapes. A texture elsewhere is a warning that counts nothing, and
// only textures the side's type shows are looked at.
TEST(CheckLevel, TexturesOutsideTheWallAndLandscapeCollectionsAreWarnedAbout) {
    // The collection is the low five bits of the texture's high byte. 0x3F01 has the high byte
    // 0x3F; & 0x1F leaves 31, and the bits above are the colour table. The cases touch the edges
    // of both ranges: 0x11 and 0x15 are walls 17 and 21, 0x1B and 0x1E landscapes 27 and 30, while
    // 22 and 26 lie between them.
    struct Case {
        const char* name;
        int16_t sideType;
        uint16_t primary, secondary, floor;
        Lines body;
    } cases[] = {
        {"wall collections", SideFull, 0x110C, 0x000C, 0x1506, {}},
        {"landscape", SideFull, 0x1B00, NO_TEXTURE, 0x1E02, {}},
        {"no collection",
         SideFull,
         0x000C,
         NO_TEXTURE,
         0x0006,
         {"Side 0: primary texture 0x000C is in collection 0, not a wall or landscape collection",
          "Polygon 0: floor texture 0x0006 is in collection 0, not a wall or landscape collection"}},
        {"shown secondary, with a colour table",
         SideComposite,
         0x110C,
         0x3F01,
         0x1106,
         {"Side 0: secondary texture 0x3F01 is in collection 31, not a wall or landscape collection"}},
        {"between the walls and the landscapes",
         SideFull,
         0x1600,
         NO_TEXTURE,
         0x1A00,
         {"Side 0: primary texture 0x1600 is in collection 22, not a wall or landscape collection",
          "Polygon 0: floor texture 0x1A00 is in collection 26, not a wall or landscape collection"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoRooms r;
        MapSide* s = r.S(0);
        s->type = c.sideType;
        // In the first case the secondary texture 0x000C lies in collection 0, but a full side
        // does not show it, so nothing is said.
        s->primary.texture = c.primary;
        s->secondary.texture = c.secondary;
        r.A->floorTexture = c.floor;
        EXPECT_EQ(Check(r.level, false, false).lines, Report(c.body, 0, false, 0));
    }
}

// Past the first twenty, texture warnings are only counted.
TEST(CheckLevel, ManyTexturesOutsideTheCollectionsAreSummed) {
    TwoRooms r;
    for (auto& s : r.level.sides) s->primary.texture = 0x0205;
    // 7 sides and 30 added ones give 37, all with a texture of collection 2. Of these 20 are named
    // and 37 - 20 = 17 are left for the closing line.
    for (int i = 0; i < 30; ++i) r.InsertStraySide(int(r.level.sides.size()))->primary.texture = 0x0205;
    const size_t sides = r.level.sides.size();
    const Lines lines = Check(r.level, false, false).lines;
    int named = 0;
    for (const auto& l : lines) named += l.find("texture 0x0205 is in collection 2") != std::string::npos;
    EXPECT_EQ(named, 20);
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  std::to_string(sides - 20) + " more textures are not in a wall or landscape collection"),
        lines.end());
}

// Positions print as the file's 16-bit indexes.
TEST(CheckLevel, PositionsPrintAsSixteenBit) {
    TwoRooms r;
    // Fills the list up to 32768 sides, positions 0 to 32767, the last that a signed 16-bit index
    // can hold. The next one gets position 32768, which wraps to -32768.
    for (int i = 0; i < 32768 - 7; ++i) r.InsertStraySide(int(r.level.sides.size()));
    MapSide* last = r.InsertStraySide(int(r.level.sides.size()));
    last->polygon = r.A;
    last->line = r.L(0);
    Outcome run = Check(r.level, false, false);
    // The side at position 32768 prints as -32768; then the list is named as
    // too long to store.
    ASSERT_GE(run.lines.size(), 5u);
    // Counted from the end, because the thousands of stray sides before it report too. The last
    // two lines are the summary and the closing line, and the limit message stands just before
    // them.
    EXPECT_EQ(run.lines[run.lines.size() - 5], "Side -32768: side's polygon, 0, doesn't claim side");
    EXPECT_EQ(run.lines[run.lines.size() - 4], "Side -32768: side's line, 0, doesn't claim side");
    EXPECT_EQ(run.lines[run.lines.size() - 3], "The level has 32769 sides; a level can hold at most 32767");
}

// The most sides a file can hold, all of them stray: the repair deletes every
// one and numbers each report line from the position it then holds. The walk
// once rescanned every line and polygon per deleted side; ctest's timeout for
// this case catches a return of that.
TEST(CheckLevel, ManyStraySidesAllGo) {
    TwoRooms r;
    // 7 sides are kept, so 32767 - 7 = 32760 strays fill the list to the top.
    const size_t kept = r.level.sides.size();
    const int strays = 32767 - int(kept);
    std::vector<std::unique_ptr<MapSide>> added;
    // The strays are built apart and moved in as one range, which shifts the later sides once;
    // inserting them one by one would shift them 32760 times.
    for (int k = 0; k < strays; ++k) added.push_back(NewFromDefault<MapSide>());
    r.level.sides.insert(r.level.sides.begin() + long(kept / 2), std::make_move_iterator(added.begin()),
                         std::make_move_iterator(added.end()));
    CollectingSink sink;
    const CheckCounts counts = CheckLevelCounts(r.level, EditorSettings::Defaults(), sink, true, false);
    EXPECT_EQ(r.level.sides.size(), kept);
    EXPECT_EQ(counts.found, strays);
    EXPECT_EQ(counts.fixed, strays);
    // Every stray was reported at the position the first one had.
    const std::string first = "Side " + std::to_string(kept / 2) + ": no polygon reference";
    // kept / 2 is 3. Each deletion brings the next stray down to position 3, so the same line
    // comes 32760 times.
    EXPECT_EQ(std::count_if(sink.lines.begin(), sink.lines.end(), [&](auto& l) { return l.text == first; }),
              strays);
    EXPECT_EQ(Check(r.level, true, false).found, 0);
}

}  // namespace
}  // namespace vask

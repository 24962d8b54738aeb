// Mixed sequences of editing operations on generated levels. After every step
// the links must be consistent and the level check must find no structural
// fault; at the end the level must save and load back to the same records.
#include <random>

#include "EditingFixture.h"
#include "checker/LevelChecker.h"
#include "editing/Editing.h"
#include "scenario/LevelCodec.h"
#include "scenario/LevelJson.h"

namespace vask::testing {
namespace {

// Messages of the two property passes; every other finding about a side or
// a polygon is a structural fault.
bool IsPropertyFinding(const std::string& line) {
    // Matched as substrings anywhere in the message. Both permutation entries are needed: the
    // closing bracket in "(permutation) is invalid" keeps the plain text from matching it.
    static const char* const kProperty[] = {
        "may cause smearing",           "lightsource is invalid",  "(permutation) is invalid",
        "floor is higher than ceiling", "media number is invalid", "permutation is invalid",
        "platform heights are invalid",
    };
    for (const char* p : kProperty)
        if (line.find(p) != std::string::npos) return true;
    return false;
}

// Keeps only messages that begin with "Side " or "Polygon " (rfind with position 0 tests the
// start) and are not property findings. Whatever the check says about other records is dropped, so
// it cannot fail the test.
std::vector<std::string> StructuralFindings(Level& level) {
    CollectingSink sink;
    CheckLevel(level, EditorSettings::Defaults(), sink, false, false);
    std::vector<std::string> out;
    for (const auto& l : sink.lines)
        if ((l.text.rfind("Side ", 0) == 0 || l.text.rfind("Polygon ", 0) == 0) && !IsPropertyFinding(l.text))
            out.push_back(l.text);
    return out;
}

// Holds one generated level and applies random operations to it. Every choice draws from rng_, so
// an added or removed draw changes all that follows for a seed. Members are built in the order
// declared: level, then edit, which refers to it, and later build_, which takes edit; keep that
// order. Operations use the selection as their input, and many return early with a note in their
// name when the level offers nothing to work on.
class Session {
public:
    explicit Session(uint32_t seed) : rng_(seed), build_(edit) {
        // The lights the surfaces get; without them every side is a property finding.
        for (int i = 0; i < 4; ++i) level.lightsources.push_back(Defaults().lightsource);
    }

    Level level;
    Edit edit{level};

    // One random operation; returns its name for the failure message.
    std::string Step() {
        // A query may leave its selection behind; without this the next operation would also act
        // on those records.
        DeselectAll(edit);
        // Pick(14) yields 0 to 13, so the default case stands for 13 alone. A new operation needs
        // both a case and a larger count.
        switch (Pick(14)) {
            case 0: return DrawRooms();
            case 1: return DrawEllipse();
            case 2: return DrawStairs();
            case 3: return DrawOverlappingRooms();
            case 4: return ChangeHeights();
            case 5: return ChangeSurfaces();
            case 6: return Delete();
            case 7: return CollapseLine();
            case 8: return MergeOverlapping();
            case 9: return Split();
            case 10: return Query();
            case 11: return Remap();
            case 12: return PlaceObject();
            default: return AbandonConstruction();
        }
    }

private:
    static constexpr int kCells = 6;
    static constexpr int32_t kCell = 4096;
    // -6 * 4096 / 2 = -12288, so the grid is centred on the origin and runs up to, but not
    // including, 12288.
    static constexpr int32_t kOrigin = -kCells * kCell / 2;

    // The distribution includes both ends, hence n - 1. n must be at least 1, which is why callers
    // test a list for emptiness before picking from it.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    int32_t Between(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }
    bool Chance(int percent) { return Pick(100) < percent; }
    // Multiples of 64 from -512 to 1024.
    int16_t Height() { return int16_t(Between(-8, 16) * 64); }

    // The top-left corner of a cell that holds no point, if any.
    bool FreeCell(int32_t& x, int32_t& y) {
        // Only points count as use, so a cell that is merely crossed by a line or covered by a
        // large polygon is still free. x and y are left unset when no cell is free, and callers
        // must return then.
        std::vector<int> free;
        for (int c = 0; c < kCells * kCells; ++c) {
            const int32_t cx = kOrigin + (c % kCells) * kCell, cy = kOrigin + (c / kCells) * kCell;
            bool used = false;
            for (auto& p : level.points)
                if (p->x >= cx && p->x < cx + kCell && p->y >= cy && p->y < cy + kCell) used = true;
            if (!used) free.push_back(c);
        }
        if (free.empty()) return false;
        const int c = free[size_t(Pick(int(free.size())))];
        // Cells are numbered row by row: c = 8 is column 2, row 1, giving x = -12288 + 8192 + 256
        // = -3840 and y = -12288 + 4096 + 256 = -7936. The inset of 256 keeps the corner off the
        // cell's border.
        x = kOrigin + (c % kCells) * kCell + 256;
        y = kOrigin + (c / kCells) * kCell + 256;
        return true;
    }

    std::string DrawRooms() {
        int32_t x, y;
        if (!FreeCell(x, y)) return "rooms (no room)";
        // The ceiling lies between 1536 and 3072 and the floor is at most 1024, so the room has
        // height whatever is drawn.
        build_.Room(x, y, x + 1024, y + 1024, Height(), int16_t(2048 + Height()));
        // The door fills the gap of 128 between the room's right edge and the corridor at x +
        // 1152. The corridor starts at most 384 below y and ends at least 1024 below it, so it
        // spans the door's 384 to 640; without the door the two stay apart.
        if (Chance(60)) build_.Door(x + 1024, y + 384, x + 1152, y + 640, 0, 768);
        build_.Corridor(x + 1152, y + Between(0, 3) * 128, x + 2048, y + 1024 + Between(0, 3) * 128, Height(),
                        int16_t(2048 + Height()));
        // Shares the first room's edge at y + 1024, so the new room has to join existing points
        // and a line.
        if (Chance(50)) build_.Room(x, y + 1024, x + 1024, y + 1024 + Between(2, 12) * 128);
        return "rooms";
    }

    std::string DrawEllipse() {
        int32_t x, y;
        if (!FreeCell(x, y)) return "ellipse (no room)";
        ShapeSettings s{Pick(3), Between(3, 40)};
        // Either extent may be 0, so flat and single-point rectangles are tried as well.
        const int32_t w = Between(0, 3000), h = Between(0, 3000);
        AddEllipse(edit, {x + w, y + h, x, y}, s, messages_);
        return "ellipse";
    }

    std::string DrawStairs() {
        int32_t x, y;
        if (!FreeCell(x, y)) return "stairs (no room)";
        StairSettings st;
        // Length and count are switched independently, so all four combinations occur. The ranges
        // below deliberately reach zero and negative values for step length, step count and rise.
        st.lengthGiven = Chance(70);
        st.countGiven = Chance(40);
        st.stepLength = int16_t(Between(-2, 8) * 64);
        st.stepCount = int16_t(Between(-1, 12));
        st.firstWidth = int16_t(Between(0, 12) * 64);
        st.lastWidth = int16_t(Between(0, 12) * 64);
        st.firstSkew = float(Between(-30, 30));
        st.lastSkew = float(Between(-30, 30));
        st.floorLastGiven = Chance(50);
        st.lastFloor = Height();
        st.floorRise = int16_t(Between(-2, 2) * 64);
        st.ceilingLastGiven = Chance(50);
        st.lastCeiling = int16_t(1024 + Height());
        AddStairs(edit, x, y + 1500, x + Between(0, 3500), y + Between(0, 3500), st, messages_);
        return "stairs";
    }

    // Two rooms on points of their own whose facing corners overlap.
    std::string DrawOverlappingRooms() {
        int32_t x, y;
        if (!FreeCell(x, y)) return "overlapping rooms (no room)";
        // The second room starts where the first ends, so (x + 1024, y) and (x + 1024, y + 1024)
        // each get two separate points. That gives MergeOverlapping stacks to work on.
        for (int32_t left : {x, x + 1024}) {
            PolygonConstruction c(edit);
            const int32_t xy[4][2] = {{left, y}, {left + 1024, y}, {left + 1024, y + 1024}, {left, y + 1024}};
            c.StartPolygon(*level.Add(std::make_unique<MapPoint>(xy[0][0], xy[0][1])));
            for (int i = 1; i < 4; ++i)
                c.AddPolygonPoint(*level.Add(std::make_unique<MapPoint>(xy[i][0], xy[i][1])));
            c.FinishPolygon();
        }
        return "overlapping rooms";
    }

    void SelectSomePolygons(int percent) {
        for (auto& q : level.polygons)
            if (Chance(percent)) SelectWithVertices(edit, *q);
    }

    std::string ChangeHeights() {
        SelectSomePolygons(30);
        switch (Pick(4)) {
            case 0: RunHeightCommand(edit, HeightCommand(Pick(6))); return "raise/lower";
            case 1: SetFloorHeights(edit, Height()); return "set floors";
            // From 512 to 2048, which can fall below a floor of up to 1024. The check's message
            // about that is a property finding, so it does not fail the step.
            case 2: SetCeilingHeights(edit, int16_t(1024 + Height())); return "set ceilings";
            default: AdjustFloors(edit, Between(-40000, 40000)); return "adjust floors";
        }
    }

    std::string ChangeSurfaces() {
        SelectSomePolygons(30);
        // Sides are selected apart from the polygons, so a change can meet a side whose polygon is
        // not selected, and the other way round.
        for (auto& s : level.sides)
            if (Chance(30)) s->Select();
        GroupChanges c = InitialGroupChanges();
        c.setFloorTexture = Chance(50);
        c.floorTexture = uint16_t(Chance(20) ? 0x1B00 : 0x1100 + Pick(32));
        c.setPrimaryTexture = Chance(50);
        c.primaryTexture = uint16_t(Chance(20) ? 0x1C00 : 0x1100 + Pick(32));
        c.setTransparentTexture = Chance(30);
        c.transparentTexture = Chance(50) ? NO_TEXTURE : uint16_t(0x1105);
        c.setMedia = Chance(30);
        c.media = int16_t(Between(-1, 2));
        c.alignSides = Chance(40);
        c.alignmentOffset = int16_t(Between(-1023, 1023));
        c.setFloorHeight = Chance(20);
        c.floorHeight = Height();
        ApplyGroupChanges(edit, c);
        LightAssignment lights;
        lights.transparent = Chance(50);
        // Stays within the four lights the constructor adds; fewer lights there would make this
        // index invalid.
        lights.index = int16_t(Between(0, 3));
        ApplyLightAssignment(edit, lights);
        // A few control panels, which the side rule must never drop.
        for (auto& s : level.sides)
            if (s->IsSelected() && Chance(10)) {
                s->flags |= SideFlags::ControlPanel;
                s->controlPanelType = int16_t(Between(0, 42));
                s->controlPanelPermutation = int16_t(Between(-1, 5));
            }
        return "surfaces";
    }

    std::string Delete() {
        // One rate is drawn for the whole deletion, so some steps remove a few records and others
        // many. The loops only mark records; the lists change in DeleteSelections, after the walks
        // are over.
        const int percent = Between(1, 15);
        for (auto& p : level.points)
            if (Chance(percent)) p->Select();
        for (auto& l : level.lines)
            if (Chance(percent)) l->Select();
        for (auto& s : level.sides)
            if (Chance(percent)) s->Select();
        SelectSomePolygons(percent);
        for (auto& o : level.objects)
            if (Chance(percent * 2)) o->Select();
        DeleteSelections(edit);
        return "delete";
    }

    bool PositionTaken(int32_t x, int32_t y) const {
        for (auto& p : level.points)
            if (p->x == x && p->y == y) return true;
        return false;
    }

    // Merges a random line's two end points. The midpoint is computed in 64 bits because the sum
    // of two coordinates may not fit in 32. A line so short that its midpoint rounds onto an end
    // point is skipped too: ends at x = 0 and x = 1 on one y give 0.
    std::string CollapseLine() {
        if (level.lines.empty()) return "collapse (nothing)";
        MapLine& line = *level.lines[size_t(Pick(int(level.lines.size())))];
        MapPoint* a = line.Start();
        MapPoint* b = line.End();
        // A merged point on top of another point would be a user's mistake,
        // not a fault of the merge: leave such lines alone.
        if (PositionTaken(int32_t((int64_t(a->x) + b->x) / 2), int32_t((int64_t(a->y) + b->y) / 2)))
            return "collapse (skipped)";
        a->Select();
        b->Select();
        MergeSelectedPoints(edit, messages_);
        return "collapse";
    }

    std::string MergeOverlapping() {
        // Used here only to find the stacked points. The selection is copied and cleared, and then
        // a single stack is selected again, because merging everything at once would pull separate
        // stacks into one point.
        SelectOverlappingPoints(edit);
        std::vector<MapPoint*> stacked;
        for (auto& p : level.points)
            if (p->IsSelected()) stacked.push_back(p.get());
        DeselectAll(edit);
        if (stacked.empty()) return "merge overlapping (nothing)";
        MapPoint* first = stacked[size_t(Pick(int(stacked.size())))];
        for (MapPoint* p : stacked)
            if (p->x == first->x && p->y == first->y) p->Select();
        MergeSelectedPoints(edit, messages_);
        return "merge overlapping";
    }

    std::string Split() {
        if (level.lines.empty()) return "split (nothing)";
        MapLine& line = *level.lines[size_t(Pick(int(level.lines.size())))];
        const MapPoint* a = line.Start();
        const MapPoint* b = line.End();
        // A percentage along the line that may fall before its start or past its end. From x = 0
        // to x = 1024, t = 25 gives 256, moved by up to 30 so that the point is often slightly off
        // the line. The product is taken in 64 bits.
        const int32_t t = Between(-20, 120);
        const int32_t x = int32_t(a->x + (int64_t(b->x) - a->x) * t / 100) + Between(-30, 30);
        const int32_t y = int32_t(a->y + (int64_t(b->y) - a->y) * t / 100) + Between(-30, 30);
        // Half the time the line is the one nearest to the point rather than the one it was
        // computed from; that search may find none.
        MapLine* target = Chance(50) ? &line : FindNearestLine(level, x, y);
        if (target) SplitLine(edit, *target, x, y, messages_);
        return "split";
    }

    std::string Query() {
        switch (Pick(6)) {
            case 0: SelectByTag(edit, int16_t(Between(0, 3))); break;
            case 1:
                SelectByLight(edit, int16_t(Between(0, 3)), Chance(50), Chance(50), Chance(50), Chance(50));
                break;
            case 2: SelectPolygonsByMedium(edit, int16_t(Between(-1, 2))); break;
            case 3: {
                HeightQuery q;
                q.floorBelowOn = Chance(50);
                q.floorBelow = Height();
                q.ceilingAboveOn = Chance(50);
                q.ceilingAbove = int16_t(1024 + Height());
                SelectByHeight(edit, q);
                break;
            }
            // Both arguments start below zero, so values that match nothing are tried as well.
            case 4: SelectByFinderChoice(edit, FinderChoice(Between(-1, 5)), Between(-2, 60)); break;
            default:
                SelectSomePolygons(20);
                SelectSidesOfSelectedPolygons(edit);
                break;
        }
        // The result is ignored; the call is made only to run the search on whatever is selected,
        // including nothing.
        FirstSelected(level, ElementKind::Unset);
        if (Chance(30)) DeleteSelections(edit);
        return "query";
    }

    std::string Remap() {
        // The remaps take only the edit, so the new environment has to be in the level before they
        // run.
        level.missionInfo.environment = int16_t(Pick(5));
        level.missionInfo.songIndex = int16_t(Pick(4));
        RemapTextures(edit);
        RemapControlPanels(edit);
        RemapScenery(edit);
        return "remap";
    }

    std::string PlaceObject() {
        if (level.polygons.empty()) return "object (nothing)";
        const MapPolygon& q = *level.polygons[size_t(Pick(int(level.polygons.size())))];
        int32_t x, y;
        q.Centroid(x, y);
        build_.PlaceObject(int16_t(Pick(3)), int16_t(Pick(20)), x, y);
        return "object";
    }

    std::string AbandonConstruction() {
        if (level.points.empty()) return "construction (nothing)";
        // Starts on a point that may already belong to lines and polygons, so giving up the
        // construction must leave those links whole. The second point may lie as far out as 20000,
        // beyond the grid, where FreeCell does not count it.
        PolygonConstruction c(edit);
        c.StartPolygon(*level.points[size_t(Pick(int(level.points.size())))]);
        c.AddPolygonPoint(
            *level.Add(std::make_unique<MapPoint>(Between(-20000, 20000), Between(-20000, 20000))));
        c.FinishPolygon();  // two points: abandoned
        return "abandoned construction";
    }

    std::mt19937 rng_;
    LevelBuilder build_;
    CollectingSink messages_;
};

std::vector<uint8_t> Encode(Level& level) {
    EditorSettings settings;
    settings.fixsave = 0;
    NullSink quiet;
    std::vector<uint8_t> bytes;
    std::string error;
    // A failed expectation does not return, so the caller still gets bytes, possibly none, and its
    // later comparisons run on them.
    EXPECT_TRUE(EncodeLevel(level, DirectoryEntry{}, settings, quiet, bytes, error)) << error;
    return bytes;
}

// Returns the result instead of asserting, since the fatal ASSERT macros can only be used in
// functions that return void.
bool Decode(const std::vector<uint8_t>& bytes, Level& level) {
    EditorSettings settings;
    settings.fixload = 0;
    NullSink quiet;
    return DecodeLevel(bytes.data(), bytes.size(), DirectoryEntry{}, level, settings, quiet);
}

// The base's SetUp restores the defaults before the test body runs, and Session copies its lights
// from those defaults when the body builds it. The test works on the session's level, not on the
// one inherited here.
class EditingRandomizedTest : public EditingTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(EditingRandomizedTest, MixedOperationsKeepTheLevelSoundAndStorable) {
    Session s(GetParam());
    std::vector<std::string> history;
    // The link walk runs on steps 3, 7 and so on. 599 % 4 is 3, so the last step is included and
    // the level saved below has just been walked; a new step count should keep that.
    for (int step = 0; step < 600; ++step) {
        history.push_back(s.Step());
        // The link walk is the slow half; a dangling link that it would miss in
        // between is still caught by the sanitizer when the check follows it.
        auto links = step % 4 == 3 ? LinkProblems(s.level) : std::vector<std::string>{};
        auto findings = StructuralFindings(s.level);
        // Stops at the first bad step, so the last name in history is the operation after which
        // the fault was seen. For links it may be up to three steps older.
        ASSERT_TRUE(links.empty() && findings.empty())
            << "after step " << step << " (" << history.back() << ")\n"
            << ::testing::PrintToString(links) << "\n"
            << ::testing::PrintToString(findings);
        // An operation must have released the guard by the time it returns, on its early exits
        // too.
        ASSERT_FALSE(s.level.Guard().IsHeld());
    }
    // Without this a run that ended with everything deleted would pass on an empty level.
    EXPECT_GT(s.level.polygons.size(), 0u);

    // Saved, loaded and saved again: the same bytes and the same records, and
    // nothing lost on the way.
    const std::vector<uint8_t> saved = Encode(s.level);
    Level loaded;
    ASSERT_TRUE(Decode(saved, loaded));
    // Compared with the session's level, so a record dropped on saving shows here even if later
    // round trips agree with each other.
    for (ElementKind k : {ElementKind::Point, ElementKind::Line, ElementKind::Side, ElementKind::Polygon,
                          ElementKind::Object})
        EXPECT_EQ(loaded.Count(k), s.level.Count(k)) << int(k);
    EXPECT_TRUE(LinkProblems(loaded).empty()) << ::testing::PrintToString(LinkProblems(loaded));
    // Taken before the level is encoded again, because Encode gets it by non-const reference and
    // might change it.
    const std::string records = LevelToJson(loaded).Dump();
    EXPECT_EQ(Encode(loaded), saved);
    // A second load from the same bytes must give the same records, so loading may not depend on
    // anything left over from the first load.
    Level reloaded;
    ASSERT_TRUE(Decode(saved, reloaded));
    EXPECT_EQ(LevelToJson(reloaded).Dump(), records);
}

// Each seed is a test of its own with its own level, so a failing sequence can be run alone. The
// standard leaves the distribution's algorithm open, so another standard library may turn the same
// seed into other steps.
INSTANTIATE_TEST_SUITE_P(Seeds, EditingRandomizedTest, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
}  // namespace vask::testing

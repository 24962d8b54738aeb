/*
 * Copies a selection into a fragment, which is a small Level with lists of its own, turns it into
 * clipboard bytes and back, and pastes it into a level through an Edit. Most checks follow
 * references that are positions in a list, such as lights, media, polygons and terminals: copying
 * renumbers them for the fragment, and pasting renumbers them again for the target. Tags are
 * numbers shared by agreement, so they change only when the target already uses them. The first
 * fixture builds a scene with one reference of each kind, and the second adds damaged bytes and
 * disagreeing links, which must end in a message or in a level with sound links.
 */
#include "EditingFixture.h"
#include "common/LevelChecks.h"
#include "document/Document.h"
#include "document/Transaction.h"
#include "editing/ElementRemoval.h"
#include "editing/FragmentBytes.h"
#include "editing/LevelFragment.h"
#include "editing/MapLimits.h"
#include "editing/Selection.h"
#include "model/LevelCopy.h"
#include "scenario/ByteReader.h"
#include "scenario/LevelJson.h"

namespace vask::testing {
namespace {

using test::LevelBytes;
using test::ReloadedBytes;
using test::StructuralFindings;

constexpr int16_t kDoorTag = 7;
// Panel types used below. The permutation of a panel means something different for each: a
// polygon's position for the platform switch, a tag for the tag switch, a terminal's position for
// the terminal and a light's position for the light switch.
constexpr int16_t kPlatformSwitch = 5, kTagSwitch = 3, kTerminalPanel = 8, kLightSwitch = 4;

// A room with its lights, medium, a door with its platform, objects, an
// annotation and four switches; beside the door a second room that is not
// copied, so the door's far wall loses its neighbour.
class LevelFragmentTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        for (int i = 0; i < 5; ++i) {
            LightSource l = Defaults().lightsource;
            l.phase = int16_t(100 + i);  // tells the copies apart
            l.tag = int16_t(i == 3 ? 9 : 0);
            level.lightsources.push_back(l);
        }
        for (int i = 0; i < 2; ++i) {
            Medium m = Defaults().media;
            m.height = int16_t(10 * i);
            // No surface or switch of the room uses light 3, so it can reach a copy only by way of
            // the medium.
            m.lightIndex = 3;
            level.media.push_back(m);
        }
        Terminal t;
        TerminalPage page;
        page.type = 7;  // teleport, to the room left behind
        t.pages.push_back(page);
        level.terminals.push_back(t);

        room = build.Room(0, 0, 1024, 1024);
        door = build.Door(1024, 384, 1152, 640);
        behind = build.Room(1152, 0, 2176, 1024);
        door->platform->tag = kDoorTag;
        room->floorLightsource = 1;
        room->ceilingLightsource = 2;
        room->mediaLightsource = 4;
        // The second medium, with height 10. The first is used by nothing that is selected and
        // must not be copied.
        room->media = 1;
        room->type = PolygonTeleporter;
        // The position of a polygon that is not selected, so a copy has no valid number to put
        // here. The terminal page on the next line is in the same position.
        room->permutation = int16_t(level.IndexOf(behind));
        level.terminals[0].pages[0].permutation = int16_t(level.IndexOf(behind));
        Panel(0, 0, 0, 1024, kPlatformSwitch, int16_t(level.IndexOf(door)));
        Panel(0, 0, 1024, 0, kTagSwitch, kDoorTag);
        Panel(0, 1024, 1024, 1024, kTerminalPanel, 0);
        // The door has split the room's right wall at y 384 and 640, so the piece that starts at
        // the corner ends at 384, not at 1024.
        Panel(1024, 0, 1024, 384, kLightSwitch, 2);
        build.PlaceObject(ObjectItem, 3, 512, 512);
        build.PlaceObject(ObjectMonster, 1, 1500, 500);  // in the room behind
        auto note = NewFromDefault<Annotation>();
        note->Location().x = 256;
        note->Location().y = 256;
        note->SetText("Storage");
        note->polygon = room;
        level.Add(std::move(note));

        SelectWithVertices(edit, *room);
        SelectWithVertices(edit, *door);
        // Only the item in the room is selected; the monster at position 1 stays behind with its
        // room.
        level.objects[0]->Select();
        level.annotations[0]->Select();
        // The scene has to pass the structural check before any test starts, so that later
        // findings come from the copy or the paste.
        ASSERT_TRUE(StructuralFindings(level).empty()) << ::testing::PrintToString(StructuralFindings(level));
    }

    // Makes the room's side on the wall (x0, y0)-(x1, y1) a control panel.
    void Panel(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int16_t type, int16_t permutation) {
        MapLine* wall = LineBetween(x0, y0, x1, y1);
        ASSERT_NE(wall, nullptr);
        // The line may run in either direction, so the face is chosen by which polygon is the
        // room.
        MapSide* side = wall->cwPolygon == room ? wall->cwSide : wall->ccwSide;
        ASSERT_NE(side, nullptr);
        side->flags |= SideFlags::ControlPanel;
        side->controlPanelType = type;
        side->controlPanelPermutation = permutation;
    }

    // Finds the first panel of a type at position `from` or after it. Pasted sides are appended,
    // so passing the old number of sides skips the panels the level had before.
    static MapSide* PanelOf(const Level& l, int16_t type, size_t from) {
        for (size_t i = from; i < l.sides.size(); ++i)
            if (l.sides[i]->IsControlPanel() && l.sides[i]->controlPanelType == type) return l.sides[i].get();
        return nullptr;
    }

    // The fragment as the clipboard carries it.
    std::unique_ptr<Level> ThroughBytes(const Level& fragment) {
        FragmentForms forms;
        std::string error;
        EXPECT_TRUE(EncodeFragment(fragment, forms, error)) << error;
        // Only the bytes are read back; the JSON made by the same call plays no part in a paste.
        auto back = DecodeFragment(forms.bytes.data(), forms.bytes.size(), error);
        EXPECT_NE(back, nullptr) << error;
        return back;
    }

    MapPolygon* room = nullptr;
    MapPolygon* door = nullptr;
    MapPolygon* behind = nullptr;
};

TEST_F(LevelFragmentTest, CopyHoldsTheRoomAndWhatItUsesWithLocalIndexes) {
    const auto before = LevelBytes(level);
    auto f = CopySelection(level);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(LevelBytes(level), before);  // copying changes nothing
    EXPECT_EQ(FragmentProblem(*f), "");
    EXPECT_LINKS_CONSISTENT(*f);
    EXPECT_TRUE(StructuralFindings(*f).empty()) << ::testing::PrintToString(StructuralFindings(*f));

    ASSERT_EQ(f->polygons.size(), 2u);
    const MapPolygon& r = *f->polygons[0];
    const MapPolygon& d = *f->polygons[1];
    EXPECT_EQ(f->objects.size(), 1u);
    EXPECT_EQ(f->annotations.size(), 1u);
    EXPECT_EQ(f->annotations[0]->polygon, &r);
    ASSERT_EQ(f->platforms.size(), 1u);
    EXPECT_EQ(d.platform, f->platforms[0].get());
    EXPECT_EQ(f->platforms[0]->polygon, &d);
    // Lights 1, 2, 3 (the medium's) and 4 (the surface's) come along, and 0
    // that the door and the walls use.
    ASSERT_EQ(f->lightsources.size(), 5u);
    // A light's position in the fragment may differ from the one in the level, so each is looked
    // up through the field that uses it and recognised by its phase.
    for (const auto& [field, phase] : std::vector<std::pair<int16_t, int16_t>>{
             {r.floorLightsource, 101}, {r.ceilingLightsource, 102}, {r.mediaLightsource, 104}})
        EXPECT_EQ(f->lightsources[size_t(field)].phase, phase);
    ASSERT_EQ(f->media.size(), 1u);
    EXPECT_EQ(r.media, 0);
    EXPECT_EQ(f->media[0].height, 10);
    // The medium's own light is renumbered too: its index has to lead to the copy of light 3.
    EXPECT_EQ(f->lightsources[size_t(f->media[0].lightIndex)].phase, 103);
    // Positions of what stayed behind are gone, those of what came along follow it.
    EXPECT_EQ(r.permutation, NONE);
    ASSERT_EQ(f->terminals.size(), 1u);
    EXPECT_EQ(f->terminals[0].pages[0].permutation, NONE);
    // The door is the second polygon of the fragment, at position 1.
    EXPECT_EQ(PanelOf(*f, kPlatformSwitch, 0)->controlPanelPermutation, 1);
    EXPECT_EQ(PanelOf(*f, kTerminalPanel, 0)->controlPanelPermutation, 0);
    EXPECT_EQ(f->lightsources[size_t(PanelOf(*f, kLightSwitch, 0)->controlPanelPermutation)].phase, 102);
    // A tag is not a position, so the copy keeps it as it is; only a paste may replace it.
    EXPECT_EQ(PanelOf(*f, kTagSwitch, 0)->controlPanelPermutation, kDoorTag);
    // The door's wall toward the room left behind is a wall now.
    const MapLine* far = nullptr;
    for (const auto& l : f->lines)
        if (l->Start()->x == 1152 && l->End()->x == 1152) far = l.get();
    ASSERT_NE(far, nullptr);
    // Only the door is left on this line, so the side is taken from whichever face has a polygon.
    const MapSide* wall = far->cwPolygon ? far->cwSide : far->ccwSide;
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->type, SideFull);
    EXPECT_TRUE(far->flags & LineFlags::Solid);
}

TEST_F(LevelFragmentTest, NothingCopyableGivesNoFragment) {
    DeselectAll(edit);
    EXPECT_FALSE(HasCopyableSelection(level));
    EXPECT_EQ(CopySelection(level), nullptr);
    level.sides[0]->Select();  // a side belongs to its polygon
    EXPECT_FALSE(HasCopyableSelection(level));
    EXPECT_EQ(CopySelection(level), nullptr);
    // The monster's room is not selected. The object can be copied alone and does not bring its
    // polygon along.
    level.objects[1]->Select();
    EXPECT_TRUE(HasCopyableSelection(level));
    auto f = CopySelection(level);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->objects.size(), 1u);
    EXPECT_TRUE(f->polygons.empty());
}

// The same room pasted into its own level, another level of the scenario and
// a new scenario's empty level, each the way the clipboard carries it.
TEST_F(LevelFragmentTest, PastedRoomPassesTheCheckAndSavesAndLoadsBackEqual) {
    // Copied once, before the loop, because the first case pastes into this same level and so
    // changes its lists and its selection.
    auto copied = CopySelection(level);
    ASSERT_NE(copied, nullptr);
    Level other;
    {
        Edit e(other);
        LevelBuilder b(e);
        b.Room(-4096, -4096, -2048, -2048);
        LightSource l = Defaults().lightsource;
        l.tag = kDoorTag;  // a tag the door must not share
        other.lightsources.push_back(l);
    }
    Level empty;
    struct Case {
        const char* name;
        Level* target;
        // True where tag 7 is already in use: by the original door in the same level, and by a
        // light in the other one.
        bool tagTaken;
    };
    for (Case c : {Case{"same level", &level, true}, Case{"other level", &other, true},
                   Case{"new scenario", &empty, false}}) {
        SCOPED_TRACE(c.name);
        Level& t = *c.target;
        auto f = ThroughBytes(*copied);
        ASSERT_NE(f, nullptr);
        // A paste appends to each list, so these sizes are also the positions of the first pasted
        // elements. In the same level, with three polygons, the room lands at 3 and the door at 4.
        const size_t polygons = t.polygons.size(), sides = t.sides.size(), lights = t.lightsources.size(),
                     media = t.media.size(), terminals = t.terminals.size(), objects = t.objects.size();
        Edit e(t);
        PasteResult r = PasteFragment(e, *f, 4096, 2048, 3);
        ASSERT_TRUE(r.pasted) << r.error;
        EXPECT_EQ(r.dx, 4096);
        EXPECT_EQ(r.dy, 2048);

        EXPECT_TRUE(StructuralFindings(t).empty()) << ::testing::PrintToString(StructuralFindings(t));
        EXPECT_LINKS_CONSISTENT(t);
        // Saving, loading and saving again must give the same bytes, so the pasted elements leave
        // nothing that a load would alter.
        EXPECT_EQ(ReloadedBytes(t), LevelBytes(t));

        ASSERT_EQ(t.polygons.size(), polygons + 2);
        const MapPolygon& pr = *t.polygons[polygons];
        const MapPolygon& pd = *t.polygons[polygons + 1];
        EXPECT_EQ(pr.points[0]->x, 0 + 4096);
        EXPECT_EQ(pr.points[0]->y, 0 + 2048);
        // All five lights are added even where the target already has equal ones; a paste does not
        // reuse them.
        EXPECT_EQ(t.lightsources.size(), lights + 5);
        EXPECT_EQ(t.lightsources[size_t(pr.floorLightsource)].phase, 101);
        EXPECT_EQ(t.lightsources[size_t(pr.ceilingLightsource)].phase, 102);
        EXPECT_EQ(t.media.size(), media + 1);
        ASSERT_EQ(size_t(pr.media), media);
        EXPECT_EQ(t.lightsources[size_t(t.media[media].lightIndex)].phase, 103);
        ASSERT_NE(pd.platform, nullptr);
        EXPECT_EQ(pd.platform->polygon, &pd);
        // Where 7 is taken the platform gets another tag, and the pasted tag switch must carry
        // that same number or it would work the original door.
        const int16_t tag = pd.platform->tag;
        EXPECT_EQ(tag != kDoorTag, c.tagTaken);
        EXPECT_EQ(PanelOf(t, kTagSwitch, sides)->controlPanelPermutation, tag);
        EXPECT_EQ(PanelOf(t, kPlatformSwitch, sides)->controlPanelPermutation, int16_t(polygons + 1));
        EXPECT_EQ(PanelOf(t, kTerminalPanel, sides)->controlPanelPermutation, int16_t(terminals));
        EXPECT_EQ(t.lightsources[size_t(PanelOf(t, kLightSwitch, sides)->controlPanelPermutation)].phase,
                  102);
        ASSERT_EQ(t.terminals.size(), terminals + 1);
        // The fragment has NONE here, as the target room was left behind. After the paste the page
        // holds 0, the position of a polygon that exists in each of the three targets.
        EXPECT_EQ(t.terminals[terminals].pages[0].permutation, 0);
        ASSERT_EQ(t.objects.size(), objects + 1);
        EXPECT_EQ(t.objects[objects]->polygon, &pr);
        EXPECT_EQ(t.objects[objects]->Location().x, 512 + 4096);

        // Exactly the copy is selected, on the layer asked for.
        size_t selected = 0;
        for (const auto& q : t.polygons) selected += q->IsSelected() ? 1 : 0;
        EXPECT_EQ(selected, 2u);
        // In the first case the target holds the original room, which was selected until the paste
        // moved the selection to the copy.
        EXPECT_FALSE(room->IsSelected() && c.target == &level);
        EXPECT_TRUE(pr.IsSelected() && pr.points[0]->IsSelected());
        EXPECT_EQ(pr.layer, 3);
        // The two polygons, their lines and points, and then the object and the annotation; sides
        // are not listed.
        EXPECT_EQ(r.elements.size(), 2 + f->lines.size() + f->points.size() + 2);
    }
}

TEST_F(LevelFragmentTest, UndoRemovesThePasteByteExactly) {
    auto f = CopySelection(level);
    ASSERT_NE(f, nullptr);
    Document doc;
    doc.AddNewLevel();
    {
        Transaction fill(doc, "fill");
        // The document owns its level, so the scene goes in by swapping contents with a clone, and
        // the fixture's level keeps its own.
        SwapLevelContents(fill.edit().level(), *CloneLevel(level));
        // The swap works on the level directly and the edit learns nothing from it, so every kind
        // of change is reported by hand.
        fill.edit().TouchEverywhere(ChangeKinds::AllOfLevel());
        fill.Commit();
    }
    // Taken after the fill is committed, so the single Undo below has only the paste to take back.
    const auto before = LevelBytes(*doc.CurrentLevel());
    {
        Transaction paste(doc, "Paste");
        ASSERT_TRUE(PasteFragment(paste.edit(), *f, 0, 2048, 1).pasted);
        EXPECT_TRUE(paste.Commit());
    }
    // Shows that the paste did change the level; without this the comparison after Undo could pass
    // with nothing undone.
    EXPECT_NE(LevelBytes(*doc.CurrentLevel()), before);
    ASSERT_TRUE(doc.GetHistory().Undo());
    EXPECT_EQ(LevelBytes(*doc.CurrentLevel()), before);
}

TEST_F(LevelFragmentTest, CutIsCopyAndDeleteAndPastesBackWhereItWas) {
    auto f = CopySelection(level);
    ASSERT_NE(f, nullptr);
    DeleteSelections(edit);
    // Only the room behind remains. The fragment has records of its own, so deleting the originals
    // does not touch it.
    ASSERT_EQ(level.polygons.size(), 1u);
    ASSERT_TRUE(PasteFragment(edit, *ThroughBytes(*f), 0, 0, 1).pasted);
    EXPECT_EQ(level.polygons.size(), 3u);
    EXPECT_TRUE(StructuralFindings(level).empty()) << ::testing::PrintToString(StructuralFindings(level));
    EXPECT_LINKS_CONSISTENT(level);
    EXPECT_EQ(ReloadedBytes(level), LevelBytes(level));
}

TEST_F(LevelFragmentTest, PlatformPolygonWithoutItsPlatformStillPastes) {
    // The link is cleared from both ends while the polygon keeps the type PolygonPlatform, so the
    // paste meets a platform polygon with a null platform.
    door->platform->polygon = nullptr;
    door->platform = nullptr;
    auto f = CopySelection(level);
    ASSERT_NE(f, nullptr);
    auto back = ThroughBytes(*f);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(PasteFragment(edit, *back, 0, 2048, 1).pasted);
    EXPECT_LINKS_CONSISTENT(level);
}

TEST_F(LevelFragmentTest, ObjectsAloneLandInThePolygonUnderThem) {
    DeselectAll(edit);
    level.objects[0]->Select();
    auto f = CopySelection(level);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(PasteFragment(edit, *ThroughBytes(*f), 1000, 0, 1).pasted);
    // The item moves from x 512 to 1512, which lies in the room behind, between 1152 and 2176.
    // With no polygon in the fragment, the owner has to be found in the target.
    EXPECT_EQ(level.objects.back()->polygon, behind);
}

TEST_F(LevelFragmentTest, PasteStaysInsideTheMap) {
    auto f = CopySelection(level);
    ASSERT_NE(f, nullptr);
    const MapRect b = FragmentBounds(*f);
    PasteResult r = PasteFragment(edit, *f, 40000, -40000, 1);
    ASSERT_TRUE(r.pasted);
    // The whole fragment is moved by a smaller offset, so its shape is kept. `right` is one past
    // the last coordinate: with the door ending at x 1152 it is 1153, and dx becomes 32767 - 1152
    // = 31615 in place of 40000.
    EXPECT_EQ(r.dx, 32767 - (b.right - 1));
    EXPECT_EQ(r.dy, -32768 - b.top);
    for (const auto& p : level.points) {
        EXPECT_LE(p->x, 32767);
        EXPECT_GE(p->y, -32768);
    }
}

TEST_F(LevelFragmentTest, PasteBeyondAListLimitChangesNothing) {
    auto f = CopySelection(level);
    ASSERT_NE(f, nullptr);
    Level full;
    // Leaves space for three more lights while the fragment brings five. The limit has to be
    // checked before anything is added, or some elements would already be in the level when the
    // paste fails.
    full.lightsources.resize(kMaxElementsPerList - 3);
    const auto before = LevelBytes(full);
    Edit e(full);
    PasteResult r = PasteFragment(e, *f, 0, 0, 1);
    EXPECT_FALSE(r.pasted);
    EXPECT_NE(r.error.find("lightsources"), std::string::npos) << r.error;
    EXPECT_EQ(LevelBytes(full), before);
    // The edit must not have recorded a change either, as its record would then tell of something
    // that did not happen.
    EXPECT_FALSE(e.change().kinds.Any());
}

TEST_F(LevelFragmentTest, JsonDescribesTheRecordsTheBytesHold) {
    auto f = CopySelection(level);
    ASSERT_NE(f, nullptr);
    FragmentForms forms;
    std::string error;
    ASSERT_TRUE(EncodeFragment(*f, forms, error)) << error;
    auto back = DecodeFragment(forms.bytes.data(), forms.bytes.size(), error);
    ASSERT_NE(back, nullptr) << error;
    // Compared with the decoded level, not with the fragment that was encoded, so the text has to
    // agree with what a reader of the bytes gets.
    EXPECT_EQ(forms.json, LevelToJson(*back).Dump());
    EXPECT_NE(forms.json.find("\"polygons\""), std::string::npos);
}

// Clipboard bytes come from outside: whatever they hold gives a fragment
// that pastes soundly or a message, never a crash.
class FragmentBytesTest : public LevelFragmentTest {
protected:
    std::vector<uint8_t> Valid() {
        auto f = CopySelection(level);
        FragmentForms forms;
        std::string error;
        EXPECT_TRUE(f && EncodeFragment(*f, forms, error)) << error;
        return forms.bytes;
    }
    static void SetLength(std::vector<uint8_t>& b, uint32_t n) {
        // The length is stored at offsets 12 to 15, highest byte first, and counts what follows
        // the 16-byte header: 7 is written as 0, 0, 0, 7.
        for (int i = 0; i < 4; ++i) b[12 + size_t(i)] = uint8_t(n >> (8 * (3 - i)));
    }
    // Decodes; a fragment must paste into a copy of the level and leave it sound.
    void DecodesSafely(const std::vector<uint8_t>& bytes) {
        std::string error;
        auto f = DecodeFragment(bytes.data(), bytes.size(), error);
        if (!f) {
            // A refusal has to explain itself, so a null result with an empty message fails.
            EXPECT_FALSE(error.empty());
            return;
        }
        EXPECT_EQ(FragmentProblem(*f), "");
        // Each damaged input is pasted into a new clone, so one paste cannot affect the next and
        // the fixture's level stays as it was.
        auto target = CloneLevel(level);
        Edit e(*target);
        PasteResult r = PasteFragment(e, *f, 0, 0, 1);
        // A decoded fragment may still be refused by the paste; the links are checked only when it
        // went in.
        if (r.pasted) {
            EXPECT_TRUE(LinkProblems(*target).empty());
        }
    }
};

TEST_F(FragmentBytesTest, HostileBytesGiveAClearMessage) {
    const std::vector<uint8_t> good = Valid();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    // Applies a change to a copy of the valid bytes, so each row is damaged in one way only.
    auto with = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    // The rows fail at different stages. Eleven bytes are fewer than the header needs, and a
    // shortened body no longer fills the stated length. The two "damaged" rows write a length that
    // matches the shortened body, so the length check passes and the failure comes from reading
    // the chunks.
    const std::vector<Case> cases = {
        {"empty", {}, "not hold a copy made by vask"},
        {"other data",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', 0, 0, 0, 0},
         "not hold a copy made by vask"},
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 11), "cut short"},
        {"body cut", std::vector<uint8_t>(good.begin(), good.end() - 5), "cut short"},
        {"other version", with([](auto& b) { b[9] = 2; }), "another version"},
        {"bytes after", with([](auto& b) { b.push_back(0); }), "does not account for"},
        {"huge length", with([](auto& b) { SetLength(b, 0xFFFFFFF0u); }), "cut short"},
        {"chunk cut", with([&](auto& b) {
             b.resize(b.size() - 5);
             SetLength(b, uint32_t(b.size() - 16));
         }),
         "damaged"},
        {"no chunk", with([](auto& b) {
             b.resize(16 + 7);
             SetLength(b, 7);
         }),
         "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(DecodeFragment(c.bytes.data(), c.bytes.size(), error), nullptr);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(FragmentBytesTest, LinksThatDisagreeAreRefused) {
    // A line that names the door as its polygon while the door does not list it.
    auto f = CopySelection(level);
    ASSERT_NE(f, nullptr);
    // An outer wall with a polygon on one face only; the loop keeps the last one it finds.
    MapLine* lone = nullptr;
    for (const auto& l : f->lines)
        if (!l->cwPolygon || !l->ccwPolygon) lone = l.get();
    ASSERT_NE(lone, nullptr);
    MapPolygon* other = lone->cwPolygon == f->polygons[0].get() ? f->polygons[1].get() : f->polygons[0].get();
    (lone->cwPolygon ? lone->ccwPolygon : lone->cwPolygon) = other;
    EXPECT_NE(FragmentProblem(*f), "");
    Edit e(level);
    const auto before = LevelBytes(level);
    // The fragment is passed on directly and not by way of bytes, so the refusal has to come from
    // the paste's own check of the links.
    PasteResult r = PasteFragment(e, *f, 0, 0, 1);
    EXPECT_FALSE(r.pasted);
    EXPECT_NE(r.error.find("cannot be pasted"), std::string::npos);
    EXPECT_EQ(LevelBytes(level), before);
}

TEST_F(FragmentBytesTest, EveryCutAndFlippedByteDecodesSafely) {
    const std::vector<uint8_t> good = Valid();
    for (size_t n = 16; n < good.size(); n += 7) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
        // The length is rewritten for each cut. Otherwise every cut would be refused as too short
        // and the code that reads the chunks would never see a broken end.
        SetLength(cut, uint32_t(n - 16));
        DecodesSafely(cut);
    }
    for (size_t at = 16; at < good.size(); at += 3) {
        std::vector<uint8_t> b = good;
        // The mask depends on the position, 0x6A at 16 and 0x6D at 19, so different bits are
        // flipped along the body. The header is left alone, which keeps the length correct.
        b[at] ^= uint8_t(0x5A + at);
        DecodesSafely(b);
    }
}

}  // namespace
}  // namespace vask::testing

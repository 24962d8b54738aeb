/*
 * Exercises a document through its transactions, history, level list and saving, on a small level
 * built afresh for each test. The fixture commits that level as history step 1 and marks it saved,
 * so positions and step counts below include the build. Tests then change the level through
 * transactions, undo or roll back, and compare encoded bytes with those taken after the build,
 * which shows exact restoration rather than mere similarity. Where notices matter, a recording
 * observer is attached after the setup, so that it counts just what the test itself causes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "document/Document.h"
#include "document/DocumentSupport.h"
#include "document/ScenarioFiles.h"
#include "document/Transaction.h"
#include "editing/Editing.h"
#include "model/DefaultRecords.h"
#include "model/LevelCopy.h"
#include "scenario/Scenario.h"
#include "scenario/TempDir.h"

namespace vask::test {
namespace {

// Two rooms, a door between them, an object and a note.
void BuildRooms(Edit& edit) {
    // The first room ends at x = 1024 and the second starts at x = 1152; the door fills the 128
    // units between them.
    LevelBuilder b(edit);
    b.Room(0, 0, 1024, 1024);
    b.Door(1024, 256, 1152, 768);
    b.Room(1152, 0, 2176, 1024, 128, 1152);
    b.PlaceObject(ObjectItem, 3, 512, 512);
    auto note = NewFromDefault<Annotation>();
    note->SetText("here");
    note->Location().x = 100;
    note->Location().y = 100;
    edit.level().Add(std::move(note));
}

std::unique_ptr<Scenario> OneLevel() {
    auto s = std::make_unique<Scenario>(false);
    s->AddLevel();
    return s;
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // New records start from defaults shared by the whole process, so they are reset before
        // and after each test to keep one test from affecting the next.
        ResetDefaults();
        Transaction t(doc, "Build");
        BuildRooms(t.edit());
        t.Commit();
        // The commit has to come first: the saved point then sits at position 1, and undoing back
        // to the build makes the document unmodified again.
        doc.MarkSaved();
        built = EncodedBytes(*doc.CurrentLevel());
    }
    void TearDown() override { ResetDefaults(); }

    // Selects every polygon and raises the floors: a change with new sides.
    bool RaiseAll(const char* name = "Raise Floor", TransactionOptions options = {}) {
        Transaction t(doc, name, options);
        for (auto& p : t.edit().level().polygons) SelectWithVertices(t.edit(), *p);
        // The command works on the selection. Without the loop above nothing would change, and the
        // commit would return false.
        RunHeightCommand(t.edit(), HeightCommand::RaiseFloor);
        return t.Commit();
    }

    Document doc{OneLevel()};
    std::vector<uint8_t> built;
};

// Every link of the level points into the level's own lists.
void ExpectSelfContained(const Level& level) {
    // Objects and annotations hold their location point themselves, outside the point list, so a
    // pointer counts as the level's own if it is found in one of these three places.
    auto inPoints = [&](const MapPoint* p) {
        for (const auto& q : level.points)
            if (q.get() == p) return true;
        for (const auto& o : level.objects)
            if (&o->Location() == p) return true;
        for (const auto& a : level.annotations)
            if (&a->Location() == p) return true;
        return false;
    };
    for (const auto& l : level.lines) {
        for (MapPoint* p : l->points) EXPECT_TRUE(inPoints(p));
        // An absent link is allowed. A present one is looked up by address, so a pointer left over
        // from the level that was copied gives a negative index and fails.
        EXPECT_TRUE(!l->cwPolygon || level.IndexOf(l->cwPolygon) >= 0);
        EXPECT_TRUE(!l->ccwPolygon || level.IndexOf(l->ccwPolygon) >= 0);
        EXPECT_TRUE(!l->cwSide || level.IndexOf(l->cwSide) >= 0);
        EXPECT_TRUE(!l->ccwSide || level.IndexOf(l->ccwSide) >= 0);
    }
    for (const auto& s : level.sides) {
        for (MapPoint* p : s->points) EXPECT_TRUE(inPoints(p));
        EXPECT_TRUE(!s->line || level.IndexOf(s->line) >= 0);
        EXPECT_TRUE(!s->polygon || level.IndexOf(s->polygon) >= 0);
    }
    for (const auto& q : level.polygons) {
        for (MapPoint* p : q->points) EXPECT_TRUE(inPoints(p));
        for (MapLine* l : q->lines) EXPECT_TRUE(!l || level.IndexOf(l) >= 0);
        for (MapSide* s : q->sides) EXPECT_TRUE(!s || level.IndexOf(s) >= 0);
        EXPECT_TRUE(!q->platform || level.IndexOf(q->platform) >= 0);
    }
    for (const auto& p : level.platforms) EXPECT_TRUE(!p->polygon || level.IndexOf(p->polygon) >= 0);
    for (const auto& o : level.objects) {
        // The first point of an object must be its own location, not the location of the object it
        // was copied from.
        EXPECT_EQ(o->points.at(0), &o->Location());
        EXPECT_TRUE(!o->polygon || level.IndexOf(o->polygon) >= 0);
    }
    for (const auto& a : level.annotations) EXPECT_EQ(a->points.at(0), &a->Location());
    for (MapPoint* p : level.moveSet.points) EXPECT_TRUE(!p || inPoints(p));
}

TEST_F(DocumentTest, CloneIsAnExactSelfContainedCopy) {
    Level& live = *doc.GetScenario().levels[0];
    live.moveSet.valid = true;
    // One entry comes from the point list and the other lies inside an object, so the clone has to
    // redirect both kinds of pointer.
    live.moveSet.points = {live.points[0].get(), &live.objects[0]->Location()};
    live.moveSet.saved = {{1, 2}, {3, 4}};
    live.moveSet.objects = {live.objects[0].get(), live.annotations[0].get()};
    live.picture = std::make_unique<LevelImage>();
    live.picture->pixels = {1, 2, 3};
    live.terminals.emplace_back();
    live.terminals[0].pages.emplace_back();
    live.terminals[0].pages[0].SetText("a\r\nb");

    auto copy = CloneLevel(live);
    // EncodedBytes would clone both levels first, and a loss made by cloning could then show on
    // both sides and go unseen. Encoding in place compares the copy with the original itself.
    EXPECT_EQ(EncodedInPlace(*copy), EncodedInPlace(live));
    ASSERT_EQ(copy->platforms.size(), 1u);
    EXPECT_NE(copy->platforms[0]->polygon, nullptr);
    ExpectSelfContained(*copy);
    EXPECT_EQ(copy->moveSet.points[1], &copy->objects[0]->Location());
    EXPECT_EQ(copy->moveSet.objects[1], copy->annotations[0].get());
    ASSERT_TRUE(copy->picture);
    // The picture must be a second object with its own pixels, not a pointer shared with the
    // original.
    EXPECT_NE(copy->picture.get(), live.picture.get());
    EXPECT_EQ(copy->terminals[0].pages[0].Text(), live.terminals[0].pages[0].Text());

    // The copy lives on when the original changes and goes.
    const auto before = EncodedBytes(*copy);
    {
        Edit e(live);
        for (auto& p : live.polygons) SelectWithVertices(e, *p);
        DeleteSelections(e);
    }
    EXPECT_EQ(EncodedBytes(*copy), before);
}

TEST_F(DocumentTest, SwapExchangesContentsAndKeepsLinks) {
    Level& live = *doc.GetScenario().levels[0];
    Level other;
    MapPolygon* first = live.polygons[0].get();
    SwapLevelContents(live, other);
    EXPECT_TRUE(live.polygons.empty());
    // The polygon keeps its address: the swap hands over the objects themselves, so links between
    // them stay valid without being rewritten.
    EXPECT_EQ(other.polygons[0].get(), first);
    ExpectSelfContained(other);
    SwapLevelContents(live, other);
    EXPECT_EQ(EncodedBytes(live), built);
}

TEST_F(DocumentTest, UndoAndRedoRestoreExactlyAndNotifyOnce) {
    RecordingObserver seen(doc);
    ASSERT_TRUE(RaiseAll());
    const auto raised = EncodedBytes(*doc.CurrentLevel());
    ASSERT_NE(raised, built);
    // One notice for the commit, although the transaction changes the selection, the floors and
    // the sides.
    ASSERT_EQ(seen.notices.size(), 1u);
    EXPECT_TRUE(seen.notices[0].kinds.Has(ChangeKind::Polygons));
    EXPECT_EQ(seen.notices[0].level, doc.CurrentLevel());
    EXPECT_EQ(doc.GetHistory().UndoName(), "Raise Floor");

    const Level* address = doc.CurrentLevel();
    ASSERT_TRUE(doc.GetHistory().Undo());
    EXPECT_EQ(doc.CurrentLevel(), address);  // the same object, other contents
    EXPECT_EQ(EncodedBytes(*doc.CurrentLevel()), built);
    EXPECT_EQ(doc.GetHistory().RedoName(), "Raise Floor");
    ASSERT_TRUE(doc.GetHistory().Redo());
    EXPECT_EQ(EncodedBytes(*doc.CurrentLevel()), raised);
    // Notice 0 is the commit, 1 the undo and 2 the redo.
    ASSERT_EQ(seen.notices.size(), 3u);
    EXPECT_TRUE(seen.notices[1].linksChanged);
    EXPECT_TRUE(seen.notices[2].kinds.Has(ChangeKind::Polygons));

    // With nothing left to redo, the call returns false and observers hear nothing.
    EXPECT_FALSE(doc.GetHistory().Redo());
    EXPECT_EQ(seen.notices.size(), 3u);
}

TEST_F(DocumentTest, CancelAndExceptionRollBackExactly) {
    RecordingObserver seen(doc);
    {
        Transaction t(doc, "Delete");
        for (auto& p : t.edit().level().polygons) SelectWithVertices(t.edit(), *p);
        DeleteSelections(t.edit());
        // Proves that the deletion really took place, so the comparison after the cancel shows a
        // restoration and not an untouched level.
        ASSERT_TRUE(t.edit().level().polygons.empty());
        t.Cancel();
    }
    EXPECT_EQ(EncodedBytes(*doc.CurrentLevel()), built);
    try {
        Transaction t(doc, "Delete");
        for (auto& p : t.edit().level().polygons) SelectWithVertices(t.edit(), *p);
        DeleteSelections(t.edit());
        // Leaves the block with neither Commit nor Cancel, so the transaction's destructor has to
        // roll back while the stack unwinds.
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(EncodedBytes(*doc.CurrentLevel()), built);
    EXPECT_EQ(doc.GetHistory().Position(), 1);  // only the build
    EXPECT_FALSE(doc.IsModified());
    // One notice from each rollback; neither transaction previewed its changes.
    EXPECT_EQ(seen.notices.size(), 2u);
    for (const Change& c : seen.notices) EXPECT_TRUE(c.linksChanged);
}

TEST_F(DocumentTest, CommitsWithoutChangeOrUnrecordedMakeNoStep) {
    RecordingObserver seen(doc);
    {
        Transaction t(doc, "Raise Floor");
        RunHeightCommand(t.edit(), HeightCommand::RaiseFloor);  // nothing selected
        EXPECT_FALSE(t.Commit());
    }
    {
        // An unrecorded transaction keeps its change but adds no history step. Its commit
        // therefore returns false, as one without changes does, and the document stays unmodified.
        Transaction t(doc, "Select", {.mergeKey = "", .recorded = false});
        SelectWithVertices(t.edit(), *t.edit().level().polygons[0]);
        t.Preview();
        EXPECT_FALSE(t.Commit());
    }
    EXPECT_TRUE(doc.CurrentLevel()->polygons[0]->IsSelected());
    EXPECT_EQ(doc.GetHistory().Count(), 1);
    EXPECT_FALSE(doc.IsModified());
    // The commit without changes sends an empty notice, the preview sends the second and the
    // unrecorded commit the third.
    ASSERT_EQ(seen.notices.size(), 3u);
    EXPECT_TRUE(seen.notices[0].Empty());
    EXPECT_TRUE(seen.notices[1].kinds.Has(ChangeKind::Selection));
    EXPECT_TRUE(seen.notices[1].hasBounds);
    // The room runs from 0 to 1024 both ways; the far edges of the bounds lie one past it, at
    // 1025.
    EXPECT_EQ(seen.notices[1].bounds, (MapRect{0, 0, 1025, 1025}));
}

// Two commits become one step when they follow each other with the same non-empty key and no save
// between them. With the key \"nudge\" twice the history holds 2 steps, the build and the joined
// one; the other cases hold 3.
TEST_F(DocumentTest, MergeKeyJoinsConsecutiveCommitsOnly) {
    struct Case {
        const char* name;
        const char* firstKey;
        const char* secondKey;
        bool saveBetween;
        int steps;  // after the build
    } cases[] = {
        {"same key", "nudge", "nudge", false, 1},
        {"other key", "nudge", "drag", false, 2},
        {"no key", "", "", false, 2},
        {"saved between", "nudge", "nudge", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (doc.GetHistory().Position() > 1) doc.GetHistory().Undo();
        // Each case starts at position 1. Its first commit drops the undone steps of the case
        // before, so the count starts again from the build.
        ASSERT_EQ(EncodedBytes(*doc.CurrentLevel()), built);
        RaiseAll("Raise", {.mergeKey = c.firstKey, .recorded = true});
        // A save must end the merging: if the second raise joined the first, undo could no longer
        // stop at the saved state.
        if (c.saveBetween) doc.MarkSaved();
        RaiseAll("Raise", {.mergeKey = c.secondKey, .recorded = true});
        EXPECT_EQ(doc.GetHistory().Count(), 1 + c.steps);
        // For the joined pair a single undo has to take back both raises.
        for (int i = 0; i < c.steps; ++i) doc.GetHistory().Undo();
        EXPECT_EQ(EncodedBytes(*doc.CurrentLevel()), built);
        doc.MarkSaved();
    }
}

// Traces the saved point: the build is saved at 1, the raise moves to 2 and undo returns to 1,
// unmodified. Saving at 2 and undoing leaves position 1 modified. A new commit from there discards
// the old step 2 together with the saved state, so the saved position becomes -1 and no undo can
// make the document unmodified.
TEST_F(DocumentTest, SavedPointFollowsUndoAndIsLostWhenBranchedAway) {
    History& h = doc.GetHistory();
    EXPECT_FALSE(doc.IsModified());
    RaiseAll();
    EXPECT_TRUE(doc.IsModified());
    h.Undo();
    EXPECT_FALSE(doc.IsModified());
    h.Redo();
    doc.MarkSaved();
    h.Undo();
    EXPECT_TRUE(doc.IsModified());
    RaiseAll("Raise Again");  // the saved state can no longer be reached
    EXPECT_EQ(h.SavedPosition(), -1);
    h.Undo();
    EXPECT_TRUE(doc.IsModified());
    // The last undo moved the position back but did not drop the step, so its name is still
    // listed.
    EXPECT_EQ(h.StepNames(), (std::vector<std::string>{"Build", "Raise Again"}));
}

TEST_F(DocumentTest, JumpToSendsOneNotice) {
    RaiseAll("One");
    RaiseAll("Two");
    const auto two = EncodedBytes(*doc.CurrentLevel());
    RecordingObserver seen(doc);
    // The build and two raises give positions up to 3. Going from 3 to 1 undoes two steps but
    // sends one notice, and the jump back does the same.
    ASSERT_TRUE(doc.GetHistory().JumpTo(1));
    EXPECT_EQ(EncodedBytes(*doc.CurrentLevel()), built);
    ASSERT_TRUE(doc.GetHistory().JumpTo(3));
    EXPECT_EQ(EncodedBytes(*doc.CurrentLevel()), two);
    EXPECT_EQ(seen.notices.size(), 2u);
    // Position 4 lies past the three steps and -1 before the start; both are refused.
    EXPECT_FALSE(doc.GetHistory().JumpTo(4));
    EXPECT_FALSE(doc.GetHistory().JumpTo(-1));
}

TEST_F(DocumentTest, MemoryBoundDropsOldestAndKeepsNewest) {
    History& h = doc.GetHistory();
    for (int i = 0; i < 5; ++i) RaiseAll();
    // An average over six steps, the build and five raises. Steps differ in size, so a limit of
    // three averages promises at most three steps, not exactly three.
    const size_t perStep = h.MemoryUse() / size_t(h.Count());
    h.SetMemoryLimit(perStep * 3);
    EXPECT_LE(h.Count(), 3);
    // Positions are counted again from the oldest step kept, so the document is still at the end
    // of its history.
    EXPECT_EQ(h.Position(), h.Count());
    EXPECT_EQ(h.SavedPosition(), -1);  // the saved state was the oldest
    // One byte is less than a step needs, yet the newest step stays, so the last change can still
    // be undone.
    h.SetMemoryLimit(1);
    EXPECT_EQ(h.Count(), 1);
    const auto now = EncodedBytes(*doc.CurrentLevel());
    ASSERT_TRUE(h.Undo());
    EXPECT_NE(EncodedBytes(*doc.CurrentLevel()), now);
    EXPECT_FALSE(h.CanUndo());
    EXPECT_EQ(kDefaultHistoryMemory, size_t(256) << 20);
}

TEST_F(DocumentTest, LevelListStepsUndoAndRedo) {
    RecordingObserver seen(doc);
    const Level* first = doc.CurrentLevel();
    doc.AddNewLevel();
    EXPECT_EQ(doc.LevelCount(), 2);
    // The added level becomes the current one.
    EXPECT_EQ(doc.CurrentLevelIndex(), 1);
    const Level* second = doc.CurrentLevel();

    Scenario other(false);
    other.AddLevel().missionInfo.SetLevelName("third");
    other.AddLevel().missionInfo.SetLevelName("fourth");
    ASSERT_TRUE(doc.AppendLevels(other));
    // The levels are moved out of the other scenario, which is left empty; appending it again
    // therefore does nothing and returns false.
    EXPECT_TRUE(other.levels.empty());
    EXPECT_EQ(doc.LevelCount(), 4);
    EXPECT_EQ(doc.CurrentLevel()->missionInfo.LevelName(), "fourth");
    EXPECT_FALSE(doc.AppendLevels(other));

    ASSERT_TRUE(doc.ChooseLevel(0));
    // Choosing the level that is already current, or an index out of range, returns false. The
    // undo count below relies on neither adding a step.
    EXPECT_FALSE(doc.ChooseLevel(0));
    EXPECT_FALSE(doc.ChooseLevel(7));
    ASSERT_TRUE(doc.DeleteCurrentLevel());
    EXPECT_EQ(doc.LevelCount(), 3);
    // Deleting index 0 moves the rest down, so the level after it takes its place and becomes
    // current.
    EXPECT_EQ(doc.CurrentLevel(), second);
    EXPECT_EQ(doc.GetScenario().header.entryCount, 3);

    History& h = doc.GetHistory();
    EXPECT_EQ(h.UndoName(), "Delete Current Level");
    h.Undo();
    // The history kept the deleted level itself, so undo brings it back at the same address, not
    // as a copy.
    EXPECT_EQ(doc.CurrentLevel(), first);
    EXPECT_EQ(EncodedBytes(*first), built);
    h.Undo();  // choose
    EXPECT_EQ(doc.CurrentLevelIndex(), 3);
    h.Undo();  // append
    h.Undo();  // add
    EXPECT_EQ(doc.LevelCount(), 1);
    EXPECT_EQ(doc.CurrentLevel(), first);
    EXPECT_FALSE(doc.IsModified());
    // Goes forward over all four steps at once: add, append, choose and delete. The second, third
    // and fourth levels remain, so \"fourth\" is at index 2.
    h.JumpTo(h.Count());
    EXPECT_EQ(doc.LevelCount(), 3);
    EXPECT_EQ(doc.CurrentLevel(), second);
    EXPECT_EQ(doc.LevelAt(2)->missionInfo.LevelName(), "fourth");
    for (const Change& c : seen.notices) EXPECT_TRUE(c.kinds.Has(ChangeKind::LevelList));
}

TEST_F(DocumentTest, UndoOfAnotherLevelMakesItCurrent) {
    RaiseAll();
    doc.AddNewLevel();
    RecordingObserver seen(doc);
    doc.GetHistory().Undo();  // the new level goes
    doc.GetHistory().Undo();  // the raise, on level 0
    EXPECT_EQ(doc.CurrentLevelIndex(), 0);
    EXPECT_EQ(EncodedBytes(*doc.CurrentLevel()), built);
    doc.ChooseLevel(0);
    // A document without levels has nothing to edit, so opening a transaction on it throws.
    EXPECT_THROW(
        {
            Document empty;
            Transaction t(empty, "Nothing");
        },
        std::logic_error);
}

// Saves the same document with the side flag repair off and then on. The repair works on the
// document's own level and not just on the file, so the flag is still 0x8000 after the first save
// and 0 after the second.
TEST_F(DocumentTest, SavingRepairsAsTheSettingsSayAndMarksTheSavedPoint) {
    TempDir dir;
    const std::string path = dir.File("rooms.sce2");
    RaiseAll();
    // A side flag bit the game does not know, which only the save repairs clear.
    doc.ScenarioForPipeline().levels[0]->sides[0]->flags = 0x8000;
    EditorSettings settings = EditorSettings::Defaults();
    settings.fixsideflags = 0;
    RecordingObserver seen(doc);
    std::string error;
    ASSERT_TRUE(SaveDocument(doc, path, settings, {}, error)) << error;
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(seen.notices.size(), 1u);
    EXPECT_EQ(doc.CurrentLevel()->sides[0]->flags, 0x8000);

    settings.fixsideflags = 1;
    ASSERT_TRUE(SaveDocument(doc, path, settings, {}, error)) << error;
    EXPECT_EQ(doc.CurrentLevel()->sides[0]->flags, 0);

    // The folder does not exist, so the save has to fail and give a reason.
    EXPECT_FALSE(SaveDocument(doc, dir.File("missing/rooms.sce2"), settings, {}, error));
    EXPECT_FALSE(error.empty());

    Scenario back(false);
    ASSERT_TRUE(OpenScenario(back, path, settings, {}, error)) << error;
    ASSERT_EQ(back.levels.size(), 1u);
    EXPECT_EQ(back.levels[0]->polygons.size(), doc.CurrentLevel()->polygons.size());
}

}  // namespace
}  // namespace vask::test

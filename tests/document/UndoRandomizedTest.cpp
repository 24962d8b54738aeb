// Undo and redo of every kind of change, driven by a fixed-seed mix of
// editing operations and level-list steps on generated levels and on a real
// level. The state at each history position (every level's encoded bytes and
// the current level) is recorded as it is made; undoing, redoing, jumping and
// editing again after an undo must each land exactly on a recorded state.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Corpus.h"
#include "common/Settings.h"
#include "document/Document.h"
#include "document/DocumentSupport.h"
#include "document/ScenarioFiles.h"
#include "document/Transaction.h"
#include "editing/Editing.h"
#include "model/DefaultRecords.h"
#include "scenario/Scenario.h"

namespace vask::test {
namespace {

// What one history position holds: the bytes of every level (as a 64-bit
// FNV-1a digest and the length) and the current level.
struct State {
    std::vector<std::pair<uint64_t, size_t>> levels;
    // StateOf always replaces this starting value with the document's own index.
    int current = -1;
    // Compares the levels in order and the current level, so undoing a mere change of level is
    // checked too.
    bool operator==(const State&) const = default;
};

uint64_t Digest(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    // The multiplication wraps modulo 2 to the 64th, which is well defined for unsigned numbers.
    // Each byte is mixed in before it, so the same bytes in another order give another digest.
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// Encodes the levels themselves, so that a fault of the clone behind undo
// cannot hide in a clone made for the comparison.
State StateOf(Document& doc) {
    State s;
    for (int i = 0; i < doc.LevelCount(); ++i) {
        const auto bytes = EncodedInPlace(*doc.ScenarioForPipeline().levels[size_t(i)]);
        s.levels.push_back({Digest(bytes), bytes.size()});
    }
    s.current = doc.CurrentLevelIndex();
    return s;
}

// Drives one document and keeps the recorded states in step with its history. Between turns,
// states_[i] is the state at history position i, so there is one state more than there are steps.
// New changes add to the list through Record, and undo, redo and jumps are compared against it
// through ExpectAt.
class UndoSession {
public:
    UndoSession(uint32_t seed, std::unique_ptr<Scenario> scenario) : rng_(seed), doc_(std::move(scenario)) {
        // Position 0, before any step, needs a state of its own: it is what undoing everything
        // must lead back to.
        states_.push_back(StateOf(doc_));
    }

    Document& doc() { return doc_; }

    // One new step or, when `interleaved`, also an undo or redo run or a
    // jump; checks the state after it.
    void Turn(bool interleaved) {
        History& h = doc_.GetHistory();
        // A roll of 100 passes by each of the first three branches, so a turn that is not
        // interleaved makes a new change. Otherwise about 12 in 100 turns undo, 8 redo and 2 jump.
        // A branch that is not possible falls through: a roll of 5 with nothing to undo tries a
        // redo next.
        const int roll = interleaved ? Pick(100) : 100;
        if (roll < 12 && h.CanUndo()) {
            const int n = Between(1, 3);
            // The run stops early when the history is exhausted, so a run of 3 with one step left
            // undoes one.
            for (int i = 0; i < n && h.CanUndo(); ++i) UndoOne();
        } else if (roll < 20 && h.CanRedo()) {
            RedoOne();
        } else if (roll < 22 && h.Count() > 0) {
            // Both ends are included, so a jump can go to the very start, to the newest step or to
            // where it already is.
            const int to = Between(0, h.Count());
            h.JumpTo(to);
            ExpectAt(to, "jump");
        } else {
            NewChange();
        }
    }

    // Undoes every step, then redoes them all, checking each position.
    void UnwindAndReplay() {
        // First redoes whatever is still undone, so that the walk back covers the full history
        // even when the last turn left it in the middle.
        History& h = doc_.GetHistory();
        const int end = h.Count();
        while (h.CanRedo()) RedoOne();
        while (h.CanUndo()) UndoOne();
        // Reaching 0 and then the full count shows that no step was skipped or lost on the way.
        EXPECT_EQ(h.Position(), 0);
        while (h.CanRedo()) RedoOne();
        EXPECT_EQ(h.Position(), end);
    }

    // Drops the recorded states of steps a new memory bound dropped.
    void Resync() {
        History& h = doc_.GetHistory();
        // With 151 recorded states and 100 steps left, 50 steps were dropped: the first 50 states
        // go and 101 remain.
        const int gone = int(states_.size()) - 1 - h.Count();
        ASSERT_GE(gone, 0);
        // Must be called at the newest position. With steps still to redo, erasing from the front
        // alone might not match what the history dropped.
        ASSERT_EQ(h.Position(), h.Count());
        states_.erase(states_.begin(), states_.begin() + gone);
        dropped += gone;
    }

    int steps = 0;    // steps made (merged ones count once)
    int merged = 0;   // commits merged into the step before
    int noStep = 0;   // commits that recorded nothing
    int dropped = 0;  // steps the memory bound dropped
    size_t mostPolygons = 0;

private:
    // Gives 0 to n - 1, so n must be at least 1 and callers check for empty lists first. The
    // standard fixes the engine's numbers but not how a distribution uses them, so a seed repeats
    // a run only with the same standard library.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    int32_t Between(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }
    bool Chance(int percent) { return Pick(100) < percent; }
    // Multiples of 64 from -512 to 1024.
    int16_t Height() { return int16_t(Between(-8, 16) * 64); }

    void ExpectAt(int position, const std::string& what) {
        // Both assertions come before the lookup: a wrong position would otherwise compare against
        // the wrong state or read past the list.
        ASSERT_EQ(doc_.GetHistory().Position(), position);
        ASSERT_LT(size_t(position), states_.size());
        EXPECT_TRUE(StateOf(doc_) == states_[size_t(position)])
            << what << " at position " << position << " does not give the recorded state";
    }

    void UndoOne() {
        History& h = doc_.GetHistory();
        // Taken before the undo, because afterwards the history names the step before it.
        const std::string name = h.UndoName();
        ASSERT_TRUE(h.Undo());
        ExpectAt(h.Position(), "undo of " + name);
    }

    void RedoOne() {
        History& h = doc_.GetHistory();
        // Taken before the redo for the same reason: afterwards it names the following step.
        const std::string name = h.RedoName();
        ASSERT_TRUE(h.Redo());
        ExpectAt(h.Position(), "redo of " + name);
    }

    // A new change: a level-list step now and then, else an editing
    // operation in a transaction that commits, cancels or throws.
    void NewChange() {
        History& h = doc_.GetHistory();
        // Position, state and dropped count are taken before the change; the checks after it work
        // from the differences.
        const int before = h.Position();
        const State was = states_[size_t(before)];
        const int droppedBefore = h.DroppedSteps();
        std::string name;
        bool nudge = false;
        bool stepped = true;
        // Without a current level there is nothing to open a transaction on, so only a level-list
        // step can follow.
        if (Chance(4) || !doc_.CurrentLevel()) {
            name = LevelListStep();
        } else {
            // Decided before the operation runs: 0 to 5 cancels, 6 to 8 throws and the other 91 in
            // 100 commit.
            const int ending = Pick(100);
            nudge = Chance(25);
            TransactionOptions options;
            // Only nudges carry a merge key, so two of them in a row may end up as one step;
            // Record recognises that by the position standing still.
            if (nudge) options.mergeKey = "nudge";
            try {
                // The transaction lives inside the try block, so the exception destroys it
                // uncommitted. That rollback during unwinding is what the throwing case exercises.
                Transaction t(doc_, "edit", options);
                name = nudge ? Nudge(t.edit()) : Operation(t.edit());
                if (ending < 6) {
                    t.Cancel();
                } else if (ending < 9) {
                    throw std::runtime_error("interrupted");
                } else {
                    // False means that the commit recorded no step, which Record then checks
                    // against the state.
                    stepped = t.Commit();
                }
            } catch (const std::runtime_error&) {
            }
            // Cancelled and interrupted transactions must end alike: same position, and a state
            // equal to the one before, current level included.
            if (ending < 9) {
                EXPECT_EQ(h.Position(), before) << name << ": a rollback made a step";
                EXPECT_TRUE(StateOf(doc_) == was) << name << ": the rollback is not exact";
                return;
            }
        }
        Record(before, was, name, stepped, h.DroppedSteps() - droppedBefore);
    }

    // Files the state after a commit at the position the history reached:
    // a new step (perhaps with the oldest ones dropped), a step merged into
    // the one before, or no step at all.
    void Record(int before, const State& was, const std::string& name, bool stepped, int gone) {
        History& h = doc_.GetHistory();
        const State now = StateOf(doc_);
        const int position = h.Position();
        if (!stepped) {
            ++noStep;
            // A commit may only decline to make a step when nothing changed; a change without a
            // step could never be undone.
            EXPECT_EQ(position, before) << name;
            EXPECT_TRUE(now == was) << name << " changed the level but made no step";
            return;
        }
        // No step dropped and no move forward means that the commit joined the step before. The
        // position now stands for the newer state, so its entry is overwritten and not added to.
        if (gone == 0 && position == before) {
            ++merged;
            states_[size_t(position)] = now;
            return;
        }
        ++steps;
        dropped += gone;
        if (doc_.CurrentLevel()) mostPolygons = std::max(mostPolygons, doc_.CurrentLevel()->polygons.size());
        // One step forward, less those dropped at the old end: from position 40 with 3 dropped the
        // new position is 38.
        ASSERT_EQ(position, before + 1 - gone) << name;
        // Cuts off the states that could have been redone, since a new step discards them. This
        // has to come before the erase, while the indexes still match the old positions. From
        // position 40 with 3 dropped, 41 states stay, 38 remain after the erase and 39 after the
        // push, one more than the 38 steps.
        states_.resize(size_t(before) + 1);
        states_.erase(states_.begin(), states_.begin() + gone);
        states_.push_back(now);
        ASSERT_EQ(states_.size(), size_t(h.Count()) + 1);
    }

    std::string LevelListStep() {
        // The two cases that add or append levels outright come up only with fewer than two
        // levels, which keeps the list short and each state quick to encode.
        switch (Pick(doc_.LevelCount() < 2 ? 4 : 2)) {
            case 0:
                // The last level goes only now and then, so the real one lasts.
                if (doc_.LevelCount() > 1 || Chance(10))
                    doc_.DeleteCurrentLevel();
                else
                    doc_.AddNewLevel();
                return "delete level";
            case 1: {
                // With no levels the upper end would be -1; raising it to 0 keeps the range valid.
                const int to = Between(0, std::max(doc_.LevelCount() - 1, 0));
                // When the choice does nothing a level is added instead, because NewChange counts
                // on a level-list step having moved the history.
                if (!doc_.ChooseLevel(to)) doc_.AddNewLevel();
                return "choose level";
            }
            case 2: doc_.AddNewLevel(); return "add level";
            default: {
                Scenario other(false);
                other.AddLevel();
                vask::Edit e(*other.levels[0]);
                // The appended level holds a room, so it differs from the empty one that a plain
                // new level gives.
                LevelBuilder(e).Room(0, 0, 1024, 1024);
                doc_.AppendLevels(other);
                return "append levels";
            }
        }
    }

    // Moves the selection one step, through the points the editing library makes.
    std::string Nudge(vask::Edit& edit) {
        Level& level = edit.level();
        // On top of the few elements chosen at random, one point is always selected if there is
        // any, so a nudge rarely finds nothing to move.
        SelectSome(edit, 10);
        if (!level.points.empty()) {
            MapPoint& p = *level.points[size_t(Pick(int(level.points.size())))];
            SelectWithVertices(edit, p);
        }
        RunHeightCommand(edit, Chance(50) ? HeightCommand::RaisePolygon : HeightCommand::LowerPolygon);
        return "nudge";
    }

    void SelectSome(vask::Edit& edit, int percent) {
        Level& level = edit.level();
        // A generic lambda, because the lists hold different element types. The percentage applies
        // to each element: 10 over forty polygons selects about four.
        auto some = [&](auto& list) {
            for (auto& e : list)
                if (Chance(percent)) SelectWithVertices(edit, *e);
        };
        some(level.polygons);
        some(level.sides);
        // Whether lines and points take part is decided once for each list, so many selections
        // consist of the other kinds alone.
        if (Chance(30)) some(level.lines);
        if (Chance(30)) some(level.points);
        some(level.objects);
        some(level.annotations);
    }

    // A free spot for new geometry: a 4096-unit cell no point lies in.
    bool FreeCell(const Level& level, int32_t& x, int32_t& y) {
        // Gives up after eight tries. The coordinates then hold the last, occupied cell, so
        // callers must not use them when the result is false.
        for (int tries = 0; tries < 8; ++tries) {
            // The lower corner runs from -28416 to 24832. The cell reaches up to 3840 units
            // further, to 28672, and so stays within the 16-bit range of the file.
            x = Between(-7, 6) * 4096 + 256;
            y = Between(-7, 6) * 4096 + 256;
            bool used = false;
            // The tested area begins 256 units before the corner and is 4096 wide, its far edge
            // excluded. Only points count, so a line crossing the cell does not make it used.
            for (const auto& p : level.points)
                if (p->x >= x - 256 && p->x < x + 3840 && p->y >= y - 256 && p->y < y + 3840) used = true;
            if (!used) return true;
        }
        return false;
    }

    // One editing operation of any kind the library has.
    std::string Operation(vask::Edit& edit) {
        // Draws one operation and returns its name for the failure messages. Names with a remark
        // in brackets, such as "rooms (full)", stand for a turn in which the operation itself had
        // nothing to work on.
        Level& level = edit.level();
        // One time in ten the selection of an earlier turn stays, so operations also run on what
        // others left selected.
        if (Chance(90)) DeselectAll(edit);
        CollectingSink messages;
        int32_t x = 0, y = 0;
        // Past forty polygons new geometry gives way to deletions, which
        // keeps every state cheap to encode.
        int op = Pick(24);
        // Cases 0 to 4 are the ones that add geometry, so this test depends on their numbers: at
        // 41 polygons a roll of 2 deletes selections instead of building stairs.
        if (op <= 4 && level.polygons.size() > 40) op = 5;
        switch (op) {
            case 0: {
                if (!FreeCell(level, x, y)) return "rooms (full)";
                LevelBuilder b(edit);
                // The floor is at most 1024 and the ceiling at least 1536, so the room always has
                // some height.
                b.Room(x, y, x + 1024, y + 1024, Height(), int16_t(2048 + Height()));
                if (Chance(60)) b.Door(x + 1024, y + 384, x + 1152, y + 640);
                // Starts where the door ends, at x + 1152. Without the door a gap of 128 units
                // remains, and room and corridor are not joined.
                b.Corridor(x + 1152, y, x + 2048, y + 1024 + Between(0, 3) * 128);
                if (Chance(40)) b.PlaceObject(int16_t(Pick(3)), int16_t(Pick(20)), x + 512, y + 512);
                return "rooms";
            }
            case 1: {
                if (!FreeCell(level, x, y)) return "ellipse (full)";
                ShapeSettings s{Pick(3), Between(3, 30)};
                // Width and height are drawn separately and may be 0, so flat and empty outlines
                // are tried as well.
                AddEllipse(edit, {x, y, x + Between(0, 3000), y + Between(0, 3000)}, s, messages);
                return "ellipse";
            }
            case 2: {
                if (!FreeCell(level, x, y)) return "stairs (full)";
                StairSettings st;
                st.stepCount = int16_t(Between(1, 8));
                st.countGiven = Chance(50);
                st.floorRise = int16_t(Between(-2, 2) * 64);
                AddStairs(edit, x, y + 1500, x + Between(500, 3500), y + Between(0, 3000), st, messages);
                return "stairs";
            }
            case 3: {
                if (!FreeCell(level, x, y)) return "construction (full)";
                LevelBuilder b(edit);
                PolygonConstruction c(edit);
                c.StartPolygon(b.PointAt(x, y));
                c.AddPolygonPoint(b.PointAt(x + 1000, y));
                // One time in five the outline has only two points when it is finished or
                // abandoned.
                if (Chance(80)) c.AddPolygonPoint(b.PointAt(x + 600, y + 900));
                if (Chance(70))
                    c.FinishPolygon();
                else
                    c.AbandonPolygon();
                return "construction";
            }
            case 4: {
                if (level.points.size() < 3) return "add polygon (nothing)";
                auto q = NewPolygon(edit);
                // The picks are independent, so the same point may come up twice and the triangle
                // may cross existing geometry. Undo has to cope with broken polygons too.
                for (int i = 0; i < 3; ++i)
                    q->points.push_back(level.points[size_t(Pick(int(level.points.size())))].get());
                AddPolygon(edit, std::move(q));
                return "add polygon";
            }
            case 5:
                SelectSome(edit, Between(1, 8));
                DeleteSelections(edit);
                return "delete selections";
            case 6: {
                // One kind is drawn and at most one element removed; if the level has none of that
                // kind, nothing happens.
                const int kind = Pick(4);
                if (kind == 0 && !level.lines.empty()) RemoveLineAt(edit, Pick(int(level.lines.size())));
                if (kind == 1 && !level.polygons.empty())
                    RemovePolygonAt(edit, Pick(int(level.polygons.size())));
                if (kind == 2 && !level.objects.empty())
                    RemoveObjectAt(edit, Pick(int(level.objects.size())));
                if (kind == 3 && !level.annotations.empty())
                    RemoveAnnotationAt(edit, Pick(int(level.annotations.size())));
                return "remove one";
            }
            case 7:
                SelectSome(edit, 20);
                RunHeightCommand(edit, HeightCommand(Pick(6)));
                return "raise/lower";
            case 8:
                SelectSome(edit, 20);
                switch (Pick(5)) {
                    case 0: SetFloorHeights(edit, Height()); break;
                    case 1: SetCeilingHeights(edit, int16_t(1024 + Height())); break;
                    // Reaches beyond what a 16-bit height can hold, so the ends of the range are
                    // exercised together with their undo.
                    case 2: AdjustFloors(edit, Between(-40000, 40000)); break;
                    case 3: AdjustCeilings(edit, Between(-2000, 2000)); break;
                    default: AlignSides(edit, Between(-1023, 1023)); break;
                }
                return "heights";
            case 9: {
                SelectSome(edit, 20);
                // The indexes 0 to 3 match the four lights a generated level starts with.
                const int16_t light = int16_t(Between(0, 3));
                switch (Pick(7)) {
                    case 0: SetFloorLights(edit, light); break;
                    case 1: SetCeilingLights(edit, light); break;
                    case 2: SetPrimaryLights(edit, light); break;
                    case 3: SetSecondaryLights(edit, light); break;
                    case 4: SetTransparentLights(edit, light); break;
                    case 5: SetMediaLights(edit, light); break;
                    default: SetMedia(edit, int16_t(Between(-1, 2))); break;
                }
                return "lights";
            }
            case 10: {
                SelectSome(edit, 20);
                const uint16_t texture = uint16_t(Chance(20) ? 0x1B00 : 0x1100 + Pick(32));
                switch (Pick(5)) {
                    case 0: SetFloorTextures(edit, texture); break;
                    case 1: SetCeilingTextures(edit, texture); break;
                    case 2: SetPrimaryTextures(edit, texture); break;
                    case 3: SetSecondaryTextures(edit, texture); break;
                    default: SetTransparentTextures(edit, Chance(50) ? NO_TEXTURE : texture); break;
                }
                return "textures";
            }
            case 11: {
                SelectSome(edit, 20);
                LightAssignment a;
                a.transparent = Chance(50);
                a.index = int16_t(Between(0, 3));
                ApplyLightAssignment(edit, a);
                return "light assignment";
            }
            case 12: {
                SelectSome(edit, 20);
                GroupChanges c = InitialGroupChanges();
                c.setFloorTexture = Chance(50);
                c.setCeilingHeight = Chance(30);
                c.ceilingHeight = int16_t(1024 + Height());
                c.setPrimaryTexture = Chance(50);
                c.setMedia = Chance(30);
                c.media = int16_t(Between(-1, 2));
                c.alignSides = Chance(40);
                ApplyGroupChanges(edit, c);
                return "group changes";
            }
            case 13: {
                if (level.lines.empty()) return "merge (nothing)";
                MapLine& line = *level.lines[size_t(Pick(int(level.lines.size())))];
                // Earlier operations can leave a line without an endpoint, so both are checked
                // before they are dereferenced.
                if (!line.Start() || !line.End()) return "merge (broken line)";
                // The two ends of one line are selected, so the merge joins neighbouring points
                // and has to deal with the line between them.
                SelectWithVertices(edit, *line.Start());
                SelectWithVertices(edit, *line.End());
                MergeSelectedPoints(edit, messages);
                return "merge points";
            }
            case 14:
                SelectOverlappingPoints(edit);
                if (Chance(50)) MergeSelectedPoints(edit, messages);
                return "overlapping points";
            case 15: {
                if (level.lines.empty()) return "split (nothing)";
                MapLine& line = *level.lines[size_t(Pick(int(level.lines.size())))];
                if (!line.Start() || !line.End()) return "split (broken line)";
                // The middle is computed in 64 bits so that the sum of two coordinates cannot
                // overflow. The shift of up to 30 units puts most split points slightly off the
                // line.
                x = int32_t((int64_t(line.Start()->x) + line.End()->x) / 2) + Between(-30, 30);
                y = int32_t((int64_t(line.Start()->y) + line.End()->y) / 2) + Between(-30, 30);
                // Half the time the line nearest to the split point is taken. In a crowded level
                // this may be a different line, and a search that finds none is passed over.
                MapLine* target = Chance(50) ? &line : FindNearestLine(level, x, y);
                if (target) SplitLine(edit, *target, x, y, messages);
                return "split line";
            }
            case 16: RemoveDegenerateElements(edit); return "remove degenerate";
            case 17: RemoveUnusedPoints(edit, nullptr); return "remove unused points";
            case 18:
                switch (Pick(6)) {
                    case 0: SelectByTag(edit, int16_t(Between(0, 3))); break;
                    case 1:
                        SelectByLight(edit, int16_t(Between(0, 3)), Chance(50), Chance(50), Chance(50),
                                      Chance(50));
                        break;
                    case 2: SelectPolygonsByMedium(edit, int16_t(Between(-1, 2))); break;
                    case 3: {
                        HeightQuery q;
                        q.floorBelowOn = true;
                        q.floorBelow = Height();
                        SelectByHeight(edit, q);
                        break;
                    }
                    case 4: SelectByFinderChoice(edit, FinderChoice(Between(-1, 5)), Between(-2, 60)); break;
                    default:
                        SelectSome(edit, 20);
                        SelectSidesOfSelectedPolygons(edit);
                        break;
                }
                // Deleting what a query selected makes its result visible in the geometry;
                // otherwise the turn ends with the selection.
                if (Chance(40)) DeleteSelections(edit);
                return "selection query";
            case 19:
                // Mission info is the caller's to write; the remaps follow it.
                level.missionInfo.environment = int16_t(Pick(5));
                // The environment was written directly, so the edit has to be told what kind of
                // data changed.
                edit.Touch(ChangeKind::Mission);
                RemapTextures(edit);
                RemapControlPanels(edit);
                RemapScenery(edit);
                return "remap";
            case 20: {
                SelectSome(edit, 30);
                if (MapElement* first = FirstSelected(level, ElementKind::Unset))
                    DeselectWithVertices(edit, *first);
                return "select and deselect";
            }
            case 21: {
                if (level.polygons.empty()) return "platform (nothing)";
                MapPolygon& q = *level.polygons[size_t(Pick(int(level.polygons.size())))];
                // A polygon that is already of this type is left alone, so it does not get a
                // platform attached twice.
                if (q.type == PolygonPlatform) return "platform (already)";
                q.type = PolygonPlatform;
                // The type is a direct write as well and is reported for this one polygon before
                // the platform is attached to it.
                edit.TouchAt(ChangeKind::Polygons, q);
                AttachNewPlatform(edit, q);
                return "attach platform";
            }
            case 22: {
                for (auto& q : level.polygons)
                    if (Chance(5)) {
                        MapElement& e = *q;
                        SelectWithVertices(edit, e);
                    }
                if (!level.polygons.empty()) {
                    MapPolygon& q = *level.polygons[size_t(Pick(int(level.polygons.size())))];
                    if (!q.points.empty() && q.points[0]) {
                        // If several corners of the polygon were selected, they now all name its
                        // first point. The repeats are taken out next, and only then are elements
                        // without a proper shape removed.
                        ReplaceSelectedPoints(edit, q, *q.points[0]);
                        RemoveRepeatedPoints(edit, q);
                        RemoveDegenerateElements(edit);
                    }
                }
                return "replace points";
            }
            default: SelectSome(edit, 15); return "select";
        }
    }

    std::mt19937 rng_;
    Document doc_;
    // Indexed by history position. When the memory bound drops steps, entries go from the front,
    // so index 0 is the oldest state that can still be reached.
    std::vector<State> states_;
};

// A generated start: a few rooms and lights, so surfaces have lights to name.
std::unique_ptr<Scenario> Generated() {
    auto s = std::make_unique<Scenario>(false);
    Level& level = s->AddLevel();
    // Four lights, so that the indexes 0 to 3 used by the light operations name existing ones.
    for (int i = 0; i < 4; ++i) level.lightsources.push_back(Defaults().lightsource);
    vask::Edit e(level);
    LevelBuilder b(e);
    b.Room(0, 0, 1024, 1024);
    // Fills the gap from 1024 to 1152 between the two rooms, so the start already has edges shared
    // by neighbouring polygons.
    b.Door(1024, 256, 1152, 768);
    b.Room(1152, 0, 2176, 1024, 128, 1152);
    return s;
}

class UndoRandomizedTest : public ::testing::TestWithParam<uint32_t> {
protected:
    // The defaults are shared by the whole process. Resetting them before and after keeps one
    // seed's run from depending on another's.
    void SetUp() override { ResetDefaults(); }
    void TearDown() override { ResetDefaults(); }
};

// Edits only, then every step undone and redone; then edits mixed with
// undo, redo and jumps under a memory bound that drops old steps, and again
// everything undone and redone.
void Play(UndoSession& session, int turns, size_t memoryLimit) {
    History& h = session.doc().GetHistory();
    // A fatal assertion only leaves the helper it stands in, so the loop asks for itself and stops
    // before further turns run on states that no longer match.
    for (int i = 0; i < turns / 2 && !::testing::Test::HasFatalFailure(); ++i) session.Turn(false);
    EXPECT_EQ(session.dropped, 0);
    // Cancelled, merged and empty commits make no step of their own, so a quarter is asked for:
    // 300 turns give 150 edits here and need more than 75 steps.
    EXPECT_GT(h.Count(), turns / 4);
    if (!::testing::Test::HasFatalFailure()) session.UnwindAndReplay();
    // Lowering the bound may drop steps at once, so Resync has to follow before the next turn
    // looks up a state. The replay just before has left the history at its newest step, as Resync
    // requires.
    h.SetMemoryLimit(memoryLimit);
    session.Resync();
    for (int i = 0; i < turns / 2 && !::testing::Test::HasFatalFailure(); ++i) session.Turn(true);
    if (!::testing::Test::HasFatalFailure()) session.UnwindAndReplay();
    // Makes sure that merging took place at all, or that path of Record would go untested without
    // notice.
    EXPECT_GT(session.merged, 0);
}

TEST_P(UndoRandomizedTest, EveryStepUndoesAndRedoesExactlyOnGeneratedLevels) {
    UndoSession session(GetParam(), Generated());
    // The bound is 524,288 bytes, small enough that the expectation below can demand dropped
    // steps.
    Play(session, 300, size_t(1) << 19);
    EXPECT_GT(session.dropped, 0);
}

// Each seed is its own test, so the thousands of turns of all of them spread
// over several processes and each stays quick under the sanitizers.
INSTANTIATE_TEST_SUITE_P(Seeds, UndoRandomizedTest, ::testing::Range(11u, 21u));

struct RealLevel {
    const char* file;
    uint32_t seed;
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const RealLevel& run, std::ostream* out) {
    *out << run.file << " seed " << run.seed;
}

class UndoRandomizedCorpusTest : public ::testing::TestWithParam<RealLevel> {};

TEST_P(UndoRandomizedCorpusTest, EveryStepUndoesAndRedoesExactlyOnARealLevel) {
    const std::string dir = CorpusDir();
    if (dir.empty()) GTEST_SKIP() << "no corpus folder (VASK_CORPUS_DIR)";
    const std::string path = dir + "/" + GetParam().file;
    auto scenario = std::make_unique<Scenario>(false);
    std::string error;
    // A corpus file that cannot be opened skips the test and does not fail it, because the corpus
    // is optional.
    if (!OpenScenario(*scenario, path, EditorSettings::Defaults(), {}, error))
        GTEST_SKIP() << GetParam().file << " not readable in the corpus: " << error;
    ASSERT_FALSE(scenario->levels.empty());
    // One real level is enough; the others would only slow each state down.
    scenario->levels.resize(1);
    // The entries run parallel to the levels, so both lists are cut to the same length.
    scenario->entries.resize(1);
    // This fixture has no SetUp of its own, so the test resets the defaults by hand here and at
    // its end.
    ResetDefaults();
    UndoSession session(GetParam().seed, std::move(scenario));
    // Guards the purpose of the test: a nearly empty level would add little to the generated ones.
    ASSERT_GT(session.doc().CurrentLevel()->polygons.size(), 20u);
    // Fewer turns than on generated levels and a larger bound of 4,194,304 bytes. Whether steps
    // are dropped is not asserted here.
    Play(session, 240, size_t(4) << 20);
    ResetDefaults();
}

INSTANTIATE_TEST_SUITE_P(Levels, UndoRandomizedCorpusTest,
                         ::testing::Values(RealLevel{"c04.sceA", 21u}, RealLevel{"c04.sceA", 22u},
                                           RealLevel{"c18.sceA", 23u}, RealLevel{"c20.sceA", 24u}),
                         [](const ::testing::TestParamInfo<RealLevel>& run) {
                             // Test names allow no dot, so the extension is cut: "c04.sceA" with
                             // seed 21 becomes "c04_seed21". The seed keeps two runs of the same
                             // file apart, as names must be unique.
                             const std::string file = run.param.file;
                             return file.substr(0, file.find('.')) + "_seed" + std::to_string(run.param.seed);
                         });

}  // namespace
}  // namespace vask::test

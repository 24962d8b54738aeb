/*
 * Removes lines, sides, polygons, objects, annotations and points from a level, along with the
 * links to them. Lines, sides and polygons go through a Removal, which indexes the level when
 * constructed, marks elements dead as they go, and in Finish renumbers stored polygon positions,
 * clears leftover links and closes the lists. Until Finish nothing leaves those lists, so
 * positions and pointers taken at the start stay usable. Objects and annotations are erased
 * directly. Points go last, picked by the vertex scratch marks that earlier steps left on them.
 */
#include "editing/ElementRemoval.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "editing/AddressTable.h"
#include "model/LineSides.h"

namespace vask {

namespace {

// The control panel types whose permutation holds a polygon position, which
// RenumberPolygonReferences therefore has to shift.
bool IsPlatformSwitch(int16_t type) {
    return type == 5 || type == 14 || type == 25 || type == 36;
}

// The polygon types whose permutation is the position of another polygon; for other types the
// value must not be renumbered.
bool TargetsPolygon(int16_t type) {
    return type == PolygonPlatformOnTrigger || type == PolygonPlatformOffTrigger || type == PolygonTeleporter;
}

// points and saved run in parallel, but saved may be shorter or longer. Points A, B, C with saved
// a, b, c and B gone leave A, C and a, c; a point beyond the end of saved simply has no entry to
// carry over.
void ForgetPointsInMoveSet(MoveSet& moveSet, const std::unordered_set<const MapPoint*>& gone) {
    size_t kept = 0;
    const size_t paired = moveSet.saved.size();
    std::vector<MoveSet::Position> saved;
    for (size_t i = 0; i < moveSet.points.size(); ++i) {
        if (gone.count(moveSet.points[i])) continue;
        if (i < paired) saved.push_back(moveSet.saved[i]);
        moveSet.points[kept++] = moveSet.points[i];
    }
    // Saved entries beyond the last point belong to none of them and are kept. This reads the old
    // length of points, so it must come before the resize.
    for (size_t i = moveSet.points.size(); i < paired; ++i) saved.push_back(moveSet.saved[i]);
    moveSet.points.resize(kept);
    moveSet.saved = std::move(saved);
}

// Takes out the selected objects or annotations, each recorded where it was.
template <class T>
void RemoveSelectedLocated(Edit& edit, std::vector<std::unique_ptr<T>>& list, ChangeKind kind) {
    Level& level = edit.level();
    std::vector<const MapElement*> gone;
    for (const auto& e : list)
        if (e->IsSelected()) {
            // Recorded while the element still exists, since TouchAt reads its points.
            edit.TouchAt(kind, *e, true);
            gone.push_back(e.get());
        }
    if (gone.empty()) return;
    level.moveSet.Drop();
    auto& objects = level.moveSet.objects;
    std::unordered_set<const MapElement*> set(gone.begin(), gone.end());
    // The move set holds plain pointers, so they go before the list below destroys their elements.
    std::erase_if(objects, [&set](const MapElement* e) { return set.count(e) != 0; });
    std::erase_if(list, [](const auto& e) { return e->IsSelected(); });
}

void ForgetElementInMoveSet(MoveSet& moveSet, const MapElement* element) {
    auto& objects = moveSet.objects;
    objects.erase(std::remove(objects.begin(), objects.end(), element), objects.end());
}

// Removes lines, sides and polygons with the same results, in the same order,
// as taking them out one at a time would (each removal clearing every link to
// what goes and renumbering what names polygon positions), but leaves what
// goes in its list, marked, until Finish closes every list once and mends
// the links the survivors still hold. Who names what is looked up in tables
// built once, so a batch costs one pass over the level plus what it removes.
// Nothing is destroyed before Finish, so no address is reused meanwhile.
class Removal final : public SideRecords {
public:
    explicit Removal(Edit& edit);
    Removal(const Removal&) = delete;
    Removal& operator=(const Removal&) = delete;

    // RemoveLineAt and RemovePolygonAt for an element in the level.
    bool RemoveLine(MapLine& line);
    void RemovePolygon(MapPolygon& polygon);
    // RemoveSideAt for a side in the level.
    void RemoveSide(MapSide& side);
    void Finish();

    // An address missing from the table is neither alive nor dead. The lookup comes first, so the
    // kind of an element outside the level is not read.
    bool Alive(const MapElement* element) const {
        const uint32_t at = at_.Find(element);
        return at != AddressTable::kAbsent && !DeadFlags(element->kind)[at];
    }
    bool Dead(const MapElement* element) const {
        const uint32_t at = at_.Find(element);
        return at != AddressTable::kAbsent && DeadFlags(element->kind)[at];
    }

    void Made(MapSide& side, MapLine& line, MapPolygon& polygon) override;
    void Drop(MapSide& side) override;

private:
    const std::vector<char>& DeadFlags(ElementKind kind) const {
        return kind == ElementKind::Line   ? deadLines_
               : kind == ElementKind::Side ? deadSides_
                                           : deadPolygons_;
    }
    // The element must be in at_: the position found is used as an index without a check.
    void Kill(MapElement& element) {
        std::vector<char>& flags = element.kind == ElementKind::Line   ? deadLines_
                                   : element.kind == ElementKind::Side ? deadSides_
                                                                       : deadPolygons_;
        flags[at_.Find(&element)] = 1;
    }
    // The new side gets the next flag index, which matches its place in level_.sides only if each
    // side appended there is noted once and in the same order. Finish walks both by the same
    // index.
    void Note(MapSide* side) {
        at_.Insert(side, uint32_t(deadSides_.size()));
        deadSides_.push_back(0);
    }
    void RemoveOrphanSide(MapLine& line, MapPolygon* facePolygon, MapSide*& faceSide);
    void RenumberPolygonReferences();

    Edit& edit_;
    Level& level_;
    // Holds the level's guard from construction until the Removal is destroyed, Finish included.
    LevelGuard::Scope hold_;
    // Position at the start (sides made on the way: where they were appended).
    AddressTable at_;
    std::vector<char> deadLines_, deadSides_, deadPolygons_;
    // Lines whose face names a side that does not name the line back.
    std::unordered_map<const MapSide*, std::vector<MapLine*>> strayLineNamers_;
    // Lines owned by a polygon that does not hold them in a slot, in list order.
    std::unordered_map<const MapPolygon*, std::vector<MapLine*>> strayOwnedLines_;
    // Sides facing a polygon that does not hold them in a slot.
    std::unordered_map<const MapPolygon*, std::vector<MapSide*>> strayFacingSides_;
    // Each removed polygon's position at the time it went.
    std::vector<int> removedPositions_;
    // Highest start position removed so far. A polygon beyond it has all earlier removals in front
    // of it, which spares RemovePolygon a count.
    int lastRemovedStart_ = -1;
    // Platform switches made on the way and how many removals they saw not.
    std::vector<std::pair<MapSide*, size_t>> madeSwitches_;
};

Removal::Removal(Edit& edit) : edit_(edit), level_(edit.level()), hold_(level_.Guard()) {
    // Counting the sides twice leaves room for those made on the way.
    at_.Reserve(level_.lines.size() + 2 * level_.sides.size() + level_.polygons.size());
    for (size_t i = 0; i < level_.lines.size(); ++i) at_.Insert(level_.lines[i].get(), uint32_t(i));
    for (size_t i = 0; i < level_.sides.size(); ++i) at_.Insert(level_.sides[i].get(), uint32_t(i));
    for (size_t i = 0; i < level_.polygons.size(); ++i) at_.Insert(level_.polygons[i].get(), uint32_t(i));
    deadLines_.assign(level_.lines.size(), 0);
    deadSides_.assign(level_.sides.size(), 0);
    deadPolygons_.assign(level_.polygons.size(), 0);
    auto inLevel = [this](const MapElement* e) { return at_.Find(e) != AddressTable::kAbsent; };
    for (const auto& owner : level_.lines) {
        MapLine* line = owner.get();
        for (MapSide* side : {line->cwSide, line->ccwSide})
            if (side && (!inLevel(side) || side->line != line)) strayLineNamers_[side].push_back(line);
        // A line with the same polygon on both faces is looked at once, so it is not listed twice.
        MapPolygon* faces[2] = {line->cwPolygon,
                                line->ccwPolygon == line->cwPolygon ? nullptr : line->ccwPolygon};
        for (MapPolygon* polygon : faces)
            if (inLevel(polygon) && std::find(std::begin(polygon->lines), std::end(polygon->lines), line) ==
                                        std::end(polygon->lines))
                strayOwnedLines_[polygon].push_back(line);
    }
    for (const auto& owner : level_.sides) {
        MapSide* side = owner.get();
        MapPolygon* polygon = side->polygon;
        if (!inLevel(polygon)) continue;
        // RemovePolygon visits the side slots by itself; only sides missing from them need this
        // table.
        if (std::find(std::begin(polygon->sides), std::end(polygon->sides), side) == std::end(polygon->sides))
            strayFacingSides_[polygon].push_back(side);
    }
}

void Removal::Made(MapSide& side, MapLine&, MapPolygon& polygon) {
    Note(&side);
    // Storing the number of removals so far lets the renumbering skip those that happened before
    // this switch existed.
    if (side.IsControlPanel()) madeSwitches_.push_back({&side, removedPositions_.size()});
    if (std::find(std::begin(polygon.sides), std::end(polygon.sides), &side) == std::end(polygon.sides))
        strayFacingSides_[&polygon].push_back(&side);
}

// A side that is already dead or was not in the table has no flag to set, so it is only unlinked.
void Removal::Drop(MapSide& side) {
    if (Alive(&side))
        RemoveSide(side);
    else
        UnlinkSide(level_, side);
}

void Removal::RemoveSide(MapSide& side) {
    // The line faces that name it now; the polygon slots are mended in Finish,
    // since nothing on the way reads a slot naming a removed side.
    auto clear = [&side](MapLine* line) {
        if (line->cwSide == &side) line->cwSide = nullptr;
        if (line->ccwSide == &side) line->ccwSide = nullptr;
    };
    // The line may already be dead. It still exists until Finish, so writing to it is fine.
    if (at_.Find(side.line) != AddressTable::kAbsent) clear(side.line);
    auto stray = strayLineNamers_.find(&side);
    if (stray != strayLineNamers_.end())
        for (MapLine* line : stray->second) clear(line);
    // With both links cleared, later checks such as side->polygon == &polygon no longer match this
    // side.
    side.line = nullptr;
    side.polygon = nullptr;
    level_.moveSet.Drop();
    Kill(side);
}

// Removes the side on one face of a line when that face has no polygon.
void Removal::RemoveOrphanSide(MapLine& line, MapPolygon* facePolygon, MapSide*& faceSide) {
    if (facePolygon || !faceSide) return;
    edit_.TouchAt(ChangeKind::Lines | ChangeKind::Sides, line, true);
    MapSide* side = faceSide;
    // Cleared here because RemoveSide reaches only the line the side names and the strays recorded
    // at the start.
    faceSide = nullptr;
    if (Alive(side)) {
        RemoveSide(*side);
    } else if (side->line == &line) {
        side->line = nullptr;
    }
}

bool Removal::RemoveLine(MapLine& line) {
    edit_.TouchAt(ChangeKind::Lines | ChangeKind::Sides | ChangeKind::Polygons, line, true);
    // Faces without a polygon lose their sides whether or not the line itself goes.
    RemoveOrphanSide(line, line.cwPolygon, line.cwSide);
    RemoveOrphanSide(line, line.ccwPolygon, line.ccwSide);
    if (line.cwPolygon || line.ccwPolygon) {
        // Passing this routes sides that are made or dropped through Made and Drop, which keeps
        // the flags and stray tables in step with level_.sides.
        UpdateLineSides(level_, line, true, this);
        return false;
    }
    level_.moveSet.Drop();
    // Marks the line's points, so that a later RemoveMarkedPoints can take those nothing else
    // uses.
    line.SetVertexScratch(1);
    // Polygon slots and side links that name it are cleared in Finish.
    Kill(line);
    return true;
}

void Removal::RemovePolygon(MapPolygon& polygon) {
    const int start = int(at_.Find(&polygon));
    edit_.TouchAt(kGeometryKinds, polygon, true);
    // Renumbering can alter terminal pages, platform switches and polygon permutations far from
    // this polygon, so its own rectangle is not enough.
    edit_.TouchEverywhere(ChangeKind::Terminals | ChangeKind::Sides | ChangeKind::Polygons);
    // Its position now: behind it only what already went from before it.
    int position = start;
    // Removing start positions 2, 5 and 3 in that order records 2, 4 and 2: the first two take
    // this branch and subtract 0 and 1, while 3 lies below 5 and counts only the dead polygon at
    // 2.
    if (start > lastRemovedStart_) {
        position -= int(removedPositions_.size());
    } else {
        for (int i = 0; i < start; ++i) position -= deadPolygons_[size_t(i)];
    }
    lastRemovedStart_ = std::max(lastRemovedStart_, start);
    // Pushed before the lines are released, so a switch made while their sides are updated counts
    // this polygon as already gone.
    removedPositions_.push_back(position);

    // Its own lines first, then any other line that still names it as owner.
    std::vector<MapLine*> owned;
    // A line may fill several slots or also be a stray; the check keeps it from being released
    // twice while the order of first mention stays.
    auto note = [&owned](MapLine* line) {
        if (line && std::find(owned.begin(), owned.end(), line) == owned.end()) owned.push_back(line);
    };
    for (MapLine* line : polygon.lines) note(line);
    auto stray = strayOwnedLines_.find(&polygon);
    if (stray != strayOwnedLines_.end())
        for (MapLine* line : stray->second)
            if (Alive(line) && (line->cwPolygon == &polygon || line->ccwPolygon == &polygon)) note(line);

    for (MapLine* line : owned) {
        if (!Alive(line)) continue;  // not in the level: nothing to release
        // The face must be released before RemoveLine, which keeps a line that any polygon still
        // owns. On a line shared by polygons A and B, removing A clears A's face and drops its
        // side but leaves the line for B; removing B later takes the line.
        if (line->cwPolygon == &polygon) {
            line->cwPolygon = nullptr;
            if (line->cwSide) line->cwSide->polygon = nullptr;
        }
        if (line->ccwPolygon == &polygon) {
            line->ccwPolygon = nullptr;
            if (line->ccwSide) line->ccwSide->polygon = nullptr;
        }
        RemoveLine(*line);
    }
    // RemoveLine reaches only sides that a line face names. Sides that still face this polygon,
    // from its slots or the stray table, are removed here.
    for (MapSide* side : polygon.sides)
        if (side && Alive(side) && side->polygon == &polygon) RemoveSide(*side);
    auto facing = strayFacingSides_.find(&polygon);
    if (facing != strayFacingSides_.end())
        for (MapSide* side : facing->second)
            if (Alive(side) && side->polygon == &polygon) RemoveSide(*side);

    polygon.SetVertexScratch(1);
    level_.moveSet.Drop();
    // Marked last. Until here the polygon counts as alive, and its address stays valid until
    // Finish.
    Kill(polygon);
}

// Permutations that name polygon positions follow the removals.
void Removal::RenumberPolygonReferences() {
    if (removedPositions_.empty()) return;
    // Removed polygons before each position, for a lookup per reference.
    std::vector<int> below(deadPolygons_.size() + 1, 0);
    // With five polygons of which 1 and 3 are gone, below is 0, 0, 1, 1, 2, 2. A reference to 4
    // becomes 2, one to 3 becomes removedValue, and one to 7, past the end, becomes 5.
    for (size_t i = 0; i < deadPolygons_.size(); ++i) below[i + 1] = below[i] + deadPolygons_[i];
    auto renumber = [&](int16_t value, int16_t removedValue) -> int16_t {
        // Negative values name no polygon and pass through unchanged.
        if (value < 0) return value;
        const size_t v = size_t(value);
        if (v < deadPolygons_.size()) return deadPolygons_[v] ? removedValue : int16_t(value - below[v]);
        return int16_t(value - below.back());
    };
    for (Terminal& terminal : level_.terminals)
        for (TerminalPage& page : terminal.pages)
            if (page.type == 7) page.permutation = renumber(page.permutation, 0);
    // The index serves both the list and deadSides_, which only works while no side has been taken
    // out of the list.
    for (size_t i = 0; i < level_.sides.size(); ++i) {
        MapSide& side = *level_.sides[i];
        if (deadSides_[i] || !side.IsControlPanel() || !IsPlatformSwitch(side.controlPanelType)) continue;
        // A switch made on the way may hold a position from the middle of the batch, so the table
        // built from start positions does not fit it.
        auto made = std::find_if(madeSwitches_.begin(), madeSwitches_.end(),
                                 [&side](const auto& m) { return m.first == &side; });
        if (made == madeSwitches_.end()) {
            side.controlPanelPermutation = renumber(side.controlPanelPermutation, NONE);
            continue;
        }
        // Made on the way: only the removals after it count, one by one.
        for (size_t k = made->second; k < removedPositions_.size(); ++k) {
            // These are positions at the time of each removal, so they must be replayed in order.
            // With 2, 4 and 2 recorded and a switch made after the first, a value of 5 becomes 4
            // and then 3.
            const int16_t removed = int16_t(removedPositions_[k]);
            if (side.controlPanelPermutation == removed)
                side.controlPanelPermutation = NONE;
            else if (side.controlPanelPermutation > removed)
                --side.controlPanelPermutation;
        }
    }
    for (size_t i = 0; i < level_.polygons.size(); ++i) {
        MapPolygon& polygon = *level_.polygons[i];
        if (deadPolygons_[i] || !TargetsPolygon(polygon.type)) continue;
        polygon.permutation = renumber(polygon.permutation, NONE);
    }
}

// Last call on a Removal: at_ is not rebuilt, so its positions no longer fit the lists afterwards.
// Links are mended before the lists are closed, because Dead reads the kind of the element a link
// points to and compacting destroys the dead ones.
void Removal::Finish() {
    // Comes first because it finds polygons and sides by their start positions, which compacting
    // shifts.
    RenumberPolygonReferences();
    const bool anyLine = std::find(deadLines_.begin(), deadLines_.end(), 1) != deadLines_.end();
    const bool anySide = std::find(deadSides_.begin(), deadSides_.end(), 1) != deadSides_.end();
    const bool anyPolygon = !removedPositions_.empty();
    if (anyLine || anySide)
        for (size_t i = 0; i < level_.polygons.size(); ++i) {
            if (deadPolygons_[i]) continue;
            MapPolygon& polygon = *level_.polygons[i];
            // Slots are set to null rather than closed up, so the remaining entries keep their
            // slot numbers.
            for (MapLine*& slot : polygon.lines)
                if (slot && Dead(slot)) slot = nullptr;
            for (MapSide*& slot : polygon.sides)
                if (slot && Dead(slot)) slot = nullptr;
        }
    if (anyLine)
        for (size_t i = 0; i < level_.sides.size(); ++i)
            if (!deadSides_[i] && level_.sides[i]->line && Dead(level_.sides[i]->line))
                level_.sides[i]->line = nullptr;
    if (anyPolygon) {
        // Objects, annotations and platforms outlive their polygon and only lose the link.
        auto release = [this](MapPolygon*& link) {
            if (link && Dead(link)) link = nullptr;
        };
        for (auto& object : level_.objects) release(object->polygon);
        for (auto& annotation : level_.annotations) release(annotation->polygon);
        for (auto& platform : level_.platforms) release(platform->polygon);
    }
    // Moves survivors down in order and cuts off the tail. With the middle one of three dead, the
    // third moves into its place, which destroys the dead element. The flags must cover the whole
    // list, including sides appended on the way.
    auto compact = [](auto& list, const std::vector<char>& dead) {
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i)
            if (!dead[i]) {
                if (kept != i) list[kept] = std::move(list[i]);
                ++kept;
            }
        list.resize(kept);
    };
    compact(level_.polygons, deadPolygons_);
    compact(level_.lines, deadLines_);
    compact(level_.sides, deadSides_);
    deadPolygons_.assign(level_.polygons.size(), 0);
    deadLines_.assign(level_.lines.size(), 0);
    deadSides_.assign(level_.sides.size(), 0);
}

}  // namespace

bool RemoveLineAt(Edit& edit, int position) {
    Level& level = edit.level();
    if (position < 0 || size_t(position) >= level.lines.size()) return false;
    // Building a Removal walks all lines, sides and polygons, so the range check comes first, and
    // many removals are cheaper through RemoveLinesAndPolygons.
    Removal removal(edit);
    const bool removed = removal.RemoveLine(*level.lines[size_t(position)]);
    removal.Finish();
    return removed;
}

// An out-of-range position changes and records nothing. The polygon's points are marked but stay
// in the point list until RemoveMarkedPoints runs.
void RemovePolygonAt(Edit& edit, int position) {
    Level& level = edit.level();
    if (position < 0 || size_t(position) >= level.polygons.size()) return;
    Removal removal(edit);
    removal.RemovePolygon(*level.polygons[size_t(position)]);
    removal.Finish();
}

void RemoveObjectAt(Edit& edit, int position) {
    Level& level = edit.level();
    if (position < 0 || size_t(position) >= level.objects.size()) return;
    LevelGuard::Scope hold(level.Guard());
    // The place is recorded before the erase, because TouchAt needs the element's points.
    edit.TouchAt(ChangeKind::Objects, *level.objects[size_t(position)], true);
    level.moveSet.Drop();
    ForgetElementInMoveSet(level.moveSet, level.objects[size_t(position)].get());
    level.objects.erase(level.objects.begin() + position);
}

void RemoveAnnotationAt(Edit& edit, int position) {
    Level& level = edit.level();
    if (position < 0 || size_t(position) >= level.annotations.size()) return;
    LevelGuard::Scope hold(level.Guard());
    edit.TouchAt(ChangeKind::Annotations, *level.annotations[size_t(position)], true);
    level.moveSet.Drop();
    // The move set's pointer must go before the erase destroys the annotation.
    ForgetElementInMoveSet(level.moveSet, level.annotations[size_t(position)].get());
    level.annotations.erase(level.annotations.begin() + position);
}

void RemoveMarkedPoints(Edit& edit) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    // Takes the mark off points still in use, so what is marked after this call may go. Callers
    // therefore may mark generously, even the points of a line that stays.
    level.SetVertexScratch(0);
    std::unordered_set<const MapPoint*> gone;
    for (const auto& p : level.points)
        if (p->vertexScratch != 0) {
            edit.TouchAt(ChangeKind::Points, *p, true);
            gone.insert(p.get());
        }
    if (gone.empty()) return;
    level.moveSet.Drop();
    // The move set and its saved positions are trimmed while the points still exist; erasing from
    // the list destroys them.
    ForgetPointsInMoveSet(level.moveSet, gone);
    std::erase_if(level.points, [](const auto& p) { return p->vertexScratch != 0; });
}

void DeleteSelections(Edit& edit) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    // Writes every point's mark, so leftovers from earlier operations cannot cause a removal here.
    for (auto& p : level.points) p->vertexScratch = p->IsSelected() ? 1 : 0;

    {
        Removal removal(edit);
        for (size_t i = 0; i < level.lines.size(); ++i) {
            MapLine& line = *level.lines[i];
            // An earlier removal may have taken this line already. It is still in the list until
            // Finish, so it has to be skipped by its flag.
            if (!line.IsSelected() || !removal.Alive(&line)) continue;
            line.SetVertexScratch(1);
            // A selected line that a polygon owns survives this call. If that polygon is selected
            // too, the polygon loop below releases the line and takes it then.
            removal.RemoveLine(line);
        }
        // Sides made on the way are appended, and visited too.
        for (size_t i = 0; i < level.sides.size(); ++i) {
            MapSide& side = *level.sides[i];
            if (!side.IsSelected() || !removal.Alive(&side)) continue;
            side.SetVertexScratch(1);
            // Recorded here because RemoveSide itself records nothing. Lines and polygons are
            // included since their links to the side are cleared.
            edit.TouchAt(ChangeKind::Lines | ChangeKind::Sides | ChangeKind::Polygons, side, true);
            removal.RemoveSide(side);
        }
        // Polygons follow the lines, and index i still means the start position because the list
        // has not been closed yet.
        for (size_t i = 0; i < level.polygons.size(); ++i) {
            MapPolygon& polygon = *level.polygons[i];
            if (!polygon.IsSelected() || !removal.Alive(&polygon)) continue;
            polygon.SetVertexScratch(1);
            removal.RemovePolygon(polygon);
        }
        removal.Finish();
    }
    // Runs after Finish, when links to removed polygons are already cleared.
    RemoveSelectedLocated(edit, level.objects, ChangeKind::Objects);
    RemoveSelectedLocated(edit, level.annotations, ChangeKind::Annotations);
    // Points come last, since the steps before still read them through the elements being removed.
    RemoveMarkedPoints(edit);
}

void RemoveLinesAndPolygons(Edit& edit, const std::function<bool(const MapLine&)>& lineGoes,
                            const std::function<bool(const MapPolygon&)>& polygonGoes) {
    Level& level = edit.level();
    // The Removal holds the guard while both predicates run, so they see the lists at full length,
    // with removed elements still in them.
    Removal removal(edit);
    for (size_t i = 0; i < level.lines.size(); ++i) {
        MapLine& line = *level.lines[i];
        // The predicate is asked only about living lines, and sees the links as earlier removals
        // left them.
        if (!removal.Alive(&line) || !lineGoes(line)) continue;
        line.SetVertexScratch(1);
        removal.RemoveLine(line);
    }
    for (size_t i = 0; i < level.polygons.size(); ++i) {
        MapPolygon& polygon = *level.polygons[i];
        // Polygons are judged after all lines were handled, so polygonGoes may depend on what the
        // line pass changed.
        if (!removal.Alive(&polygon) || !polygonGoes(polygon)) continue;
        polygon.SetVertexScratch(1);
        removal.RemovePolygon(polygon);
    }
    // The marked points stay in the level; a caller that wants them gone runs RemoveMarkedPoints
    // afterwards.
    removal.Finish();
}

}  // namespace vask

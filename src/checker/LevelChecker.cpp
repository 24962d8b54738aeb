/*
 * Checks a level's cross references and values, reports each finding through the ReportSink and,
 * in repair mode, mends or deletes broken sides. Checker::Run walks the sides first, since that
 * walk may remove some and renumber the rest, and only then numbers them for the later checks of
 * polygons, properties, platforms, objects and file limits. Those checks print through Error,
 * which counts, or Say, which does not. Position maps turn pointers into the numbers shown in the
 * report, and Namers answers who refers to a side while the sides are being repaired.
 */
#include "checker/LevelChecker.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/FormatLimits.h"
#include "model/GameText.h"
#include "model/LineSides.h"
#include "model/ObjectPlacement.h"
#include "model/PlatformPairing.h"
#include "model/TextureCollections.h"

namespace vask {

namespace {

// Printed with each deletion, because the next side takes over the deleted one's number for the
// rest of the report.
constexpr const char* kDeletionNote =
    "  NOTE: further side indexes during debug will reflect deletion of this side";

// Looks only at the slots in use, unlike Namers::polygonsOfSide, which also lists polygons that
// hold the side in a slot beyond SlotCount.
bool HoldsSide(const MapPolygon& p, const MapSide* s) {
    for (int k = 0; k < p.SlotCount(); ++k)
        if (p.sides[k] == s) return true;
    return false;
}

// Maps each element's address to its index. The result holds only as long as the list is neither
// reordered nor shortened, which is why the sides get theirs after their walk.
template <class T>
std::unordered_map<const T*, int> Positions(const std::vector<std::unique_ptr<T>>& list) {
    std::unordered_map<const T*, int> at;
    at.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) at.emplace(list[i].get(), int(i));
    return at;
}

// Gives -1 for null and for a pointer that is not in the list. It compares addresses only and
// never reads the item.
template <class T>
int Find(const std::unordered_map<const T*, int>& at, const T* item) {
    auto it = item ? at.find(item) : at.end();
    return it == at.end() ? -1 : it->second;
}

// Who names each side and line, in list order, built once: the repair looks
// a side's namers up instead of scanning every line and polygon per side,
// which made a level of many broken sides quadratic to repair.
struct Namers {
    // Repair never gives a line a new side, so this map only loses entries, when Delete erases
    // those of a removed side.
    std::unordered_map<const MapSide*, std::vector<MapLine*>> linesOfSide;
    // Every polygon with the side in any slot, used ones or not.
    std::unordered_map<const MapSide*, std::vector<MapPolygon*>> polygonsOfSide;
    // emplace keeps the entry that came first, so a line used by several polygons maps to the
    // earliest in list order.
    std::unordered_map<const MapLine*, MapPolygon*> firstPolygonOfLine;

    explicit Namers(const Level& level) {
        for (const auto& l : level.lines) {
            if (l->cwSide) linesOfSide[l->cwSide].push_back(l.get());
            // A line that names the same side on both faces is listed once.
            if (l->ccwSide && l->ccwSide != l->cwSide) linesOfSide[l->ccwSide].push_back(l.get());
        }
        for (const auto& p : level.polygons) {
            // Goes over every slot, used or not, so that Delete can later clear each pointer to a
            // side it removes.
            for (MapSide* s : p->sides) {
                auto& list = polygonsOfSide[s];
                // Polygons are visited one after another, so repeats of the same polygon are
                // adjacent and comparing with the last entry is enough to keep it from being
                // listed twice.
                if (s && (list.empty() || list.back() != p.get())) list.push_back(p.get());
            }
            for (int k = 0; k < p->SlotCount(); ++k)
                if (p->lines[k]) firstPolygonOfLine.emplace(p->lines[k], p.get());
        }
        // The lookup above runs before the null test, so empty slots create an entry under
        // nullptr, which goes away here.
        polygonsOfSide.erase(nullptr);
    }
};

// Holds the state of a single run. The counts start at zero and are never reset, so each check
// needs a new object. The level, settings and report are kept by reference and must outlive it.
class Checker {
public:
    Checker(Level& level, const EditorSettings& settings, ReportSink& report, bool repair, bool show)
        : level_(level), settings_(settings), report_(report), repair_(repair), show_(show) {}

    CheckCounts Run() {
        // Held until Run returns, so it spans the checks as well as the repair.
        LevelGuard::Scope hold(level_.Guard());
        Say("%s", "");
        Say("***************** Debugging map <%s>", GameTextToUtf8(level_.missionInfo.LevelName()).c_str());
        if (settings_.epnt) {
            Say("WARNING: Map may not work with AlephOne is 'epnt' option is used");
            Say("To ensure AlephOne compatibility, go to the 'Edit/Editor Settings...' menu");
            Say("and uncheck the 'Save EPNT, not PNTS' checkbox");
        }
        // These three lists are neither reordered nor shortened by the side walk, so their
        // positions can be taken now; its messages already need them.
        pointAt_ = Positions(level_.points);
        lineAt_ = Positions(level_.lines);
        polygonAt_ = Positions(level_.polygons);
        SideStructure();
        // Must follow SideStructure, which closes the gaps of deleted sides. Until this line a
        // lookup of any side gives -1.
        sideAt_ = Positions(level_.sides);
        PolygonStructure();
        // Comes after PolygonStructure, whose messages thus describe the links as the side walk
        // left them. The property checks that follow see the sides as this update leaves them.
        if (repair_) {
            Say("Updating all side and line flags");
            for (auto& p : level_.polygons) UpdatePolygonSides(level_, *p, true);
        }
        SideProperties();
        PolygonProperties();
        // The counter goes on past the limit: with 25 such textures, 20 are named and this line
        // reports the other 5.
        if (textureWarnings_ > kNamedTextureWarnings)
            Say("%d more textures are not in a wall or landscape collection",
                textureWarnings_ - kNamedTextureWarnings);
        PlatformProperties();
        ObjectProperties();
        StorageLimits();
        Say("*** %d errors found", found_);
        if (repair_) {
            Say("*** %d errors fixed", fixed_);
            // Only the side walk adds to fixed_, while every check adds to found_. An invalid
            // light, for example, is found but not fixed and makes the counts differ.
            if (found_ != fixed_)
                Say("*** NOTE-- multiple passes of the debugger may be necessary to fix all bugs");
        }
        Say("Finished Debugging");
        return {found_, fixed_};
    }

private:
    Level& level_;
    const EditorSettings& settings_;
    ReportSink& report_;
    const bool repair_;
    const bool show_;
    int32_t found_ = 0;
    int32_t fixed_ = 0;
    // Filled by PolygonProperties and read again by PlatformProperties, so the two have to run in
    // that order.
    std::unordered_map<const Platform*, MapPolygon*> owners_;
    // Positions by element, for the report; lines, points and polygons keep
    // theirs throughout, sides are numbered once their walk is done.
    std::unordered_map<const MapPoint*, int> pointAt_;
    std::unordered_map<const MapLine*, int> lineAt_;
    std::unordered_map<const MapPolygon*, int> polygonAt_;
    // Empty during SideStructure, whose messages number the current side by the position passed to
    // them instead.
    std::unordered_map<const MapSide*, int> sideAt_;
    // Exists only while SideStructure runs. The First... lookups, NoteHolder and Delete use it
    // without a test and must not be called outside that walk.
    std::unique_ptr<Namers> namers_;
    // Set by Delete and cleared by SideStructure. It is needed because Next::Again alone does not
    // tell a deleted side from a relinked one.
    bool deleted_ = false;

    // Prints without counting, for progress, notes and warnings. The format attribute counts the
    // hidden this as argument 1, hence 2 and 3. Text beyond 511 characters is cut off.
    __attribute__((format(printf, 2, 3))) void Say(const char* format, ...) {
        char buffer[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        report_.ReportLine(buffer, show_);
    }

    // Report positions are 16-bit, as the file stores them; -1 for absent.
    static int Id(int position) { return int16_t(position); }
    // The overloads look the element up and then narrow the position to 16 bits. An absent element
    // stays -1, while position 40000 would print as -25536.
    int Id(const MapLine* l) const { return Id(Find(lineAt_, l)); }
    int Id(const MapSide* s) const { return Id(Find(sideAt_, s)); }
    int Id(const MapPolygon* p) const { return Id(Find(polygonAt_, p)); }
    int Id(const MapPoint* p) const { return Id(Find(pointAt_, p)); }

    // Gives the earliest line in list order that names the side on either face, or null.
    MapLine* FirstLineWithSide(const MapSide* s) const {
        auto it = namers_->linesOfSide.find(s);
        if (it == namers_->linesOfSide.end()) return nullptr;
        for (MapLine* l : it->second)
            if (l->cwSide == s || l->ccwSide == s) return l;
        return nullptr;
    }

    // The lists also contain polygons with the side in an unused slot, so each candidate is tested
    // against its used slots before it counts.
    MapPolygon* FirstPolygonWithSide(const MapSide* s) const {
        auto it = namers_->polygonsOfSide.find(s);
        if (it == namers_->polygonsOfSide.end()) return nullptr;
        for (MapPolygon* p : it->second)
            if (HoldsSide(*p, s)) return p;
        return nullptr;
    }

    // Needs no second test, because the side repair never changes a polygon's lines.
    MapPolygon* FirstPolygonWithLine(const MapLine* l) const {
        auto it = namers_->firstPolygonOfLine.find(l);
        return it == namers_->firstPolygonOfLine.end() ? nullptr : it->second;
    }

    // Polygon p now holds side s: keep the side's polygons in list order.
    void NoteHolder(MapSide& s, MapPolygon& p) {
        auto& list = namers_->polygonsOfSide[&s];
        const int at = Id(&p);
        // Finds the place by polygon position: with polygons 2 and 9 listed, polygon 5 goes in
        // before 9. If the side was already listed for this polygon, through an unused slot, the
        // search stops there and nothing is added.
        auto pos = list.begin();
        while (pos != list.end() && *pos != &p && Id(*pos) < at) ++pos;
        if (pos == list.end() || *pos != &p) list.insert(pos, &p);
    }

    // Unlinks the side from everything that names it and destroys it; the
    // list closes the gap once the walk over the sides is done.
    void Delete(MapSide& s) {
        if (auto it = namers_->linesOfSide.find(&s); it != namers_->linesOfSide.end()) {
            for (MapLine* l : it->second) {
                // Both faces are tested, since a line that names the side twice is in the list
                // only once.
                if (l->cwSide == &s) l->cwSide = nullptr;
                if (l->ccwSide == &s) l->ccwSide = nullptr;
            }
            namers_->linesOfSide.erase(it);
        }
        if (auto it = namers_->polygonsOfSide.find(&s); it != namers_->polygonsOfSide.end()) {
            // Clears all slots, the unused ones too, so that no polygon keeps a pointer to the
            // side once it is destroyed.
            for (MapPolygon* p : it->second)
                for (auto& slot : p->sides)
                    if (slot == &s) slot = nullptr;
            namers_->polygonsOfSide.erase(it);
        }
        s.line = nullptr;
        s.polygon = nullptr;
        level_.moveSet.Drop();
        // The object itself lives on until SideStructure resets its list entry, so the callers'
        // references stay valid until they have returned.
        deleted_ = true;
    }

    // What became of the side at position i after a repair step.
    enum class Next { Check, Again };

    // A: the side has no polygon. Repair mode only.
    Next RepairPolygonless(MapSide& s) {
        // Counted before the outcome is known, so a deletion is a fix as well. A side sent round
        // again is reported and counted once more, which keeps both counts in step.
        Say("  Attempting fix");
        ++fixed_;
        MapLine* l = s.line;
        if (!l) {
            l = FirstLineWithSide(&s);
            s.line = l;
        }
        if (!l) {
            MapPolygon* p1 = FirstPolygonWithSide(&s);
            s.polygon = p1;
            if (p1) {
                // Sides and lines share slot numbers, so the slot that holds the side also tells
                // its line.
                for (int k = 0; k < p1->SlotCount(); ++k) {
                    if (p1->sides[k] == &s) {
                        l = p1->lines[k];
                        break;
                    }
                }
                s.line = l;
            }
            if (!p1 || !l) {
                Say("  side also has no line reference-- deleting side");
                Say("%s", kDeletionNote);
                Delete(s);
                return Next::Again;
            }
        }
        const bool cw = l->cwSide == &s;
        // The side's line names other sides. If another line names this one, the side moves to it
        // and is looked at again; that next pass then finds a line that does name it, so the
        // relinking cannot go on forever.
        if (!cw && l->ccwSide != &s) {
            if (MapLine* l2 = FirstLineWithSide(&s)) {
                s.line = l2;
                return Next::Again;
            }
            Say("  corresponding line does not reference this side-- deleting side");
            Say("%s", kDeletionNote);
            Delete(s);
            return Next::Again;
        }
        // A reference to the line's own pointer: assigning owner below links the line to the
        // polygon as well as the side.
        MapPolygon*& owner = cw ? l->cwPolygon : l->ccwPolygon;
        // A polygon that holds the side itself is preferred; one that merely uses the line is the
        // second choice.
        if (!owner) {
            MapPolygon* p2 = FirstPolygonWithSide(&s);
            owner = s.polygon = p2;
            if (p2) Say("  polygon %d references this side-- modifying side", Id(p2));
        }
        if (!owner) {
            MapPolygon* p2 = FirstPolygonWithLine(l);
            owner = s.polygon = p2;
            if (p2) Say("  polygon %d references this side-- modifying side", Id(p2));
        }
        if (!owner) {
            Say("  corresponding line also has no polygon reference-- deleting side");
            if (cw) Say("  no polygon references side or side's line-- deleting side");
            Say("%s", kDeletionNote);
            Delete(s);
            return Next::Again;
        }
        Say(cw ? "  corresponding line references cw poly %d-- modifying side"
               : "  corresponding line references ccw poly %d-- modifying side",
            Id(owner));
        // Also covers the case where the line knew its polygon all along and only the side lacked
        // it.
        s.polygon = owner;
        return Next::Check;
    }

    // B: the side names a polygon. Returns Again when the side was removed or
    // relinked and must be looked at anew.
    Next CheckClaim(int i, MapSide& s) {
        MapPolygon& p = *s.polygon;
        bool claimed = false;
        // Runs through all slots instead of stopping at the first match, so a side held in slots 1
        // and 3 is reported as claimed more than once.
        for (int k = 0; k < p.SlotCount(); ++k) {
            if (p.sides[k] != &s) continue;
            if (claimed) Error("Side %d: polygon %d claims side more than once", Id(i), Id(&p));
            if (p.lines[k] != s.line)
                Error("Side %d: side's polygon, %d, claims different line", Id(i), Id(&p));
            claimed = true;
        }
        if (claimed) return Next::Check;
        Error("Side %d: side's polygon, %d, doesn't claim side", Id(i), Id(&p));
        // Everything past this point changes the level, so a plain check stops here and leaves the
        // links alone.
        if (!repair_) return Next::Check;
        Say("  Attempting fix");
        if (s.line) {
            int k = -1;
            // Without a break the last slot with the side's line wins; -1 means the polygon does
            // not use that line.
            for (int j = 0; j < p.SlotCount(); ++j)
                if (p.lines[j] == s.line) k = j;
            if (k < 0) {
                Say("  poly does not claim side's line-- taking no action");
            } else if (!p.sides[k]) {
                Say("  side's poly claims no side-- attaching side to poly");
                ++fixed_;
                p.sides[k] = &s;
                // Keeps Namers in step with the new link. Without it a later Delete of this side
                // might miss the slot just filled.
                NoteHolder(s, p);
            } else {
                Say("  side's poly claims different side-- taking no action");
            }
            return Next::Check;
        }
        MapPolygon* q = FirstPolygonWithSide(&s);
        ++fixed_;
        if (!q) {
            Say("  side has no line reference-- deleting side");
            Say("%s", kDeletionNote);
            Delete(s);
            return Next::Again;
        }
        // The new polygon holds the side in a used slot, so the next pass finds it claimed and
        // goes on to CheckLine, which still reports the missing line.
        s.polygon = q;
        Say("  polygon %d references this side-- modifying side", Id(q));
        return Next::Again;
    }

    // C: does the side's line agree about the side and its polygon?
    void CheckLine(int i, const MapSide& s) {
        // Only reports, in both modes. If the line names the side on both faces, the clockwise
        // polygon is the one compared.
        const MapLine* l = s.line;
        if (!l) {
            Error("Side %d: side has no line reference", Id(i));
        } else if (l->cwSide == &s || l->ccwSide == &s) {
            const MapPolygon* owner = l->cwSide == &s ? l->cwPolygon : l->ccwPolygon;
            if (owner != s.polygon)
                Error("Side %d: side claims poly %d, while side's line, %d, claims poly %d", Id(i),
                      Id(s.polygon), Id(l), Id(owner));
        } else {
            Error("Side %d: side's line, %d, doesn't claim side", Id(i), Id(l));
        }
    }

    // Walks the sides once. A deleted side leaves its position to the next
    // one at once (the report numbers them so); the list closes up at the end.
    void SideStructure() {
        // Built from the links as they stand before any repair; the repair steps keep it up to
        // date from then on.
        namers_ = std::make_unique<Namers>(level_);
        auto& sides = level_.sides;
        // r reads and kept writes, and kept is also the number shown in the report. If side 1 of
        // four is deleted, the former side 2 is handled with r at 2 and kept at 1, moves to
        // position 1 and is reported as side 1.
        size_t kept = 0;
        for (size_t r = 0; r < sides.size();) {
            MapSide& s = *sides[r];
            const int i = int(kept);
            Next next = Next::Check;
            if (!s.polygon) {
                Error("Side %d: no polygon reference", Id(i));
                if (repair_) next = RepairPolygonless(s);
            } else {
                next = CheckClaim(i, s);
            }
            if (deleted_) {
                deleted_ = false;
                // Destroys the side, which Delete has already unlinked, and moves only r on, so
                // the next side gets its number.
                sides[r++].reset();
                continue;
            }
            // Neither index has moved, so the same side is checked again with its new links.
            if (next == Next::Again) continue;
            CheckLine(i, s);
            if (kept != r) sides[kept] = std::move(sides[r]);
            ++kept;
            ++r;
        }
        // Every entry from kept on is empty by now, either reset or moved from, so the cut
        // destroys no side.
        sides.resize(kept);
        namers_.reset();
    }

    void PolygonStructure() {
        for (size_t j = 0; j < level_.polygons.size(); ++j) {
            const MapPolygon& q = *level_.polygons[j];
            const int pj = Id(int(j));
            const int n = q.SlotCount();
            for (int k = 0; k < n; ++k) {
                const int next = (k + 1) % n;
                const MapLine* l = q.lines[k];
                const MapSide* s = q.sides[k];
                if (!l) {
                    Error("Polygon %d: Line %d(NULL) does not exist", pj, k);
                } else if (l->cwPolygon == &q) {
                    // A clockwise line should run from point k to the next. Only the exact
                    // reversal is reported; a line that joins quite different points passes this
                    // test. The counter-clockwise branch below mirrors it.
                    if (l->Start() == q.points[size_t(next)] && l->End() == q.points[size_t(k)])
                        Error("Polygon %d: cw-claiming Line (%d)%d is ccw", pj, k, Id(l));
                    if (l->cwSide != s)
                        Error("Polygon %d: Line (%d)%d claims cw side %d while poly claims %d", pj, k, Id(l),
                              Id(l->cwSide), Id(s));
                } else if (l->ccwPolygon == &q) {
                    if (l->Start() == q.points[size_t(k)] && l->End() == q.points[size_t(next)])
                        Error("Polygon %d: ccw-claiming Line (%d)%d is cw", pj, k, Id(l));
                    if (l->ccwSide != s)
                        Error("Polygon %d: Line (%d)%d claims ccw side %d while poly claims %d", pj, k, Id(l),
                              Id(l->ccwSide), Id(s));
                } else {
                    Error("Polygon %d: Line (%d)%d claims owners (cw)%d and (ccw)%d", pj, k, Id(l),
                          Id(l->cwPolygon), Id(l->ccwPolygon));
                }
                // Tests the links back from the side. This runs even when the slot has no line,
                // and then a side that names one is reported.
                if (s) {
                    if (s->polygon != &q)
                        Error("Polygon %d: Side (%d)%d claims poly owner %d", pj, k, Id(s), Id(s->polygon));
                    if (l != s->line)
                        Error("Polygon %d: claims line %d but its side (%d)%d claims line %d", pj, Id(l), k,
                              Id(s), Id(s->line));
                }
            }
            // Compares ordered pairs, so each match is reported from both ends. Two slots that
            // share one point object also have equal coordinates and yield four errors in all.
            for (int a = 0; a < n; ++a) {
                for (int b = 0; b < n; ++b) {
                    const MapPoint* pa = q.points[size_t(a)];
                    const MapPoint* pb = q.points[size_t(b)];
                    if (a == b || !pa || !pb) continue;
                    if (pa == pb) Error("Polygon %d: identical point references (%d) and (%d)", pj, a, b);
                    if (pa->x == pb->x && pa->y == pb->y)
                        Error("Polygon %d: equal points (%d)%d and (%d)%d", pj, a, Id(pa), b, Id(pb));
                }
            }
        }
    }

    // The sign is tested before the cast, as a negative index would turn into a huge size_t.
    bool ValidLight(int16_t index) const { return index >= 0 && size_t(index) < level_.lightsources.size(); }

    // A valid index is not enough: the polygon it names must also be of the platform type.
    bool IsPlatformPolygon(int16_t index) const {
        return index >= 0 && size_t(index) < level_.polygons.size() &&
               level_.polygons[size_t(index)]->type == PolygonPlatform;
    }

    // The game draws walls and surfaces only from the wall collections and
    // the landscapes; anything else shows wrongly. A warning: nothing counts.
    // A level whose textures all name other collections (the first game's
    // numbering) would flood the report, so only the first few are named.
    static constexpr int kNamedTextureWarnings = 20;
    int textureWarnings_ = 0;

    void WarnCollection(const char* kind, int id, const char* which, uint16_t texture) {
        // The increment comes before the comparison, so textures past the limit are still counted
        // for the summary line in Run.
        if (IsWallOrLandscapeTexture(texture) || ++textureWarnings_ > kNamedTextureWarnings) return;
        Say("%s %d: %s texture 0x%04X is in collection %d, not a wall or landscape collection", kind, id,
            which, unsigned(texture), TextureCollection(texture));
    }

    void SideProperties() {
        for (size_t i = 0; i < level_.sides.size(); ++i) {
            const MapSide& s = *level_.sides[i];
            const int id = Id(int(i));
            // The side's type decides which textures are checked besides the primary: a full side
            // has no other, a split side has both. A side of unknown type skips all texture and
            // light checks without an error.
            bool known = true, secondary = false, transparent = false;
            switch (s.type) {
                case SideFull: break;
                case SideHigh:
                case SideLow: transparent = true; break;
                case SideComposite: secondary = true; break;
                case SideSplit: secondary = transparent = true; break;
                default: known = false; break;
            }
            if (known) {
                // A missing texture is only a warning and does not count, whereas an invalid light
                // does.
                if (s.primary.texture == NO_TEXTURE)
                    Say("Side %d: primary texture (NONE) may cause smearing", id);
                WarnCollection("Side", id, "primary", s.primary.texture);
                if (secondary) WarnCollection("Side", id, "secondary", s.secondary.texture);
                if (transparent) WarnCollection("Side", id, "transparent", s.transparent.texture);
                if (!ValidLight(s.primaryLightsource)) Error("Side %d: primary lightsource is invalid", id);
                if (secondary) {
                    if (s.secondary.texture == NO_TEXTURE)
                        Say("Side %d: secondary texture (NONE) may cause smearing", id);
                    if (!ValidLight(s.secondaryLightsource))
                        Error("Side %d: secondary lightsource is invalid", id);
                }
                if (transparent && !ValidLight(s.transparentLightsource))
                    Error("Side %d: transparent lightsource is invalid", id);
            }
            // Panels are checked whatever the side's type, including the unknown ones skipped
            // above.
            if (!s.IsControlPanel()) continue;
            const int16_t p = s.controlPanelPermutation;
            // The panel type tells what the permutation indexes: the lights, the polygons, where
            // it must name a platform, or the terminals. Other types are not checked.
            switch (s.controlPanelType) {
                case 4:
                case 13:
                case 24:
                case 35:
                    if (!ValidLight(p)) Error("Side %d: light-switch light (permutation) is invalid", id);
                    break;
                case 5:
                case 14:
                case 25:
                case 36:
                    if (!IsPlatformPolygon(p)) Error("Side %d: platform switch (permutation) is invalid", id);
                    break;
                case 8:
                case 17:
                case 28:
                case 39:
                    if (p < 0 || size_t(p) >= level_.terminals.size())
                        Error("Side %d: computer terminal (permutation) is invalid", id);
                    break;
                default: break;
            }
        }
    }

    // Null when no polygon is paired with the platform.
    const MapPolygon* OwnerOf(const Platform* p) const {
        auto it = owners_.find(p);
        return it == owners_.end() ? nullptr : it->second;
    }

    void PolygonProperties() {
        owners_ = PlatformOwners(level_);
        for (size_t j = 0; j < level_.polygons.size(); ++j) {
            const MapPolygon& q = *level_.polygons[j];
            const int id = Id(int(j));
            const int16_t p = q.permutation;
            if (q.floorHeight > q.ceilingHeight) Error("Polygon %d: floor is higher than ceiling", id);
            WarnCollection("Polygon", id, "floor", q.floorTexture);
            WarnCollection("Polygon", id, "ceiling", q.ceilingTexture);
            // The media light matters only when the polygon has media; the floor and ceiling
            // lights are checked for every polygon.
            if (q.media != NONE) {
                if (q.media < 0 || size_t(q.media) >= level_.media.size())
                    Error("Polygon %d: media number is invalid", id);
                if (!ValidLight(q.mediaLightsource)) Error("Polygon %d: media lightsource is invalid", id);
            }
            if (!ValidLight(q.floorLightsource)) Error("Polygon %d: floor lightsource is invalid", id);
            if (!ValidLight(q.ceilingLightsource)) Error("Polygon %d: ceiling lightsource is invalid", id);
            switch (q.type) {
                // The pairing holds one polygon per platform, so when two polygons name the same
                // platform, the one that is not its owner is reported.
                case PolygonPlatform:
                    // The save writes the permutation from the pairing, so
                    // that is what the game will read.
                    if (!q.platform || OwnerOf(q.platform) != &q)
                        Error("Polygon %d: platform permutation is invalid", id);
                    // Tested apart from the pairing, so one polygon can bring both errors. The
                    // platform's whole travel must lie between the polygon's floor and ceiling.
                    if (q.platform && (q.platform->minimumHeight < q.floorHeight ||
                                       q.platform->maximumHeight > q.ceilingHeight))
                        Error("Polygon %d: platform heights are invalid", id);
                    break;
                case PolygonLightOnTrigger:
                case PolygonLightOffTrigger:
                    if (!ValidLight(p)) Error("Polygon %d: lightsource permutation is invalid", id);
                    break;
                case PolygonPlatformOnTrigger:
                case PolygonPlatformOffTrigger:
                    if (!IsPlatformPolygon(p))
                        Error("Polygon %d: platform-trigger permutation is invalid", id);
                    break;
                case PolygonTeleporter:
                    if (p < 0 || size_t(p) >= level_.polygons.size())
                        Error("Polygon %d: teleporter permutation is invalid", id);
                    break;
                default: break;
            }
        }
    }

    // A platform no platform polygon links is dropped by the save; the game
    // would never have used it.
    void PlatformProperties() {
        // Relies on owners_ from PolygonProperties. It prints with Say, so an unlinked platform
        // does not raise the error count.
        for (size_t i = 0; i < level_.platforms.size(); ++i)
            if (!owners_.count(level_.platforms[i].get()))
                Say("platform %d is linked to no platform polygon", Id(int(i)));
    }

    // The save stores each object with the polygon ObjectHome gives; an
    // object without one makes the game refuse the level.
    void ObjectProperties() {
        // Built once and shared by the lookups of all objects.
        const PolygonSet polygons(level_);
        for (size_t i = 0; i < level_.objects.size(); ++i)
            if (!ObjectHome(level_, polygons, *level_.objects[i]))
                Error("Object %d: lies in no polygon", Id(int(i)));
    }

    // What the file cannot hold makes the save refuse the level.
    void StorageLimits() {
        // Each breach counts as one error. Its text goes in as an argument, not as the format, so
        // a percent sign in it prints as it is.
        for (const LimitBreach& b : FindLimitBreaches(level_)) Error("%s", b.text.c_str());
    }

    // Says the line and counts it, in a plain check as well as in a repair. Every call adds
    // exactly one to the errors found.
    __attribute__((format(printf, 2, 3))) void Error(const char* format, ...) {
        ++found_;
        char buffer[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        report_.ReportLine(buffer, show_);
    }
};

}  // namespace

CheckCounts CheckLevelCounts(Level& level, const EditorSettings& settings, ReportSink& report, bool repair,
                             bool show) {
    // A fresh Checker for each call, so the counts start at zero.
    return Checker(level, settings, report, repair, show).Run();
}

int32_t CheckLevel(Level& level, const EditorSettings& settings, ReportSink& report, bool repair, bool show) {
    // Returns the number fixed, not found. Without repair it is 0 even for a level full of errors;
    // callers who need both use CheckLevelCounts.
    return CheckLevelCounts(level, settings, report, repair, show).fixed;
}

}  // namespace vask

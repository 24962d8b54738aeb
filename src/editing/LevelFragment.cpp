/*
 * Copies the selected part of a level into a Level of its own, checks such a fragment, and pastes
 * it into a level. Copying creates new elements and rewrites their links, pointers through maps
 * from source to copy and list positions through renumbering; a link to something left behind
 * becomes nullptr or NONE. CopySelection runs an Extractor, which copies polygons first because
 * lines and sides ask which polygons came along. PasteFragment validates the fragment, measures it
 * and checks list sizes before its first change, then appends everything, relinks the copies and
 * selects them. Both directions hold the guard of each level they read or write.
 */
#include "editing/LevelFragment.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "editing/MapLimits.h"
#include "editing/Selection.h"
#include "model/ControlPanels.h"
#include "model/LineSides.h"
#include "model/ObjectPlacement.h"

namespace vask {

namespace {

// For these polygon types the permutation is a position in the polygon list, so copying and
// pasting must renumber it. Other types keep the number unless AimsAtLight claims it.
bool AimsAtPolygon(int16_t type) {
    return type == PolygonPlatformOnTrigger || type == PolygonPlatformOffTrigger || type == PolygonTeleporter;
}

// The same for types whose permutation is a position in the lightsource list. No type is in both
// groups, so at most one of the two rewrites applies.
bool AimsAtLight(int16_t type) {
    return type == PolygonLightOnTrigger || type == PolygonLightOffTrigger;
}

// On pages of this type the permutation is a polygon position and is renumbered; on other pages it
// is copied untouched.
constexpr int16_t kTeleportPage = 7;

// Clears selection and snapshot state, so that a copy does not start out with what its source had.
template <class T>
void Fresh(T& element) {
    element.Deselect();
    element.ClearSnapshot();
}

// Builds the fragment: each source element is copied once, on first use.
class Extractor {
public:
    // Keeps only a reference to the source, which must outlive the extractor.
    explicit Extractor(const Level& source) : src_(source), out_(std::make_unique<Level>()) {
        out_->missionInfo = source.missionInfo;
    }

    // Returns nullptr when nothing was copied. The result is moved out of out_, so an extractor
    // can run only once.
    std::unique_ptr<Level> Run() {
        // Polygons first, so that lines know which faces come along.
        for (const auto& q : src_.polygons)
            if (q->IsSelected()) {
                auto copy = std::make_unique<MapPolygon>(*q);
                Fresh(*copy);
                // Taken before Add, so the size is the position the copy is about to get. If the
                // third selected polygon was number 40 in the source, it is recorded as 2.
                polygonIndex_[q.get()] = int16_t(out_->polygons.size());
                polygons_[q.get()] = out_->Add(std::move(copy));
            }
        // A second pass, because filling a polygon looks up its neighbours and target polygons. In
        // a single pass a selected neighbour later in the list would look as if it had been left
        // behind.
        for (const auto& q : src_.polygons)
            if (q->IsSelected()) FillPolygon(*q, *polygons_.at(q.get()));
        // Lines selected on their own; those that a polygon already brought along are skipped.
        for (const auto& l : src_.lines)
            if (l->IsSelected() && !lines_.count(l.get())) Line(l.get());
        for (const auto& p : src_.points)
            if (p->IsSelected()) Point(p.get());
        for (const auto& o : src_.objects)
            if (o->IsSelected()) {
                auto copy = std::make_unique<MapObject>(*o);
                Fresh(*copy);
                // Null when the polygon was not selected. PasteFragment then looks for a polygon
                // where the object lands.
                copy->polygon = Mapped(polygons_, o->polygon);
                out_->Add(std::move(copy));
            }
        for (const auto& a : src_.annotations)
            if (a->IsSelected()) {
                auto copy = std::make_unique<Annotation>(*a);
                Fresh(*copy);
                copy->polygon = Mapped(polygons_, a->polygon);
                out_->Add(std::move(copy));
            }
        // Lines and polygons bring their points with them, so the point list speaks for them too.
        if (out_->points.empty() && out_->objects.empty() && out_->annotations.empty()) return nullptr;
        // A wall shared with a polygon left behind is now an outer wall.
        for (MapLine* l : lostFace_) UpdateLineSides(*out_, *l);
        // A line with no polygon on either face still has the flags copied from its source, where
        // it may have had some, so they are computed anew.
        for (const auto& l : out_->lines)
            if (!l->cwPolygon && !l->ccwPolygon) l->flags = ComputeLineFlags(*l);
        return std::move(out_);
    }

private:
    // Looks up the copy of a source element without making one. A miss is an ordinary result and
    // means that the element stays behind.
    template <class Map, class T>
    static auto Mapped(const Map& map, const T* from) -> decltype(map.begin()->second) {
        if (!from) return nullptr;
        auto it = map.find(from);
        return it == map.end() ? nullptr : it->second;
    }

    // Returns the same copy each time it is asked for the same source point, so lines and polygons
    // that shared a corner still share it in the fragment.
    MapPoint* Point(const MapPoint* p) {
        if (!p) return nullptr;
        if (auto it = points_.find(p); it != points_.end()) return it->second;
        auto copy = std::make_unique<MapPoint>(*p);
        Fresh(*copy);
        copy->vertexScratch = 0;
        MapPoint* added = out_->Add(std::move(copy));
        points_[p] = added;
        return added;
    }

    // Copies a line with its points and, for each face whose polygon comes along, its side. It
    // relies on polygons_ being complete, which is why Run calls it only after its first pass.
    MapLine* Line(const MapLine* l) {
        if (!l) return nullptr;
        if (auto it = lines_.find(l); it != lines_.end()) return it->second;
        auto copy = std::make_unique<MapLine>(*l);
        Fresh(*copy);
        for (MapPoint*& p : copy->points) p = Point(p);
        copy->cwPolygon = Mapped(polygons_, l->cwPolygon);
        copy->ccwPolygon = Mapped(polygons_, l->ccwPolygon);
        // The copied pointers still lead to the source's sides. They are cleared here and set
        // again below only for a face that keeps its polygon.
        copy->cwSide = nullptr;
        copy->ccwSide = nullptr;
        MapLine* added = out_->Add(std::move(copy));
        lines_[l] = added;
        if (added->cwPolygon) added->cwSide = Side(l->cwSide, added);
        if (added->ccwPolygon) added->ccwSide = Side(l->ccwSide, added);
        // Compares source and copy, so a face that was already empty in the source does not count
        // as lost.
        if ((l->cwPolygon && !added->cwPolygon) || (l->ccwPolygon && !added->ccwPolygon))
            lostFace_.push_back(added);
        return added;
    }

    // Copies a side for the already copied `line`. The lights it names, and the light or terminal
    // its control panel works, are brought along on demand.
    MapSide* Side(const MapSide* s, MapLine* line) {
        if (!s) return nullptr;
        if (auto it = sides_.find(s); it != sides_.end()) return it->second;
        auto copy = std::make_unique<MapSide>(*s);
        Fresh(*copy);
        for (MapPoint*& p : copy->points) p = Point(p);
        copy->polygon = Mapped(polygons_, s->polygon);
        copy->line = line;
        copy->primaryLightsource = Light(s->primaryLightsource);
        copy->secondaryLightsource = Light(s->secondaryLightsource);
        copy->transparentLightsource = Light(s->transparentLightsource);
        if (copy->IsControlPanel()) {
            // The panel type decides which list this number indexes. Tags are no positions and
            // stay as they are here; PasteFragment renumbers them if they clash with the target.
            int16_t& p = copy->controlPanelPermutation;
            switch (PanelTargetOf(copy->controlPanelType)) {
                case PanelTarget::Light: p = Light(p); break;
                case PanelTarget::Platform: p = PolygonPosition(p); break;
                case PanelTarget::Terminal: p = TerminalAt(p); break;
                case PanelTarget::Tag:
                case PanelTarget::Nothing: break;
            }
        }
        MapSide* added = out_->Add(std::move(copy));
        sides_[s] = added;
        return added;
    }

    // Turns `c`, a plain copy of `q` whose pointers still lead into the source, into a polygon of
    // the fragment. Lines must come before sides, because Line is what creates the side copies.
    void FillPolygon(const MapPolygon& q, MapPolygon& c) {
        for (MapPoint*& p : c.points) p = Point(p);
        const int n = q.SlotCount();
        // Slots past the polygon's own count are emptied, since the copy may hold leftovers there
        // and FragmentProblem refuses lines beyond the vertices.
        for (int k = 0; k < kMaxPolygonVertices; ++k) c.lines[k] = k < n ? Line(q.lines[k]) : nullptr;
        for (int k = 0; k < kMaxPolygonVertices; ++k)
            c.sides[k] = k < n ? Mapped(sides_, q.sides[k]) : nullptr;
        // A platform is carried over only for a polygon of platform type; for others the copied
        // source pointer is dropped.
        c.platform = nullptr;
        if (q.type == PolygonPlatform && q.platform) {
            auto it = platforms_.find(q.platform);
            if (it == platforms_.end()) {
                auto copy = std::make_unique<Platform>(*q.platform);
                copy->polygon = &c;
                // The raw pointer is stored before the owner is moved into the list. It stays
                // valid, because moving a unique_ptr does not move the object.
                it = platforms_.emplace(q.platform, copy.get()).first;
                out_->platforms.push_back(std::move(copy));
            }
            c.platform = it->second;
        }
        c.floorLightsource = Light(q.floorLightsource);
        c.ceilingLightsource = Light(q.ceilingLightsource);
        c.mediaLightsource = Light(q.mediaLightsource);
        c.media = MediumAt(q.media);
        // The permutation is rewritten only where the type makes it a position; elsewhere it is a
        // plain value.
        if (AimsAtLight(q.type)) c.permutation = Light(q.permutation);
        if (AimsAtPolygon(q.type)) c.permutation = PolygonPosition(q.permutation);
    }

    // The fragment position of the source polygon at `index`, NONE when it stays behind.
    int16_t PolygonPosition(int16_t index) const {
        // Negative and too large positions are treated as naming nothing.
        if (index < 0 || size_t(index) >= src_.polygons.size()) return NONE;
        auto it = polygonIndex_.find(src_.polygons[size_t(index)].get());
        return it == polygonIndex_.end() ? NONE : it->second;
    }

    // Copies a light on first use and returns its fragment position. If source light 12 is asked
    // for first and 5 next, they become 0 and 1, and a later request for 12 gives 0 again. Keys
    // are positions, because lights are stored by value and have no lasting address.
    int16_t Light(int16_t index) {
        if (index < 0 || size_t(index) >= src_.lightsources.size()) return NONE;
        auto [it, added] = lights_.emplace(index, int16_t(out_->lightsources.size()));
        if (added) out_->lightsources.push_back(src_.lightsources[size_t(index)]);
        return it->second;
    }

    // Works as Light does, but a medium names a light itself, so that light comes along and the
    // copied medium is pointed at its new position.
    int16_t MediumAt(int16_t index) {
        if (index < 0 || size_t(index) >= src_.media.size()) return NONE;
        auto [it, added] = media_.emplace(index, int16_t(out_->media.size()));
        if (added) {
            out_->media.push_back(src_.media[size_t(index)]);
            const int16_t light = Light(src_.media[size_t(index)].lightIndex);
            out_->media[size_t(it->second)].lightIndex = light;
        }
        return it->second;
    }

    // Works as Light does, and also renumbers the polygon targets of teleport pages. A target that
    // was not selected becomes NONE.
    int16_t TerminalAt(int16_t index) {
        if (index < 0 || size_t(index) >= src_.terminals.size()) return NONE;
        auto [it, added] = terminals_.emplace(index, int16_t(out_->terminals.size()));
        if (added) {
            Terminal copy = src_.terminals[size_t(index)];
            for (TerminalPage& page : copy.pages)
                if (page.type == kTeleportPage) page.permutation = PolygonPosition(page.permutation);
            out_->terminals.push_back(std::move(copy));
        }
        return it->second;
    }

    const Level& src_;
    std::unique_ptr<Level> out_;
    // In these maps the key belongs to the source and the value to out_. They are what makes each
    // element get copied only once.
    std::unordered_map<const MapPoint*, MapPoint*> points_;
    std::unordered_map<const MapLine*, MapLine*> lines_;
    std::unordered_map<const MapSide*, MapSide*> sides_;
    std::unordered_map<const MapPolygon*, MapPolygon*> polygons_;
    // Where each copied polygon stands in the fragment's list, for references made by number
    // instead of by pointer.
    std::unordered_map<const MapPolygon*, int16_t> polygonIndex_;
    std::unordered_map<const Platform*, Platform*> platforms_;
    std::unordered_map<int16_t, int16_t> lights_, media_, terminals_;
    // Lines that lost a polygon. They are updated at the end of Run, once all faces and sides are
    // linked.
    std::vector<MapLine*> lostFace_;
};

}  // namespace

// Selected sides do not count, because the extractor takes a side only through a line whose
// polygon comes along.
bool HasCopyableSelection(const Level& level) {
    LevelGuard::Scope hold(level.Guard());
    auto any = [](const auto& list) {
        return std::any_of(list.begin(), list.end(), [](const auto& e) { return e->IsSelected(); });
    };
    return any(level.polygons) || any(level.lines) || any(level.objects) || any(level.annotations) ||
           any(level.points);
}

// The guard is held until the copy is complete. The result is nullptr when nothing was copied,
// otherwise a level that the caller owns.
std::unique_ptr<Level> CopySelection(const Level& level) {
    LevelGuard::Scope hold(level.Guard());
    return Extractor(level).Run();
}

// Right and bottom lie one past the last position, so a single point at (10, 20) gives {10, 20,
// 11, 21} and not an empty rectangle. Objects and annotations count by their location, which gives
// bounds to a fragment without points.
MapRect FragmentBounds(const Level& fragment) {
    bool any = false;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    auto add = [&](const MapPoint& p) {
        // The first position sets all four edges; otherwise the initial zeros would stretch the
        // rectangle to the origin.
        if (!any) {
            left = right = p.x;
            top = bottom = p.y;
            any = true;
        }
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    };
    for (const auto& p : fragment.points) add(*p);
    for (const auto& o : fragment.objects) add(o->Location());
    for (const auto& a : fragment.annotations) add(a->Location());
    if (!any) return {};
    // The sum is made in 64 bits, so adding one to the largest int32_t does not overflow before
    // Saturate limits it.
    return {left, top, MapRect::Saturate(int64_t(right) + 1), MapRect::Saturate(int64_t(bottom) + 1)};
}

std::string FragmentProblem(const Level& f) {
    LevelGuard::Scope hold(f.Guard());
    auto in = [](const auto& list) {
        std::unordered_set<const void*> set;
        for (const auto& e : list) set.insert(e.get());
        return set;
    };
    // The addresses the fragment owns, list by list. Membership is tested by address alone,
    // without reading what the pointer leads to.
    const auto points = in(f.points), lines = in(f.lines), sides = in(f.sides), polygons = in(f.polygons),
               platforms = in(f.platforms);
    // A null pointer counts as not held, so where a link is optional the caller tests for null
    // first.
    auto has = [](const std::unordered_set<const void*>& set, const void* e) { return e && set.count(e); };
    auto say = [](const char* kind, size_t i, const char* what) {
        return std::string(kind) + " " + std::to_string(i) + " " + what;
    };
    if (f.points.size() > kMaxElementsPerList || f.lines.size() > kMaxElementsPerList ||
        f.sides.size() > kMaxElementsPerList || f.polygons.size() > kMaxElementsPerList ||
        f.objects.size() > kMaxElementsPerList || f.annotations.size() > kMaxElementsPerList)
        return "it holds more elements than a level can";
    for (size_t i = 0; i < f.points.size(); ++i) {
        const MapPoint& p = *f.points[i];
        if (p.x < kMinCoordinate || p.x > kMaxCoordinate || p.y < kMinCoordinate || p.y > kMaxCoordinate)
            return say("point", i, "lies outside the map");
    }
    for (size_t i = 0; i < f.lines.size(); ++i) {
        const MapLine& l = *f.lines[i];
        // The size is tested first, so that Start and End are asked only of a line with two
        // points.
        if (l.points.size() != 2 || !has(points, l.Start()) || !has(points, l.End()) || l.Start() == l.End())
            return say("line", i, "does not join two points");
        struct Face {
            const MapPolygon* polygon;
            const MapSide* side;
        };
        for (Face face : {Face{l.cwPolygon, l.cwSide}, Face{l.ccwPolygon, l.ccwSide}}) {
            if (face.polygon) {
                if (!has(polygons, face.polygon)) return say("line", i, "names a polygon it does not hold");
                const auto* slots = face.polygon->lines;
                // The link must hold both ways: the polygon has to list this line in one of its
                // used slots.
                if (std::find(slots, slots + face.polygon->SlotCount(), &l) ==
                    slots + face.polygon->SlotCount())
                    return say("line", i, "names a polygon that does not name it");
            }
            if (face.side) {
                // A side needs a polygon on the same face and must name this line and that polygon
                // in return.
                if (!face.polygon || !has(sides, face.side) || face.side->line != &l ||
                    face.side->polygon != face.polygon)
                    return say("line", i, "has a side that does not face its polygon");
            }
        }
        // The polygon check below picks a polygon's own side by asking which face it is on, which
        // has no clear answer if it is on both.
        if (l.cwPolygon && l.cwPolygon == l.ccwPolygon)
            return say("line", i, "has one polygon on both faces");
        if (l.cwSide && l.cwSide == l.ccwSide) return say("line", i, "has one side on both faces");
    }
    for (size_t i = 0; i < f.sides.size(); ++i) {
        const MapSide& s = *f.sides[i];
        const MapLine* l = s.line;
        // The line is known to be held before its sides are read.
        if (!has(lines, l) || !has(polygons, s.polygon) || (l->cwSide != &s && l->ccwSide != &s))
            return say("side", i, "belongs to no line and polygon");
        for (const MapPoint* p : s.points)
            if (!has(points, p)) return say("side", i, "names a point it does not hold");
    }
    for (size_t i = 0; i < f.polygons.size(); ++i) {
        const MapPolygon& q = *f.polygons[i];
        const int n = q.VertexCount();
        if (n < 3 || n > kMaxPolygonVertices)
            return say("polygon", i, "has fewer than 3 or more than 8 vertices");
        for (int k = 0; k < n; ++k) {
            const MapPoint* a = q.points[size_t(k)];
            // The last vertex joins back to the first: with four vertices, k = 3 pairs point 3
            // with point 0.
            const MapPoint* b = q.points[size_t((k + 1) % n)];
            const MapLine* l = q.lines[k];
            if (!has(points, a)) return say("polygon", i, "names a point it does not hold");
            // A line may run along the edge in either direction, since two polygons sharing it go
            // round it in opposite ways.
            if (!has(lines, l) || !((l->Start() == a && l->End() == b) || (l->Start() == b && l->End() == a)))
                return say("polygon", i, "has an edge without its line");
            if (l->cwPolygon != &q && l->ccwPolygon != &q)
                return say("polygon", i, "has a line that does not name it");
            // The line's face and the polygon's slot must name the same side; both being null is
            // fine.
            const MapSide* own = l->cwPolygon == &q ? l->cwSide : l->ccwSide;
            if (q.sides[k] != own) return say("polygon", i, "has a side slot its line disagrees with");
        }
        for (int k = n; k < kMaxPolygonVertices; ++k)
            if (q.lines[k] || q.sides[k]) return say("polygon", i, "has lines beyond its vertices");
        if (q.platform && (!has(platforms, q.platform) || q.platform->polygon != &q))
            return say("polygon", i, "has a platform that is not its own");
    }
    // A platform without a polygon passes; only a link out of the fragment is refused. Objects and
    // annotations below are treated alike.
    for (size_t i = 0; i < f.platforms.size(); ++i)
        if (f.platforms[i]->polygon && !has(polygons, f.platforms[i]->polygon))
            return say("platform", i, "names a polygon it does not hold");
    for (size_t i = 0; i < f.objects.size(); ++i)
        if (f.objects[i]->polygon && !has(polygons, f.objects[i]->polygon))
            return say("object", i, "names a polygon it does not hold");
    for (size_t i = 0; i < f.annotations.size(); ++i)
        if (f.annotations[i]->polygon && !has(polygons, f.annotations[i]->polygon))
            return say("annotation", i, "names a polygon it does not hold");
    return {};
}

namespace {

// The tags of the target and the renumbering of the fragment's own tags
// that the target already uses.
class TagMap {
public:
    // Gives a new number to each fragment tag that the target already uses. With 1, 2 and 5 used
    // in the target and 2 and 7 in the fragment, 2 becomes 3, the lowest number free in both, and
    // 7 stays.
    TagMap(const Level& target, const Level& fragment) {
        std::set<int16_t> used;
        for (const auto& p : target.platforms) used.insert(p->tag);
        for (const LightSource& l : target.lightsources) used.insert(l.tag);
        for (const auto& s : target.sides)
            if (s->IsControlPanel() && PanelTargetOf(s->controlPanelType) == PanelTarget::Tag)
                used.insert(s->controlPanelPermutation);
        // Only positive tags on the fragment's platforms and lights are its own. A panel tag that
        // none of these carries is not renumbered, so the pasted panel keeps the number and can
        // match the target's.
        std::set<int16_t> own;
        for (const auto& p : fragment.platforms)
            if (p->tag > 0) own.insert(p->tag);
        for (const LightSource& l : fragment.lightsources)
            if (l.tag > 0) own.insert(l.tag);
        // Includes the fragment's own tags, so a new number cannot merge two groups that were
        // separate in the fragment.
        std::set<int16_t> taken = used;
        taken.insert(own.begin(), own.end());
        int next = 1;
        for (int16_t tag : own) {
            if (!used.count(tag)) continue;
            while (next <= INT16_MAX && taken.count(int16_t(next))) ++next;
            // When the numbers run out, the remaining tags keep the value they have. `next` is an
            // int so that it can pass INT16_MAX without wrapping.
            if (next > INT16_MAX) break;
            map_[tag] = int16_t(next);
            taken.insert(int16_t(next));
        }
    }
    // Tags without an entry come back unchanged, zero and negative ones among them.
    int16_t operator()(int16_t tag) const {
        auto it = map_.find(tag);
        return it == map_.end() ? tag : it->second;
    }

private:
    std::unordered_map<int16_t, int16_t> map_;
};

// A fragment position `v` of a list of `count` records, placed behind `base` records.
int16_t Moved(int16_t v, size_t count, size_t base) {
    // With 40 records already in the target, position 2 becomes 42. A position outside the
    // fragment's list gives NONE, so it cannot end up naming an unrelated record of the target.
    return v >= 0 && size_t(v) < count ? int16_t(base + size_t(v)) : NONE;
}

}  // namespace

// The early returns come before any change, so a refused paste leaves the level as it was. The
// fragment is only read and can be pasted again.
PasteResult PasteFragment(Edit& edit, const Level& f, int32_t dx, int32_t dy, int32_t layer) {
    PasteResult result;
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    LevelGuard::Scope holdFragment(f.Guard());
    if (std::string problem = FragmentProblem(f); !problem.empty()) {
        result.error = "The copy cannot be pasted: " + problem + ".";
        return result;
    }
    const MapRect bounds = FragmentBounds(f);
    // A fragment without elements has no problem to report, so it is caught here by its bounds.
    if (bounds.IsEmpty()) {
        result.error = "There is nothing to paste.";
        return result;
    }
    struct Room {
        const char* what;
        size_t have, add;
    };
    // Covers every list the paste appends to. Reaching the limit exactly is still allowed.
    for (Room r : {Room{"points", level.points.size(), f.points.size()},
                   Room{"lines", level.lines.size(), f.lines.size()},
                   Room{"sides", level.sides.size(), f.sides.size()},
                   Room{"polygons", level.polygons.size(), f.polygons.size()},
                   Room{"objects", level.objects.size(), f.objects.size()},
                   Room{"annotations", level.annotations.size(), f.annotations.size()},
                   Room{"platforms", level.platforms.size(), f.platforms.size()},
                   Room{"lightsources", level.lightsources.size(), f.lightsources.size()},
                   Room{"media", level.media.size(), f.media.size()},
                   Room{"terminals", level.terminals.size(), f.terminals.size()}})
        if (r.have + r.add > kMaxElementsPerList) {
            result.error = std::string("The paste would give the level more than ") +
                           std::to_string(kMaxElementsPerList) + " " + r.what + ".";
            return result;
        }
    // The whole copy stays on the map.
    dx = int32_t(std::clamp<int64_t>(dx, int64_t(kMinCoordinate) - bounds.left,
                                     int64_t(kMaxCoordinate) - (int64_t(bounds.right) - 1)));
    // Bottom is exclusive, so bottom - 1 is the lowest occupied position. If the copy starts 5
    // above kMinCoordinate, dy can go no lower than -5. The limits are computed in 64 bits before
    // the result is narrowed.
    dy = int32_t(std::clamp<int64_t>(dy, int64_t(kMinCoordinate) - bounds.top,
                                     int64_t(kMaxCoordinate) - (int64_t(bounds.bottom) - 1)));
    // The caller gets the offset really used, which may differ from the one it asked for.
    result.dx = dx;
    result.dy = dy;

    // Built before anything is appended; afterwards the fragment's own tags would count as used by
    // the target.
    const TagMap tags(level, f);
    // The list sizes before the paste. Records are appended in fragment order, so base plus old
    // position is the new position, and these must be read before the first push_back.
    const size_t lightBase = level.lightsources.size(), mediaBase = level.media.size(),
                 terminalBase = level.terminals.size(), polygonBase = level.polygons.size();
    auto light = [&](int16_t v) { return Moved(v, f.lightsources.size(), lightBase); };
    auto polygonAt = [&](int16_t v) { return Moved(v, f.polygons.size(), polygonBase); };

    // The old selection goes first, so that at the end only the pasted elements are selected.
    DeselectAll(edit);
    level.moveSet.Drop();

    // Taken by value, here and in the two loops below, so that the edits do not reach the
    // fragment.
    for (LightSource l : f.lightsources) {
        l.tag = tags(l.tag);
        level.lightsources.push_back(l);
    }
    for (Medium m : f.media) {
        m.lightIndex = light(m.lightIndex);
        level.media.push_back(m);
    }
    for (Terminal t : f.terminals) {
        for (TerminalPage& page : t.pages)
            if (page.type == kTeleportPage) {
                const int16_t to = polygonAt(page.permutation);
                // A teleport page without a target in the fragment gets polygon 0, unlike the
                // other references, which become NONE.
                page.permutation = to == NONE ? 0 : to;
            }
        level.terminals.push_back(std::move(t));
    }

    // These lead from each fragment element to its copy in the target.
    std::unordered_map<const MapPoint*, MapPoint*> points;
    std::unordered_map<const MapLine*, MapLine*> lines;
    std::unordered_map<const MapSide*, MapSide*> sides;
    std::unordered_map<const MapPolygon*, MapPolygon*> polygons;
    std::unordered_map<const Platform*, Platform*> platforms;
    auto find = [](const auto& map, const auto* from) -> decltype(map.begin()->second) {
        auto it = map.find(from);
        return it == map.end() ? nullptr : it->second;
    };
    // Puts a new element on the requested layer and clears its inherited selection and snapshot.
    auto place = [&](MapElement& e) {
        e.SetLayer(layer);
        Fresh(e);
    };

    // Keeps the fragment's order, which the unordered map does not.
    std::vector<MapPoint*> newPoints;
    for (const auto& p : f.points) {
        auto copy = std::make_unique<MapPoint>(*p);
        place(*copy);
        copy->x += dx;
        copy->y += dy;
        copy->vertexScratch = 0;
        MapPoint* added = level.Add(std::move(copy));
        points[p.get()] = added;
        newPoints.push_back(added);
    }
    // Every element first, then the links between them.
    for (const auto& l : f.lines) {
        // The copy still points at the fragment's points, polygons and sides. The linking loops
        // below replace these once every counterpart exists.
        auto copy = std::make_unique<MapLine>(*l);
        place(*copy);
        lines[l.get()] = level.Add(std::move(copy));
    }
    for (const auto& s : f.sides) {
        auto copy = std::make_unique<MapSide>(*s);
        place(*copy);
        sides[s.get()] = level.Add(std::move(copy));
    }
    for (const auto& q : f.polygons) {
        auto copy = std::make_unique<MapPolygon>(*q);
        place(*copy);
        polygons[q.get()] = level.Add(std::move(copy));
    }
    // Platforms come after the polygons, so their link can be set straight away.
    for (const auto& p : f.platforms) {
        auto copy = std::make_unique<Platform>(*p);
        copy->polygon = find(polygons, p->polygon);
        copy->tag = tags(p->tag);
        platforms[p.get()] = copy.get();
        level.platforms.push_back(std::move(copy));
    }

    // Each pointer in a copy is still a fragment address and so serves as its own key. This may
    // run only once: a second pass would look up target addresses, find none and clear the links.
    // The map's order does not matter, as no link depends on another.
    for (auto& [from, l] : lines) {
        for (MapPoint*& p : l->points) p = find(points, p);
        l->cwPolygon = find(polygons, from->cwPolygon);
        l->ccwPolygon = find(polygons, from->ccwPolygon);
        l->cwSide = find(sides, from->cwSide);
        l->ccwSide = find(sides, from->ccwSide);
    }
    for (auto& [from, s] : sides) {
        for (MapPoint*& p : s->points) p = find(points, p);
        s->polygon = find(polygons, from->polygon);
        s->line = find(lines, from->line);
        s->primaryLightsource = light(s->primaryLightsource);
        s->secondaryLightsource = light(s->secondaryLightsource);
        s->transparentLightsource = light(s->transparentLightsource);
        // The same choice by panel type as in the extractor, with tags now renumbered too, so that
        // panels follow their platforms and lights.
        if (s->IsControlPanel()) {
            int16_t& p = s->controlPanelPermutation;
            switch (PanelTargetOf(s->controlPanelType)) {
                case PanelTarget::Light: p = light(p); break;
                case PanelTarget::Platform: p = polygonAt(p); break;
                case PanelTarget::Terminal: p = Moved(p, f.terminals.size(), terminalBase); break;
                case PanelTarget::Tag: p = tags(p); break;
                case PanelTarget::Nothing: break;
            }
        }
    }
    for (auto& [from, q] : polygons) {
        for (MapPoint*& p : q->points) p = find(points, p);
        // Empty slots stay empty, since a null key is not in the map.
        for (auto& l : q->lines) l = find(lines, l);
        for (auto& s : q->sides) s = find(sides, s);
        q->platform = find(platforms, from->platform);
        q->floorLightsource = light(q->floorLightsource);
        q->ceilingLightsource = light(q->ceilingLightsource);
        q->mediaLightsource = light(q->mediaLightsource);
        q->media = Moved(q->media, f.media.size(), mediaBase);
        if (AimsAtLight(q->type)) q->permutation = light(q->permutation);
        if (AimsAtPolygon(q->type)) q->permutation = polygonAt(q->permutation);
    }

    std::vector<MapObject*> objects;
    for (const auto& o : f.objects) {
        auto copy = std::make_unique<MapObject>(*o);
        place(*copy);
        // The location is an element in its own right and needs the layer and the cleared state as
        // well.
        place(copy->Location());
        copy->Location().x += dx;
        copy->Location().y += dy;
        copy->polygon = find(polygons, o->polygon);
        objects.push_back(level.Add(std::move(copy)));
    }
    std::vector<Annotation*> annotations;
    for (const auto& a : f.annotations) {
        auto copy = std::make_unique<Annotation>(*a);
        place(*copy);
        place(copy->Location());
        copy->Location().x += dx;
        copy->Location().y += dy;
        copy->polygon = find(polygons, a->polygon);
        annotations.push_back(level.Add(std::move(copy)));
    }
    // What came without its polygon takes one of the target's where it lands.
    const PolygonSet homes(level);
    // Searched for only now, with each object at its final position and the new polygons linked.
    // Those that came with their polygon keep it.
    for (MapObject* o : objects)
        if (!o->polygon) o->polygon = ObjectHome(level, homes, *o);
    for (Annotation* a : annotations)
        if (!a->polygon) a->polygon = AnnotationHome(level, homes, *a);

    // The new selection, in list order.
    for (const auto& q : f.polygons) result.elements.push_back(polygons.at(q.get()));
    // Walks the fragment's lists, because going through the maps would give an arbitrary order.
    // Pasted sides are not selected.
    for (const auto& l : f.lines) result.elements.push_back(lines.at(l.get()));
    for (MapPoint* p : newPoints) result.elements.push_back(p);
    result.elements.insert(result.elements.end(), objects.begin(), objects.end());
    result.elements.insert(result.elements.end(), annotations.begin(), annotations.end());
    for (MapElement* e : result.elements) e->Select();

    edit.Touch(kGeometryKinds | ChangeKind::Lights | ChangeKind::Media | ChangeKind::Terminals |
               ChangeKind::Selection | ChangeKind::Layers);
    // Reports the bounds moved by the clamped offset, which is the area the copy now covers.
    edit.TouchRect({MapRect::Saturate(int64_t(bounds.left) + dx), MapRect::Saturate(int64_t(bounds.top) + dy),
                    MapRect::Saturate(int64_t(bounds.right) + dx),
                    MapRect::Saturate(int64_t(bounds.bottom) + dy)});
    // Set only here; every earlier return carries an error text instead.
    result.pasted = true;
    return result;
}

}  // namespace vask

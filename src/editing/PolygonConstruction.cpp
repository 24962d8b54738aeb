/*
 * Builds polygons from points and keeps the links between points, lines, sides and polygons
 * consistent. PolygonConstruction holds a polygon outside the level while its points come in;
 * FinishPolygon hands it to AddPolygon, which reuses a line whose face is free or makes a new one,
 * and then puts the polygon in the level. A platform is listed earlier, as soon as NewPolygon
 * attaches it. SplitLine instead threads a point into lines and polygons that are already in
 * place.
 */
#include "editing/PolygonConstruction.h"

#include <cmath>
#include <optional>

#include "editing/ElementRemoval.h"
#include "editing/LinkIndex.h"
#include "editing/MapLimits.h"
#include "editing/Selection.h"
#include "model/DefaultRecords.h"
#include "model/Geometry.h"
#include "model/LineSides.h"
#include "model/TextureCollections.h"

namespace vask {

namespace {

void ReplaceEndpoint(MapElement& element, MapPoint* from, MapPoint* to) {
    for (MapPoint*& p : element.points)
        if (p == from) p = to;
}

// A copy of a line or side record as a new, unselected element of the current layer.
template <class T>
std::unique_ptr<T> FreshCopy(const T& record) {
    auto copy = std::make_unique<T>(record);
    copy->layer = CurrentLayer();
    copy->selected = 0;
    copy->savedSelection = 0;
    return copy;
}

void ForgetPlatformLink(MapPolygon& polygon) {
    // For a polygon about to be destroyed: its platform stays in the level's list and would
    // otherwise point at freed memory.
    if (polygon.platform && polygon.platform->polygon == &polygon) polygon.platform->polygon = nullptr;
}

}  // namespace

void AttachNewPlatform(Edit& edit, MapPolygon& polygon) {
    Level& level = edit.level();
    if (polygon.type != PolygonPlatform || polygon.platform) return;
    auto platform = NewFromDefault<Platform>();
    platform->maximumHeight = polygon.ceilingHeight;
    platform->minimumHeight = polygon.floorHeight;
    platform->polygon = &polygon;
    polygon.platform = platform.get();
    edit.Touch(ChangeKind::Platforms, true);
    LevelGuard::Scope hold(level.Guard());
    level.platforms.push_back(std::move(platform));
}

void RemovePlatformOf(Edit& edit, MapPolygon& polygon) {
    Platform* gone = polygon.platform;
    if (!gone) return;
    polygon.platform = nullptr;
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    std::erase_if(level.platforms, [gone](const auto& p) { return p.get() == gone; });
    edit.Touch(ChangeKind::Platforms | ChangeKind::Polygons, true);
}

std::unique_ptr<MapPolygon> NewPolygon(Edit& edit) {
    auto polygon = NewFromDefault<MapPolygon>();
    GiveEnvironmentCollection(*polygon, edit.level());
    AttachNewPlatform(edit, *polygon);
    return polygon;
}

MapLine* FindLine(const Level& level, const MapPoint* a, const MapPoint* b) {
    for (const auto& line : level.lines) {
        const MapPoint* s = line->Start();
        const MapPoint* e = line->End();
        if ((s == a && e == b) || (s == b && e == a)) return line.get();
    }
    return nullptr;
}

MapPolygon* AddPolygon(Edit& edit, std::unique_ptr<MapPolygon> polygon) {
    Level& level = edit.level();
    if (!polygon) return nullptr;
    LevelGuard::Scope hold(level.Guard());
    level.moveSet.Drop();
    const size_t n = polygon->points.size();
    bool repeated = false;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) repeated = repeated || polygon->points[i] == polygon->points[j];
    bool missing = false;
    for (MapPoint* p : polygon->points) missing = missing || !p;
    // An empty vertex list passes and gets no lines. A refused polygon is destroyed on return,
    // since the caller has given up ownership, so its platform must be unlinked first.
    if (n == 1 || n == 2 || n > size_t(kMaxPolygonVertices) || repeated || missing) {
        ForgetPlatformLink(*polygon);
        return nullptr;
    }
    MapPolygon* q = polygon.get();
    // Fetched before TouchAt records a change, because a recorded change puts the index out of
    // step until it is sealed again.
    LinkIndex* index = edit.RunningLinkIndex();
    edit.TouchAt(ChangeKind::Points | ChangeKind::Lines | ChangeKind::Sides | ChangeKind::Polygons, *q, true);
    if (index) index->SetAdding(q);
    q->vertexCount = int16_t(n);
    for (size_t k = 0; k < n; ++k) {
        MapPoint* a = q->points[k];
        MapPoint* b = q->points[(k + 1) % n];
        MapLine* line = index ? index->FindLine(a, b) : FindLine(level, a, b);
        bool usable = false;
        // The face follows from direction: a polygon going a -> b owns cw on a line stored a -> b,
        // and ccw on one stored b -> a. If that face is taken, the edge gets a second line over
        // the first, with this polygon on cw.
        if (line && line->Start() == a && !line->cwPolygon) {
            line->cwPolygon = q;
            usable = true;
        } else if (line && line->Start() == b && line->End() == a && !line->ccwPolygon) {
            line->ccwPolygon = q;
            usable = true;
        }
        if (!usable) {
            auto fresh = NewFromDefault<MapLine>();
            fresh->points = {a, b};
            fresh->cwPolygon = q;
            line = level.Add(std::move(fresh));
            if (index) index->AddedLine(*line);
        }
        q->lines[k] = line;
        UpdateLineSides(level, *line, true, index);
    }
    // The polygon joins the list next, and from then on dropping a side has to clear its slots as
    // well.
    if (index) index->SetAdding(nullptr);
    MapPolygon* added = level.Add(std::move(polygon));
    // Has to follow the last list change of this call, as the index is compared with the lists'
    // sizes and buffers.
    edit.KeepLinkIndex();
    return added;
}

MapLine* FindNearestLine(const Level& level, int32_t x, int32_t y) {
    MapLine* nearest = nullptr;
    double best = 0;
    for (const auto& line : level.lines) {
        if (line->points.size() != 2 || !line->Start() || !line->End()) continue;
        const std::optional<double> d2 = SegmentDistanceSquared(*line->Start(), *line->End(), x, y);
        // Squared distances order lines just as real ones do. On a tie the earlier line stays, and
        // a line without a distance is skipped.
        if (d2 && (!nearest || *d2 < best)) {
            nearest = line.get();
            best = *d2;
        }
    }
    return nearest;
}

MapPoint* SplitLine(Edit& edit, MapLine& line, int32_t x, int32_t y, MessageSink& messages) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    MapPoint* a = line.Start();
    MapPoint* b = line.End();
    // Each check that can return nullptr stands before the first change, so a refused split leaves
    // the geometry as it was.
    if (line.points.size() != 2 || !a || !b || a == b) return nullptr;
    MapPolygon* cw = line.cwPolygon;
    MapPolygon* ccw = line.ccwPolygon;
    if ((cw && cw->VertexCount() >= kMaxPolygonVertices) ||
        (ccw && ccw->VertexCount() >= kMaxPolygonVertices)) {
        messages.Message(kEightPointsMessage);
        return nullptr;
    }
    if (cw && cw == ccw) return nullptr;
    // Each face polygon must run along the line as its owner rule says, or
    // threading the new point into it would scramble its slots.
    int cwSlot = -1, ccwSlot = -1;
    // On the cw face the polygon goes a -> b, so a comes just before b in its vertices; on the ccw
    // face a comes just after b.
    if (cw) {
        const int n = cw->VertexCount();
        cwSlot = cw->IndexOfPoint(b);
        if (cwSlot < 0 || cw->points[size_t((cwSlot + n - 1) % n)] != a) return nullptr;
    }
    if (ccw) {
        const int n = ccw->VertexCount();
        ccwSlot = ccw->IndexOfPoint(b);
        if (ccwSlot < 0 || ccw->points[size_t((ccwSlot + 1) % n)] != a) return nullptr;
    }

    const double dx = double(b->x) - a->x;
    const double dy = double(b->y) - a->y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return nullptr;
    const double ux = dx / length;
    const double uy = dy / length;
    // t is how far from a the position projects onto the line, held between 10 and 90 percent of
    // its length. From (0, 0) to (100, 0), x = 2 gives t = 10 and the new point (10, 0).
    double t = (double(x) - a->x) * ux + (double(y) - a->y) * uy;
    t = std::fmax(0.1 * length, std::fmin(0.9 * length, t));
    const int32_t px = ClampCoordinate(int64_t(a->x) + int64_t(std::floor(ux * t + 0.5)));
    const int32_t py = ClampCoordinate(int64_t(a->y) + int64_t(std::floor(uy * t + 0.5)));
    // On a very short line rounding can land on an end: from (0, 0) to (1, 0), t = 0.9 rounds to
    // b, and one half would have no length.
    if ((px == a->x && py == a->y) || (px == b->x && py == b->y)) return nullptr;

    edit.TouchAt(ChangeKind::Points | ChangeKind::Lines | ChangeKind::Sides | ChangeKind::Polygons, line,
                 true);
    level.moveSet.Drop();
    MapPoint* p = level.Add(std::make_unique<MapPoint>(px, py));

    auto second = FreshCopy(line);
    second->points = {p, b};
    second->cwPolygon = cw;
    second->ccwPolygon = ccw;
    second->cwSide = nullptr;
    second->ccwSide = nullptr;
    second->forceSolid = 0;
    line.points[1] = p;
    MapLine* l2 = level.Add(std::move(second));

    auto splitSide = [&](MapSide* side, MapPolygon* polygon) -> MapSide* {
        if (!side) return nullptr;
        auto copy = FreshCopy(*side);
        copy->polygon = polygon;
        copy->line = l2;
        copy->points = {p, b};
        // The old side keeps the half at a and the copy serves p - b, so both halves have a side
        // wherever the line had one.
        ReplaceEndpoint(*side, b, p);
        return level.Add(std::move(copy));
    };
    l2->cwSide = splitSide(line.cwSide, cw);
    l2->ccwSide = splitSide(line.ccwSide, ccw);

    if (cw) {
        const int n = cw->VertexCount();
        const int m = cwSlot;
        // p takes b's place, and slots from m up move by one, highest first so that none is
        // overwritten. If b is vertex 0, the line sat in the closing slot n - 1 and moves to n,
        // while l2 takes slot 0.
        cw->points.insert(cw->points.begin() + m, p);
        for (int k = n - 1; k >= m; --k) {
            cw->lines[k + 1] = cw->lines[k];
            cw->sides[k + 1] = cw->sides[k];
        }
        cw->lines[m] = l2;
        cw->sides[m] = l2->cwSide;
        cw->vertexCount = int16_t(cw->points.size());
    }
    if (ccw) {
        const int n = ccw->VertexCount();
        const int m = ccwSlot;
        for (int k = n - 1; k >= m; --k) {
            ccw->lines[k + 1] = ccw->lines[k];
            ccw->sides[k + 1] = ccw->sides[k];
        }
        // Here b comes first, so l2 takes slot m for b - p, and the old line, shifted to m + 1,
        // serves p - a.
        ccw->lines[m] = l2;
        ccw->sides[m] = l2->ccwSide;
        ccw->points.insert(ccw->points.begin() + m + 1, p);
        ccw->vertexCount = int16_t(ccw->points.size());
    }
    return p;
}

void RemoveUnusedPoints(Edit& edit, const MapElement* element) {
    Level& level = edit.level();
    LevelGuard::Scope hold(level.Guard());
    if (element) {
        // Old marks are cleared so that just the element's points are put up for removal; without
        // an element the whole list is.
        for (auto& p : level.points) p->vertexScratch = 0;
        for (MapPoint* p : element->points)
            if (p) p->vertexScratch = 1;
    } else {
        for (auto& p : level.points) p->vertexScratch = 1;
    }
    RemoveMarkedPoints(edit);
}

PolygonConstruction::PolygonConstruction(Edit& edit) : edit_(edit), level_(edit.level()) {}

PolygonConstruction::~PolygonConstruction() {
    if (polygon_) AbandonPolygon();
}

void PolygonConstruction::StartPolygon(MapPoint& p0) {
    if (polygon_) AbandonPolygon();
    LevelGuard::Scope hold(level_.Guard());
    finished_ = nullptr;
    polygon_ = NewPolygon(edit_);
    polygon_->points = {&p0};
    polygon_->vertexCount = 1;
    SelectWithVertices(edit_, *polygon_);
    DeselectAll(edit_);
    SelectWithVertices(edit_, *polygon_);
}

PolygonConstruction::Step PolygonConstruction::AddPolygonPoint(MapPoint& p) {
    if (!polygon_) return Step::Ignored;
    const int at = polygon_->IndexOfPoint(&p);
    // Returning to the first point closes the polygon; with only one or two points so far,
    // FinishPolygon abandons it. A repeat of a later point is ignored, because AddPolygon refuses
    // repeated vertices.
    if (at == 0) return FinishPolygon();
    if (at > 0) return Step::Ignored;
    polygon_->points.push_back(&p);
    polygon_->vertexCount = int16_t(polygon_->points.size());
    if (polygon_->VertexCount() >= kMaxPolygonVertices) return FinishPolygon();
    return Step::Added;
}

PolygonConstruction::Step PolygonConstruction::FinishPolygon() {
    if (!polygon_) return Step::Ignored;
    if (polygon_->VertexCount() < 3) {
        AbandonPolygon();
        return Step::Abandoned;
    }
    // The move empties polygon_ whether or not AddPolygon accepts the polygon, so the destructor
    // has nothing left to abandon.
    finished_ = AddPolygon(edit_, std::move(polygon_));
    return finished_ ? Step::Finished : Step::Abandoned;
}

void PolygonConstruction::AbandonPolygon() {
    if (!polygon_) return;
    LevelGuard::Scope hold(level_.Guard());
    // The vertex list must still exist for this call, and the platform link has to go before reset
    // destroys the polygon.
    RemoveUnusedPoints(edit_, polygon_.get());
    ForgetPlatformLink(*polygon_);
    polygon_.reset();
}

}  // namespace vask

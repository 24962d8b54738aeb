#pragma once

#include <memory>

#include "editing/Edit.h"
#include "model/Level.h"
#include "model/Reporting.h"

namespace vask {

inline constexpr char kEightPointsMessage[] = "A maximum of eight points is\nallowed in each polygon";

// A new polygon from the default polygon record; a Platform polygon gets its
// own Platform spanning floor to ceiling, appended to the platform list.
std::unique_ptr<MapPolygon> NewPolygon(Edit& edit);
// Gives a Platform polygon that has none a new one from the default record.
void AttachNewPlatform(Edit& edit, MapPolygon& polygon);
// Unlinks the polygon's Platform and removes it from the platform list (the
// ones behind it move up).
void RemovePlatformOf(Edit& edit, MapPolygon& polygon);

// Registers a polygon whose points are complete and that is not yet in the
// level: for every edge it reuses the line joining the two points when that
// line's face in this direction is free, or makes a new line, and lets the
// line-sides rule make the side. Polygons of more than 8 points, of 1 or 2,
// or with a point given twice are refused (destroyed) and nullptr is returned.
MapPolygon* AddPolygon(Edit& edit, std::unique_ptr<MapPolygon> polygon);

// The first line joining a and b, in either direction.
MapLine* FindLine(const Level& level, const MapPoint* a, const MapPoint* b);

// The line with the smallest perpendicular distance from (x, y) among the
// lines onto which (x, y) projects; lines of zero length never compete.
MapLine* FindNearestLine(const Level& level, int32_t x, int32_t y);

// Inserts a new point into the line at the projection of (x, y), kept between
// 10% and 90% of its length, and threads the new point, line and sides into
// the polygons on both faces. Refuses with the eight-point message when a
// polygon on either face is full, and silently when the line is too short to
// hold a new point apart from its ends. Returns the new point or nullptr.
MapPoint* SplitLine(Edit& edit, MapLine& line, int32_t x, int32_t y, MessageSink& messages);

// Removes the points that only `element` (a polygon under construction, not
// in the level) uses; with no element, every point that nothing uses.
void RemoveUnusedPoints(Edit& edit, const MapElement* element);

// The polygon tool's construction: points are given one at a time until the
// first point is given again, the eighth point arrives, or the tool finishes.
class PolygonConstruction {
public:
    enum class Step { Added, Ignored, Finished, Abandoned };

    explicit PolygonConstruction(Edit& edit);
    ~PolygonConstruction();
    PolygonConstruction(const PolygonConstruction&) = delete;
    PolygonConstruction& operator=(const PolygonConstruction&) = delete;

    // Begins a selected polygon at p0 (the selection is cleared first; a tool
    // that repaints the old selection takes its bounds before calling).
    void StartPolygon(MapPoint& p0);
    // Adds p; giving point 0 again finishes, the eighth point finishes.
    Step AddPolygonPoint(MapPoint& p);
    // Registers the polygon (Finished) or, with fewer than 3 points, abandons it.
    Step FinishPolygon();
    // Destroys the polygon and removes the points that only it used.
    void AbandonPolygon();

    bool IsActive() const { return polygon_ != nullptr; }
    // The polygon being built, for drawing; nullptr when idle.
    MapPolygon* Polygon() const { return polygon_.get(); }
    // The polygon registered by the last finish, or nullptr.
    MapPolygon* Finished() const { return finished_; }

private:
    Edit& edit_;
    Level& level_;
    std::unique_ptr<MapPolygon> polygon_;
    MapPolygon* finished_ = nullptr;
};

}  // namespace vask

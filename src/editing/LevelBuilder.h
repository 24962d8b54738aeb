#pragma once

#include <utility>
#include <vector>

#include "editing/Edit.h"
#include "model/Level.h"
#include "model/Reporting.h"

namespace vask {

// Builds levels the way a user draws them: every polygon goes through the
// polygon tool's construction steps (StartPolygon, AddPolygonPoint,
// FinishPolygon), with points picked where one already lies and created
// elsewhere. A corner that falls inside an existing wall splits that wall,
// and existing points on a new polygon's edges become its vertices, so rooms,
// corridors and doors drawn against each other share their lines. After each
// polygon the selection is cleared.
class LevelBuilder {
public:
    struct Corner {
        int32_t x;
        int32_t y;
    };

    explicit LevelBuilder(Edit& edit) : edit_(edit), level_(edit.level()) {}

    // The point at exactly (x, y), or a new one there; positions beyond the
    // map are taken to its edge.
    MapPoint& PointAt(int32_t x, int32_t y);

    // A polygon through the corners in order (clockwise on screen), or nullptr
    // when it would have fewer than 3 or more than 8 vertices.
    MapPolygon* Polygon(const std::vector<Corner>& corners, int16_t floor = 0, int16_t ceiling = 1024);
    // An axis-aligned rectangle, left/top to right/bottom.
    MapPolygon* Room(int32_t left, int32_t top, int32_t right, int32_t bottom, int16_t floor = 0,
                     int16_t ceiling = 1024);
    // A rectangle joining rooms; the same as a room, named for what it is.
    MapPolygon* Corridor(int32_t left, int32_t top, int32_t right, int32_t bottom, int16_t floor = 0,
                         int16_t ceiling = 1024) {
        return Room(left, top, right, bottom, floor, ceiling);
    }
    // A platform polygon whose Platform (the default record: a door that
    // closes from the ceiling) spans floor to ceiling.
    MapPolygon* Door(int32_t left, int32_t top, int32_t right, int32_t bottom, int16_t floor = 0,
                     int16_t ceiling = 1024);

    // An object from the default record at (x, y), in the polygon there.
    MapObject* PlaceObject(int16_t type, int16_t index, int32_t x, int32_t y);

    // The polygon containing (x, y), the last one in list order; nullptr if none.
    MapPolygon* PolygonAt(int32_t x, int32_t y) const;

    // Messages the operations gave while building (a full polygon, say).
    const std::vector<std::string>& Messages() const { return messages_.messages; }

private:
    MapPoint* ExistingPointAt(int32_t x, int32_t y) const;
    void SplitWallAt(int32_t x, int32_t y);
    std::vector<MapPoint*> Outline(const std::vector<Corner>& corners);
    MapPolygon* Build(const std::vector<Corner>& corners, int16_t floor, int16_t ceiling, bool door);

    Edit& edit_;
    Level& level_;
    CollectingSink messages_;
};

}  // namespace vask

// Hand-linked polygons for tests that build a level's links themselves
// instead of through the editing operations.
#pragma once

#include <initializer_list>
#include <memory>
#include <utility>

#include "model/DefaultRecords.h"
#include "model/Level.h"
#include "model/TextureCollections.h"

namespace vask::test {

// A polygon through the level's points at `ids`. An edge that a polygon added
// earlier already has reuses that line, as its counterclockwise owner; every
// other edge gets a new line the polygon owns clockwise. Builds links only;
// no sides. Its textures are the default's in the level's wall collection, as
// the editor makes them.
inline MapPolygon* AddLinkedPolygon(Level& level, std::initializer_list<int> ids) {
    auto poly = NewFromDefault<MapPolygon>();
    GiveEnvironmentCollection(*poly, level);
    for (int id : ids) poly->points.push_back(level.points[size_t(id)].get());
    MapPolygon* q = level.Add(std::move(poly));
    const int n = q->VertexCount();
    for (int k = 0; k < n; ++k) {
        MapPoint* from = q->points[size_t(k)];
        MapPoint* to = q->points[size_t((k + 1) % n)];
        MapLine* found = nullptr;
        for (auto& l : level.lines)
            if (l->Start() == to && l->End() == from) found = l.get();
        if (found) {
            found->ccwPolygon = q;
        } else {
            auto line = NewFromDefault<MapLine>();
            line->points = {from, to};
            line->cwPolygon = q;
            found = level.Add(std::move(line));
        }
        q->lines[k] = found;
    }
    return q;
}

}  // namespace vask::test

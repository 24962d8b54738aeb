// Builds small levels in code for the view's tests: points, polygons with
// their lines and sides linked as the codec would link them, objects and
// annotations.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "model/DefaultRecords.h"
#include "model/Level.h"

namespace vask::test {

struct TestLevel {
    Level level;

    MapPoint* Point(int32_t x, int32_t y) { return level.Add(std::make_unique<MapPoint>(x, y)); }
    MapPoint* P(int i) { return level.points[size_t(i)].get(); }

    MapLine* LineBetween(MapPoint* a, MapPoint* b) {
        for (auto& l : level.lines)
            if ((l->Start() == a && l->End() == b) || (l->Start() == b && l->End() == a)) return l.get();
        auto line = NewFromDefault<MapLine>();
        line->points = {a, b};
        return level.Add(std::move(line));
    }

    // A polygon through the given point indexes with a line and a side on
    // every edge.
    MapPolygon* Polygon(std::initializer_list<int> ids, int16_t type = PolygonNormal, bool sides = true) {
        auto poly = NewFromDefault<MapPolygon>();
        poly->type = type;
        for (int id : ids) poly->points.push_back(P(id));
        MapPolygon* q = level.Add(std::move(poly));
        const int n = q->VertexCount();
        q->vertexCount = int16_t(n);
        for (int k = 0; k < n; ++k) {
            MapPoint* a = q->points[size_t(k)];
            MapPoint* b = q->points[size_t((k + 1) % n)];
            MapLine* line = LineBetween(a, b);
            q->lines[k] = line;
            const bool clockwise = line->Start() == a;
            (clockwise ? line->cwPolygon : line->ccwPolygon) = q;
            if (!sides) continue;
            auto side = NewFromDefault<MapSide>();
            side->points = line->points;
            side->line = line;
            side->polygon = q;
            MapSide* s = level.Add(std::move(side));
            q->sides[k] = s;
            (clockwise ? line->cwSide : line->ccwSide) = s;
        }
        return q;
    }

    // A square room with its top-left corner at (x, y), clockwise on screen.
    MapPolygon* Square(int32_t x, int32_t y, int32_t size, int16_t type = PolygonNormal) {
        const int first = int(level.points.size());
        Point(x, y);
        Point(x + size, y);
        Point(x + size, y + size);
        Point(x, y + size);
        return Polygon({first, first + 1, first + 2, first + 3}, type);
    }

    MapObject* Object(int32_t x, int32_t y, int16_t type = ObjectItem, int16_t index = 0) {
        auto o = NewFromDefault<MapObject>();
        o->type = type;
        o->index = index;
        o->Location().x = x;
        o->Location().y = y;
        return level.Add(std::move(o));
    }

    Annotation* Note(int32_t x, int32_t y, const std::string& text) {
        auto a = NewFromDefault<Annotation>();
        a->SetText(text);
        a->Location().x = x;
        a->Location().y = y;
        return level.Add(std::move(a));
    }
};

}  // namespace vask::test

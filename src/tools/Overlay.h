// What a tool draws over the map while a gesture runs: a description in map
// units, not a change of the level. The view draws it with its own pens and
// repaints only the rectangle it covers.
#pragma once

#include <vector>

#include "model/Geometry.h"

namespace vask {

enum class OverlayPen {
    Rubber,      // dashed, thin, black: the rubber band
    PolygonSel,  // the selected polygon's red outline
    PointSel,    // thin green: the point tool's line
    Red,         // thin solid red: stairs line, bent points
    RedDashed,   // thin dashed dark red: the ellipse's rectangle
};

struct OverlayPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const OverlayPoint&) const = default;
};

struct OverlayShape {
    enum class Kind {
        Polyline,  // through the points in order
        Closed,    // through the points and back to the first
        Squares,   // a MarkerSize square around each point
        Markers,   // the crosshair marker centred on each point, `half` map units
    };
    Kind kind = Kind::Polyline;
    OverlayPen pen = OverlayPen::Rubber;
    std::vector<OverlayPoint> points;
    int32_t half = 0;
    bool operator==(const OverlayShape&) const = default;
};

struct Overlay {
    std::vector<OverlayShape> shapes;

    bool Empty() const { return shapes.empty(); }
    // Map units covered by the shapes (markers and squares with their extent).
    MapRect Bounds(int32_t squareHalf) const {
        MapRect r;
        for (const OverlayShape& s : shapes) {
            const int32_t grow = s.kind == OverlayShape::Kind::Markers   ? s.half
                                 : s.kind == OverlayShape::Kind::Squares ? squareHalf
                                                                         : 0;
            for (const OverlayPoint& p : s.points)
                r = r.United(MapRect{p.x, p.y, MapRect::Saturate(int64_t(p.x) + 1),
                                     MapRect::Saturate(int64_t(p.y) + 1)}
                                 .Grown(grow, grow));
        }
        return r;
    }
    bool operator==(const Overlay&) const = default;
};

}  // namespace vask

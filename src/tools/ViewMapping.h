// The map view's coordinate system. Map units are the level's own
// coordinates; the view draws in logical units of a quarter map unit; the
// mapping from logical units to pixels is that of a drawing surface with a
// window origin, a window extent and a viewport extent. Every conversion
// truncates the way the editor always has, so a click lands on the same map
// unit at every zoom; nothing here touches Qt.
#pragma once

#include <climits>
#include <cstdint>

#include "model/Geometry.h"

namespace vask {

// MapToLogical: a quarter, dividing toward zero.
inline int32_t MapToLogical(int32_t v) {
    return v / 4;
}
inline int32_t LogicalToMap(int32_t v) {
    return v * 4;
}
MapRect MapToLogical(const MapRect& r);

// Scales the view can show: zoom stops before reaching these.
inline constexpr double kMaxScale = 16384.0;
inline constexpr double kMinScale = 16.0;
inline constexpr double kDefaultScale = 256.0;
inline constexpr double kZoomInFactor = 1.5;
inline constexpr double kZoomOutFactor = 0.6666666666666666;
// Extents above this are capped (the platform's 16-bit limit, with room).
inline constexpr int32_t kMaxExtent = 32700;

struct ViewMapping {
    int width = 1;  // client area in pixels (at least 1)
    int height = 1;
    int32_t extentX = 1;  // window extent in logical units
    int32_t extentY = 1;
    int32_t originX = 0;  // logical point at the top-left pixel
    int32_t originY = 0;

    // The mapping for a W x H client area at `scale` with the given origin:
    // extents W x 1024 / scale and H x 1024 / scale, truncated; only one of
    // them is capped at 32700, the width first.
    static ViewMapping Make(int width, int height, double scale, int32_t originX, int32_t originY);

    // Pixel to logical: origin + p x extent / size, truncated toward zero.
    int32_t DeviceToLogicalX(int64_t px) const { return int32_t(originX + px * extentX / width); }
    int32_t DeviceToLogicalY(int64_t py) const { return int32_t(originY + py * extentY / height); }
    // DeviceToMap: the logical point times 4.
    int32_t DeviceToMapX(int64_t px) const { return LogicalToMap(DeviceToLogicalX(px)); }
    int32_t DeviceToMapY(int64_t py) const { return LogicalToMap(DeviceToLogicalY(py)); }
    // A pixel length to logical units (without the origin), truncated.
    int32_t PixelsToLogicalX(int64_t n) const { return int32_t(n * extentX / width); }
    int32_t PixelsToLogicalY(int64_t n) const { return int32_t(n * extentY / height); }

    // Logical to pixel, exact (for drawing).
    double ScaleX() const { return double(width) / double(extentX); }
    double ScaleY() const { return double(height) / double(extentY); }
    double LogicalToDeviceX(double lx) const { return (lx - originX) * ScaleX(); }
    double LogicalToDeviceY(double ly) const { return (ly - originY) * ScaleY(); }

    // Pixels covered by a logical rectangle, rounded outward.
    MapRect LogicalToDevice(const MapRect& r) const;
    // Logical units covered by a pixel rectangle, rounded outward.
    MapRect DeviceToLogical(const MapRect& r) const;
};

// Grid snapping: each coordinate to the nearest multiple of the spacing, a
// coordinate halfway going to the larger one. A spacing of 0 leaves the
// point alone.
int32_t SnapCoordinate(int32_t v, uint32_t spacing);

// Zoom steps. Each returns false and changes nothing beyond the limits;
// otherwise it gives the new scale and origin for a view of W x H pixels
// whose mapping is `m`, keeping the window's centre in place.
bool ZoomIn(const ViewMapping& m, double& scale, int32_t& originX, int32_t& originY);
bool ZoomOut(const ViewMapping& m, double& scale, int32_t& originX, int32_t& originY);
// The same steps about pixel (px, py): the logical point under it stays
// under it (the mouse wheel zooms this way).
bool ZoomInAt(const ViewMapping& m, int px, int py, double& scale, int32_t& originX, int32_t& originY);
bool ZoomOutAt(const ViewMapping& m, int px, int py, double& scale, int32_t& originX, int32_t& originY);

// The origin that puts logical point (cx, cy) at the window's centre.
void CenteredOrigin(const ViewMapping& m, int32_t cx, int32_t cy, int32_t& originX, int32_t& originY);

// Moves an origin coordinate and clamps it to [-limit, limit].
int32_t ClampOrigin(int64_t v, int32_t limit);
inline constexpr int32_t kPanLimit = 32767;
inline constexpr int32_t kAutoScrollLimit = 32700;

// The scale and origin that show a map rectangle whole and centred in a
// W x H window, with `margin` (a fraction) of room around it. An empty
// rectangle gives the default scale with map point (0, 0) in the centre.
// `wholeScale` rounds the scale down to a whole number, as the side file
// stores it.
void FitMapRect(const MapRect& map, int width, int height, double margin, double& scale, int32_t& originX,
                int32_t& originY, bool wholeScale = false);

// MarkerSize: 80 HIMETRIC (0.8 mm) in logical units on a surface of `dpi`.
struct MarkerSize {
    int32_t x = 50;
    int32_t y = 50;
};
// Whole pixels that a length in HIMETRIC (0.01 mm) covers at `dpi`.
int HimetricToPixels(int himetric, int dpi);
MarkerSize ComputeMarkerSize(const ViewMapping& m, int dpiX, int dpiY);

}  // namespace vask

/*
 * Converts between pixels, logical units and map units, and works out the scale and origin for
 * zooming, centring and fitting. Make turns a scale into whole-number extents, and the other
 * conversions use those extents rather than the scale, so a new scale takes effect once a mapping
 * is made from it. The zoom functions read the old mapping and write the new scale and origin
 * through references, leaving them untouched when they refuse.
 */
#include "tools/ViewMapping.h"

#include <algorithm>
#include <cmath>

namespace vask {

MapRect MapToLogical(const MapRect& r) {
    return {MapToLogical(r.left), MapToLogical(r.top), MapToLogical(r.right), MapToLogical(r.bottom)};
}

ViewMapping ViewMapping::Make(int width, int height, double scale, int32_t originX, int32_t originY) {
    ViewMapping m;
    m.width = std::max(width, 1);
    m.height = std::max(height, 1);
    // Written as a negation so that NaN also falls back to the default.
    if (!(scale > 0)) scale = kDefaultScale;
    // 800 pixels at scale 256 show 3200 logical units.
    double ew = std::trunc(double(m.width) * 1024.0 / scale);
    double eh = std::trunc(double(m.height) * 1024.0 / scale);
    if (ew > kMaxExtent)
        ew = kMaxExtent;
    else if (eh > kMaxExtent)
        eh = kMaxExtent;
    // A window so small or so zoomed that an extent truncates to 0 still
    // needs a mapping that can be inverted.
    m.extentX = int32_t(std::clamp(ew, 1.0, 2147483647.0));
    m.extentY = int32_t(std::clamp(eh, 1.0, 2147483647.0));
    m.originX = originX;
    m.originY = originY;
    return m;
}

namespace {
int32_t ToInt(double v) {
    // Converting an out-of-range double to int is undefined, so the value is clamped first.
    return int32_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}
}  // namespace

MapRect ViewMapping::LogicalToDevice(const MapRect& r) const {
    return {ToInt(std::floor(LogicalToDeviceX(r.left))), ToInt(std::floor(LogicalToDeviceY(r.top))),
            ToInt(std::ceil(LogicalToDeviceX(r.right))), ToInt(std::ceil(LogicalToDeviceY(r.bottom)))};
}

MapRect ViewMapping::DeviceToLogical(const MapRect& r) const {
    auto fx = [&](int32_t px) { return double(originX) + double(px) * extentX / width; };
    auto fy = [&](int32_t py) { return double(originY) + double(py) * extentY / height; };
    return {ToInt(std::floor(fx(r.left))), ToInt(std::floor(fy(r.top))), ToInt(std::ceil(fx(r.right))),
            ToInt(std::ceil(fy(r.bottom)))};
}

int32_t SnapCoordinate(int32_t v, uint32_t spacing) {
    if (spacing == 0) return v;
    const int64_t g = spacing;
    // Adding half the spacing and rounding down gives the nearest multiple: with spacing 1024,
    // 1500 becomes 2012 and then 1024.
    const int64_t shifted = int64_t(v) + g / 2;
    int64_t mod = shifted % g;
    // The remainder takes the sign of the dividend, so without this negatives would round toward
    // zero: -600 shifts to -88, whose remainder becomes 936, giving -1024.
    if (mod < 0) mod += g;
    return int32_t(std::clamp<int64_t>(shifted - mod, INT32_MIN, INT32_MAX));
}

bool ZoomIn(const ViewMapping& m, double& scale, int32_t& originX, int32_t& originY) {
    if (!(scale * kZoomInFactor < kMaxScale)) return false;
    // At 1.5 times the scale the window shows two thirds of its former span, so a sixth is cut
    // from each side.
    originX = m.DeviceToLogicalX(m.width / 6);
    originY = m.DeviceToLogicalY(m.height / 6);
    scale *= kZoomInFactor;
    return true;
}

bool ZoomOut(const ViewMapping& m, double& scale, int32_t& originX, int32_t& originY) {
    if (!(scale * kZoomOutFactor > kMinScale)) return false;
    // Zooming out shows one and a half times the span, so a quarter is added on each side.
    originX = m.DeviceToLogicalX(-m.width / 4);
    originY = m.DeviceToLogicalY(-m.height / 4);
    scale *= kZoomOutFactor;
    return true;
}

namespace {

bool ZoomAbout(const ViewMapping& m, int px, int py, double factor, double& scale, int32_t& originX,
               int32_t& originY) {
    const double next = scale * factor;
    if (factor > 1 ? !(next < kMaxScale) : !(next > kMinScale)) return false;
    const int32_t lx = m.DeviceToLogicalX(px);
    const int32_t ly = m.DeviceToLogicalY(py);
    const ViewMapping at0 = ViewMapping::Make(m.width, m.height, next, 0, 0);
    // The new origin is the point under the pixel less its distance from the left edge at the new
    // scale. For pixel 400 of 800, extent 3200 and origin 0, the point is 1600; scale 384 makes
    // the extent 2133 and the distance 1066, so the origin is 534.
    originX = ClampOrigin(int64_t(lx) - at0.PixelsToLogicalX(px), kPanLimit);
    originY = ClampOrigin(int64_t(ly) - at0.PixelsToLogicalY(py), kPanLimit);
    scale = next;
    return true;
}

}  // namespace

bool ZoomInAt(const ViewMapping& m, int px, int py, double& scale, int32_t& originX, int32_t& originY) {
    return ZoomAbout(m, px, py, kZoomInFactor, scale, originX, originY);
}

bool ZoomOutAt(const ViewMapping& m, int px, int py, double& scale, int32_t& originX, int32_t& originY) {
    return ZoomAbout(m, px, py, kZoomOutFactor, scale, originX, originY);
}

void CenteredOrigin(const ViewMapping& m, int32_t cx, int32_t cy, int32_t& originX, int32_t& originY) {
    ViewMapping at0 = m;
    // With a zero origin the conversion yields minus half the extent, to which the centre is
    // added.
    at0.originX = at0.originY = 0;
    originX = int32_t(int64_t(at0.DeviceToLogicalX(-(m.width / 2))) + cx);
    originY = int32_t(int64_t(at0.DeviceToLogicalY(-(m.height / 2))) + cy);
}

void FitMapRect(const MapRect& map, int width, int height, double margin, double& scale, int32_t& originX,
                int32_t& originY, bool wholeScale) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (map.IsEmpty()) {
        scale = kDefaultScale;
    } else {
        // Map units become logical ones here, and the floor of 1 keeps a flat rectangle from
        // dividing by zero. A width of 8192 without margin is 2048 units, so 1024 pixels allow
        // scale 512; the tighter axis decides.
        const double lw = std::max(1.0, (double(map.right) - map.left) / 4.0 * (1.0 + margin));
        const double lh = std::max(1.0, (double(map.bottom) - map.top) / 4.0 * (1.0 + margin));
        scale = std::min(width * 1024.0 / lw, height * 1024.0 / lh);
        scale = std::clamp(scale, kMinScale, kMaxScale / kZoomInFactor);
        if (wholeScale) scale = std::floor(scale);  // rounding down still fits
    }
    const ViewMapping m = ViewMapping::Make(width, height, scale, 0, 0);
    const int64_t cx = map.IsEmpty() ? 0 : (int64_t(map.left) + map.right) / 2;
    const int64_t cy = map.IsEmpty() ? 0 : (int64_t(map.top) + map.bottom) / 2;
    originX = ClampOrigin(cx / 4 - m.extentX / 2, kPanLimit);
    originY = ClampOrigin(cy / 4 - m.extentY / 2, kPanLimit);
}

int32_t ClampOrigin(int64_t v, int32_t limit) {
    return int32_t(std::clamp<int64_t>(v, -limit, limit));
}

int HimetricToPixels(int himetric, int dpi) {
    // An inch is 2540 HIMETRIC, so 80 at 96 dpi truncates to 3 pixels.
    return himetric * dpi / 2540;
}

MarkerSize ComputeMarkerSize(const ViewMapping& m, int dpiX, int dpiY) {
    return {m.PixelsToLogicalX(HimetricToPixels(80, dpiX)), m.PixelsToLogicalY(HimetricToPixels(80, dpiY))};
}

}  // namespace vask

/*
 * Pins the arithmetic between window pixels, logical units and map units, down to the direction of
 * each rounding. Tests build a ViewMapping from window size, scale and origin and compare its
 * conversions with worked numbers. The zoom functions rewrite scale and origin through references,
 * so a new mapping has to be made before positions are read again. One logical unit is four map
 * units, and a pixel spans 1024 / scale logical units before truncation and capping.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tools/ViewMapping.h"

namespace vask {
namespace {

TEST(ViewMappingTest, Extents) {
    struct Case {
        int w, h;
        double scale;
        int32_t ew, eh;
    };
    // Six zoom-outs by 2/3 from 256, the smallest scale that ZoomLimits below reaches.
    const double far = 256.0 * std::pow(2.0 / 3.0, 6);  // about 22.47
    const Case cases[] = {
        {800, 600, 256.0, 3200, 2400},   {100, 100, 300.0, 341, 341},  // 341.33 truncated
        {1000, 600, far, 32700, 27337},                                // width capped
        {1000, 1000, far, 32700, 45562},  // only the width, even with the height above the cap
        {500, 1000, far, 22781, 32700},   // the height when the width fits
        {1600, 1000, 14762.45, 110, 69},
    };
    for (const Case& c : cases) {
        // An extent is pixels x 1024 / scale, truncated: 1600 x 1024 / 14762.45 = 110.98 gives
        // 110. Above 32700 it is capped, but the height is capped only when the width fits.
        ViewMapping m = ViewMapping::Make(c.w, c.h, c.scale, 0, 0);
        EXPECT_EQ(m.extentX, c.ew) << c.w << "x" << c.h << " at " << c.scale;
        EXPECT_EQ(m.extentY, c.eh) << c.w << "x" << c.h << " at " << c.scale;
    }
}

TEST(ViewMappingTest, DeviceToMapAtSeveralScalesAndOrigins) {
    struct Case {
        double scale;
        int32_t ox, oy;
        int px, py;
        int32_t mx, my;
    };
    const Case cases[] = {
        {256.0, 0, 0, 10, 20, 160, 320},     // 4 logical units a pixel
        {256.0, -100, 50, 0, 0, -400, 200},  // the origin is at the top-left pixel
        {256.0, -100, 50, 1, 1, -384, 216},
        {1024.0, 7, 7, 3, 5, 40, 48},              // one logical unit a pixel
        {384.0, 0, 0, 1, 3, 8, 32},                // 266/100 per pixel: 2.66 truncated
        {384.0, 0, 0, -1, -2, -8, -20},            // toward zero for negative pixels (-400/75 = -5.33)
        {22.0, 1000, -1000, 99, 74, 22428, 9772},  // 4654 x 3490 logical units
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.scale << " (" << c.ox << "," << c.oy << ") px " << c.px << "," << c.py);
        // The pixel is scaled by extent over window size, truncated, moved by the origin and
        // multiplied by 4. At scale 22, pixel 99 gives 99 x 4654 / 100 = 4607, plus 1000 is 5607,
        // which is 22428 map units.
        ViewMapping m = ViewMapping::Make(100, 75, c.scale, c.ox, c.oy);
        EXPECT_EQ(m.DeviceToMapX(c.px), c.mx);
        EXPECT_EQ(m.DeviceToMapY(c.py), c.my);
    }
}

TEST(ViewMappingTest, LogicalRectanglesToPixelsRoundOutward) {
    ViewMapping m = ViewMapping::Make(100, 100, 384.0, 10, 20);  // 266 logical per 100 pixels
    // Three logical units are 1.13 pixels, widened to 2 so that the pixels cover the whole
    // rectangle. Two pixels are 5.32 logical units, so the way back still contains it.
    MapRect px = m.LogicalToDevice({10, 20, 13, 23});
    EXPECT_EQ(px, (MapRect{0, 0, 2, 2}));
    MapRect back = m.DeviceToLogical({0, 0, 2, 2});
    EXPECT_LE(back.left, 10);
    EXPECT_GE(back.right, 13);
    // This conversion truncates toward zero instead of rounding outward: -7 / 4 gives -1 and 9 / 4
    // gives 2.
    EXPECT_EQ(MapToLogical(MapRect{-7, -8, 7, 9}), (MapRect{-1, -2, 1, 2}));
}

TEST(ViewMappingTest, Snap) {
    struct Case {
        uint32_t g;
        int32_t v, snapped;
    };
    // A value halfway between grid lines goes to the higher one, also below zero: 512 snaps to
    // 1024 but -512 to 0. A grid of 0 leaves the value alone.
    const Case cases[] = {
        {1024, 511, 0},     {1024, 512, 1024}, {1024, -512, 0}, {1024, -513, -1024}, {1024, 0, 0},
        {1024, 5000, 5120}, {100, -80, -100},  {100, -30, 0},   {100, 80, 100},      {100, 50, 100},
        {100, -50, 0},      {100, -51, -100},  {8, 3, 0},       {8, 4, 8},           {0, 123, 123},
    };
    for (const Case& c : cases) EXPECT_EQ(SnapCoordinate(c.v, c.g), c.snapped) << c.v << " on " << c.g;
}

TEST(ViewMappingTest, ZoomLimits) {
    const int w = 800, h = 600;
    double scale = 256.0;
    int32_t ox = 0, oy = 0;
    int ins = 0;
    while (ZoomIn(ViewMapping::Make(w, h, scale, ox, oy), scale, ox, oy)) ++ins;
    // The loop ends when ZoomIn returns false; an eleventh step would have reached about 22143.
    EXPECT_EQ(ins, 10);
    EXPECT_NEAR(scale, 256.0 * std::pow(1.5, 10), 1e-6);  // about 14762.25
    scale = 256.0;
    int outs = 0;
    while (ZoomOut(ViewMapping::Make(w, h, scale, ox, oy), scale, ox, oy)) ++outs;
    EXPECT_EQ(outs, 6);
    EXPECT_NEAR(scale, 256.0 * std::pow(2.0 / 3.0, 6), 1e-6);  // about 22.47
    const int32_t keptX = ox;
    // A seventh step would give about 14.98. The refused call must leave the origin as it was.
    EXPECT_FALSE(ZoomOut(ViewMapping::Make(w, h, scale, ox, oy), scale, ox, oy));
    EXPECT_EQ(ox, keptX);
}

TEST(ViewMappingTest, ZoomInThenOutReturnsUpToTheOriginsTruncation) {
    double scale = 256.0;
    int32_t ox = 0, oy = 0;
    ASSERT_TRUE(ZoomIn(ViewMapping::Make(800, 600, scale, ox, oy), scale, ox, oy));
    // The new view keeps the middle two thirds of the window, so a sixth is cut off at each side:
    // 133 pixels x 3200 / 800 = 532.
    EXPECT_EQ(ox, 532);  // pixel 133 of 800, 3200 logical wide
    EXPECT_EQ(oy, 400);
    EXPECT_DOUBLE_EQ(scale, 384.0);
    ASSERT_TRUE(ZoomOut(ViewMapping::Make(800, 600, scale, ox, oy), scale, ox, oy));
    EXPECT_DOUBLE_EQ(scale, 256.0);
    // Zooming out adds a quarter of the window at each side. Truncation makes that 533 against the
    // 532 added before, while the height divides evenly (150 x 1600 / 600 = 400) and returns to 0.
    EXPECT_EQ(ox, -1);  // -200 x 2133 / 800 = -533.25
    EXPECT_EQ(oy, 0);
}

TEST(ViewMappingTest, ZoomKeepsTheCentre) {
    double scale = 256.0;
    int32_t ox = 1000, oy = -2000;
    const ViewMapping before = ViewMapping::Make(1600, 1000, scale, ox, oy);
    // Read before ZoomIn changes scale and origin: 800 pixels are 3200 logical units, so cx is
    // 4200, and cy is 2000 - 2000 = 0.
    const int32_t cx = before.DeviceToLogicalX(800), cy = before.DeviceToLogicalY(500);
    ASSERT_TRUE(ZoomIn(before, scale, ox, oy));
    const ViewMapping after = ViewMapping::Make(1600, 1000, scale, ox, oy);
    // Within a pixel of the old scale (4 logical units), from the truncations.
    EXPECT_NEAR(after.DeviceToLogicalX(800), cx, 4);
    EXPECT_NEAR(after.DeviceToLogicalY(500), cy, 4);
}

TEST(ViewMappingTest, ZoomAtAPixelKeepsThePointUnderIt) {
    struct Case {
        int px, py;
        double scale;
        int32_t ox, oy;
        bool in;
    };
    const Case cases[] = {
        {0, 0, 256.0, 0, 0, true},
        {799, 599, 256.0, 0, 0, true},
        {123, 456, 256.0, -5000, 7000, true},
        {400, 300, 9000.0, 100, -100, true},
        {123, 456, 256.0, -5000, 7000, false},
        {799, 1, 30.0, 2000, 2000, false},
    };
    for (const Case& c : cases) {
        double scale = c.scale;
        int32_t ox = c.ox, oy = c.oy;
        const ViewMapping before = ViewMapping::Make(800, 600, scale, ox, oy);
        const int32_t lx = before.DeviceToLogicalX(c.px), ly = before.DeviceToLogicalY(c.py);
        ASSERT_TRUE(c.in ? ZoomInAt(before, c.px, c.py, scale, ox, oy)
                         : ZoomOutAt(before, c.px, c.py, scale, ox, oy));
        EXPECT_DOUBLE_EQ(scale, c.scale * (c.in ? kZoomInFactor : kZoomOutFactor));
        const ViewMapping after = ViewMapping::Make(800, 600, scale, ox, oy);
        // Exact equality is possible because the new origin can absorb the truncated offset. Pixel
        // 799 is at 3196 before; at scale 384 its offset is 799 x 2133 / 800 = 2130, so an origin
        // of 1066 gives 3196 again.
        EXPECT_EQ(after.DeviceToLogicalX(c.px), lx) << c.px << "," << c.py;
        EXPECT_EQ(after.DeviceToLogicalY(c.py), ly) << c.px << "," << c.py;
    }
}

TEST(ViewMappingTest, ZoomAtStopsAtTheLimits) {
    double scale = 15000.0;
    int32_t ox = 10, oy = 20;
    EXPECT_FALSE(ZoomInAt(ViewMapping::Make(800, 600, scale, ox, oy), 5, 5, scale, ox, oy));
    scale = 20.0;
    EXPECT_FALSE(ZoomOutAt(ViewMapping::Make(800, 600, scale, ox, oy), 5, 5, scale, ox, oy));
    // Both refused calls must leave their reference arguments untouched.
    EXPECT_EQ(ox, 10);
    EXPECT_EQ(oy, 20);
    EXPECT_DOUBLE_EQ(scale, 20.0);
}

TEST(ViewMappingTest, AFittedRectangleLiesInsideTheWindow) {
    const MapRect rects[] = {{20000, 20000, 26000, 24000}, {-32000, -100, 32000, 100}, {-5, -5, 5, 5},
                             {-30000, -30000, 30000, 30000}};
    for (const MapRect& r : rects) {
        for (bool whole : {false, true}) {
            // Left unset on purpose of the call: FitMapRect has to fill in all three.
            double scale;
            int32_t ox, oy;
            FitMapRect(r, 800, 600, 0.05, scale, ox, oy, whole);
            if (whole) {
                EXPECT_EQ(scale, std::floor(scale));
            }
            // LogicalToDevice rounds outward, so an edge even a fraction of a pixel past the
            // window would read as 801 or -1.
            const MapRect px = ViewMapping::Make(800, 600, scale, ox, oy).LogicalToDevice(MapToLogical(r));
            EXPECT_GE(px.left, 0) << r.left << " whole " << whole;
            EXPECT_GE(px.top, 0) << r.top << " whole " << whole;
            EXPECT_LE(px.right, 800) << r.right << " whole " << whole;
            EXPECT_LE(px.bottom, 600) << r.bottom << " whole " << whole;
        }
    }
}

TEST(ViewMappingTest, CentredOrigin) {
    int32_t ox, oy;
    ViewMapping m = ViewMapping::Make(801, 601, 256.0, 555, 555);
    CenteredOrigin(m, 0, 0, ox, oy);
    EXPECT_EQ(ox, -400 * 3204 / 801);  // half of 801 truncated, the origin ignored
    EXPECT_EQ(oy, -300 * 2404 / 601);
    // The wanted centre is in logical units and is simply added to the origin that centres zero.
    CenteredOrigin(m, 250, -125, ox, oy);
    EXPECT_EQ(ox, -1600 + 250);
    EXPECT_EQ(oy, -1200 - 125);
}

TEST(ViewMappingTest, MarkerSizeAndPenWidths) {
    // There are 2540 himetric units to an inch and the result is truncated: 80 x 96 / 2540 = 3.02
    // gives 3, and 50 x 96 / 2540 = 1.89 gives 1.
    EXPECT_EQ(HimetricToPixels(80, 96), 3);
    EXPECT_EQ(HimetricToPixels(50, 96), 1);
    EXPECT_EQ(HimetricToPixels(75, 96), 2);
    EXPECT_EQ(HimetricToPixels(100, 96), 3);
    EXPECT_EQ(HimetricToPixels(80, 192), 6);
    MarkerSize at256 = ComputeMarkerSize(ViewMapping::Make(800, 600, 256.0, 0, 0), 96, 96);
    // Three pixels at 4 logical units each make 12; at scale 1024 a pixel is one unit and the
    // marker 3.
    EXPECT_EQ(at256.x, 12);
    EXPECT_EQ(at256.y, 12);
    MarkerSize at1024 = ComputeMarkerSize(ViewMapping::Make(800, 600, 1024.0, 0, 0), 96, 96);
    EXPECT_EQ(at1024.x, 3);
    MarkerSize defaults;
    EXPECT_EQ(defaults.x, 50);
}

// The limits are symmetric, so the lower pan limit is -32767 and not -32768.
TEST(ViewMappingTest, OriginClamps) {
    EXPECT_EQ(ClampOrigin(40000, kPanLimit), 32767);
    EXPECT_EQ(ClampOrigin(-40000, kPanLimit), -32767);
    EXPECT_EQ(ClampOrigin(-40000, kAutoScrollLimit), -32700);
    EXPECT_EQ(ClampOrigin(123, kAutoScrollLimit), 123);
}

TEST(ViewMappingTest, TinyWindowsStillInvert) {
    // Width and extent are raised to at least 1, as converting a pixel divides by the window size.
    ViewMapping m = ViewMapping::Make(0, 0, 14762.45, 5, 5);
    EXPECT_GE(m.extentX, 1);
    EXPECT_GE(m.width, 1);
    EXPECT_EQ(m.DeviceToLogicalX(0), 5);
}

}  // namespace
}  // namespace vask

#pragma once

#include <optional>

#include "editing/Edit.h"
#include "model/Geometry.h"
#include "model/Level.h"
#include "model/Reporting.h"

namespace vask {

// Generators that build many polygons from one drag. Everything they make
// goes through AddPolygon, so lines and sides come about as for a polygon
// drawn by hand and touching polygons share their lines. Before anything is
// made the whole result is computed and checked: no point outside the map,
// no two coincident points where they would meet in a polygon, no list longer
// than the file can index. A refused request changes nothing and says why.

inline constexpr char kShapeTooSmallMessage[] =
    "The shape is too small or too flat for that many perimeter points";
inline constexpr char kStepLengthMessage[] = "The length of each step must be greater than 0";
inline constexpr char kCoincidentCornersMessage[] =
    "Two corners of a step would fall on the same spot; check the step widths and length";
inline constexpr char kOutsideMapMessage[] = "That would place points outside the map (-32768 to 32767)";
inline constexpr char kTooManyElementsMessage[] = "That would make more than 32767 elements of one kind";

// Settings of the "Shape Properties" dialog, kept for the rest of the run.
struct ShapeSettings {
    int32_t shape = 0;             // 0 fewest polygons, 1 rayed, 2 loose perimeter points
    int32_t perimeterPoints = 24;  // 3 to 512
};
ShapeSettings& CurrentShapeSettings();

// Settings of the "Auto Polymaker" dialog, kept for the rest of the run.
struct StairSettings {
    bool lengthGiven = true;
    bool countGiven = false;
    int16_t stepLength = 512;
    int16_t stepCount = 16;
    int16_t firstWidth = 1024;
    int16_t lastWidth = 1024;
    float firstSkew = 0;  // degrees
    float lastSkew = 0;
    int16_t firstCeiling = 1024;
    bool ceilingLastGiven = false;
    int16_t lastCeiling = 1024;
    bool ceilingEachGiven = true;
    int16_t ceilingRise = 128;
    int16_t firstFloor = 0;
    bool floorLastGiven = false;
    int16_t lastFloor = 0;
    bool floorEachGiven = true;
    int16_t floorRise = 128;
};
StairSettings& CurrentStairSettings();

// Ellipse inscribed in the rectangle (either corner may come first) with n
// perimeter points, starting at the top and running clockwise on screen. The
// rectangle is first kept inside the map. Each returns whether it made anything.
// One polygon for n up to 8, two sharing a chord for 9 to 14.
bool AddEllipseSplit(Edit& edit, MapRect rect, int32_t n, MessageSink& messages);
// Wedges of at most 8 vertices around a centre point (n from 7; used from 15).
bool AddEllipseFan(Edit& edit, MapRect rect, int32_t n, MessageSink& messages);
// n triangles meeting in a centre point.
bool AddEllipseRayed(Edit& edit, MapRect rect, int32_t n, MessageSink& messages);
// Only the centre and perimeter points.
bool AddEllipsePoints(Edit& edit, MapRect rect, int32_t n, MessageSink& messages);
// The generator the settings choose.
bool AddEllipse(Edit& edit, MapRect rect, const ShapeSettings& settings, MessageSink& messages);

// The four corners of a generated run of stairs: the first edge and the last.
struct StairCorners {
    MapPoint* firstA = nullptr;
    MapPoint* firstB = nullptr;
    MapPoint* lastA = nullptr;
    MapPoint* lastB = nullptr;
};
// Lays four-sided steps from `start` to `end`, widths, skews and heights
// changing evenly from the first step to the last; the new polygons are
// selected. Nothing when refused.
std::optional<StairCorners> AddStairs(Edit& edit, int32_t startX, int32_t startY, int32_t endX, int32_t endY,
                                      const StairSettings& settings, MessageSink& messages);

}  // namespace vask

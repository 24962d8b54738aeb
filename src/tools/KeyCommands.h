// The map keys that change the selection: arrows move it, Home and End turn
// it about its centre, Delete removes it. Each is one step of the history.
#pragma once

#include "editing/GroupModification.h"
#include "tools/ToolHost.h"

namespace vask {

enum class Arrow { Left, Right, Up, Down };

// 128 map units; with Shift 1024; with Ctrl an eighth of that.
int32_t NudgeStep(bool shift, bool ctrl);
// 11.25 degrees; with Shift 45; with Ctrl 1.40625 (Home turns clockwise on
// screen, End the other way).
double TurnStep(bool shift, bool ctrl);

// Each returns whether the level changed. A move that would leave the map
// goes as far as the edge and says so in the status bar; a turn that would
// leave it is refused with the same message.
bool NudgeSelection(ToolHost& host, Arrow arrow, bool shift, bool ctrl);
bool TurnSelection(ToolHost& host, double degrees);
bool DeleteSelectionNow(ToolHost& host);

// The selection commands of the Edit and Utilities menus, each one step
// (the selection queries none).
bool MergeSelection(ToolHost& host);
// Shows the command's status text.
bool ChangeHeights(ToolHost& host, HeightCommand command);
void SelectSidesOfSelection(ToolHost& host);
void SelectOverlapping(ToolHost& host);

inline constexpr char kNewAnnotationText[] = "Type text here";
// The polygon index a new annotation at (x, y) starts with: the visible
// polygon there, or the polygon count for none.
int AnnotationPolygonAt(ToolHost& host, int32_t x, int32_t y);
// Adds an annotation at (x, y) on the current layer. An index below 0 or
// above the polygon count becomes 0; the count itself means no polygon.
bool AddAnnotation(ToolHost& host, int32_t x, int32_t y, const std::string& text, int polygonIndex);

}  // namespace vask

// The map keys that change the selection: arrows move it, Home and End turn
// it about its centre, Delete removes it. Each is one step of the history.
#pragma once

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

}  // namespace vask

#include "tools/KeyCommands.h"

#include "editing/ElementRemoval.h"
#include "tools/SelectionMoves.h"
#include "tools/Tool.h"

namespace vask {

int32_t NudgeStep(bool shift, bool ctrl) {
    const int32_t step = shift ? 1024 : 128;
    return ctrl ? step / 8 : step;
}

double TurnStep(bool shift, bool ctrl) {
    if (ctrl) return 1.40625;
    return shift ? 45.0 : 11.25;
}

bool NudgeSelection(ToolHost& host, Arrow arrow, bool shift, bool ctrl) {
    if (!host.CurrentLevel()) return false;
    const int32_t step = NudgeStep(shift, ctrl);
    int32_t dx = 0, dy = 0;
    switch (arrow) {
        case Arrow::Left: dx = -step; break;
        case Arrow::Right: dx = step; break;
        case Arrow::Up: dy = -step; break;
        case Arrow::Down: dy = step; break;
    }
    // Held keys repeat: the presses of one run make one step.
    auto edit = host.BeginEdit("Nudge", true, "nudge");
    const MoveDelta d = ClampMove(edit->level(), dx, dy);
    if (d.clamped) host.ShowStatus(kOutsideMapStatus);
    MoveSelection(edit->edit(), d.dx, d.dy);
    return edit->Commit();
}

bool TurnSelection(ToolHost& host, double degrees) {
    if (!host.CurrentLevel()) return false;
    auto edit = host.BeginEdit("Rotate", true, "turn");
    const OverlayPoint c = SelectionCentre(edit->level());
    if (!RotateSelection(edit->edit(), c, degrees * 0.01745329252)) {
        host.ShowStatus(kOutsideMapStatus);
        edit->Cancel();
        return false;
    }
    return edit->Commit();
}

bool DeleteSelectionNow(ToolHost& host) {
    if (!host.CurrentLevel()) return false;
    auto edit = host.BeginEdit("Delete", true, "");
    DeleteSelections(edit->edit());
    return edit->Commit();
}

}  // namespace vask

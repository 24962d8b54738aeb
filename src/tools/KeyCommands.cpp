/*
 * Carries out keyboard and menu-style commands on the host's current level, and does nothing
 * without one. Each changing command opens an edit through the host, works through that edit and
 * finishes it with Commit, whose result becomes the return value where there is one. Failure to
 * rotate is the one case that cancels instead.
 */
#include "tools/KeyCommands.h"

#include "editing/ElementRemoval.h"
#include "editing/MapLimits.h"
#include "editing/PointMerging.h"
#include "editing/Selection.h"
#include "editing/SelectionQueries.h"
#include "model/DefaultRecords.h"
#include "tools/SelectionMoves.h"
#include "tools/Tool.h"

namespace vask {

// Ctrl divides whichever step Shift chose: 128 becomes 16, and 1024 with both keys becomes 128
// again.
int32_t NudgeStep(bool shift, bool ctrl) {
    const int32_t step = shift ? 1024 : 128;
    return ctrl ? step / 8 : step;
}

// Ctrl wins over Shift here, unlike in NudgeStep. Its step is an eighth of 11.25 degrees, or 1/256
// of a full turn.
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
    // A move that would leave the map is shortened and still carried out, with a status message to
    // say so.
    const MoveDelta d = ClampMove(edit->level(), dx, dy);
    if (d.clamped) host.ShowStatus(kOutsideMapStatus);
    MoveSelection(edit->edit(), d.dx, d.dy);
    return edit->Commit();
}

bool TurnSelection(ToolHost& host, double degrees) {
    if (!host.CurrentLevel()) return false;
    auto edit = host.BeginEdit("Rotate", true, "turn");
    const OverlayPoint c = SelectionCentre(edit->level());
    // The factor converts degrees to radians, so 45 becomes about 0.7854. A rotation that fails is
    // given up whole, where a nudge would be shortened.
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

int AnnotationPolygonAt(ToolHost& host, int32_t x, int32_t y) {
    Level* level = host.CurrentLevel();
    if (!level) return 0;
    MapPolygon* p = VisiblePolygonAt(*level, x, y, host.View().displayFlags);
    // The polygon count stands for no polygon, as AddAnnotation expects: with 5 polygons, 0 to 4
    // name one and 5 means none.
    return p ? level->IndexOf(p) : int(level->polygons.size());
}

bool AddAnnotation(ToolHost& host, int32_t x, int32_t y, const std::string& text, int polygonIndex) {
    if (!host.CurrentLevel()) return false;
    auto edit = host.BeginEdit("New Annotation", true, "");
    Level& level = edit->level();
    const int count = int(level.polygons.size());
    // An index out of range falls back to the first polygon. In a level without polygons, 0 equals
    // the count and so means none.
    if (polygonIndex < 0 || polygonIndex > count) polygonIndex = 0;
    auto note = NewFromDefault<Annotation>();
    note->SetText(text);
    note->Location().x = ClampCoordinate(x);
    note->Location().y = ClampCoordinate(y);
    // The pointer and the index below use the same test, so they agree on the polygon or on having
    // none.
    note->polygon = polygonIndex < count ? level.polygons[size_t(polygonIndex)].get() : nullptr;
    note->polygonIndex = int16_t(polygonIndex < count ? polygonIndex : NONE);
    Annotation* added = level.Add(std::move(note));
    // Ownership of the note has passed to the level, so the change is recorded through the pointer
    // Add returned, and skipped when that is null.
    if (added) edit->edit().TouchAt(ChangeKind::Annotations, *added, true);
    return edit->Commit();
}

bool MergeSelection(ToolHost& host) {
    if (!host.CurrentLevel()) return false;
    auto edit = host.BeginEdit("Merge Points", true, "");
    MergeSelectedPoints(edit->edit(), host.Messages());
    return edit->Commit();
}

bool ChangeHeights(ToolHost& host, HeightCommand command) {
    if (!host.CurrentLevel()) return false;
    auto edit = host.BeginEdit("Heights", true, "");
    const std::string status = RunHeightCommand(edit->edit(), command);
    const bool changed = edit->Commit();
    // The status is shown after the commit and whether or not anything changed.
    host.ShowStatus(status);
    return changed;
}

void SelectSidesOfSelection(ToolHost& host) {
    if (!host.CurrentLevel()) return;
    auto edit = host.BeginEdit("Select", false, "");
    SelectSidesOfSelectedPolygons(edit->edit());
    edit->Commit();
}

void SelectOverlapping(ToolHost& host) {
    if (!host.CurrentLevel()) return;
    auto edit = host.BeginEdit("Select", false, "");
    // Clearing first leaves just the points found by the overlap search selected.
    DeselectAll(edit->edit());
    SelectOverlappingPoints(edit->edit());
    edit->Commit();
}

}  // namespace vask

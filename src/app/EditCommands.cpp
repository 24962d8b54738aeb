// The Edit menu, the editing commands of the map's context menu and the
// elevation modifiers.
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "app/Commands.h"
#include "dialogs/ElementProperties.h"
#include "dialogs/SelectionLightsDialog.h"
#include "dialogs/UserPrompts.h"
#include "editing/PointMerging.h"
#include "tools/KeyCommands.h"
#include "view/CVaskView.h"
#include "view/ToolAdapter.h"

namespace vask {

namespace {

QKeySequence Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return QKeySequence(QKeyCombination(mods, key));
}

constexpr char kDeleteConfirmText[] = "Delete selected objects? (no undo)";

Command Elevation(int id, const char* text, const char* prompt, QKeySequence key, HeightCommand which) {
    return {.id = id,
            .text = text,
            .prompt = prompt,
            .shortcuts = {key},
            .icon = true,
            .run =
                [which](const CommandContext& c) {
                    if (c.view->RequireLevel()) ChangeHeights(c.view->Host(), which);
                },
            .state = rule::NeedsView};
}

// Runs `act` on the view's level after the question was answered with OK.
template <class F>
void AfterConfirm(const CommandContext& c, const char* question, F act) {
    if (!c.view->RequireLevel()) return;
    if (UserPrompts().Confirm(c.view, question)) act(c.view->Host());
}

}  // namespace

void DeclareEditCommands(CommandRegistry& r) {
    const auto ctrl = Qt::ControlModifier;
    const auto shift = Qt::ShiftModifier;
    r.Declare({.id = cmd::EditUndo,
               .text = "&Undo Move",
               .prompt = "Undo the last action",
               .tooltip = "Undo Move",
               .shortcuts = {Key(Qt::Key_Z, ctrl), Key(Qt::Key_Backspace, Qt::AltModifier)},
               .menu = "&Edit"});
    r.Declare({.id = cmd::EditCut,
               .text = "Cu&t",
               .prompt = "Cut the selection",
               .tooltip = "Cut",
               .shortcuts = {Key(Qt::Key_X, ctrl), Key(Qt::Key_Delete, shift)},
               .icon = true,
               .menu = "&Edit",
               .separatorBefore = true});
    r.Declare({.id = cmd::EditCopy,
               .text = "&Copy",
               .prompt = "Copy the selection",
               .tooltip = "Copy",
               .shortcuts = {Key(Qt::Key_C, ctrl), Key(Qt::Key_Insert, ctrl)},
               .icon = true,
               .menu = "&Edit"});
    r.Declare({.id = cmd::EditPaste,
               .text = "&Paste",
               .prompt = "Insert what was copied",
               .tooltip = "Paste",
               .shortcuts = {Key(Qt::Key_V, ctrl), Key(Qt::Key_Insert, shift)},
               .icon = true,
               .menu = "&Edit"});
    r.Declare({.id = cmd::MergePoints,
               .text = "&Merge Selected Points",
               .prompt = "Merge selected points into a single point",
               .tooltip = "Merge Selected Points",
               .menu = "&Edit",
               .separatorBefore = true,
               .run = [](const CommandContext& c) { AfterConfirm(c, kMergeConfirmText, MergeSelection); },
               .state = rule::NeedsView});
    r.Declare({.id = cmd::SelectionProperties,
               .text = "&Selection properties...",
               .prompt = "Object Properties",
               .menu = "&Edit",
               .run =
                   [](const CommandContext& c) {
                       if (c.view->RequireLevel()) EditSelectionProperties(c.view, *c.view->Document());
                   },
               .state = rule::NeedsView});
    r.Declare({.id = cmd::OpenEditorSettings,
               .text = "&Editor Settings...",
               .prompt = "Map statistics, snap settings, etc.",
               .menu = "&Edit",
               .separatorBefore = true,
               // With a window the view and its level take part; without one only the settings.
               .run = [](const CommandContext& c) {
                   if (c.child)
                       c.child->OnEditorSettings();
                   else
                       c.frame.OnEditorSettings();
               }});

    r.Declare(
        {.id = cmd::DeleteSelection,
         .text = "Delete Selections",
         .prompt = "Delete Selected Objects",
         .run = [](const CommandContext& c) { AfterConfirm(c, kDeleteConfirmText, DeleteSelectionNow); },
         .state = rule::NeedsView});
    r.Declare({.id = cmd::SetSelectionLightsources,
               .text = "Set Selection Lightsources...",
               .prompt = "Set the lightsources of the selection",
               .run =
                   [](const CommandContext& c) {
                       if (c.view->RequireLevel()) SetSelectionLightsources(c.view, *c.view->Document());
                   },
               .state = rule::NeedsView});
    r.Declare({.id = cmd::SetGroupTextures,
               .text = "Set Group Texture/Heights...",
               .prompt = "Change textures of selected surfaces",
               .tooltip = "Change textures of selected surfaces"});
    r.Declare({.id = cmd::SetGroupItemProperties,
               .text = "Set Group Item Properties...",
               .prompt = "Edit the selected objects together"});
    for (int n = 0; n <= 8; ++n)
        r.Declare({.id = cmd::SelectionLayer[n],
                   .text = n == 0 ? "Selection to no layer" : "Selection to layer",
                   .prompt = "Put the selection on this layer",
                   .run = [n](const CommandContext& c) { c.view->SetSelectionLayer(n); },
                   .state = rule::NeedsView});

    r.Declare(Elevation(cmd::RaiseCeiling, "Raise Ceiling", "Raise ceiling height by 128 units",
                        Key(Qt::Key_PageUp, shift), HeightCommand::RaiseCeiling));
    r.Declare(Elevation(cmd::RaiseFloor, "Raise Floor", "Raise floor height by 128 units",
                        Key(Qt::Key_PageUp, ctrl), HeightCommand::RaiseFloor));
    r.Declare(Elevation(cmd::RaisePolygon, "Raise Polygon", "Raise ceiling and floor height by 128 units",
                        Key(Qt::Key_PageUp), HeightCommand::RaisePolygon));
    r.Declare(Elevation(cmd::LowerFloor, "Lower Floor", "Lower floor height by 128 units",
                        Key(Qt::Key_PageDown, ctrl), HeightCommand::LowerFloor));
    r.Declare(Elevation(cmd::LowerCeiling, "Lower Ceiling", "Lower ceiling height by 128 units",
                        Key(Qt::Key_PageDown, shift), HeightCommand::LowerCeiling));
    r.Declare(Elevation(cmd::LowerPolygon, "Lower Polygon", "Lower ceiling and floor height by 128 units",
                        Key(Qt::Key_PageDown), HeightCommand::LowerPolygon));
}

}  // namespace vask

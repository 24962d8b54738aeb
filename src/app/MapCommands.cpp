// The map view's own commands: tools, zoom, grid, levels, visibilities and
// layers. Each needs a window; those that need a level say so themselves.
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/Commands.h"
#include "dialogs/ObjectFinderDialog.h"
#include "model/DefaultRecords.h"
#include "view/CVaskView.h"

namespace vask {

namespace {

// Builds a one-chord sequence; the modifier defaults to none, so Key(Qt::Key_G) is plain G and
// Key(Qt::Key_G, Qt::ShiftModifier) is Shift+G.
QKeySequence Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return QKeySequence(QKeyCombination(mods, key));
}
// The keypad modifier makes the sequence differ from the same key on the main keyboard.
// Pad(Qt::Key_5) centres the view, while Key(Qt::Key_5) makes 5 the default layer.
QKeySequence Pad(Qt::Key key) {
    return Key(key, Qt::KeypadModifier);
}

// A view command that is enabled with a window and shows no check mark.
Command ViewAction(int id, const char* text, const char* prompt, const char* tooltip,
                   QList<QKeySequence> keys, void (CVaskView::*act)(), bool icon = true) {
    // The member function pointer is captured by value and called on whatever view the context
    // carries at run time, so one command serves every window. The call does not test c.view; the
    // state rule is what marks the command as unavailable without a window.
    return {.id = id,
            .text = text,
            .prompt = prompt,
            .tooltip = tooltip,
            .shortcuts = std::move(keys),
            .icon = icon,
            .run = [act](const CommandContext& c) { (c.view->*act)(); },
            .state = rule::NeedsView};
}

// One entry of the tool group. The same mode number goes into run and state, so the tick follows
// the view's CurrentMode, and nothing has to be unticked here when another tool is chosen.
Command ToolChoice(int id, int mode, const char* text, const char* prompt, const char* tooltip) {
    return {.id = id,
            .text = text,
            .prompt = prompt,
            .tooltip = tooltip,
            .checkable = true,
            .icon = true,
            .run = [mode](const CommandContext& c) { c.view->SelectTool(mode); },
            // Tools that are not installed yet cannot be chosen.
            .state =
                [mode](const CommandContext& c) {
                    // The first value is enabled, the second ticked. Without a view both are
                    // false; with a view whose Tool(mode) is null the command is disabled, and the
                    // tick still depends on the current mode alone.
                    return c.view ? CommandState{c.view->Tool(mode) != nullptr, c.view->CurrentMode() == mode}
                                  : CommandState{false, false};
                }};
}

// Switches one display flag of the view. Here `bit` is a mask from Display, unlike LayerToggle,
// which takes a layer number. Keys and icon come last because most callers below leave them at
// their defaults.
Command DisplayToggle(int id, uint32_t bit, const char* text, const char* prompt, const char* tooltip,
                      QList<QKeySequence> keys = {}, bool icon = true) {
    return {.id = id,
            .text = text,
            .prompt = prompt,
            .tooltip = tooltip,
            .shortcuts = std::move(keys),
            .checkable = true,
            .icon = icon,
            .run = [bit](const CommandContext& c) { c.view->ToggleDisplay(bit); },
            .state =
                [bit](const CommandContext& c) {
                    // The tick is read back from the view's flags on each query, so it stays right
                    // when the flags change by another way, for example through the All/No layers
                    // command.
                    return c.view ? CommandState{true, (c.view->DisplayFlags() & bit) != 0}
                                  : CommandState{false, false};
                }};
}

// Like DisplayToggle, but for a layer numbered from 1 to 8. The view's ToggleLayer takes the
// number itself and only the state query turns it into a mask, so a caller must pass n and not a
// bit.
Command LayerToggle(int id, int n, const char* text, const char* prompt, const char* tooltip,
                    QList<QKeySequence> keys, bool icon) {
    return {.id = id,
            .text = text,
            .prompt = prompt,
            .tooltip = tooltip,
            .shortcuts = std::move(keys),
            .checkable = true,
            .icon = icon,
            .run = [n](const CommandContext& c) { c.view->ToggleLayer(n); },
            .state =
                [n](const CommandContext& c) {
                    // LayerBit(n) converts the layer number to its mask in the same DisplayFlags
                    // word that the other visibility toggles read.
                    return c.view ? CommandState{true, (c.view->DisplayFlags() & Display::LayerBit(n)) != 0}
                                  : CommandState{false, false};
                }};
}

// Shift+1 to Shift+8 also arrive as the symbols a US keyboard puts there.
const Qt::Key kShiftedDigits[8] = {Qt::Key_Exclam,    Qt::Key_At,      Qt::Key_NumberSign,
                                   Qt::Key_Dollar,    Qt::Key_Percent, Qt::Key_AsciiCircum,
                                   Qt::Key_Ampersand, Qt::Key_Asterisk};

}  // namespace

// Fills the registry with descriptions only; no view or document is touched here. The lambdas run
// later, against the context given to them then, so they capture plain numbers and pointers to
// members but no window.
void DeclareMapCommands(CommandRegistry& r) {
    const auto ctrl = Qt::ControlModifier;
    const auto shift = Qt::ShiftModifier;

    // The prompt may say more than the menu text and the tooltip, as it does here with the CTRL
    // and SHIFT hints.
    r.Declare(ToolChoice(cmd::ToolSelect, ToolMode::Selection, "Selection Tool",
                         "Selection Tool (CTRL forces area selection, SHIFT to add a selection)",
                         "Selection Tool"));
    r.Declare(
        ToolChoice(cmd::ToolPolygon, ToolMode::Polygon, "Polygon Tool", "Polygon Tool", "Polygon Tool"));
    r.Declare(ToolChoice(cmd::ToolObject, ToolMode::Object, "Object Tool",
                         "Object Tool (ammo, weapons, etc.)", "Object Tool"));
    r.Declare(ToolChoice(cmd::ToolPoint, ToolMode::Point, "Point Add/Merge Tool", "Point Add/Merge Tool",
                         "Point Add/Merge Tool"));
    r.Declare(ToolChoice(cmd::ToolPan, ToolMode::Pan, "Panning Tool", "Panning Tool", "Panning Tool"));
    r.Declare(ToolChoice(cmd::ToolRotate, ToolMode::Rotate, "Rotate Objects", "Rotate Selected Objects",
                         "Rotate Objects"));
    r.Declare(ToolChoice(cmd::ToolBend, ToolMode::Bend, "Bend-object tool",
                         "Bend-object tool bends selected objects, hold SHIFT to scale",
                         "Bend-object tool, hold SHIFT to scale"));
    r.Declare(ToolChoice(cmd::ToolStairs, ToolMode::Stairs, "Stair/Multiple polygon tool",
                         "Create stairs/multiple polygons", "Stair/Multiple polygon tool"));
    r.Declare(ToolChoice(cmd::ToolEllipse, ToolMode::Ellipse, "Ellipse/Circle tool",
                         "Create elliptical or circular rooms", "Ellipse/Circle tool"));

    // Keypad * zooms in, while layer 8 below has Shift with the same Key_Asterisk as its second
    // shortcut. The modifiers differ, keypad here and Shift there, so the two sequences do not
    // clash.
    r.Declare(ViewAction(cmd::ZoomIn, "Zoom In", "Magnify View (Zoom in)", "Zoom In", {Pad(Qt::Key_Asterisk)},
                         &CVaskView::ZoomIn));
    r.Declare(ViewAction(cmd::ZoomOut, "Zoom Out", "Demagnify View (Zoom out)", "Zoom Out",
                         {Pad(Qt::Key_Slash)}, &CVaskView::ZoomOut));
    // Written out instead of using DisplayToggle because its tick comes from SnapOn() and not from
    // a bit in DisplayFlags.
    r.Declare({.id = cmd::SnapToGrid,
               .text = "Snap to Grid",
               .prompt = "Snap",
               .tooltip = "Snap to Grid",
               .checkable = true,
               .icon = true,
               .run = [](const CommandContext& c) { c.view->ToggleSnap(); },
               .state =
                   [](const CommandContext& c) {
                       return c.view ? CommandState{true, c.view->SnapOn()} : CommandState{false, false};
                   }});
    // As with snapping, the view keeps this setting apart from the display flags. Three grid
    // commands share the G key: plain G shows or hides the grid, Shift+G doubles its spacing and
    // Ctrl+G halves it.
    r.Declare({.id = cmd::DrawGrid,
               .text = "Draw Grid",
               .prompt = "Draw Grid",
               .tooltip = "Draw Grid",
               .shortcuts = {Key(Qt::Key_G)},
               .checkable = true,
               .icon = true,
               .run = [](const CommandContext& c) { c.view->ToggleGrid(); },
               .state =
                   [](const CommandContext& c) {
                       return c.view ? CommandState{true, c.view->DrawGridOn()} : CommandState{false, false};
                   }});
    r.Declare(ViewAction(cmd::CenterView, "Go to selection or 0, 0",
                         "Center view at selection or coordinate 0, 0", "Go to selection or 0, 0",
                         {Pad(Qt::Key_5)}, &CVaskView::CenterView));
    // From here to the index labels the commands have empty prompts and tooltips and pass false
    // for the icon, so the shortcut and the text are all they offer.
    r.Declare(ViewAction(cmd::GridDouble, "Double grid spacing", "", "", {Key(Qt::Key_G, shift)},
                         &CVaskView::DoubleGrid, false));
    r.Declare(ViewAction(cmd::GridHalve, "Halve grid spacing", "", "", {Key(Qt::Key_G, ctrl)},
                         &CVaskView::HalveGrid, false));
    r.Declare(
        ViewAction(cmd::NextLevel, "Next level", "", "", {Pad(Qt::Key_Plus)}, &CVaskView::NextLevel, false));
    r.Declare(ViewAction(cmd::PreviousLevel, "Previous level", "", "", {Pad(Qt::Key_Minus)},
                         &CVaskView::PreviousLevel, false));
    r.Declare(DisplayToggle(cmd::IndexLabels, Display::IndexLabels, "Index labels", "", "", {Key(Qt::Key_I)},
                            false));

    // The visibility and shading toggles take the defaults of DisplayToggle: no shortcut of their
    // own, but an icon.
    r.Declare(DisplayToggle(cmd::ShowPoints, Display::Points, "Point visibility", "Toggle point visibility",
                            "Toggle point visibility"));
    r.Declare(DisplayToggle(cmd::ShowLines, Display::Lines, "Line visibility", "Toggle line visibility",
                            "Toggle line visibility"));
    r.Declare(DisplayToggle(cmd::ShowSides, Display::Sides, "Side visibility", "Toggle side visibility",
                            "Toggle side visibility"));
    r.Declare(DisplayToggle(cmd::ShowPolygons, Display::Polygons, "Polygon visibility",
                            "Toggle polygon visibility", "Toggle polygon visibility"));
    r.Declare(DisplayToggle(cmd::ShowObjects, Display::Objects, "Object visibility",
                            "Toggle object visibility", "Toggle object visibility"));
    r.Declare(DisplayToggle(cmd::ShadeFloors, Display::ShadeFloorTextures, "Shade floor textures",
                            "Shade floor textures", "Shade floor textures"));
    r.Declare(DisplayToggle(cmd::ShadeZones, Display::ShadeZoneBorders, "Shade Zone Borders",
                            "Shade Zone Borders", "Shade Zone Borders"));
    r.Declare(DisplayToggle(cmd::ShadePlatforms, Display::ShadePlatforms, "Shade Platforms",
                            "Shade Platforms", "Shade Platforms"));
    r.Declare(DisplayToggle(cmd::ShadeSpecial, Display::ShadeSpecial, "Shade special polygons",
                            "Shade special polygons", "Shade special polygons"));
    r.Declare(DisplayToggle(cmd::ShadeHeights, Display::ShadeHeights, "Shade Heights",
                            "Shade polygons according to floor heights", "Shade Heights"));

    // Always enabled with a window, and never ticked.
    r.Declare({.id = cmd::AllLayersVisible,
               .text = "All/No layers visible",
               .prompt = "All/No layers visible",
               .tooltip = "All/No layers visible",
               .icon = true,
               .run = [](const CommandContext& c) { c.view->AllNoLayers(); },
               .state = rule::NeedsView});
    // Row n - 1 belongs to layer n. Column 0 is the prompt; column 1 serves as both the text and
    // the tooltip.
    static const char* const kLayerTexts[8][2] = {
        {"Toggle layer 1 visibility", "Layer 1 visibility"},
        {"Toggle layer 2 visibility", "Layer 2 visibility"},
        {"Toggle layer 3 visibility", "Layer 3 visibility"},
        {"Toggle layer 4 visibility", "Layer 4 visibility"},
        {"Toggle layer 5 visibility", "Layer 5 visibility"},
        {"Toggle layer 6 visibility", "Layer 6 visibility"},
        {"Toggle layer 7 visibility", "Layer 7 visibility"},
        {"Toggle layer 8 visibility", "Layer 8 visibility"},
    };
    // Each layer gets two commands, one with an icon and no shortcut, one with shortcuts and no
    // icon. Both toggle the same layer and read the same flag, so their ticks agree.
    for (int n = 1; n <= 8; ++n) {
        const auto& t = kLayerTexts[n - 1];
        // The ids are computed, so the eight ids from Layer1Visible, and likewise those from
        // Layer1Key, must stay consecutive and in layer order. Layer 3, for instance, uses
        // Layer1Visible + 2 and text row 2.
        r.Declare(LayerToggle(cmd::Layer1Visible + n - 1, n, t[1], t[0], t[1], {}, true));
        // Qt numbers its digit keys consecutively, so n = 3 gives Qt::Key_3.
        const auto digit = Qt::Key(Qt::Key_0 + n);
        // Both forms of the shifted digit are bound, since the key may be reported either way. For
        // layer 3 these are Shift with Key_3 and Shift with kShiftedDigits[2], which is
        // Key_NumberSign.
        r.Declare(LayerToggle(cmd::Layer1Key + n - 1, n, t[1], t[0], t[1],
                              {Key(digit, shift), Key(kShiftedDigits[n - 1], shift)}, false));
    }
    // Starts at 0, which stands for no layer, so there are nine commands on the plain digits 0 to
    // 8. Their ids come from a table instead of being computed, so DefaultLayer needs an entry for
    // each n in that range.
    for (int n = 0; n <= 8; ++n)
        r.Declare(
            {.id = cmd::DefaultLayer[n],
             .text = n == 0 ? "Default layer: none" : "Default layer",
             .prompt = "New elements go on this layer",
             .shortcuts = {Key(Qt::Key(Qt::Key_0 + n))},
             .checkable = true,
             .run = [n](const CommandContext& c) { c.view->SetDefaultLayer(n); },
             .state =
                 [n](const CommandContext& c) {
                     // CurrentLayer() is asked without a view, and the view only decides whether
                     // the command is enabled. As it is compared with a different n in each
                     // command, at most one of the nine is ticked.
                     return c.view ? CommandState{true, CurrentLayer() == n} : CommandState{false, false};
                 }});

    r.Declare({.id = cmd::FindByIndex,
               .text = "Find by index",
               .prompt = "Find a map object by it's index",
               .tooltip = "Find by index",
               .icon = true,
               .run =
                   [](const CommandContext& c) {
                       // The order matters: RequireLevel comes first, so the finder is not opened
                       // and Document() is not dereferenced when there is no level. The view moves
                       // only if the finder returns true.
                       if (c.view->RequireLevel() && FindByIndex(c.view, *c.view->Document()))
                           c.view->CenterView();
                   },
               .state = rule::NeedsView});
    // The walkthrough is started by the document, not by the view, so this command depends on a
    // document being there and uses the matching rule.
    r.Declare({.id = cmd::View3D,
               .text = "3D View",
               .prompt = "View map from a 3-D perspective",
               .tooltip = "3D View",
               .icon = true,
               .run = [](const CommandContext& c) { c.document->OnWalkthrough(); },
               .state = rule::NeedsDocument});
}

}  // namespace vask

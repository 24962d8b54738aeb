// The commands of the File, View, Window and Help menus, handled by the
// main frame.
#include <QStatusBar>
#include <QToolBar>

#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/Commands.h"
#include "app/DebugResultsWindow.h"
#include "app/HeightHelperWindow.h"
#include "app/HistoryDock.h"
#include "app/MapPrinting.h"
#include "view/CVaskView.h"

namespace vask {

namespace {

// Builds the shortcut from a modifier and a key. On macOS Qt treats ControlModifier as the Command
// key by default.
QKeySequence Ctrl(Qt::Key key) {
    return QKeySequence(QKeyCombination(Qt::ControlModifier, key));
}

// Builds the command for entry n of the recent files, counted from 0. Its id is FileMru1 + n, so
// the ids after FileMru1 must stay consecutive and unused by other commands. Only entry 0 asks for
// a separator, which sets the group off once.
Command RecentFile(int n) {
    return {.id = cmd::FileMru1 + n,
            .text = "Recent File",
            .prompt = "Open this scenario",
            .menu = "&File",
            .separatorBefore = n == 0,
            .run = [n](const CommandContext& c) { c.frame.OpenRecentFile(n); },
            .state =
                [n](const CommandContext& c) {
                    // Enabled only while the list has an entry n: with two recent files, n = 1
                    // passes (1 < 2) and n = 2 does not. The second value is the tick, which these
                    // commands don't use.
                    return CommandState{n < c.frame.RecentFiles().size(), false};
                }};
}

// Shows or hides a bar or window of the frame; ticked while visible.
Command Toggle(int id, const char* text, const char* prompt, QWidget* (*widget)(CMainFrame&),
               bool separatorBefore = false) {
    // Both lambdas keep the function, not the widget, and look the widget up in the frame on each
    // call. Nothing has to exist when the command is declared. The parameter is a plain function
    // pointer, so callers can pass only lambdas without captures.
    return {.id = id,
            .text = text,
            .prompt = prompt,
            .checkable = true,
            .menu = "&View",
            .separatorBefore = separatorBefore,
            .run = [widget](const CommandContext& c) { CMainFrame::ToggleWindow(widget(c.frame)); },
            .state =
                [widget](const CommandContext& c) {
                    // The tick is read from the widget itself, so it stays right when the widget
                    // is hidden by other means, such as its own Hide button. isVisible() is also
                    // false while the parent window is hidden.
                    return CommandState{true, widget(c.frame)->isVisible()};
                }};
}

}  // namespace

// Actions that dereference c.document or c.view carry the matching NeedsDocument or NeedsView
// rule, since they don't check the pointer themselves. New, Open and Exit use only the frame and
// carry no rule. Keep this pairing when adding a command.
void DeclareFileCommands(CommandRegistry& r) {
    r.Declare({.id = cmd::FileNew,
               .text = "&New Scenario",
               .prompt = "Create a new scenario",
               .tooltip = "New",
               .shortcuts = {QKeySequence::New},
               .icon = true,
               .menu = "&File",
               .run = [](const CommandContext& c) { c.frame.NewDocument(); }});
    // Needs no open scenario; the frame handles the whole dialog.
    r.Declare({.id = cmd::FileOpen,
               .text = "&Open Scenario...",
               .prompt = "Open an existing scenario",
               .tooltip = "Open",
               .shortcuts = {QKeySequence::Open},
               .icon = true,
               .menu = "&File",
               .run = [](const CommandContext& c) { c.frame.OnFileOpen(); }});
    r.Declare({.id = cmd::FileClose,
               .text = "&Close",
               .prompt = "Close the active scenario",
               .menu = "&File",
               .run = [](const CommandContext& c) { c.frame.CloseDocument(*c.document); },
               .state = rule::NeedsDocument});
    r.Declare({.id = cmd::FileSave,
               .text = "&Save",
               .prompt = "Save the active scenario",
               .tooltip = "Save",
               .shortcuts = {QKeySequence::Save},
               .icon = true,
               .menu = "&File",
               .run = [](const CommandContext& c) { c.frame.SaveDocument(*c.document); },
               .state = rule::NeedsDocument});
    // Passes the same document as Save, but through OnSaveAs, which is the handler for choosing a
    // new name.
    r.Declare({.id = cmd::FileSaveAs,
               .text = "Save &As...",
               .prompt = "Save the active scenario under a new name",
               .tooltip = "Save As",
               .menu = "&File",
               .run = [](const CommandContext& c) { c.frame.OnSaveAs(*c.document); },
               .state = rule::NeedsDocument});
    // Handled by the document, unlike the file commands above, which go through the frame.
    r.Declare({.id = cmd::ImportBitmap,
               .text = "Import &Bitmap (.bmp)...",
               .prompt = "Import an 8-bit bitmap as a picture of the scenario",
               .menu = "&File",
               .separatorBefore = true,
               .run = [](const CommandContext& c) { c.document->OnImportBitmap(); },
               .state = rule::NeedsDocument});
    // Passes false to PrintView where the direct print command passes true; that flag is the only
    // difference between the two actions. Printing works on a view, so an open document alone does
    // not enable it.
    r.Declare({.id = cmd::FilePrint,
               .text = "&Print...",
               .prompt = "Print the current map",
               .tooltip = "Print",
               .shortcuts = {Ctrl(Qt::Key_P)},
               .icon = true,
               .menu = "&File",
               .separatorBefore = true,
               .run = [](const CommandContext& c) { PrintView(*c.view, false); },
               .state = rule::NeedsView});
    r.Declare({.id = cmd::FilePrintPreview,
               .text = "Print Pre&view",
               .prompt = "Show the printed map on screen",
               .tooltip = "Print Preview",
               .menu = "&File",
               .run = [](const CommandContext& c) { PreviewView(*c.view); },
               .state = rule::NeedsView});
    // Names no menu, shortcut or icon, so this declaration alone gives the user no menu entry or
    // key for it.
    r.Declare({.id = cmd::FilePrintDirect,
               .text = "Print",
               .prompt = "Print the current map without asking",
               .run = [](const CommandContext& c) { PrintView(*c.view, true); },
               .state = rule::NeedsView});
    // Takes the ids FileMru1 to FileMru1 + 3. Raising the limit needs more free ids after them.
    for (int n = 0; n < 4; ++n) r.Declare(RecentFile(n));
    // Closes the frame instead of quitting the application outright, so the frame gets a close
    // event and can refuse it.
    r.Declare({.id = cmd::AppExit,
               .text = "E&xit",
               .prompt = "Quit vask; asks to save changed scenarios",
               .menu = "&File",
               .separatorBefore = true,
               .run = [](const CommandContext& c) { c.frame.close(); }});
}

void DeclareViewMenuCommands(CommandRegistry& r) {
    // The number is the id the frame looks its toolbar up by, so it must match the one used there.
    // The written return type matters: a lambda converts to the function pointer only if it
    // returns exactly QWidget*, not a derived type.
    r.Declare(Toggle(cmd::ViewStandardToolbar, "Standard &Toolbar", "Show or hide the standard toolbar",
                     [](CMainFrame& f) -> QWidget* { return f.Toolbar(128); }));
    r.Declare(Toggle(cmd::ViewMapToolsBar, "&Maptools Toolbar", "Show or hide the map tools",
                     [](CMainFrame& f) -> QWidget* { return f.Toolbar(135); }));
    r.Declare(Toggle(cmd::ViewVisibilitiesBar, "&Visibilities Toolbar", "Show or hide the visibility buttons",
                     [](CMainFrame& f) -> QWidget* { return f.Toolbar(154); }));
    r.Declare(Toggle(cmd::ViewElevationsBar, "&Elevations Toolbar", "Show or hide the elevation buttons",
                     [](CMainFrame& f) -> QWidget* { return f.Toolbar(200); }));
    r.Declare(Toggle(cmd::ViewLayersBar, "&Layers Toolbar", "Show or hide the layer buttons",
                     [](CMainFrame& f) -> QWidget* { return f.Toolbar(206); }));
    r.Declare(Toggle(cmd::ViewStatusBar, "&Status Bar", "Show or hide the status bar",
                     [](CMainFrame& f) -> QWidget* { return f.statusBar(); }));
    // The true starts a new group, setting the helper windows off from the bars above. The
    // accessor returns a reference, hence the address.
    r.Declare(Toggle(
        cmd::ViewHeightHelper, "Height Helper", "Show or hide the Height Helper",
        [](CMainFrame& f) -> QWidget* { return &f.HeightHelper(); }, true));
    // The same window that Test in Engine hands to its runner, so this command also shows or hides
    // the engine's report.
    r.Declare(Toggle(cmd::ViewDebugWindow, "Debug Window", "Show or hide the Debug Results window",
                     [](CMainFrame& f) -> QWidget* { return &f.DebugResults(); }));
    r.Declare(Toggle(cmd::ViewHistory, "&History", "Show or hide the list of undo steps",
                     [](CMainFrame& f) -> QWidget* { return &f.History(); }));
    // Ctrl+0, as in other programs that fit a picture to the window.
    r.Declare({.id = cmd::ZoomToFit,
               .text = "Zoom to &Fit",
               .prompt = "Show the whole level in the window",
               .tooltip = "Zoom to Fit",
               .shortcuts = {Ctrl(Qt::Key_0)},
               .menu = "&View",
               .separatorBefore = true,
               .run = [](const CommandContext& c) { c.view->ZoomToFit(); },
               .state = rule::NeedsView});
    // Acts on the frame and has no state rule, so a shapes file can be chosen before any scenario
    // is open.
    r.Declare({.id = cmd::SetShapesFile,
               .text = "Set S&hapes File...",
               .prompt = "Choose the shapes file the textures come from",
               .menu = "&View",
               .separatorBefore = true,
               .run = [](const CommandContext& c) { c.frame.SetupTextures(true); }});
}

void DeclareWindowAndHelpCommands(CommandRegistry& r) {
    // Takes the document, not the view, so NeedsDocument is the rule that guards the dereference.
    r.Declare({.id = cmd::WindowNew,
               .text = "&New Window",
               .prompt = "Open another window on the active scenario",
               .menu = "&Window",
               .run = [](const CommandContext& c) { c.frame.NewWindow(*c.document); },
               .state = rule::NeedsDocument});
    // Has no state rule, since it uses nothing but the frame.
    r.Declare({.id = cmd::AppAbout,
               .text = "&About vask...",
               .prompt = "Show the program's name and version",
               .tooltip = "About",
               .icon = true,
               .menu = "&Help",
               .run = [](const CommandContext& c) { c.frame.OnAbout(); }});
}

}  // namespace vask

// The Scenario and Utilities menus: the document's level commands, the
// level-wide editors and the selection queries.
#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/Commands.h"
#include "dialogs/HeightSelectionDialog.h"
#include "dialogs/ItemPlacementDialog.h"
#include "dialogs/LightSelectionDialog.h"
#include "dialogs/LightsourceDialog.h"
#include "dialogs/MediaDialog.h"
#include "dialogs/MissionInfoDialog.h"
#include "dialogs/ObjectFinderDialog.h"
#include "dialogs/TagSelectionDialog.h"
#include "dialogs/TerminalDialog.h"
#include "tools/KeyCommands.h"
#include "view/CVaskView.h"
#include "view/ToolAdapter.h"

namespace vask {

namespace {

// Fills in the texts and the menu only. The run and state functions must be added before Declare,
// by one of the wrappers below or by hand.
Command ScenarioItem(int id, const char* text, const char* prompt, const char* tooltip = "",
                     bool separatorBefore = false) {
    return {.id = id,
            .text = text,
            .prompt = prompt,
            .tooltip = tooltip,
            .menu = "&Scenario",
            .separatorBefore = separatorBefore};
}

// The counterpart of ScenarioItem for the Utilities menu; it also leaves run and state to be set
// by the caller.
Command UtilityItem(int id, const char* text, const char* prompt, const char* tooltip = "",
                    bool separatorBefore = false) {
    return {.id = id,
            .text = text,
            .prompt = prompt,
            .tooltip = tooltip,
            .menu = "&Utilities",
            .separatorBefore = separatorBefore};
}

// A selection query on the view's level.
Command OnView(Command c, void (*run)(ToolHost&)) {
    // RequireLevel is asked first, so the query gets the view's tool host only when there is a
    // level to work on. The lambda copies the function pointer and holds no reference to this
    // call's arguments.
    c.run = [run](const CommandContext& ctx) {
        if (ctx.view->RequireLevel()) run(ctx.view->Host());
    };
    c.state = rule::NeedsView;
    return c;
}

// A selection query asked by its dialog; the view is centred on the result.
Command WithDialog(Command c, bool (*ask)(QWidget*, MapDocument&)) {
    // The tests run from left to right: without a level the dialog is not opened, and when `ask`
    // returns false the view stays where it is. The document is dereferenced only after
    // RequireLevel has agreed.
    c.run = [ask](const CommandContext& ctx) {
        if (ctx.view->RequireLevel() && ask(ctx.view, *ctx.view->Document())) ctx.view->CenterView();
    };
    c.state = rule::NeedsView;
    return c;
}

// A level-table editor: it says itself when the document has no level.
Command OnDocument(Command c, bool (*run)(QWidget*, MapDocument&)) {
    // The frame is the dialog's parent, so no map view is needed. The returned bool is ignored,
    // since nothing has to follow here whether or not the editor changed something.
    c.run = [run](const CommandContext& ctx) { run(&ctx.frame, *ctx.document); };
    c.state = rule::NeedsDocument;
    return c;
}

// Wraps a document handler. The parameter is a plain function pointer, so the lambdas passed to it
// below must not capture anything; the document reaches them as an argument when the command runs.
Command WithHandler(Command c, void (*run)(CVaskDoc&)) {
    c.run = [run](const CommandContext& ctx) { run(*ctx.document); };
    c.state = rule::NeedsDocument;
    return c;
}

}  // namespace

// The order of the Declare calls groups the menu: level information first, then the tables of the
// level, then the commands on the scenario's list of levels. A true last argument of ScenarioItem
// asks for a separator in front of the item.
void DeclareScenarioCommands(CommandRegistry& r) {
    using namespace cmd;
    {
        Command c = ScenarioItem(cmd::MissionInfo, "Mission &Info for this Level...",
                                 "Edit mission information for the current map", "Edit mission info");
        // Its OK is an undo step, so it needs a document that keeps a history.
        c.run = [](const CommandContext& ctx) {
            // EditDocument() is asked again at run time, because it can return null even when a
            // document is open; the command then does nothing.
            if (Document* d = ctx.document->EditDocument()) RunMissionInfoEditor(&ctx.frame, *d);
        };
        // Stricter than rule::NeedsDocument: the document must exist and also return an
        // EditDocument(). The document pointer is tested first, so the query also works with no
        // document at all.
        c.state = [](const CommandContext& ctx) {
            return CommandState{ctx.document && ctx.document->EditDocument(), false};
        };
        r.Declare(std::move(c));
    }
    r.Declare(OnDocument(
        ScenarioItem(cmd::ItemPlacement, "Item &Placement Info...",
                     "Edit minimum, maximum, and random item occurrences", "Edit occurrence of map objects"),
        EditItemPlacement));
    {
        // Set up by hand because it calls a method of the view itself; OnView would pass on the
        // tool host, and WithDialog the document.
        Command c = ScenarioItem(NewAnnotation, "New Map Annotation...",
                                 "Add text annotation to the current level", "New text annotation");
        c.run = [](const CommandContext& ctx) { ctx.view->NewAnnotation(); };
        c.state = rule::NeedsView;
        r.Declare(std::move(c));
    }
    // The empty tooltip is given only to reach the separator argument after it.
    r.Declare(OnDocument(ScenarioItem(Lightsources, "&Lightsources...",
                                      "Edit the lightsources of the current level", "", true),
                         RunLightsourceEditor));
    r.Declare(
        OnDocument(ScenarioItem(Media, "&Media (lava, water)...", "Edit the liquids of the current level"),
                   RunMediaEditor));
    r.Declare(OnDocument(
        ScenarioItem(Terminals, "&Terminals/Consoles...", "Edit the computer terminals of the current level"),
        RunTerminalEditor));
    // The member functions are wrapped in lambdas because WithHandler takes a function of
    // CVaskDoc&, which a pointer to a member is not.
    r.Declare(WithHandler(
        ScenarioItem(ChooseLevel, "&Choose Level from Scenario...", "Choose the level to edit", "", true),
        [](CVaskDoc& d) { d.OnChooseLevel(); }));
    r.Declare(WithHandler(
        ScenarioItem(AddNewLevel, "Add &New Level", "Add an empty level at the end of the scenario"),
        [](CVaskDoc& d) { d.OnAddNewLevel(); }));
    r.Declare(WithHandler(ScenarioItem(DeleteCurrentLevel, "&Delete Current Level",
                                       "Remove the current level from the scenario"),
                          [](CVaskDoc& d) { d.OnDeleteCurrentLevel(); }));
    r.Declare(WithHandler(
        ScenarioItem(AppendLevels, "&Append Levels...", "Add levels of another scenario file to this one"),
        [](CVaskDoc& d) { d.OnAppendLevels(); }));
}

// The first group asks for a value in a dialog and centres the view on the result. The next two
// work at once on the view's level and leave the view in place. The last two belong to the
// document and need no view.
void DeclareUtilityCommands(CommandRegistry& r) {
    using namespace cmd;
    r.Declare(WithDialog(
        UtilityItem(cmd::SelectByTag, "Select according to tag...",
                    "Selects anything that is associated with a particular tag", "Select tagged objects"),
        SelectAccordingToTag));
    r.Declare(WithDialog(
        UtilityItem(cmd::SelectByLight, "Select according to light...",
                    "Selects polygons or sides with a particular lightsource", "Select lighted objects"),
        SelectAccordingToLight));
    r.Declare(WithDialog(UtilityItem(SelectByMedium, "Select according to medium...",
                                     "Select polygons that use a particular medium", "Select by medium"),
                         SelectAccordingToMedium));
    r.Declare(WithDialog(UtilityItem(cmd::SelectByHeight, "Select according to height...",
                                     "Select polygons according to height", "Select by height"),
                         SelectAccordingToHeight));
    // Works from the polygons already selected, so there is nothing to ask and OnView is enough.
    r.Declare(OnView(
        UtilityItem(SelectPolygonSides, "Select sides of selected polygons",
                    "Select sides that are associated with selected polygons", "Select sides of selection"),
        SelectSidesOfSelection));
    r.Declare(OnView(UtilityItem(SelectOverlappingPoints, "Select overlapping points",
                                 "Select overlapping points (which can cause divide-by-zero errors)",
                                 "Select overlapping points"),
                     SelectOverlapping));
    // This command and the next call the same check; the argument alone decides whether it only
    // reports (false) or also repairs (true).
    r.Declare(WithHandler(UtilityItem(DetectBugs, "Detect bugs in current level",
                                      "Find possible causes of map crashes", "Find Bugs", true),
                          [](CVaskDoc& d) { d.OnCheckLevel(false); }));
    // The Auto-fix request of the results window runs this command by its id, so it takes the same
    // path as the menu item.
    r.Declare(WithHandler(UtilityItem(AutoFixBugs, "Auto-fix detected bugs",
                                      "If bugs are detected, the editor will automatically try to fix them",
                                      "Automatically fix detected bugs"),
                          [](CVaskDoc& d) { d.OnCheckLevel(true); }));
}

}  // namespace vask

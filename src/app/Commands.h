// The command registry: every command of the editor is declared once, with
// its number, texts, shortcuts, icon, handler and enabled/checked rule. The
// frame builds its actions, menus, toolbars, the map's context menu and the
// shortcuts from it.
//
// To add a command: give it a number in CommandIds.h and add one
// declaration to the Declare... function of the menu it belongs to (the
// menu's items appear in declaration order). Toolbar buttons and the
// context menu take their order from CommandLayout.cpp.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

namespace vask {

class CChildFrame;
class CMainFrame;
class CVaskDoc;
class CVaskView;
class Level;

// Where a command runs: the frame and its current document, window and
// map view (each null when there is none).
struct CommandContext {
    CMainFrame& frame;
    CVaskDoc* document = nullptr;
    CChildFrame* child = nullptr;
    CVaskView* view = nullptr;

    const Level* CurrentLevel() const;
};

struct CommandState {
    bool enabled = true;
    bool checked = false;
};

struct Command {
    int id = 0;
    const char* text = "";     // menu text with its & mnemonic
    const char* prompt = "";   // status-bar text
    const char* tooltip = "";  // empty: the menu text without the mnemonic
    QList<QKeySequence> shortcuts = {};
    bool checkable = false;
    bool icon = false;             // a toolbar picture drawn for this id (ToolbarIcons)
    const char* menu = nullptr;    // title of the menu-bar menu it sits in, if any
    bool separatorBefore = false;  // in that menu
    // Runs the command; a command without a handler is always disabled.
    std::function<void(const CommandContext&)> run = nullptr;
    // Enabled and checked; without a rule the command is always enabled.
    std::function<CommandState(const CommandContext&)> state = nullptr;
    // A menu text that follows the state ("&Undo Delete"); null: `text`.
    std::function<QString(const CommandContext&)> label = nullptr;
};

// Common rules.
namespace rule {
CommandState NeedsDocument(const CommandContext& c);
CommandState NeedsView(const CommandContext& c);
// With a window: true when it shows a level, else it shows the no-maps message.
bool HasLevel(const CommandContext& c);
}  // namespace rule

class CommandRegistry {
public:
    // Every command, in declaration order.
    static const CommandRegistry& Instance();

    const std::vector<Command>& All() const { return commands_; }
    // nullptr for an unknown id.
    const Command* Find(int id) const;
    // The rule applied, and disabled without a handler.
    static CommandState StateOf(const Command& command, const CommandContext& context);

    void Declare(Command command);

private:
    std::vector<Command> commands_;
};

// The declarations, one function per menu (CommandRegistry.cpp calls them).
void DeclareFileCommands(CommandRegistry& r);
void DeclareEditCommands(CommandRegistry& r);
void DeclareViewMenuCommands(CommandRegistry& r);
void DeclareMapCommands(CommandRegistry& r);
void DeclareScenarioCommands(CommandRegistry& r);
void DeclareUtilityCommands(CommandRegistry& r);
void DeclareWindowAndHelpCommands(CommandRegistry& r);
void DeclareEngineCommands(CommandRegistry& r);

}  // namespace vask

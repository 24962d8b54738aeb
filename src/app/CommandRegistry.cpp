/*
 * Gathers the commands of the menu groups into one list and answers lookups and state questions
 * about them. The list is filled once, on the first call to Instance, by the Declare functions,
 * and is const from then on, which keeps the pointers from Find valid.
 */
#include "app/CChildFrame.h"
#include "app/CVaskDoc.h"
#include "app/Commands.h"
#include "view/CVaskView.h"

namespace vask {

const Level* CommandContext::CurrentLevel() const {
    return document ? document->CurrentLevel() : nullptr;
}

namespace rule {

CommandState NeedsDocument(const CommandContext& c) {
    return {c.document != nullptr, false};
}

CommandState NeedsView(const CommandContext& c) {
    return {c.view != nullptr, false};
}

bool HasLevel(const CommandContext& c) {
    return c.view && c.view->RequireLevel();
}

}  // namespace rule

const CommandRegistry& CommandRegistry::Instance() {
    static const CommandRegistry registry = [] {
        CommandRegistry r;
        DeclareFileCommands(r);
        DeclareEditCommands(r);
        DeclareViewMenuCommands(r);
        DeclareMapCommands(r);
        DeclareScenarioCommands(r);
        DeclareUtilityCommands(r);
        DeclareEngineCommands(r);
        DeclareWindowAndHelpCommands(r);
        return r;
    }();
    return registry;
}

const Command* CommandRegistry::Find(int id) const {
    // The first match wins; a second command declared with the same number would not be found.
    for (const Command& c : commands_)
        if (c.id == id) return &c;
    return nullptr;
}

CommandState CommandRegistry::StateOf(const Command& command, const CommandContext& context) {
    // Tested before the rule, so a command without a handler stays disabled whatever its rule
    // says.
    if (!command.run) return {false, false};
    return command.state ? command.state(context) : CommandState{};
}

void CommandRegistry::Declare(Command command) {
    commands_.push_back(std::move(command));
}

}  // namespace vask

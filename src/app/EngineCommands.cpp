// Trying the scenario in the engine, and where the engine is.
#include <QKeySequence>

#include "app/CMainFrame.h"
#include "app/CVaskDoc.h"
#include "app/CommandIds.h"
#include "app/Commands.h"
#include "app/EngineRunner.h"
#include "dialogs/EngineSettingsDialog.h"
#include "dialogs/UserPrompts.h"

namespace vask {

namespace {

// The runner is created on the first test and found again later as a child of the frame. Every
// test therefore shares one runner, which is what lets Start refuse a second run while the engine
// is still going. The frame, as parent, deletes it.
EngineRunner& RunnerOf(CMainFrame& frame) {
    auto* runner = frame.findChild<EngineRunner*>();
    if (!runner) runner = new EngineRunner(frame.DebugResults(), &frame);
    return *runner;
}

// Start fills error only when it returns false, so a message appears only then.
void TestInEngine(const CommandContext& c) {
    QString error;
    if (!RunnerOf(c.frame).Start(c.document->GetScenario(), c.document->CurrentLevelIndex(), EngineProgram(),
                                 EngineArguments(), error))
        UserPrompts().Message(&c.frame, error);
}

}  // namespace

void DeclareEngineCommands(CommandRegistry& r) {
    // Has no state rule, so the engine program can be set with no scenario open.
    r.Declare({.id = cmd::EngineSettings,
               .text = "E&ngine Settings...",
               .prompt = "The engine program that Test in Engine starts, and its arguments",
               .menu = "&Edit",
               .run = [](const CommandContext& c) { EngineSettingsDialog(&c.frame).exec(); }});
    // TestInEngine dereferences c.document unchecked, so it relies on the NeedsDocument rule.
    r.Declare({.id = cmd::TestInEngine,
               .text = "&Test in Engine",
               .prompt = "Save a copy of the scenario and play it in the engine",
               .shortcuts = {QKeySequence(Qt::Key_F5)},
               .menu = "&Scenario",
               .separatorBefore = true,
               .run = TestInEngine,
               .state = rule::NeedsDocument});
}

}  // namespace vask

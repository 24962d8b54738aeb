#pragma once

#include <QKeySequence>
#include <QList>
#include <vector>

namespace vask {

// The texts of one command: its menu text (with the & mnemonic), the
// status-bar prompt, the tooltip and its shortcuts.
struct CommandInfo {
    int id;
    const char* text;
    const char* prompt;
    const char* tooltip;
    QList<QKeySequence> shortcuts;
    bool checkable = false;
};

const std::vector<CommandInfo>& CommandTable();
// nullptr for an unknown id.
const CommandInfo* FindCommand(int id);

}  // namespace vask

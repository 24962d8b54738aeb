#pragma once

namespace vask {

// Whether a command can run now and whether it shows a check mark.
struct CommandState {
    bool enabled = true;
    bool checked = false;
};

// Something that handles commands: the active child window, the active
// document and the frame are asked in this order. A command that nobody
// handles is disabled.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // Runs the command; false when this target does not handle it.
    virtual bool OnCommand(int id) = 0;
    // Fills `state`; false when this target does not handle the command.
    virtual bool UpdateCommand(int id, CommandState& state) = 0;
};

}  // namespace vask

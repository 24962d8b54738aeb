// Changes to the computer terminals of a level, for the terminal editor.
// Each records a terminal change in the edit and keeps the terminal's page
// count in step with its pages; a terminal or page position that is not
// there changes nothing and returns false.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/Terminal.h"

namespace vask {

class Edit;

// Appends `terminal`; returns its position.
size_t AddTerminal(Edit& edit, Terminal terminal);
// Puts `page` before page `at` (`at` equal to the page count appends).
bool InsertTerminalPage(Edit& edit, size_t terminal, size_t at, TerminalPage page);
bool DeleteTerminalPage(Edit& edit, size_t terminal, size_t page);
// Replaces the terminal's flags and one of its pages (`page` past the last:
// the flags only); false when neither changes.
bool SetTerminalPage(Edit& edit, size_t terminal, uint16_t flags, size_t page, const TerminalPage& values);

}  // namespace vask

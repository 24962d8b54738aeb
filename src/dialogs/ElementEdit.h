// Writing a confirmed dialog back: one transaction of the document's current
// level, so an OK is one undo step and Undo restores the level exactly. A
// document without a history (a loose level) is edited directly and marked
// modified.
#pragma once

#include <functional>
#include <string>

namespace vask {

class Edit;
class MapDocument;

// Runs `write` inside one edit of the current level. `write` returns whether
// it changed anything; nothing changed makes no step and leaves the document
// as it was. Returns what `write` returned.
bool EditCurrentLevel(MapDocument& document, const std::string& stepName,
                      const std::function<bool(Edit&)>& write);

}  // namespace vask

namespace vask {

// Runs a selection query on the current level in place of its selection:
// everything is deselected first. A selection is no undo step, so this is
// one unrecorded edit. False without a current level.
bool ReplaceSelection(MapDocument& document, const std::function<void(Edit&)>& query);

}  // namespace vask

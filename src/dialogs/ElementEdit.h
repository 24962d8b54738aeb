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

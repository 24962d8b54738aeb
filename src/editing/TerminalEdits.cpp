/*
 * Edits the level's terminals in place, reaching them by position through At and returning before
 * any change when the position is not there. Adding, inserting and deleting recompute pageCount
 * from the page list instead of counting up or down, so the two cannot drift apart.
 */
#include "editing/TerminalEdits.h"

#include <utility>

#include "editing/Edit.h"
#include "model/Level.h"

namespace vask {

namespace {

// Points into the list itself, so it should not be kept across a call to AddTerminal, which may
// move the entries.
Terminal* At(Edit& edit, size_t terminal) {
    auto& terminals = edit.level().terminals;
    return terminal < terminals.size() ? &terminals[terminal] : nullptr;
}

// SetTerminalPage relies on this to notice a change: a field added to TerminalPage but not
// compared here could be edited without being stored.
bool SamePage(const TerminalPage& a, const TerminalPage& b) {
    return a.flags == b.flags && a.type == b.type && a.permutation == b.permutation &&
           a.startIndex == b.startIndex && a.length == b.length && a.maximumLineCount == b.maximumLineCount &&
           a.lines == b.lines;
}

}  // namespace

size_t AddTerminal(Edit& edit, Terminal terminal) {
    auto& terminals = edit.level().terminals;
    terminal.pageCount = int16_t(terminal.pages.size());
    terminals.push_back(std::move(terminal));
    edit.Touch(ChangeKind::Terminals);
    return terminals.size() - 1;
}

// The page limit keeps pageCount within its 16 bits: a terminal with 32767 pages takes no more.
bool InsertTerminalPage(Edit& edit, size_t terminal, size_t at, TerminalPage page) {
    Terminal* t = At(edit, terminal);
    if (!t || at > t->pages.size() || t->pages.size() >= size_t(INT16_MAX)) return false;
    t->pages.insert(t->pages.begin() + std::ptrdiff_t(at), std::move(page));
    t->pageCount = int16_t(t->pages.size());
    edit.Touch(ChangeKind::Terminals);
    return true;
}

bool DeleteTerminalPage(Edit& edit, size_t terminal, size_t page) {
    Terminal* t = At(edit, terminal);
    if (!t || page >= t->pages.size()) return false;
    t->pages.erase(t->pages.begin() + std::ptrdiff_t(page));
    t->pageCount = int16_t(t->pages.size());
    edit.Touch(ChangeKind::Terminals);
    return true;
}

bool SetTerminalPage(Edit& edit, size_t terminal, uint16_t flags, size_t page, const TerminalPage& values) {
    Terminal* t = At(edit, terminal);
    if (!t) return false;
    bool changed = false;
    if (t->flags != flags) {
        t->flags = flags;
        changed = true;
    }
    if (page < t->pages.size() && !SamePage(t->pages[page], values)) {
        t->pages[page] = values;
        changed = true;
    }
    if (changed) edit.Touch(ChangeKind::Terminals);
    return changed;
}

}  // namespace vask

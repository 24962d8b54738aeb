// The undo and redo steps of one document. A step of a level holds the
// level as it was on the other side of the step; undo and redo exchange it
// with the live level, so both are exact and cost no more than an exchange.
// Steps of the level list hold the levels that are out of the scenario.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "editing/Change.h"

namespace vask {

class Document;

// One undoable step. Undo and Redo each report what they changed.
class HistoryStep {
public:
    virtual ~HistoryStep() = default;
    virtual Change Undo(Document& document) = 0;
    virtual Change Redo(Document& document) = 0;
    virtual size_t MemoryUse() const = 0;
    // Takes `later` into this step when both are edits of one level under one
    // merge key; false when they cannot merge.
    virtual bool Absorb(HistoryStep& later) {
        (void)later;
        return false;
    }

    std::string name;
    std::string mergeKey;  // empty: never merges
    size_t bytes = 0;      // MemoryUse as of the step's last change, kept by the History
};

inline constexpr size_t kDefaultHistoryMemory = size_t(256) << 20;

class History {
public:
    explicit History(Document& document) : document_(document) {}
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < int(steps_.size()); }
    // Names of the step Undo and Redo would take; empty when there is none.
    std::string UndoName() const;
    std::string RedoName() const;
    // Each sends one notice; false (and no notice) when there is nothing to do.
    bool Undo();
    bool Redo();
    // Undoes or redoes until `position` steps are applied; one notice.
    bool JumpTo(int position);

    // Every step's name, oldest first; the first Position() are applied.
    std::vector<std::string> StepNames() const;
    int Position() const { return position_; }
    int Count() const { return int(steps_.size()); }

    // The saved point: the position the file on disk matches, or -1 when no
    // position does (a step was dropped, or the saved state was undone and
    // replaced by new steps).
    void MarkSaved();
    void MarkUnsaved() { saved_ = -1; }
    int SavedPosition() const { return saved_; }
    bool IsModified() const { return position_ != saved_; }

    // The oldest steps go once the steps together hold more than this; the
    // newest step always stays.
    void SetMemoryLimit(size_t bytes);
    size_t MemoryLimit() const { return limit_; }
    size_t MemoryUse() const { return used_; }
    // How many steps the bound has dropped since the history began.
    int DroppedSteps() const { return dropped_; }

    // Forgets every step; the present becomes the saved point when `saved`.
    void Clear(bool saved);

    // Adds a step after the present, dropping what could be redone. Merges it
    // into the newest step when their merge keys match and nothing (an undo,
    // a save, another step) came between. Sends no notice.
    void Push(std::unique_ptr<HistoryStep> step);

private:
    void Trim();
    // Measures the step again after it changed sides.
    void Remeasure(HistoryStep& step);

    Document& document_;
    std::vector<std::unique_ptr<HistoryStep>> steps_;
    int position_ = 0;
    int saved_ = 0;
    bool mergeOpen_ = false;
    size_t limit_ = kDefaultHistoryMemory;
    size_t used_ = 0;
    int dropped_ = 0;
};

}  // namespace vask

/*
 * Keeps the steps in one list with position_ as the present: steps before it are applied, steps
 * from it on can be redone. Push and JumpTo move position_, and Trim shifts it together with
 * saved_ when old steps go. used_ is the sum of the steps' bytes, so each add, drop or exchange
 * must adjust it.
 */
#include "document/History.h"

#include <algorithm>

#include "document/Document.h"

namespace vask {

std::string History::UndoName() const {
    return CanUndo() ? steps_[size_t(position_ - 1)]->name : std::string();
}

std::string History::RedoName() const {
    return CanRedo() ? steps_[size_t(position_)]->name : std::string();
}

bool History::Undo() {
    return CanUndo() && JumpTo(position_ - 1);
}

bool History::Redo() {
    return CanRedo() && JumpTo(position_ + 1);
}

bool History::JumpTo(int position) {
    if (position < 0 || position > int(steps_.size()) || position == position_) return false;
    mergeOpen_ = false;
    Change change;
    // Going from 5 to 2 undoes the steps at indexes 4, 3 and 2; observers hear once, after the
    // last of them.
    while (position_ > position) {
        --position_;
        HistoryStep& step = *steps_[size_t(position_)];
        change.Merge(step.Undo(document_));
        Remeasure(step);
    }
    while (position_ < position) {
        HistoryStep& step = *steps_[size_t(position_)];
        change.Merge(step.Redo(document_));
        Remeasure(step);
        ++position_;
    }
    document_.Notify(change);
    return true;
}

std::vector<std::string> History::StepNames() const {
    std::vector<std::string> names;
    names.reserve(steps_.size());
    for (const auto& s : steps_) names.push_back(s->name);
    return names;
}

void History::MarkSaved() {
    saved_ = position_;
    mergeOpen_ = false;
}

void History::SetMemoryLimit(size_t bytes) {
    limit_ = bytes;
    Trim();
}

void History::Remeasure(HistoryStep& step) {
    used_ -= step.bytes;
    step.bytes = step.MemoryUse();
    used_ += step.bytes;
}

void History::Clear(bool saved) {
    steps_.clear();
    used_ = 0;
    position_ = 0;
    saved_ = saved ? 0 : -1;
    mergeOpen_ = false;
}

void History::Push(std::unique_ptr<HistoryStep> step) {
    if (position_ < int(steps_.size())) {
        for (size_t i = size_t(position_); i < steps_.size(); ++i) used_ -= steps_[i]->bytes;
        steps_.erase(steps_.begin() + position_, steps_.end());
        // The saved state lay among the redo steps just dropped, so no position matches the file
        // now.
        if (saved_ > position_) saved_ = -1;
    }
    // Merging leaves position_ as it is, so merging into the saved step would leave IsModified
    // false after a change.
    if (mergeOpen_ && position_ > 0 && !step->mergeKey.empty() && saved_ != position_) {
        HistoryStep& last = *steps_[size_t(position_ - 1)];
        if (last.mergeKey == step->mergeKey && last.Absorb(*step)) return;
    }
    step->bytes = step->MemoryUse();
    used_ += step->bytes;
    steps_.push_back(std::move(step));
    ++position_;
    mergeOpen_ = true;
    Trim();
}

void History::Trim() {
    // Past steps go oldest first; the newest step before the present stays.
    while (position_ > 1 && used_ > limit_) {
        used_ -= steps_.front()->bytes;
        steps_.erase(steps_.begin());
        ++dropped_;
        --position_;
        // Positions count from the new oldest step: a saved point of 3 becomes 2, while 0, the
        // state before the dropped step, can no longer be reached.
        saved_ = saved_ > 0 ? saved_ - 1 : -1;
    }
    // Then what could be redone, farthest first.
    while (int(steps_.size()) > std::max(position_, 1) && used_ > limit_) {
        used_ -= steps_.back()->bytes;
        steps_.pop_back();
        ++dropped_;
        if (saved_ > int(steps_.size())) saved_ = -1;
    }
}

}  // namespace vask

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
    while (position_ > position) {
        --position_;
        change.Merge(steps_[size_t(position_)]->Undo(document_));
    }
    while (position_ < position) {
        change.Merge(steps_[size_t(position_)]->Redo(document_));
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

size_t History::MemoryUse() const {
    size_t n = 0;
    for (const auto& s : steps_) n += s->MemoryUse();
    return n;
}

void History::Clear(bool saved) {
    steps_.clear();
    position_ = 0;
    saved_ = saved ? 0 : -1;
    mergeOpen_ = false;
}

void History::Push(std::unique_ptr<HistoryStep> step) {
    if (position_ < int(steps_.size())) {
        steps_.erase(steps_.begin() + position_, steps_.end());
        if (saved_ > position_) saved_ = -1;
    }
    if (mergeOpen_ && position_ > 0 && !step->mergeKey.empty() && saved_ != position_) {
        HistoryStep& last = *steps_[size_t(position_ - 1)];
        if (last.mergeKey == step->mergeKey && last.Absorb(*step)) return;
    }
    steps_.push_back(std::move(step));
    ++position_;
    mergeOpen_ = true;
    Trim();
}

void History::Trim() {
    size_t use = MemoryUse();
    // Past steps go oldest first; the newest step before the present stays.
    while (position_ > 1 && use > limit_) {
        use -= steps_.front()->MemoryUse();
        steps_.erase(steps_.begin());
        --position_;
        saved_ = saved_ > 0 ? saved_ - 1 : -1;
    }
    // Then what could be redone, farthest first.
    while (int(steps_.size()) > std::max(position_, 1) && use > limit_) {
        use -= steps_.back()->MemoryUse();
        steps_.pop_back();
        if (saved_ > int(steps_.size())) saved_ = -1;
    }
}

}  // namespace vask

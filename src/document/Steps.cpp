/*
 * Undo steps that hold one side of a change and trade it with the document on each run. Since a
 * run leaves the opposite state in the step, the same code serves undo and redo, and the two must
 * alternate. Levels are found by index, so steps have to run in history order.
 */
#include "document/Steps.h"

#include "document/Document.h"
#include "model/LevelCopy.h"
#include "scenario/Scenario.h"

namespace vask {

LevelSnapshotStep::LevelSnapshotStep(int levelIndex, std::unique_ptr<Level> other, const Change& change)
    : levelIndex_(levelIndex), other_(std::move(other)), change_(change) {}

size_t LevelSnapshotStep::MemoryUse() const {
    return sizeof(*this) + LevelMemoryUse(*other_);
}

// With edits A to B to C, this step holds A and the later one B; dropping B makes one undo go from
// C to A.
bool LevelSnapshotStep::Absorb(HistoryStep& later) {
    auto* next = dynamic_cast<LevelSnapshotStep*>(&later);
    if (!next || next->levelIndex_ != levelIndex_) return false;
    // This step's level is the state before both; the later one is not needed.
    change_.Merge(next->change_);
    // If this step saved no entry, the later step's saved entry is also the one from before both
    // edits.
    if (!otherEntry_ && next->otherEntry_) otherEntry_ = next->otherEntry_;
    return true;
}

Change LevelSnapshotStep::Exchange(Document& document) {
    Level* live = document.MutableLevel(levelIndex_);
    Change change = change_;
    if (!live) return change;
    SwapLevelContents(*live, *other_);
    if (otherEntry_) std::swap(*otherEntry_, document.scenario_->entries[size_t(levelIndex_)]);
    // Every element is another object now.
    change.linksChanged = true;
    change.level = live;
    // Undoing an edit of a level that is not current switches to it, which is a change for the
    // level list too.
    if (document.CurrentLevelIndex() != levelIndex_) {
        document.SetCurrent(levelIndex_);
        change.kinds |= ChangeKind::LevelList;
    }
    return change;
}

LevelListStep::LevelListStep(int at, int count, bool present, int currentBefore, int currentAfter)
    : at_(at), count_(count), present_(present), currentBefore_(currentBefore), currentAfter_(currentAfter) {}

size_t LevelListStep::MemoryUse() const {
    size_t n = sizeof(*this);
    for (const Held& h : held_) n += sizeof(Held) + (h.level ? LevelMemoryUse(*h.level) : 0);
    return n;
}

Change LevelListStep::Undo(Document& document) {
    return Toggle(document, currentBefore_);
}

Change LevelListStep::Redo(Document& document) {
    return Toggle(document, currentAfter_);
}

Change LevelListStep::Toggle(Document& document, int current) {
    Scenario& s = document.ScenarioForPipeline();
    // Only this branch fills held_, and the insertion below reads it, so a step with levels must
    // start with them in the scenario.
    if (count_ > 0 && present_) {
        held_.clear();
        for (int i = 0; i < count_; ++i)
            held_.push_back({std::move(s.levels[size_t(at_ + i)]), s.entries[size_t(at_ + i)]});
        s.levels.erase(s.levels.begin() + at_, s.levels.begin() + at_ + count_);
        s.entries.erase(s.entries.begin() + at_, s.entries.begin() + at_ + count_);
    } else if (count_ > 0) {
        // Ascending insertion restores the order: with at_ 2 and count_ 2, the held levels land at
        // 2 and 3.
        for (int i = 0; i < count_; ++i) {
            s.levels.insert(s.levels.begin() + at_ + i, std::move(held_[size_t(i)].level));
            s.entries.insert(s.entries.begin() + at_ + i, held_[size_t(i)].entry);
        }
        held_.clear();
    }
    present_ = !present_;
    s.header.entryCount = int16_t(s.levels.size());
    // Set after the list is final, because `current` is an index into the new list.
    document.SetCurrent(current);
    Change change;
    change.kinds = ChangeKind::LevelList;
    change.level = document.CurrentLevel();
    return change;
}

}  // namespace vask

// The two kinds of undo step: a level edit and a change of the level list.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "document/History.h"
#include "model/Level.h"
#include "scenario/DirectoryEntry.h"

namespace vask {

// An edit of one level: `other` is the level on the far side of the step.
class LevelSnapshotStep : public HistoryStep {
public:
    LevelSnapshotStep(int levelIndex, std::unique_ptr<Level> other, const Change& change);
    // The level's directory entry on the far side too, for edits of its name and flags.
    void SetOtherEntry(const DirectoryEntry& entry) { otherEntry_ = entry; }
    Change Undo(Document& document) override { return Exchange(document); }
    Change Redo(Document& document) override { return Exchange(document); }
    size_t MemoryUse() const override;
    bool Absorb(HistoryStep& later) override;

private:
    Change Exchange(Document& document);

    int levelIndex_;
    std::unique_ptr<Level> other_;
    std::optional<DirectoryEntry> otherEntry_;
    Change change_;
};

// Levels [at, at + count) that are in the scenario on one side of the step
// and held here on the other, and the current level on each side.
class LevelListStep : public HistoryStep {
public:
    struct Held {
        std::unique_ptr<Level> level;
        DirectoryEntry entry;
    };
    // `present` says whether the levels are in the scenario after the step.
    LevelListStep(int at, int count, bool present, int currentBefore, int currentAfter);
    Change Undo(Document& document) override;
    Change Redo(Document& document) override;
    size_t MemoryUse() const override;

private:
    Change Toggle(Document& document, int current);

    int at_;
    int count_;
    bool present_;
    int currentBefore_;
    int currentAfter_;
    std::vector<Held> held_;
};

}  // namespace vask

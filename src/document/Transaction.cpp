/*
 * Edits a level in place while keeping a clone from before the first change. Commit hands the
 * clone to an undo step, and Cancel swaps it back into the live level. The directory entry lies
 * outside the level, so it is saved separately, on first request. Whichever ending comes first
 * clears open_, and later ones do nothing.
 */
#include "document/Transaction.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "document/Document.h"
#include "document/Steps.h"
#include "model/LevelCopy.h"
#include "scenario/Scenario.h"

namespace vask {

namespace {

int CurrentOrThrow(const Document& document) {
    if (!document.CurrentLevel()) throw std::logic_error("no current level to edit");
    return document.CurrentLevelIndex();
}

}  // namespace

Transaction::Transaction(Document& document, std::string name, TransactionOptions options)
    : Transaction(document, CurrentOrThrow(document), std::move(name), std::move(options)) {}

Transaction::Transaction(Document& document, int levelIndex, std::string name, TransactionOptions options)
    : document_(document), levelIndex_(levelIndex), name_(std::move(name)), options_(std::move(options)) {
    Level* level = document_.MutableLevel(levelIndex_);
    if (!level) throw std::out_of_range("no level at that index");
    before_ = CloneLevel(*level);
    edit_ = std::make_unique<Edit>(*level);
}

Transaction::~Transaction() {
    if (open_) Cancel();
}

DirectoryEntry& Transaction::entry() {
    DirectoryEntry& live = document_.scenario_->entries[size_t(levelIndex_)];
    // Only the first call saves the entry; later calls must not replace that copy with an edited
    // one.
    if (!entryBefore_) entryBefore_ = live;
    return live;
}

namespace {

bool SameEntry(const DirectoryEntry& a, const DirectoryEntry& b) {
    return a.index == b.index && a.missionFlags == b.missionFlags &&
           a.environmentFlags == b.environmentFlags && a.entryPointFlags == b.entryPointFlags &&
           std::equal(std::begin(a.levelName), std::end(a.levelName), std::begin(b.levelName)) &&
           a.nameExtension == b.nameExtension;
}

}  // namespace

bool Transaction::Commit() {
    if (!open_) return false;
    open_ = false;
    // Touching Mission before the change is read makes an edit of the entry alone count as a
    // change and get its step. An entry set back to its old values is dropped from the step.
    if (entryBefore_ && !SameEntry(*entryBefore_, document_.scenario_->entries[size_t(levelIndex_)]))
        edit_->Touch(ChangeKind::Mission);
    else
        entryBefore_.reset();
    Change change = edit_->change();
    bool stepped = false;
    if (options_.recorded && !change.Empty()) {
        auto step = std::make_unique<LevelSnapshotStep>(levelIndex_, std::move(before_), change);
        step->name = name_;
        step->mergeKey = options_.mergeKey;
        if (entryBefore_) step->SetOtherEntry(*entryBefore_);
        document_.GetHistory().Push(std::move(step));
        stepped = true;
    }
    before_.reset();
    // Sent after the push, so observers already find the new step in the history.
    document_.Notify(change);
    return stepped;
}

void Transaction::Cancel() {
    if (!open_) return;
    open_ = false;
    // The swap leaves the edited contents in before_, which is then discarded; the Level object
    // itself stays the same.
    SwapLevelContents(edit_->level(), *before_);
    before_.reset();
    if (entryBefore_) document_.scenario_->entries[size_t(levelIndex_)] = *entryBefore_;
    Change change;
    change.kinds = ChangeKinds::AllOfLevel();
    change.linksChanged = true;
    change.everywhere = true;
    change.level = &edit_->level();
    document_.Notify(change);
}

void Transaction::Preview() {
    if (open_) document_.Notify(edit_->change());
}

}  // namespace vask

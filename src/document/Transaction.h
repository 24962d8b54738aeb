// One edit of one level as a unit: it opens on a copy of the level as it
// was, hands out the Edit every operation takes, and either commits (one
// named undo step and one notice) or rolls the level back exactly, which is
// also what happens when it is destroyed without a commit (an exception).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "editing/Edit.h"
#include "scenario/DirectoryEntry.h"

namespace vask {

class Document;

struct TransactionOptions {
    // Consecutive commits with the same non-empty key make one step (the
    // nudges of one arrow key, the moves of one drag).
    std::string mergeKey;
    // False for changes that are not undo steps: the commit sends its notice
    // and keeps the change, but adds no step.
    bool recorded = true;
};

class Transaction {
public:
    // An edit of the current level; throws std::logic_error when there is none.
    Transaction(Document& document, std::string name, TransactionOptions options = {});
    // An edit of the level at `levelIndex`; throws std::out_of_range for none.
    Transaction(Document& document, int levelIndex, std::string name, TransactionOptions options = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Edit& edit() { return *edit_; }
    // The edited level's directory entry (name, index, flags), written
    // through this transaction so that undo and cancel restore it as well.
    DirectoryEntry& entry();
    bool IsOpen() const { return open_; }

    // Ends the transaction keeping its changes. Returns whether it made an
    // undo step: an edit that recorded no change makes none. Sends one notice.
    bool Commit();
    // Ends the transaction and puts the level back as it was; sends a notice
    // (the level's elements are copies now, so cached pointers are stale).
    void Cancel();
    // Tells the observers what has changed so far (live feedback during a drag).
    void Preview();

private:
    Document& document_;
    int levelIndex_;
    std::string name_;
    TransactionOptions options_;
    std::unique_ptr<Edit> edit_;
    std::unique_ptr<Level> before_;
    std::optional<DirectoryEntry> entryBefore_;
    bool open_ = true;
};

}  // namespace vask

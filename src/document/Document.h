// One open scenario without any UI: its levels, the current level, the undo
// history and the observers that hear of every change. Levels change only
// through a Transaction (an edit of one level) or through the level-list
// steps below; each commit, undo and redo sends exactly one notice.
#pragma once

#include <memory>
#include <vector>

#include "document/History.h"
#include "editing/Change.h"

namespace vask {

class Level;
class Scenario;
struct DirectoryEntry;

class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;
    virtual void OnChange(const Change& change) = 0;
};

class Document {
public:
    // An empty scenario with no level.
    Document();
    // Takes the scenario; the first level (if any) becomes current and the
    // present state counts as saved.
    explicit Document(std::unique_ptr<Scenario> scenario);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const Scenario& GetScenario() const { return *scenario_; }
    int LevelCount() const;
    const Level* CurrentLevel() const;
    const Level* LevelAt(int index) const;
    int CurrentLevelIndex() const { return current_; }
    const DirectoryEntry* CurrentEntry() const;

    History& GetHistory() { return history_; }
    const History& GetHistory() const { return history_; }
    bool IsModified() const { return history_.IsModified(); }
    void MarkSaved() { history_.MarkSaved(); }

    void AddObserver(DocumentObserver* observer);
    void RemoveObserver(DocumentObserver* observer);

    // The level-list steps, each one undo step and one notice.
    // Appends an empty level and makes it current.
    void AddNewLevel();
    // Moves every level of `other` to the end of this scenario (entries keep
    // their stored numbers) and makes the last one current. False when
    // `other` has none. `stepName` names the undo step.
    bool AppendLevels(Scenario& other, const char* stepName = "Append Levels");
    // Removes the current level; the next one (or the one before, at the
    // end) becomes current. False when there is no level.
    bool DeleteCurrentLevel();
    // Makes the level at `index` current. False for an index outside the
    // scenario or the level already current.
    bool ChooseLevel(int index);

    // Replaces the whole scenario (a load): the history is forgotten, the
    // first level becomes current and the state counts as saved.
    void ReplaceScenario(std::unique_ptr<Scenario> scenario);
    // The scenario for the open and save pipeline, which may change what the
    // save repairs; it sends the notice itself.
    Scenario& ScenarioForPipeline() { return *scenario_; }

    // Sends a notice to every observer.
    void Notify(const Change& change);

private:
    friend class Transaction;
    friend class LevelSnapshotStep;
    friend class LevelListStep;

    Level* MutableLevel(int index);
    void SetCurrent(int index) { current_ = index; }

    std::unique_ptr<Scenario> scenario_;
    int current_ = -1;
    History history_;
    std::vector<DocumentObserver*> observers_;
};

}  // namespace vask

/*
 * Owns a scenario and the index of its current level, and turns level-list edits into undo steps.
 * Such an edit changes the scenario or the index, pushes a LevelListStep with the index before and
 * after, and then notifies the observers, who thus find the scenario and the history already up to
 * date. scenario_->entries must run parallel to scenario_->levels, because the one index current_
 * serves both. With no levels, current_ is -1.
 */
#include "document/Document.h"

#include <algorithm>

#include "document/Steps.h"
#include "scenario/Scenario.h"

namespace vask {

Document::Document() : Document(std::make_unique<Scenario>(false)) {}

// Null gives an empty scenario, here and in ReplaceScenario, so the other methods use scenario_
// unchecked.
Document::Document(std::unique_ptr<Scenario> scenario) : scenario_(std::move(scenario)), history_(*this) {
    if (!scenario_) scenario_ = std::make_unique<Scenario>(false);
    current_ = scenario_->levels.empty() ? -1 : 0;
}

Document::~Document() = default;

int Document::LevelCount() const {
    return int(scenario_->levels.size());
}

const Level* Document::LevelAt(int index) const {
    if (index < 0 || index >= LevelCount()) return nullptr;
    return scenario_->levels[size_t(index)].get();
}

const Level* Document::CurrentLevel() const {
    return LevelAt(current_);
}

Level* Document::MutableLevel(int index) {
    return const_cast<Level*>(LevelAt(index));
}

const DirectoryEntry* Document::CurrentEntry() const {
    return CurrentLevel() ? &scenario_->entries[size_t(current_)] : nullptr;
}

void Document::AddObserver(DocumentObserver* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void Document::RemoveObserver(DocumentObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void Document::Notify(const Change& change) {
    // An observer may remove itself while it is told.
    const std::vector<DocumentObserver*> now = observers_;
    // The second lookup skips an observer that an earlier one removed, since it may already be
    // destroyed. One added during the notice waits for the next.
    for (DocumentObserver* o : now)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) o->OnChange(change);
}

void Document::AddNewLevel() {
    const int before = current_;
    const int at = LevelCount();
    scenario_->AddLevel();
    auto step = std::make_unique<LevelListStep>(at, 1, true, before, at);
    step->name = "Add New Level";
    current_ = at;
    history_.Push(std::move(step));
    Change change;
    change.kinds = ChangeKind::LevelList;
    change.level = CurrentLevel();
    Notify(change);
}

bool Document::AppendLevels(Scenario& other, const char* stepName) {
    if (other.levels.empty()) return false;
    const int before = current_;
    const int at = LevelCount();
    const int count = int(other.levels.size());
    for (size_t i = 0; i < other.levels.size(); ++i) {
        scenario_->levels.push_back(std::move(other.levels[i]));
        // An entry is added for each level, a default one if `other` has too few, so both lists
        // grow alike.
        scenario_->entries.push_back(i < other.entries.size() ? other.entries[i] : DirectoryEntry{});
    }
    other.levels.clear();
    other.entries.clear();
    scenario_->header.entryCount = int16_t(scenario_->levels.size());
    current_ = LevelCount() - 1;
    // With two levels here and three in `other`, the step records start 2, count 3 and the new
    // current index 4.
    auto step = std::make_unique<LevelListStep>(at, count, true, before, current_);
    step->name = stepName;
    history_.Push(std::move(step));
    Change change;
    change.kinds = ChangeKind::LevelList;
    change.level = CurrentLevel();
    Notify(change);
    return true;
}

bool Document::DeleteCurrentLevel() {
    if (!CurrentLevel()) return false;
    const int at = current_;
    // The last level has no next one, so the one before is chosen: of three levels, index 2 gives
    // 1, and a single level gives -1, meaning none.
    const int next = at == LevelCount() - 1 ? at - 1 : at;
    auto step = std::make_unique<LevelListStep>(at, 1, true, at, next);
    step->name = "Delete Current Level";
    // The step moves the level out of the scenario as a redo does.
    step->Redo(*this);
    history_.Push(std::move(step));
    Change change;
    change.kinds = ChangeKind::LevelList;
    change.level = CurrentLevel();
    Notify(change);
    return true;
}

bool Document::ChooseLevel(int index) {
    if (index < 0 || index >= LevelCount() || index == current_) return false;
    // No levels are in this step, just the old and the new current index.
    auto step = std::make_unique<LevelListStep>(0, 0, false, current_, index);
    step->name = "Choose Level";
    current_ = index;
    history_.Push(std::move(step));
    Change change;
    change.kinds = ChangeKind::LevelList;
    change.level = CurrentLevel();
    Notify(change);
    return true;
}

void Document::ReplaceScenario(std::unique_ptr<Scenario> scenario) {
    scenario_ = scenario ? std::move(scenario) : std::make_unique<Scenario>(false);
    current_ = scenario_->levels.empty() ? -1 : 0;
    // The old steps belong to the scenario just replaced, so they go before observers hear of the
    // new one.
    history_.Clear(true);
    Change change;
    change.kinds = ChangeKinds::AllOfLevel() | ChangeKind::LevelList;
    change.linksChanged = true;
    change.everywhere = true;
    change.level = CurrentLevel();
    Notify(change);
}

}  // namespace vask

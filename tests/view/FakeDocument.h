// A document for view tests: a list of levels, one current, recording what
// the view asks of it.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editing/Edit.h"
#include "model/Level.h"
#include "scenario/DirectoryEntry.h"
#include "view/MapDocument.h"

namespace vask::test {

class FakeDocument : public MapDocument {
public:
    std::vector<std::unique_ptr<Level>> levels;
    std::vector<DirectoryEntry> entries;
    int current = -1;
    bool modified = false;  // an edit recorded a change as an undo step
    int notices = 0;        // edits run, each a change notice
    std::vector<std::string> edits;
    int levelNameShown = 0;
    std::vector<std::pair<int, int>> numbers;  // (pane, value)
    QWidget* view = nullptr;

    Level& AddLevel() {
        levels.push_back(std::make_unique<Level>());
        // As if read with a side file: the view tests set the view themselves.
        levels.back()->viewStored = true;
        entries.emplace_back();
        if (current < 0) current = 0;
        return *levels.back();
    }

    const Level* CurrentLevel() const override {
        return current >= 0 ? levels[size_t(current)].get() : nullptr;
    }
    int CurrentLevelIndex() const override { return current; }
    int LevelCount() const override { return int(levels.size()); }
    const DirectoryEntry* CurrentEntry() const override {
        return current >= 0 ? &entries[size_t(current)] : nullptr;
    }
    void SetCurrentLevelIndex(int index) override {
        if (index >= 0 && index < LevelCount()) current = index;
    }
    bool Apply(const std::string& name, const std::function<void(Edit&)>& op, const EditOptions& options,
               const Level* level) override {
        Level* target = nullptr;
        for (auto& l : levels)
            if (l.get() == (level ? level : CurrentLevel())) target = l.get();
        if (!target) return false;
        Edit edit(*target);
        op(edit);
        edits.push_back(name);
        ++notices;
        if (options.recorded && !edit.change().Empty()) modified = true;
        if (view) view->update();
        return true;
    }
    void ShowLevelName() override { ++levelNameShown; }
    void ShowStatusNumber(int pane, int value) override { numbers.emplace_back(pane, value); }
    void ShowStatusText(int, const std::string&) override {}
};

}  // namespace vask::test

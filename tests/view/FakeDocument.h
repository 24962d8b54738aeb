// A document for view tests: a list of levels, one current, recording what
// the view asks of it.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/Level.h"
#include "scenario/DirectoryEntry.h"
#include "view/MapDocument.h"

namespace vask::test {

class FakeDocument : public MapDocument {
public:
    std::vector<std::unique_ptr<Level>> levels;
    std::vector<DirectoryEntry> entries;
    int current = -1;
    bool modified = false;
    int allViewUpdates = 0;
    int levelNameShown = 0;
    std::vector<std::pair<int, int>> numbers;  // (pane, value)
    QWidget* view = nullptr;

    Level& AddLevel() {
        levels.push_back(std::make_unique<Level>());
        entries.emplace_back();
        if (current < 0) current = 0;
        return *levels.back();
    }

    Level* CurrentLevel() override { return current >= 0 ? levels[size_t(current)].get() : nullptr; }
    int CurrentLevelIndex() const override { return current; }
    int LevelCount() const override { return int(levels.size()); }
    const DirectoryEntry* CurrentEntry() const override {
        return current >= 0 ? &entries[size_t(current)] : nullptr;
    }
    void SetCurrentLevelIndex(int index) override {
        if (index >= 0 && index < LevelCount()) current = index;
    }
    void SetModified(bool m) override { modified = m; }
    void UpdateAllViews() override {
        ++allViewUpdates;
        if (view) view->update();
    }
    void ShowLevelName() override { ++levelNameShown; }
    void ShowStatusNumber(int pane, int value) override { numbers.emplace_back(pane, value); }
    void ShowStatusText(int, const std::string&) override {}
};

}  // namespace vask::test

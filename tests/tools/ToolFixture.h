// A small level, a host that records what the tools ask of it, and input
// records built by hand: the tools run here without any widget.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/Document.h"
#include "editing/LevelBuilder.h"
#include "editing/Selection.h"
#include "model/DefaultRecords.h"
#include "model/Level.h"
#include "tools/Tool.h"

namespace vask::testing {

// Edits are real transactions of a one-level document, so a cancel rolls
// back exactly and every commit is checked against the history.
class TestHost : public ToolHost {
public:
    TestHost();
    ~TestHost() override;

    Document document;
    // The document's level, changed directly only to set a test up.
    Level& level() { return const_cast<Level&>(*document.CurrentLevel()); }
    // A detached edit for setting up: selections and builders outside history.
    Edit& setup() { return setup_; }

    // Recorded steps committed, in order, and how many edits are open now.
    std::vector<std::string> steps;
    int unrecordedCommits = 0;
    int cancels = 0;
    int open = 0;
    std::vector<std::string> status;
    CollectingSink messages;
    ToolView view;
    bool hasLevel = true;

    // What the generator dialogs answer; they count how often they were asked.
    bool shapeAnswer = true;
    ShapeSettings shape;
    int shapeAsked = 0;
    bool stairAnswer = true;
    StairSettings stairs;
    int stairsAsked = 0;

    Level* CurrentLevel() override { return hasLevel ? &level() : nullptr; }
    ToolView View() const override { return view; }
    std::unique_ptr<ToolEdit> BeginEdit(const std::string& name, bool recorded,
                                        const std::string& mergeKey) override;
    void RepaintAll() override {}
    bool AskShapeSettings(ShapeSettings& s) override {
        ++shapeAsked;
        s = shape;
        return shapeAnswer;
    }
    bool AskStairSettings(StairSettings& s) override {
        ++stairsAsked;
        s = stairs;
        return stairAnswer;
    }
    void ShowStatus(const std::string& text) override { status.push_back(text); }
    MessageSink& Messages() override { return messages; }

    // The level's bytes as the file stores them.
    std::vector<uint8_t> Bytes();

private:
    friend class TestEdit;
    Edit setup_;
};

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDefaults();
        SetCurrentLayer(1);
        CurrentShapeSettings() = ShapeSettings{};
        CurrentStairSettings() = StairSettings{};
        // A marker of 12 logical units: points are hit within 96 map units.
        host.view.marker = {12, 12};
    }
    void TearDown() override { ResetDefaults(); }

    TestHost host;
    Level& level() { return host.level(); }
    Edit& setup() { return host.setup(); }

    ToolInput At(int32_t x, int32_t y, uint32_t keys = 0) const {
        ToolInput in;
        in.x = x;
        in.y = y;
        in.keys = keys;
        in.view = host.view;
        return in;
    }
    // Press, moves along the way and release.
    void Drag(Tool& tool, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t keys = 0, int moves = 4);
    void Click(Tool& tool, int32_t x, int32_t y, uint32_t keys = 0) {
        tool.LButtonDown(At(x, y, keys | KeyFlags::Left));
        tool.LButtonUp(At(x, y, keys));
    }

    MapPoint* PointAt(int32_t x, int32_t y);
    std::vector<MapElement*> Selected();
    // Structural findings of the level check (property findings left out).
    std::vector<std::string> StructuralFindings();
};

}  // namespace vask::testing

// What a tool needs of the view and document that own it. The view
// implements it over the document's transactions; tests implement it over a
// small level of their own.
#pragma once

#include <memory>
#include <string>

#include "editing/Edit.h"
#include "editing/Generators.h"
#include "model/Level.h"
#include "model/Reporting.h"
#include "tools/ToolInput.h"

namespace vask {

// One open change of the current level. Every change a tool makes happens
// inside one; ending it without Commit rolls the level back exactly.
class ToolEdit {
public:
    virtual ~ToolEdit() = default;
    virtual Edit& edit() = 0;
    Level& level() { return edit().level(); }
    // Lets the views show the change so far, without making a step.
    virtual void Preview() = 0;
    // One undo step (none for an unrecorded edit or when nothing changed),
    // one change notice. Returns whether a step was made.
    virtual bool Commit() = 0;
    // The level as it was when the edit began; no step.
    virtual void Cancel() = 0;
};

class ToolHost {
public:
    virtual ~ToolHost() = default;
    // The level shown; nullptr without one. Only read it: changes go through
    // an edit.
    virtual Level* CurrentLevel() = 0;
    virtual ToolView View() const = 0;
    // `recorded` false: a selection change, which is no undo step. Edits
    // with the same non-empty merge key in a row make one step.
    virtual std::unique_ptr<ToolEdit> BeginEdit(const std::string& name, bool recorded,
                                                const std::string& mergeKey) = 0;
    virtual void RepaintAll() = 0;
    // The generator dialogs; false when cancelled. Both keep what was shown.
    virtual bool AskShapeSettings(ShapeSettings& settings) = 0;
    virtual bool AskStairSettings(StairSettings& settings) = 0;
    virtual void ShowStatus(const std::string& text) = 0;
    virtual MessageSink& Messages() = 0;
};

}  // namespace vask

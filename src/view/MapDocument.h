// What the map view needs of its document. The application's document
// (CVaskDoc) implements it, so the view never depends on the application
// shell, and tests can hand a view a small document of their own.
#pragma once

#include <functional>
#include <string>

namespace vask {

class Document;
struct Change;
class Edit;
class Level;
struct DirectoryEntry;

struct EditOptions {
    bool recorded = true;  // false: the change is no undo step (selection, view state)
    std::string mergeKey;  // consecutive edits with the same key make one step
};

class MapDocument {
public:
    virtual ~MapDocument() = default;

    // The level shown, or nullptr when the scenario has no level. Views only
    // read it; every change goes through Apply.
    virtual const Level* CurrentLevel() const = 0;
    // Its position in the scenario, -1 when there is none.
    virtual int CurrentLevelIndex() const = 0;
    virtual int LevelCount() const = 0;
    // The directory record of the current level (name, and whether the entry
    // is a picture), or nullptr when there is no level.
    virtual const DirectoryEntry* CurrentEntry() const = 0;
    // Makes another level current and shows its name in the status bar.
    // Indexes outside 0..LevelCount()-1 are ignored.
    virtual void SetCurrentLevelIndex(int index) = 0;

    // Runs `op` as one named edit of `level` (the current one when null):
    // one undo step when it changed something and `recorded`, and one change
    // notice. False when there is no such level or the edit failed (the
    // level is then as before).
    virtual bool Apply(const std::string& name, const std::function<void(Edit&)>& op,
                       const EditOptions& options = {}, const Level* level = nullptr) = 0;
    // A tool changed the current level (a commit or a live preview), so
    // other windows that show it can follow.
    virtual void LevelEdited(const Change&) {}

    // The document whose transactions and history the tools edit through
    // while a gesture keeps an edit open; nullptr where the level is edited
    // without a history (tests).
    virtual Document* EditDocument() { return nullptr; }

    // Status bar: pane 0 messages, pane 1 the level name ("No Map" without
    // a level), pane 3 the cursor x and pane 5 the cursor y in map units.
    virtual void ShowLevelName() = 0;
    virtual void ShowStatusNumber(int pane, int value) = 0;
    virtual void ShowStatusText(int pane, const std::string& text) = 0;
};

}  // namespace vask

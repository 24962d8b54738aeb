// The write handle of one edit of one level. Every editing operation takes
// one and records in it what it changed; a document transaction turns that
// record into its change notice. A detached Edit (a test, the command-line
// tool on a level it owns) records the same but belongs to no history.
#pragma once

#include "editing/Change.h"
#include "model/MapElement.h"

namespace vask {

class Edit {
public:
    explicit Edit(Level& level);
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

    Level& level() { return *level_; }
    const Level& level() const { return *level_; }

    // Records kinds changed; a change with no rectangle counts as everywhere.
    void Touch(ChangeKinds kinds, bool links = false);
    void TouchRect(const MapRect& rect);
    // Records kinds changed all over the map.
    void TouchEverywhere(ChangeKinds kinds, bool links = false);
    // Records kinds changed where the element's points lie.
    void TouchAt(ChangeKinds kinds, const MapElement& element, bool links = false);

    // What was recorded since the edit began or was last cleared; a recorded
    // kind without a rectangle reads as everywhere.
    const Change& change() const;
    void ClearChange();

private:
    Level* level_;
    mutable Change change_;
};

}  // namespace vask

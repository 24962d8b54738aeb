// The write handle of one edit of one level. Every editing operation takes
// one and records in it what it changed; a document transaction turns that
// record into its change notice. A detached Edit (a test, the command-line
// tool on a level it owns) records the same but belongs to no history.
#pragma once

#include <cstdint>
#include <memory>

#include "editing/Change.h"
#include "model/MapElement.h"

namespace vask {

class LinkIndex;

class Edit {
public:
    explicit Edit(Level& level);
    ~Edit();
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

    // The lookup tables that let a run of polygon additions in one edit find
    // lines by their ends and sides by who names them without scanning the
    // level (editing/LinkIndex.h). Null for the first addition after any
    // other change to lines, sides or polygons (building the tables costs a
    // scan, which pays only from the second addition of a run on); the
    // tables are thrown away as soon as anything else records such a
    // change, or the lists were changed behind the edit's back. The one
    // operation that keeps them in step says so with KeepLinkIndex once the
    // level is whole again.
    LinkIndex* RunningLinkIndex();
    void KeepLinkIndex();

private:
    Level* level_;
    mutable Change change_;
    uint64_t linkGeneration_ = 0;
    uint64_t keptGeneration_ = ~uint64_t(0);
    std::unique_ptr<LinkIndex> linkIndex_;
};

}  // namespace vask

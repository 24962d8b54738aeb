// What the repairs of a load or a save did to a level, counted by comparing
// the level before and after: the check's own tally counts the faults it
// found, not the sides the rebuild removes, adds or retypes nor the line
// flags it recomputes, so without this a report can say "0 errors fixed"
// while hundreds of sides went.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vask {

class Level;

struct RepairChanges {
    int sidesRemoved = 0;
    int sidesAdded = 0;
    int sidesRetyped = 0;
    int lineFlagsChanged = 0;  // lines whose flags changed
    int otherFields = 0;       // other stored values and links of sides, lines and polygons

    bool Any() const;
    RepairChanges& operator+=(const RepairChanges& other);
    // "N sides removed, N added, N retyped; flags of N lines; N other fields
    // changed", or "nothing changed".
    std::string Describe() const;
};

// The state of a level's sides, lines and polygons before a repair.
// Numbering the elements uses their listPosition scratch, so nothing else
// may renumber the level between the snapshot and Compare.
class RepairSnapshot {
public:
    explicit RepairSnapshot(Level& level);
    RepairChanges Compare(const Level& level) const;

private:
    std::vector<uint16_t> sideTypes_;
    std::vector<uint16_t> lineFlags_;
    std::vector<std::vector<int64_t>> sides_, lines_, polygons_;
};

}  // namespace vask

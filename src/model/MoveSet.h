#pragma once

#include <cstdint>
#include <vector>

namespace vask {

class MapElement;
class MapPoint;

// The last move of the selection, kept for Undo Move.
struct MoveSet {
    struct Position {
        int32_t x = 0;
        int32_t y = 0;
    };

    bool valid = false;
    std::vector<MapElement*> objects;  // objects and annotations to restore
    std::vector<MapPoint*> points;     // points to restore...
    std::vector<Position> saved;       // ...and one saved position per point

    // Invalidates the record; called whenever elements are added, removed or
    // merged, since the saved links may no longer be meaningful.
    void Drop();
};

}  // namespace vask

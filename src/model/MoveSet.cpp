/*
 * Forgets the recorded move, and costs one test when nothing is recorded.
 */
#include "model/MoveSet.h"

namespace vask {

void MoveSet::Drop() {
    if (!valid) return;
    valid = false;
    objects.clear();
    if (!saved.empty()) {
        saved.clear();
        saved.shrink_to_fit();
        points.clear();
    }
}

}  // namespace vask

/*
 * Pairs a recursive mutex with a nesting count that Acquire raises after locking and Release
 * lowers before unlocking.
 */
#include "model/LevelGuard.h"

#include <cassert>

namespace vask {

void LevelGuard::Acquire() {
    mutex_.lock();
    ++count_;
}

void LevelGuard::Release() {
    assert(count_ > 0 && "LevelGuard released more often than acquired");
    if (count_ <= 0) return;
    --count_;
    mutex_.unlock();
}

}  // namespace vask

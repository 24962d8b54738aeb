#pragma once

#include <mutex>

namespace vask {

// Re-entrant lock with a nesting count, held across every operation on a
// level's lists. On the UI thread it never waits; it only counts nesting.
class LevelGuard {
public:
    void Acquire();
    void Release();
    int NestingCount() const { return count_; }
    bool IsHeld() const { return count_ > 0; }

    // Holds the guard for the lifetime of the scope.
    class Scope {
    public:
        explicit Scope(LevelGuard& g) : guard_(g) { guard_.Acquire(); }
        ~Scope() { guard_.Release(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LevelGuard& guard_;
    };

private:
    std::recursive_mutex mutex_;
    int count_ = 0;
};

}  // namespace vask

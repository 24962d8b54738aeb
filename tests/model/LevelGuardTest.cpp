#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "model/LevelGuard.h"

using vask::LevelGuard;

TEST(LevelGuard, NestsAndReleasesOnOutermostRelease) {
    LevelGuard g;
    g.Acquire();
    g.Acquire();
    g.Acquire();
    EXPECT_EQ(g.NestingCount(), 3);
    g.Release();
    g.Release();
    EXPECT_TRUE(g.IsHeld());
    g.Release();
    EXPECT_FALSE(g.IsHeld());
    EXPECT_EQ(g.NestingCount(), 0);
}

TEST(LevelGuard, ScopeReleasesOnExit) {
    LevelGuard g;
    {
        LevelGuard::Scope outer(g);
        {
            LevelGuard::Scope inner(g);
            EXPECT_EQ(g.NestingCount(), 2);
        }
        EXPECT_EQ(g.NestingCount(), 1);
    }
    EXPECT_FALSE(g.IsHeld());
}

TEST(LevelGuard, AnotherThreadWaitsUntilFullyReleased) {
    // The other thread notes, once inside, whether the last release had
    // begun. It is kept waiting on the guard for a good while after the
    // first release, so a guard that let go too early is caught in the act.
    LevelGuard g;
    g.Acquire();
    g.Acquire();
    std::atomic<bool> started{false};
    std::atomic<bool> lastReleaseBegun{false};
    std::atomic<bool> sawLastRelease{false};
    std::thread other([&] {
        started = true;
        g.Acquire();
        sawLastRelease = lastReleaseBegun.load();
        g.Release();
    });
    while (!started) std::this_thread::yield();
    g.Release();
    for (int i = 0; i < 20000; ++i) std::this_thread::yield();
    lastReleaseBegun = true;
    g.Release();
    other.join();
    EXPECT_TRUE(sawLastRelease.load());
    EXPECT_FALSE(g.IsHeld());
}

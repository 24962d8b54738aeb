#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
    LevelGuard g;
    g.Acquire();
    g.Acquire();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        g.Acquire();
        entered = true;
        g.Release();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    g.Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load());  // still held once
    g.Release();
    other.join();
    EXPECT_TRUE(entered.load());
}

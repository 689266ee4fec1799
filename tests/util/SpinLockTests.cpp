/*
 * Checks that the spin lock refuses a second holder, even on the same thread, and that it works
 * with std::lock_guard to protect shared data.
 */
#include "util/SpinLock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

using Ovelto::SpinLock;

TEST(SpinLock, TryLockFailsWhileHeld) {
    SpinLock lock;
    EXPECT_TRUE(lock.try_lock());
    EXPECT_FALSE(lock.try_lock());
    lock.unlock();
    EXPECT_TRUE(lock.try_lock());
    lock.unlock();
}

TEST(SpinLock, ExcludesOtherThreads) {
    SpinLock lock;
    long counter = 0;  // plain on purpose: only the lock protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                std::lock_guard guard(lock);
                ++counter;
            }
        });
    for (auto& t : threads) t.join();
    // Six threads add 20000 each, giving 120000; overlapping increments could lose updates and
    // leave less.
    EXPECT_EQ(counter, 6 * 20000);
}

}  // namespace

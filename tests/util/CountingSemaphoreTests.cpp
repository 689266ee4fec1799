#include "util/CountingSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

using Ovelto::CountingSemaphore;

TEST(CountingSemaphore, CountsUpToItsMaximum) {
    CountingSemaphore s(1, 2);
    EXPECT_EQ(s.CurrentCount(), 1);
    s.Release();
    EXPECT_THROW(s.Release(), std::overflow_error);
    EXPECT_EQ(s.CurrentCount(), 2);
    EXPECT_TRUE(s.TryWait());
    EXPECT_TRUE(s.TryWait());
    EXPECT_FALSE(s.TryWait());
    EXPECT_EQ(s.CurrentCount(), 0);
}

TEST(CountingSemaphore, WaitBlocksUntilAnotherThreadReleases) {
    CountingSemaphore s(0, 1);
    std::atomic<bool> passed{false};
    std::thread waiter([&] {
        s.Wait();
        passed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(passed.load());
    s.Release();
    waiter.join();
    EXPECT_TRUE(passed.load());
    EXPECT_EQ(s.CurrentCount(), 0);
}

TEST(CountingSemaphore, RejectsInvalidCounts) {
    EXPECT_THROW(CountingSemaphore(0, 0), std::invalid_argument);
    EXPECT_THROW(CountingSemaphore(-1, 3), std::invalid_argument);
    EXPECT_THROW(CountingSemaphore(4, 3), std::invalid_argument);
}

}  // namespace

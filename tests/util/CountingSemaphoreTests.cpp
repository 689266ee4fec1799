/*
 * Checks a counting semaphore with an upper limit, first on one thread and then across several.
 * Release raises the count and throws at the maximum, TryWait takes one or reports false, and Wait
 * sleeps until there is one to take. The last test runs producers against consumers to show that
 * no count is lost or taken twice.
 */
#include "util/CountingSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Ovelto::CountingSemaphore;

TEST(CountingSemaphore, CountsUpToItsMaximum) {
    CountingSemaphore s(1, 2);
    EXPECT_EQ(s.CurrentCount(), 1);
    s.Release();
    // The refused release must leave the count at 2, as the next lines confirm.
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
    // Gives the waiter time to reach Wait; if it starts later, the check still holds.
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

namespace {

TEST(CountingSemaphore, ProducersAndConsumersPassEveryCount) {
    // A small maximum makes producers meet the limit and consumers sleep and wake often.
    constexpr int producers = 3, consumers = 4, perProducer = 20000;
    CountingSemaphore s(0, 4);
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&] {
            for (int i = 0; i < perProducer; ++i) {
                for (;;) {
                    // At the limit of 4 the release throws and is retried, so each producer
                    // delivers its full 20000.
                    try {
                        s.Release();
                        break;
                    } catch (const std::overflow_error&) {
                        std::this_thread::yield();
                    }
                }
                if (i % 1000 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));  // let consumers sleep
            }
        });
    // The shared counter hands out tickets, and those below 3 * 20000 = 60000 each stand for one
    // Wait. Waits therefore match releases exactly, every consumer can finish, and the count ends
    // at 0.
    for (int c = 0; c < consumers; ++c)
        threads.emplace_back([&] {
            while (taken.fetch_add(1) < producers * perProducer) s.Wait();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(s.CurrentCount(), 0);
}

}  // namespace

/*
 * Exercises the worker pool from the thread that owns it: each test builds its own pool, adds
 * lambdas that write to captured atomics or locals, and calls Wait, Dispose or a polled
 * CountWaiting before reading the results. A gate and latches hold jobs at known points, so
 * overlap and outstanding counts can be asserted. Jobs capture locals by reference, and some of
 * these are declared after the pool and die before it, so a test must let its jobs finish before
 * its scope ends.
 */
#include "util/SimpleThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace {

using Ovelto::SimpleThreadPool;
using namespace std::chrono_literals;

// A gate that jobs wait on until the test opens it.
class Gate {
public:
    void Open() {
        {
            std::lock_guard lock(_m);
            // Set under the mutex, so a thread that has just found the gate closed cannot miss the
            // notify before it sleeps.
            _open = true;
        }
        _cv.notify_all();
    }
    void Pass() {
        std::unique_lock lock(_m);
        // The predicate lets late callers straight through an open gate and ignores spurious
        // wake-ups. Nothing closes the gate again.
        _cv.wait(lock, [this] { return _open; });
    }

private:
    std::mutex _m;
    std::condition_variable _cv;
    bool _open = false;
};

// Polls cond until it holds or two seconds pass.
template <class F>
bool Eventually(F cond) {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (!cond()) {
        // The deadline is tested only after cond has failed. cond can run many times, so any side
        // effect it has must be acceptable on repeats.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Sums the per-worker counters, since which worker takes which job is up to scheduling. Callers
// use it after Wait, when the counts have settled.
int64_t JobsRun(const SimpleThreadPool& pool) {
    int64_t n = 0;
    for (int i = 0; i < pool.ThreadCount(); ++i) n += pool.Sampler(i).jobCount.load();
    return n;
}

TEST(SimpleThreadPool, TwoThreadsRunTenJobsAtMostTwoAtATime) {
    SimpleThreadPool pool(2);
    std::atomic<int> active{0}, peak{0};
    std::vector<std::atomic<int>> runs(10);
    for (int i = 0; i < 10; ++i) {
        pool.AddJob([&, i] {
            const int now = ++active;
            int seen = peak.load();
            // A failed exchange reloads seen, so the loop ends once this thread has stored its
            // value or another has stored one at least as high.
            while (now > seen && !peak.compare_exchange_weak(seen, now)) {
            }
            // Keeps jobs overlapping long enough for a third simultaneous one to show up in peak.
            std::this_thread::sleep_for(2ms);
            runs[static_cast<size_t>(i)]++;
            --active;
        });
    }
    pool.Wait();
    for (auto& r : runs) EXPECT_EQ(r.load(), 1);
    EXPECT_LE(peak.load(), 2);
    // One worker may happen to run every job, so only a peak of 1 is certain.
    EXPECT_GE(peak.load(), 1);
    EXPECT_EQ(pool.CountWaiting(), 0);
}

TEST(SimpleThreadPool, ManyJobsRunExactlyOnceOnSeveralThreads) {
    constexpr int threadCount = 4;
    constexpr int jobCount = 2000;
    SimpleThreadPool pool(threadCount, 256);
    std::vector<std::atomic<int>> runs(jobCount);
    std::mutex idLock;
    std::set<std::thread::id> workerIds;
    // The first batch only finishes when all four run at the same time, on four threads.
    std::latch together(threadCount);
    for (int i = 0; i < threadCount; ++i)
        pool.AddJob([&] {
            // A worker blocked here cannot take a second job, so the latch opens only when four
            // different threads have arrived. With fewer workers the test would hang.
            together.arrive_and_wait();
            std::lock_guard lock(idLock);
            workerIds.insert(std::this_thread::get_id());
        });
    pool.Wait();
    EXPECT_EQ(workerIds.size(), static_cast<size_t>(threadCount));
    // Wait must not run jobs on the calling thread.
    EXPECT_EQ(workerIds.count(std::this_thread::get_id()), 0u);

    // Then many small jobs, in batches that fit the capacity.
    for (int start = 0; start < jobCount; start += 200) {
        for (int i = start; i < start + 200; ++i) pool.AddJob([&runs, i] { runs[static_cast<size_t>(i)]++; });
        pool.Wait();
    }
    for (int i = 0; i < jobCount; ++i) ASSERT_EQ(runs[static_cast<size_t>(i)].load(), 1) << "job " << i;
    // 2000 small jobs plus the 4 latch jobs give 2004.
    EXPECT_EQ(JobsRun(pool), jobCount + threadCount);
    pool.Dispose();
}

TEST(SimpleThreadPool, SamplersAreNamedPerWorker) {
    SimpleThreadPool pool(3);
    EXPECT_EQ(pool.Sampler(0).name, "Ovelto.ThreadPool0.Job");
    EXPECT_EQ(pool.Sampler(2).name, "Ovelto.ThreadPool2.Job");
    EXPECT_THROW(pool.Sampler(3), std::out_of_range);
    pool.AddJob([] { std::this_thread::sleep_for(1ms); });
    pool.Wait();
    // Only one of the three workers runs the job, so the busy times are summed. The job sleeps at
    // least 1 ms, which is 1,000,000 ns.
    int64_t busy = 0;
    for (int i = 0; i < 3; ++i) busy += pool.Sampler(i).busyNanoseconds.load();
    EXPECT_GE(busy, 1'000'000);
    EXPECT_EQ(JobsRun(pool), 1);
}

TEST(SimpleThreadPool, FailingJobIsLoggedCountsAsFinishedAndWorkerGoesOn) {
    engine::LogCapture log;
    // With a single worker, the third job can run only if that same thread survived both throws.
    SimpleThreadPool pool(1);
    std::atomic<int> after{0};
    pool.AddJob([] { throw std::runtime_error("job exploded"); });
    // An int does not derive from std::exception, so this needs a separate catch from the job
    // above.
    pool.AddJob([] { throw 42; });
    pool.AddJob([&] { after++; });
    pool.Wait();
    EXPECT_EQ(after.load(), 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "job exploded"));
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "not a std::exception"));
    EXPECT_EQ(JobsRun(pool), 3);
}

TEST(SimpleThreadPool, CountWaitingCollectsOnlyFinishedJobs) {
    SimpleThreadPool pool(2);
    std::atomic<int> done{0};
    for (int i = 0; i < 3; ++i) pool.AddJob([&] { done++; });
    // Polls instead of calling Wait, to show that CountWaiting alone brings the count down to
    // zero.
    EXPECT_TRUE(Eventually([&] { return pool.CountWaiting() == 0; }));
    EXPECT_EQ(done.load(), 3);

    Gate gate;
    pool.AddJob([] {});
    pool.AddJob([&] { gate.Pass(); });
    pool.AddJob([&] { gate.Pass(); });
    // Of the three jobs only the empty one can finish, so the count settles at 2 while the gate is
    // closed.
    EXPECT_TRUE(Eventually([&] { return pool.CountWaiting() == 2; }));
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(pool.CountWaiting(), 2);  // the two held jobs are still outstanding
    gate.Open();
    pool.Wait();
    EXPECT_EQ(pool.CountWaiting(), 0);
}

// Destroyed when a worker thread ends, which is before Dispose's join returns.
std::atomic<int> exited{0};
// Counts thread ends through a thread_local destructor. Only jobs set armed, so other threads that
// own a probe leave the count alone.
struct ThreadExitProbe {
    bool armed = false;
    ~ThreadExitProbe() {
        if (armed) exited++;
    }
};
thread_local ThreadExitProbe probe;

TEST(SimpleThreadPool, DisposeRunsQueuedJobsAndEndsEveryWorker) {
    constexpr int threadCount = 3;
    // The counter is shared at namespace scope, so a repeated run in the same process must start
    // from zero.
    exited = 0;
    std::atomic<int> ran{0};
    SimpleThreadPool pool(threadCount);
    std::latch together(threadCount);
    for (int i = 0; i < threadCount; ++i)
        pool.AddJob([&] {
            probe.armed = true;
            // Holds each worker on one job until all three have arrived, so every worker arms its
            // own probe and exited can reach 3.
            together.arrive_and_wait();
            std::this_thread::sleep_for(20ms);  // keep the later jobs queued when Dispose starts
            ran++;
        });
    for (int i = 0; i < 20; ++i) pool.AddJob([&] { ran++; });
    pool.Dispose();
    // 3 latch jobs plus 20 queued ones: Dispose drains the queue before it returns.
    EXPECT_EQ(ran.load(), threadCount + 20);
    EXPECT_EQ(exited.load(), threadCount);
    EXPECT_TRUE(pool.IsDisposed());
    pool.Wait();  // the finished jobs can still be collected
    EXPECT_EQ(pool.CountWaiting(), 0);
    pool.Dispose();  // a second call does nothing
}

TEST(SimpleThreadPool, DestructorJoinsWithoutExplicitDispose) {
    std::atomic<int> ran{0};
    {
        // The inner scope destroys the pool while ran is still alive, and the check after it sees
        // the result of the destructor alone.
        SimpleThreadPool pool(2);
        for (int i = 0; i < 10; ++i)
            pool.AddJob([&] {
                std::this_thread::sleep_for(1ms);
                ran++;
            });
    }
    EXPECT_EQ(ran.load(), 10);
}

TEST(SimpleThreadPool, CapacityIsEnforcedWithoutLosingJobs) {
    SimpleThreadPool pool(2, 4);
    Gate gate;
    std::atomic<int> ran{0};
    for (int i = 0; i < 4; ++i)
        pool.AddJob([&] {
            gate.Pass();
            ran++;
        });
    bool extraRan = false;
    // Capacity counts running jobs as well as queued ones: two are held at the gate, two wait
    // behind them, and the fifth is refused.
    EXPECT_THROW(pool.AddJob([&] { extraRan = true; }), std::length_error);
    gate.Open();
    pool.Wait();
    EXPECT_EQ(ran.load(), 4);

    // Finished but uncollected jobs are collected by AddJob itself when the pool is full.
    for (int i = 0; i < 4; ++i) pool.AddJob([&] { ran++; });
    // A refused AddJob leaves nothing behind, so retrying adds exactly one job and the total is 4
    // + 4 + 1 = 9.
    EXPECT_TRUE(Eventually([&] {
        try {
            pool.AddJob([&] { ran++; });
            return true;
        } catch (const std::length_error&) {
            return false;
        }
    }));
    pool.Wait();
    EXPECT_EQ(ran.load(), 9);
    pool.Dispose();
    // Read after Dispose has joined the workers, so a refused job that had been queued anyway
    // would have run by now.
    EXPECT_FALSE(extraRan);
}

TEST(SimpleThreadPool, MisuseIsReported) {
    EXPECT_THROW(SimpleThreadPool(0), std::invalid_argument);
    EXPECT_THROW(SimpleThreadPool(2, 0), std::invalid_argument);

    SimpleThreadPool pool(1);
    EXPECT_THROW(pool.AddJob(SimpleThreadPool::Job{}), std::invalid_argument);
    // A refused empty job must not count as outstanding, or a later Wait would never finish.
    EXPECT_EQ(pool.CountWaiting(), 0);

    // Only the owner thread may add jobs.
    struct AssertThrown {};
    // Throwing from the handler turns the failed assert into something the test can catch and
    // leaves AddJob before it goes further.
    auto previous = engine::SetAssertHandler([](const char*, const std::string&, const char*, int) { throw AssertThrown{}; });
    bool reported = false;
    std::thread other([&] {
        // The catch has to be inside the thread, because an exception leaving a thread function
        // ends the process.
        try {
            pool.AddJob([] {});
        } catch (const AssertThrown&) {
            reported = true;
        }
    });
    // Joining first makes the plain bool readable here and keeps the throwing handler in place
    // until the other thread is done.
    other.join();
    engine::SetAssertHandler(previous);
    EXPECT_TRUE(reported);

    pool.Dispose();
    EXPECT_THROW(pool.AddJob([] {}), std::logic_error);
}

}  // namespace

#pragma once
// A minimal fixed-size worker pool. Workers start at construction and take parameterless
// jobs from one first-in-first-out queue; two counting semaphores wake a worker per job
// and count finished jobs, so that the owner can wait for or poll the jobs it queued.
//
// One owner thread creates the pool and calls AddJob, Wait, CountWaiting and Dispose;
// workers only take and run jobs. Jobs run concurrently with each other and with the
// owner and must synchronise whatever they share. A job that throws is logged and
// counts as finished; the worker goes on with the next job.
//
// Capacity: at most jobCapacity jobs may be outstanding (added and not yet collected by
// Wait or CountWaiting). AddJob first collects jobs that have already finished; if the
// limit is still reached it throws std::length_error and queues nothing. This keeps both
// semaphores within their maximum of threadCount + jobCapacity, which leaves room for
// the stop markers that Dispose queues.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "util/CountingSemaphore.h"
#include "util/SpinLock.h"

namespace Ovelto {

class SimpleThreadPool {
public:
    using Job = std::function<void()>;

    /// Timing record of one worker, named "Ovelto.ThreadPool<i>.Job": how many jobs it
    /// ran and how long they took (measured around each job). Workers update it; any
    /// thread may read it.
    struct JobSampler {
        std::string name;
        std::atomic<int64_t> jobCount{0};        ///< jobs run by this worker, failed ones included
        std::atomic<int64_t> busyNanoseconds{0}; ///< total wall time spent in those jobs (ns)
    };

    /// Starts threadCount (>= 1) workers of below-normal priority; jobCapacity (>= 1) bounds
    /// the outstanding jobs. std::invalid_argument for values below 1.
    explicit SimpleThreadPool(int threadCount, int jobCapacity = 128);
    /// Disposes the pool if Dispose was not called (runs the queued jobs, joins every worker).
    ~SimpleThreadPool();
    SimpleThreadPool(const SimpleThreadPool&) = delete;
    SimpleThreadPool& operator=(const SimpleThreadPool&) = delete;

    /// Queues job (must be set: std::invalid_argument). Owner thread. Throws std::length_error
    /// when jobCapacity jobs are still outstanding after collecting the finished ones, and
    /// std::logic_error after Dispose; in both cases nothing is queued.
    void AddJob(Job job);
    /// Blocks until every job added since the last collection has finished. Owner thread.
    void Wait();
    /// Collects finished jobs without blocking; returns how many are still outstanding. Owner thread.
    int CountWaiting();
    /// Runs the jobs already queued, then stops and joins every worker. Owner thread.
    /// A second call does nothing. Outstanding jobs can still be collected afterwards.
    void Dispose();

    int ThreadCount() const { return _threadCount; }
    int JobCapacity() const { return _jobCapacity; }
    bool IsDisposed() const { return _disposed; }
    /// The timing record of worker index (0 <= index < ThreadCount()).
    const JobSampler& Sampler(int index) const { return _jobSamplers.at(static_cast<size_t>(index)); }

private:
    void ThreadFunc(int index);
    bool TryExecute(int index);
    void CheckOwner(const char* method) const;

    const int _threadCount;
    const int _jobCapacity;
    CountingSemaphore jobStartSemaphore;  // one count per queued job or stop marker not yet taken
    CountingSemaphore jobEndSemaphore;    // one count per finished job not yet collected
    std::vector<std::thread> threads;
    std::vector<JobSampler> _jobSamplers;
    // Guards queue; held for one append or removal only, never while a job runs or a
    // thread waits. A spin lock rather than a sleeping mutex: with sections that short, a
    // collision between the owner adding jobs and a worker taking one is over within
    // nanoseconds, where a sleeping lock may put the waiter to sleep and make the holder
    // wake it, two system calls for a few instructions of work (BM_SimpleThreadPool_*).
    SpinLock _queueLock;
    std::queue<Job> queue;                // an empty Job is the stop marker
    int queuedCount = 0;                  // added and not yet collected; owner thread only
    bool _disposed = false;               // owner thread only
    const std::thread::id _owner;
};

}  // namespace Ovelto

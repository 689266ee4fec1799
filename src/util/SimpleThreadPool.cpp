/*
 * Runs queued jobs on a fixed set of threads and hands finished ones back to the owner as
 * semaphore counts. AddJob pushes a job and then releases jobStartSemaphore. A worker looping in
 * TryExecute takes that count, pops the job, runs it outside the lock and releases
 * jobEndSemaphore, which Wait and CountWaiting drain against queuedCount. Shutdown uses the same
 * queue, with one empty job per worker ending its loop.
 */
#include "util/SimpleThreadPool.h"

#include <chrono>
#include <stdexcept>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace Ovelto {

namespace {

// Lowers the calling thread's priority one step below the process's. Best effort: the
// pool works the same when the platform refuses.
void LowerCurrentThreadPriority() {
#if defined(__linux__)
    // On Linux, PRIO_PROCESS with a kernel thread id addresses that one thread, so the rest of the
    // process keeps its priority.
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    // getpriority may return -1 as a valid nice value, so only errno, cleared beforehand, tells a
    // failure apart.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, tid);
    if (errno == 0 && nice < 19) ::setpriority(PRIO_PROCESS, tid, nice + 1);
#endif
}

// The engine log is written from the owner thread and from workers; workers of all pools
// take turns so that their entries never interleave with each other.
std::mutex& WorkerLogLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

// For arguments below 1 the members get harmless sizes, so construction reaches the check in the
// body and fails with its message. With 4 threads and a capacity of 128 each semaphore's maximum
// is 132.
SimpleThreadPool::SimpleThreadPool(int threadCount, int jobCapacity)
    : _threadCount(threadCount),
      _jobCapacity(jobCapacity),
      jobStartSemaphore(0, threadCount >= 1 && jobCapacity >= 1 ? threadCount + jobCapacity : 1),
      jobEndSemaphore(0, threadCount >= 1 && jobCapacity >= 1 ? threadCount + jobCapacity : 1),
      _jobSamplers(static_cast<size_t>(threadCount >= 1 ? threadCount : 0)),
      _owner(std::this_thread::get_id()) {
    if (threadCount < 1 || jobCapacity < 1)
        throw std::invalid_argument("SimpleThreadPool: threadCount and jobCapacity must be at least 1, got " +
                                    std::to_string(threadCount) + " and " + std::to_string(jobCapacity));
    threads.reserve(static_cast<size_t>(threadCount));
    for (int i = 0; i < threadCount; ++i) {
        // The name is written before the worker starts, so the worker can read it without a lock.
        _jobSamplers[static_cast<size_t>(i)].name = "Ovelto.ThreadPool" + std::to_string(i) + ".Job";
        try {
            threads.emplace_back(&SimpleThreadPool::ThreadFunc, this, i);
        } catch (...) {
            // Stop the workers already started before giving up, so none outlives the pool.
            {
                std::lock_guard lock(_queueLock);
                // One marker per started worker is enough, as each leaves after taking one. The
                // destructor does not run when a constructor throws, and destroying a joinable
                // std::thread would terminate the program.
                for (size_t k = 0; k < threads.size(); ++k) {
                    queue.push(Job{});
                    jobStartSemaphore.Release();
                }
            }
            for (auto& t : threads) t.join();
            throw;
        }
    }
}

SimpleThreadPool::~SimpleThreadPool() { Dispose(); }

void SimpleThreadPool::CheckOwner(const char* method) const {
    ENGINE_ASSERT(std::this_thread::get_id() == _owner,
                  std::string("SimpleThreadPool.") + method + " must be called from the thread that created the pool");
}

void SimpleThreadPool::ThreadFunc(int index) {
    LowerCurrentThreadPriority();
    while (TryExecute(index)) {
    }
}

bool SimpleThreadPool::TryExecute(int index) {
    // A count is released only after its entry is pushed, so the queue cannot be empty once this
    // returns.
    jobStartSemaphore.Wait();
    Job job;
    {
        std::lock_guard lock(_queueLock);
        job = std::move(queue.front());
        queue.pop();
    }
    // Leaves before the sampler and jobEndSemaphore are touched, so a marker is never counted as a
    // finished job.
    if (!job) return false;  // stop marker

    JobSampler& sampler = _jobSamplers[static_cast<size_t>(index)];
    const auto start = std::chrono::steady_clock::now();
    // An exception escaping the thread function would terminate the process, so both handlers log
    // it and fall through to the release below. Without that release Wait would block forever.
    try {
        job();
    } catch (const std::exception& e) {
        std::lock_guard lock(WorkerLogLock());
        engine::Log::Exception(e);
    } catch (...) {
        std::lock_guard lock(WorkerLogLock());
        engine::Log::Exception(std::runtime_error("[SimpleThreadPool] a job on " + sampler.name +
                                                  " threw an exception that is not a std::exception"));
    }
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    sampler.busyNanoseconds.fetch_add(ns.count(), std::memory_order_relaxed);
    sampler.jobCount.fetch_add(1, std::memory_order_relaxed);
    // Cannot overflow: at most jobCapacity jobs are outstanding.
    jobEndSemaphore.Release();
    return true;
}

void SimpleThreadPool::AddJob(Job job) {
    CheckOwner("AddJob");
    if (!job) throw std::invalid_argument("SimpleThreadPool.AddJob: the job is empty");
    if (_disposed) throw std::logic_error("SimpleThreadPool.AddJob: the pool has been disposed");
    // Finished jobs are collected only once the count reaches the limit. With a capacity of 2, two
    // jobs queued and one of them done, CountWaiting returns 1 and the new job is accepted.
    if (queuedCount >= _jobCapacity && CountWaiting() >= _jobCapacity)
        throw std::length_error("SimpleThreadPool.AddJob: " + std::to_string(_jobCapacity) +
                                " jobs are outstanding; call Wait() before adding more");
    {
        std::lock_guard lock(_queueLock);
        queue.push(std::move(job));
    }
    jobStartSemaphore.Release();
    queuedCount += 1;
}

void SimpleThreadPool::Wait() {
    CheckOwner("Wait");
    for (int i = 0; i < queuedCount; ++i) jobEndSemaphore.Wait();
    queuedCount = 0;
}

int SimpleThreadPool::CountWaiting() {
    CheckOwner("CountWaiting");
    // The bound is copied because queuedCount falls inside the loop. With 4 finished jobs, testing
    // against queuedCount itself would stop after collecting 2.
    const int outstanding = queuedCount;
    for (int i = 0; i < outstanding; ++i)
        if (jobEndSemaphore.TryWait()) --queuedCount;
    return queuedCount;
}

void SimpleThreadPool::Dispose() {
    // A repeated call returns before the owner check, so after an explicit Dispose the destructor
    // has nothing left to do.
    if (_disposed) return;
    CheckOwner("Dispose");
    _disposed = true;
    {
        // The markers go behind every job already queued, so those run first.
        std::lock_guard lock(_queueLock);
        for (int i = 0; i < _threadCount; ++i) {
            queue.push(Job{});
            jobStartSemaphore.Release();
        }
    }
    // Joining happens after the lock is released, because workers need _queueLock to take the
    // remaining jobs and their markers.
    for (auto& t : threads) t.join();
}

}  // namespace Ovelto

#pragma once
// A counting semaphore with a maximum count chosen at run time. Releasing beyond the
// maximum is refused with an error instead of wrapping or blocking, so a caller that
// over-releases finds out at once.
//
// The count is one atomic. A waiter that finds it zero spins briefly before it sleeps, and
// a release makes the wake-up call only when someone sleeps and nobody spins (a spinner
// will take the count; one that takes a count and sees more counts and sleepers wakes the
// next). A stream of short jobs then passes without a system call per count.
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Ovelto {

class CountingSemaphore {
public:
    /// Starts at initialCount; maximumCount must be >= 1 and >= initialCount >= 0
    /// (std::invalid_argument otherwise).
    CountingSemaphore(int initialCount, int maximumCount);
    CountingSemaphore(const CountingSemaphore&) = delete;
    CountingSemaphore& operator=(const CountingSemaphore&) = delete;

    /// Adds one count and wakes one waiter; throws std::overflow_error (count unchanged)
    /// when the count is already at the maximum. Any thread.
    void Release();
    /// Blocks until a count is available and takes it. Any thread.
    void Wait();
    /// Takes a count if one is available without blocking; true when it did. Any thread.
    bool TryWait();
    /// The current count (a snapshot: other threads may change it at once).
    int CurrentCount() const { return _count.load(std::memory_order_relaxed); }
    int MaximumCount() const { return _maximum; }

private:
    std::atomic<int> _count;
    void WakeOneIfNeeded();

    std::atomic<int> _spinners{0};  // waiters polling the count
    std::atomic<int> _sleepers{0};  // waiters inside the condition-variable wait
    const int _maximum;
    std::mutex _mutex;              // only for sleeping and waking
    std::condition_variable _wake;
};

}  // namespace Ovelto

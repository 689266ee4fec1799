#pragma once
// A counting semaphore with a maximum count chosen at run time. Releasing beyond the
// maximum is refused with an error instead of wrapping or blocking, so a caller that
// over-releases finds out at once.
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
    int CurrentCount() const;
    int MaximumCount() const { return _maximum; }

private:
    mutable std::mutex _mutex;
    std::condition_variable _available;
    int _count;
    const int _maximum;
};

}  // namespace Ovelto

#include "util/CountingSemaphore.h"

#include <stdexcept>
#include <string>

namespace Ovelto {

namespace {

// A hint to the core that this is a spin-wait loop.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield");
#endif
}

// About 20-60 microseconds of polling: long enough to catch the next of a stream of
// short jobs, short enough that an idle worker soon goes to sleep.
constexpr int kSpinCount = 2000;

}  // namespace

CountingSemaphore::CountingSemaphore(int initialCount, int maximumCount)
    : _count(initialCount), _maximum(maximumCount) {
    if (maximumCount < 1 || initialCount < 0 || initialCount > maximumCount)
        throw std::invalid_argument("CountingSemaphore: need 0 <= initialCount <= maximumCount and maximumCount >= 1, got " +
                                    std::to_string(initialCount) + " and " + std::to_string(maximumCount));
}

void CountingSemaphore::Release() {
    int current = _count.load(std::memory_order_relaxed);
    do {
        if (current >= _maximum)
            throw std::overflow_error("CountingSemaphore.Release: the count is already at its maximum of " +
                                      std::to_string(_maximum));
    } while (!_count.compare_exchange_weak(current, current + 1, std::memory_order_seq_cst, std::memory_order_relaxed));
    // A spinner will take the count, and passes the wake-up on if more are left.
    if (_spinners.load(std::memory_order_seq_cst) == 0) WakeOneIfNeeded();
}

void CountingSemaphore::WakeOneIfNeeded() {
    // Every step is sequentially consistent with the sleeper's registration and re-check:
    // either a sleeper sees the count before it sleeps, or this sees the sleeper.
    if (_sleepers.load(std::memory_order_seq_cst) > 0) {
        // Taking the lock orders the notify after a sleeper's check-then-wait.
        { std::lock_guard lock(_mutex); }
        _wake.notify_one();
    }
}

bool CountingSemaphore::TryWait() {
    int current = _count.load(std::memory_order_seq_cst);
    while (current > 0)
        if (_count.compare_exchange_weak(current, current - 1, std::memory_order_seq_cst, std::memory_order_seq_cst))
            return true;
    return false;
}

void CountingSemaphore::Wait() {
    bool taken = false;
    _spinners.fetch_add(1, std::memory_order_seq_cst);
    for (int spin = 0; spin < kSpinCount && !taken; ++spin) {
        if (_count.load(std::memory_order_relaxed) > 0) taken = TryWait();
        if (!taken) CpuRelax();
    }
    // Leave the spinners before looking at what is left: a release that saw this spinner
    // and skipped its wake-up is then seen here.
    _spinners.fetch_sub(1, std::memory_order_seq_cst);
    if (!taken) {
        std::unique_lock lock(_mutex);
        _sleepers.fetch_add(1, std::memory_order_seq_cst);
        while (!TryWait()) _wake.wait(lock);
        _sleepers.fetch_sub(1, std::memory_order_seq_cst);
    }
    if (_count.load(std::memory_order_seq_cst) > 0) WakeOneIfNeeded();
}

}  // namespace Ovelto

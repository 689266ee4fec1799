#pragma once
// A lock for sections of a few instructions (one queue append or removal), where a
// sleeping mutex would cost a system call on every collision. Waiters poll a shared
// read first (test-and-test-and-set) and yield the core after a while, so a holder that
// was preempted still gets to run. Meets the Lockable requirements (std::lock_guard).
#include <atomic>
#include <thread>

namespace Ovelto {

class SpinLock {
public:
    /// Blocks until the lock is held by the caller. Not recursive.
    void lock() noexcept {
        for (int spin = 0;; ++spin) {
            if (!_held.exchange(true, std::memory_order_acquire)) return;
            while (_held.load(std::memory_order_relaxed)) {
                if (++spin > 64) std::this_thread::yield();
#if defined(__x86_64__) || defined(__i386__)
                else __builtin_ia32_pause();
#endif
            }
        }
    }
    /// Takes the lock if it is free; true when it did.
    bool try_lock() noexcept {
        return !_held.load(std::memory_order_relaxed) && !_held.exchange(true, std::memory_order_acquire);
    }
    /// Releases the lock held by the caller.
    void unlock() noexcept { _held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> _held{false};
};

}  // namespace Ovelto

#include "util/CountingSemaphore.h"

#include <stdexcept>
#include <string>

namespace Ovelto {

CountingSemaphore::CountingSemaphore(int initialCount, int maximumCount)
    : _count(initialCount), _maximum(maximumCount) {
    if (maximumCount < 1 || initialCount < 0 || initialCount > maximumCount)
        throw std::invalid_argument("CountingSemaphore: need 0 <= initialCount <= maximumCount and maximumCount >= 1, got " +
                                    std::to_string(initialCount) + " and " + std::to_string(maximumCount));
}

void CountingSemaphore::Release() {
    {
        std::lock_guard lock(_mutex);
        if (_count >= _maximum)
            throw std::overflow_error("CountingSemaphore.Release: the count is already at its maximum of " +
                                      std::to_string(_maximum));
        ++_count;
    }
    // Notify outside the lock so the woken thread does not block on it straight away.
    _available.notify_one();
}

void CountingSemaphore::Wait() {
    std::unique_lock lock(_mutex);
    _available.wait(lock, [this] { return _count > 0; });
    --_count;
}

bool CountingSemaphore::TryWait() {
    std::lock_guard lock(_mutex);
    if (_count <= 0) return false;
    --_count;
    return true;
}

int CountingSemaphore::CurrentCount() const {
    std::lock_guard lock(_mutex);
    return _count;
}

}  // namespace Ovelto

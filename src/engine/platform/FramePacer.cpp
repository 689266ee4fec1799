#include "engine/platform/FramePacer.h"

#include <thread>

namespace engine {

double FramePacer::Wait(int targetFps) {
    const Clock::time_point now = Clock::now();
    if (targetFps <= 0) {
        _hasLast = false;
        return 0.0;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFps));
    if (!_hasLast || now >= _next) {
        // First frame, or late: no sleep, and the next frame is due one period from now.
        _next = now + period;
        _hasLast = true;
        return 0.0;
    }
    std::this_thread::sleep_until(_next);
    const double slept = std::chrono::duration<double>(Clock::now() - now).count();
    _next += period;
    return slept;
}

}  // namespace engine

#pragma once
// Holds a windowed loop to the target frame rate: Wait() sleeps until 1 / fps seconds
// have passed since the previous frame began (nothing when the frame took longer, or
// when fps is not positive). With vsync on, the swap already paces to the display, so
// the pacer only matters for targets below the refresh rate. A late frame does not
// make the next ones hurry: the schedule restarts from now.
#include <chrono>

namespace engine {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    /// Sleeps out the rest of this frame's time at targetFps; returns the seconds slept.
    double Wait(int targetFps);
    /// Forgets the schedule (after a pause).
    void Reset() { _hasLast = false; }

private:
    Clock::time_point _next{};
    bool _hasLast = false;
};

}  // namespace engine

#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"

namespace engine {

void Time::SetTimeScale(float s) { _timeScale = s > 0.0f ? s : 0.0f; }  // NaN fails s > 0

void Time::SetFixedDeltaTime(float dt) {
    // A zero or negative step would make the frame loop's step loop endless.
    ENGINE_ASSERT(dt > 0.0f && std::isfinite(dt), "fixed delta time must be positive and finite");
    if (dt > 0.0f && std::isfinite(dt)) _fixedDeltaTime = dt;
}

void Time::SetMaximumDeltaTime(float dt) {
    ENGINE_ASSERT(dt > 0.0f, "maximum delta time must be positive");
    if (dt > 0.0f) _maximumDeltaTime = dt;
}

void TimeControl::Reset() {
    Time::_deltaTime = 0.0f;
    Time::_unscaledDeltaTime = 0.0f;
    Time::_realDeltaTime = 0.0f;
    Time::_maximumDeltaTime = 0.3333f;
    Time::_fixedDeltaTime = 0.02f;
    Time::_time = 0.0;
    Time::_unscaledTime = 0.0;
    Time::_realtime = 0.0;
    Time::_fixedTime = 0.0;
    Time::_frameCount = 0;
    Time::_timeScale = 1.0f;
    Time::_targetFrameRate = -1;
    Time::_inFixedStep = false;
}

TimeControl::Clocks TimeControl::Capture() {
    return Clocks{Time::_time, Time::_unscaledTime, Time::_realtime, Time::_fixedTime, Time::_frameCount,
                  Time::_timeScale};
}

void TimeControl::Restore(const Clocks& c) {
    Time::_time = c.time;
    Time::_unscaledTime = c.unscaledTime;
    Time::_realtime = c.realtime;
    Time::_fixedTime = c.fixedTime;
    Time::_frameCount = c.frameCount;
    Time::SetTimeScale(c.timeScale);
    Time::_inFixedStep = false;
}

void TimeControl::BeginFrame(float realSeconds) {
    const float real = std::isfinite(realSeconds) && realSeconds > 0.0f ? realSeconds : 0.0f;
    const float unscaled = std::min(real, Time::_maximumDeltaTime);
    Time::_realtime += real;
    Time::_realDeltaTime = real;
    Time::_unscaledDeltaTime = unscaled;
    Time::_unscaledTime += unscaled;
    // The cap holds for game time too: at a time scale of 2 a stall still advances the
    // game (and so the physics steps) by at most one maximum frame.
    Time::_deltaTime = unscaled > 0.0f ? std::min(unscaled * Time::_timeScale, Time::_maximumDeltaTime) : 0.0f;
    Time::_time += Time::_deltaTime;
}

bool TimeControl::FixedStepDue() {
    // A little slack so that frames of exactly the fixed step run one step each despite
    // rounding in the sums.
    return Time::_fixedTime + Time::_fixedDeltaTime <= Time::_time + 1e-7;
}

}  // namespace engine

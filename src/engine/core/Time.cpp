#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void TimeControl::Reset() {
    Time::_deltaTime = 0.0f;
    Time::_unscaledDeltaTime = 0.0f;
    Time::_maximumDeltaTime = 0.3333f;
    Time::_fixedDeltaTime = 0.02f;
    Time::_time = 0.0f;
    Time::_unscaledTime = 0.0f;
    Time::_fixedTime = 0.0f;
    Time::_frameCount = 0;
    Time::_timeScale = 1.0f;
    Time::_targetFrameRate = -1;
    Time::_inFixedStep = false;
}

void TimeControl::BeginFrame(float realSeconds) {
    const float unscaled = std::clamp(realSeconds, 0.0f, Time::_maximumDeltaTime);
    Time::_unscaledDeltaTime = unscaled;
    Time::_unscaledTime += unscaled;
    Time::_deltaTime = unscaled * Time::_timeScale;
    Time::_time += Time::_deltaTime;
}

}  // namespace engine

#include "thumb/ThumbControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

using engine::Mathf;

float ThumbControls::TurnRate(float dragPixels, float speed) const {
    const float sign = dragPixels < 0.0f ? -1.0f : 1.0f;
    const float beyond = std::max(std::fabs(dragPixels) - deadZonePixels, 0.0f);
    if (gestures == Gestures::Board) {
        const float steer = std::min(beyond / std::max(swipeRotateRange * screenWidth, 1.0f), 1.0f);
        return sign * steer * maxRotateSpeed;
    }
    const float drag = beyond / std::max(screenWidth, 1.0f);
    const float v = std::max(speed, 1.0f);
    const float speedFactor = maxBoardSpeed > 0.0f ? Mathf::Clamp01(speed / maxBoardSpeed) : 1.0f;
    float rate = 0.0f;
    if (turning) {
        rate = drag * steeringTorque;
    } else {
        // A sideways push a bends the path at a / v.
        rate = drag * lateralForce * speedFactor / v * Mathf::Rad2Deg;
    }
    if (leanAssist && drag > 0.0f) {
        const float lean = maxLeanAngle * std::min(drag / std::max(leanDragRange, 1e-4f), 1.0f);
        const float k = std::min(lean / std::max(assistMaxAngle, 1e-4f), 1.0f);
        rate += speedFactor * k * assistForce / v * Mathf::Rad2Deg;
    }
    return sign * rate;
}

float ThumbControls::DragFor(float degreesPerSecond, float speed, float maxPixels) const {
    const float want = std::fabs(degreesPerSecond);
    const float sign = degreesPerSecond < 0.0f ? -1.0f : 1.0f;
    if (want < 1e-3f) return 0.0f;
    const float lo0 = deadZonePixels;
    float lo = lo0, hi = std::max(maxPixels, lo0);
    if (TurnRate(hi, speed) <= want) return sign * hi;
    // The turn grows with the drag: halve the interval until it is a pixel wide.
    for (int i = 0; i < 40 && hi - lo > 0.25f; ++i) {
        const float mid = 0.5f * (lo + hi);
        (TurnRate(mid, speed) < want ? lo : hi) = mid;
    }
    return sign * 0.5f * (lo + hi);
}

float ThumbControls::SteerSaturationPixels() const {
    if (gestures != Gestures::Board) return 0.0f;
    return deadZonePixels + swipeRotateRange * screenWidth;
}

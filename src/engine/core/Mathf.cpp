#include "engine/core/Mathf.h"

namespace engine {

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Critically damped spring with omega = 2 / smoothTime (Game Programming Gems 4, 1.10).
    // Over one step the spring's exact solution is x(dt) = (x0 + (v0 + w x0) dt) e^(-w dt) and
    // v(dt) = (v0 - w (v0 + w x0) dt) e^(-w dt); only e^(-x) is approximated, by a rational
    // function that stays stable and positive for any step.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;

    // Clamp the distance so that the speed never exceeds maxSpeed.
    const float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;

    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;

    // Never overshoot the original target: stop on it when the step ends past it in the
    // direction of travel. Written as a product so that it is symmetric; a comparison of
    // signs treated "already on the target" as moving up, freezing a downward motion there.
    if ((originalTo - current) * (output - originalTo) > 0.0f) {
        output = originalTo;
        currentVelocity = 0.0f;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                             float deltaTime) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace engine

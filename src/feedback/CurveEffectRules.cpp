/*
 * Stateless tests and vector maths that turn speed, steer, facing and layer numbers into the spray
 * decisions.
 */
#include "feedback/CurveEffectRules.h"

#include <cmath>

bool CurveEffectRules::ShouldPlay(bool hidden, float speed, float steer, float minSpeed, float minSteerInput) {
    // Both limits are inclusive, and a left turn counts like a right one: steer -0.3 passes a
    // minimum of 0.3.
    return !hidden && std::fabs(steer) >= minSteerInput && speed >= minSpeed;
}

engine::Vector3 CurveEffectRules::RightOf(const engine::Vector3& yawForward) {
    const engine::Vector3 right = engine::Vector3::Cross(engine::Vector3::Up(), yawForward);
    const float length = right.Magnitude();
    // A forward that is almost vertical leaves a cross product too short to divide by.
    return length > 1e-5f ? right / length : engine::Vector3{};
}

bool CurveEffectRules::IsOuterSide(float side, float steer) {
    return (steer > 0.0f && side > 0.0f) || (steer < 0.0f && side < 0.0f);
}

bool CurveEffectRules::IsInMask(int layer, int32_t mask) {
    // Only the low five bits of the layer pick the bit (a layer of 33 reads bit 1).
    return ((static_cast<uint32_t>(mask) >> (static_cast<uint32_t>(layer) & 31u)) & 1u) != 0;
}

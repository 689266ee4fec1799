/*
 * Holds the boards' arithmetic for smoothing, steering, headings, hover and jumps, and the order
 * in which poses are chosen. The functions keep no state, so results depend on the arguments
 * alone. Many inputs are clamped first, which keeps negative settings from reversing an effect.
 */
#include "variants/CubeBoardRules.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

float CubeBoardRules::ExpBlend(float rate, float dt) {
    // Exponential decay makes the result independent of step size: two half steps close the same
    // gap as one full step.
    return Mathf::Clamp(1.0f - std::exp(-std::max(rate, 0.0f) * dt), 0.0f, 1.0f);
}

float CubeBoardRules::SteerInput(float dragX, float deadZonePixels, float rangeShare, float screenWidthPixels) {
    // The dead zone is subtracted, so steering starts from 0 at its edge. A drag of -60 with a
    // zone of 10, a share of 0.25 and a width of 400 gives -50 / 100 = -0.5.
    const float beyond = std::max(std::fabs(dragX) - std::max(deadZonePixels, 0.0f), 0.0f);
    const float s = dragX >= 0.0f ? beyond : -beyond;
    return Mathf::Clamp(s / std::max(rangeShare * screenWidthPixels, 1.0f), -1.0f, 1.0f);
}

Vector3 CubeBoardRules::Flatten(const Vector3& v, float minSqr, const Vector3& fallback) {
    const Vector3 flat(v.x, 0.0f, v.z);
    if (flat.SqrMagnitude() <= minSqr) return fallback;
    return flat.Normalized();
}

Vector3 CubeBoardRules::TurnHeading(const Vector3& heading, float angleDeg) {
    if (std::fabs(angleDeg) <= 1e-4f) return heading;
    const Vector3 turned = Quaternion::AngleAxis(angleDeg, Vector3::Up()) * heading;
    // Flattened again so that repeated turns do not build up a vertical part or a length error.
    return Flatten(turned, 1e-4f, Vector3::Forward());
}

float CubeBoardRules::JumpSpeed(float gravity, float jumpHeight) {
    // From v * v = 2gh: gravity of -9.81 and a height of 1.2 give about 4.85. The sign of gravity
    // is ignored.
    return std::sqrt(2.0f * std::max(std::fabs(gravity), 0.001f) * std::max(jumpHeight, 0.0f));
}

float CubeBoardRules::HoverLift(float error, float spring, float damping, float normalSpeed, int samples) {
    if (samples <= 0) return 0.0f;
    // The floor at 0 means the spring only pushes. Error 0.1, spring 200, damping 10 and speed 0.5
    // give 15, or 3.75 for each of 4 samples.
    return std::max(error * spring - damping * normalSpeed, 0.0f) / static_cast<float>(samples);
}

float CubeBoardRules::ForwardHoverLift(float strength, float fraction, float verticalSpeed, float damping, int hits) {
    if (hits <= 0) return 0.0f;
    // Falling has a negative speed, so damping then adds lift.
    return std::max(strength * fraction - verticalSpeed * damping, 0.0f) / static_cast<float>(hits);
}

float CubeBoardRules::RayFraction(float distance, float length) {
    // Negative beyond the ray's length, and length must not be 0.
    return std::min(1.0f - distance / length, 1.0f);
}

float CubeBoardRules::SplineAssistShare(float distance, float minDistance, float maxDistance) {
    if (distance <= minDistance) return 0.0f;
    // Limits of 2 and 6 give 0.25 at distance 3. If the limits coincide, the floor avoids dividing
    // by zero.
    return Mathf::Clamp((distance - minDistance) / std::max(maxDistance - minDistance, 1e-4f), 0.0f, 1.0f);
}

Quaternion CubeBoardRules::HeadingRotation(const Vector3& forward) {
    // A forward shorter than 0.01 has no usable direction.
    if (forward.SqrMagnitude() < 1e-4f) return Quaternion::LookRotation(Vector3::Forward(), Vector3::Up());
    return Quaternion::LookRotation(forward, Vector3::Up());
}

CubeBoardRules::PoseChoice CubeBoardRules::ChoosePose(const PoseInputs& in) {
    const PoseChoice stand = in.hasStand ? PoseChoice::Stand : PoseChoice::None;
    // The order sets the priority: air beats everything, and turning beats crouching. A turn whose
    // pose is missing falls through to the crouch test and then to stand.
    if (!in.grounded && in.hasJump) return PoseChoice::Jump;
    if (!in.pointerDown || !in.controlEnabled) return stand;
    if (in.steerInput < -in.steerThreshold && in.hasLeft) return PoseChoice::SteerLeft;
    if (in.steerInput > in.steerThreshold && in.hasRight) return PoseChoice::SteerRight;
    if (in.direction == InputDirection::Down && in.hasCrouch) return PoseChoice::Crouch;
    return stand;
}

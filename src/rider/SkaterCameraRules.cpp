/*
 * Picks the follow camera's state for a frame and works out the offset, look height and heading
 * that go with it. ChooseState reads the airborne flag that AirborneTest can supply, and
 * StateFraming turns the chosen state into a target pair. Blend moves the current pair toward that
 * target by BlendFactor's fraction, so a state change shows as a glide. Nothing is kept here
 * between calls: the caller passes in the current state and framing, and UpdateHeading changes the
 * Heading it is given.
 */
#include "rider/SkaterCameraRules.h"

#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

const char* SkaterCameraStateName(SkaterCameraState state) {
    switch (state) {
        case SkaterCameraState::Start: return "Start";
        case SkaterCameraState::Gameplay: return "Gameplay";
        case SkaterCameraState::Jump: return "Jump";
        case SkaterCameraState::Idle: return "Idle";
        case SkaterCameraState::HighSpeed: return "HighSpeed";
        case SkaterCameraState::Death: return "Death";
    }
    return "Gameplay";
}

SkaterCameraState SkaterCameraRules::ChooseState(SkaterCameraState current, const StateInputs& in,
                                                 const SkaterCameraSettings& s) {
    // Only a death on the kill ground freezes the camera; other deaths keep it chasing.
    if (in.hasRagdoll && in.isDead && in.isDeadByKillGround && (!in.hasLevel || !in.levelCleared))
        return SkaterCameraState::Death;
    if (in.airborne) return SkaterCameraState::Jump;
    if (in.hasController && in.isIdleBraking) return SkaterCameraState::Idle;
    // Once left (a jump, idle braking), Start never returns.
    if (s.useStartState && in.stateTimer < s.startStateDuration && current == SkaterCameraState::Start)
        return SkaterCameraState::Start;
    if (!in.hasController) return SkaterCameraState::Gameplay;
    // Two thresholds stop flicker near the limit. With 12 to enter and 10 to leave, a speed of 11
    // keeps HighSpeed if it holds now, but gives Gameplay after any other state, a jump included.
    const float threshold =
        current == SkaterCameraState::HighSpeed ? s.highSpeedExitThreshold : s.highSpeedEnterThreshold;
    return in.smoothedSpeed >= threshold ? SkaterCameraState::HighSpeed : SkaterCameraState::Gameplay;
}

SkaterCameraRules::Airborne SkaterCameraRules::AirborneTest(bool hasController, bool hasBoard, bool isGrounded,
                                                            const std::optional<float>& hitDistance,
                                                            float jumpGroundDistance) {
    Airborne a;
    if (!hasBoard) {
        a.lastGroundDistance = -1.0f;
        a.airborne = hasController && !isGrounded;
        return a;
    }
    if (hitDistance) {
        a.lastGroundDistance = *hitDistance;
        a.airborne = *hitDistance > jumpGroundDistance;
    } else {
        // No hit counts as ground infinitely far away, so the distance still reads as airborne for
        // any sensible limit.
        a.lastGroundDistance = std::numeric_limits<float>::max();
        a.airborne = true;
    }
    return a;
}

SkaterCameraRules::Framing SkaterCameraRules::StateFraming(SkaterCameraState state, const SkaterCameraSettings& s,
                                                           const Framing& current) {
    switch (state) {
        case SkaterCameraState::Start: return {s.startOffset, s.startLookAtHeightBias};
        case SkaterCameraState::Gameplay: return {s.offset, s.lookAtHeightBias};
        case SkaterCameraState::Jump: return {s.jumpOffset, s.jumpLookAtHeightBias};
        case SkaterCameraState::Idle: return {s.idleOffset, s.idleLookAtHeightBias};
        case SkaterCameraState::HighSpeed: return {s.highSpeedOffset, s.highSpeedLookAtHeightBias};
        // Returning the current pair makes the blend target equal to its start, so the framing
        // stands still.
        case SkaterCameraState::Death: return current;
    }
    return current;
}

float SkaterCameraRules::BlendFactor(float transitionSpeed, float dt) {
    // The exponential makes the blend independent of frame rate: two steps of dt/2 leave the same
    // remainder as one of dt. Speed 3 at dt 1/60 gives 1 - e^-0.05, about 0.049.
    return Mathf::Clamp(1.0f - std::exp(-transitionSpeed * dt), 0.0f, 1.0f);
}

SkaterCameraRules::Framing SkaterCameraRules::Blend(const Framing& current, const Framing& target, float t) {
    return {Vector3::LerpUnclamped(current.offset, target.offset, t),
            Mathf::LerpUnclamped(current.lookAtHeightBias, target.lookAtHeightBias, t)};
}

void SkaterCameraRules::UpdateHeading(Heading& h, Vector3 movement, float minMoveDistance, float rotationSmoothTime,
                                      float dt) {
    // Height is dropped, so a straight fall or rise counts as no movement.
    const Vector3 d(movement.x, 0.0f, movement.z);
    // A stopped (or barely moving) rider must not swing the camera.
    if (d.Magnitude() < minMoveDistance) return;
    const Quaternion look = Quaternion::LookRotation(d.Normalized(), Vector3::Up());
    if (!h.directionInitialized) {
        // The offsets are defined relative to the first direction of travel.
        h.initialMoveDirection = look;
        h.directionInitialized = true;
        return;
    }
    // The goal is the turn since the first direction, not the absolute heading: first travel at 30
    // degrees and now at 75 gives 45.
    const Quaternion goal = look * Quaternion::Inverse(h.initialMoveDirection);
    // A smoothing time of 0 snaps to the goal instead of dividing by zero.
    const float t = rotationSmoothTime > 0.0f ? 1.0f - std::exp(-dt / rotationSmoothTime) : 1.0f;
    h.currentYaw = Quaternion::Slerp(h.currentYaw, goal, t);
}

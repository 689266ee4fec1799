#pragma once
// The decisions of the board variants as plain functions of their inputs, so that
// each rule can be checked on its own: steering from the drag, the heading turn, the
// jump speed, the hover and forward-hover lifts, the centre-line pull, smoothing
// factors and the pose choice of the cube-board rider.
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "variants/CubeBoardPointer.h"

class CubeBoardRules {
public:
    /// 1 - e^(-rate dt), clamped to 0..1: the share of the way an exponential smoothing
    /// moves in one step (rate in 1/s; negative rates count as 0).
    static float ExpBlend(float rate, float dt);
    /// Steer -1..1 from the horizontal drag (px): the dead zone (px, negative counts as
    /// 0) steers nothing, and rangeShare of the screen width beyond it gives full steer.
    static float SteerInput(float dragX, float deadZonePixels, float rangeShare, float screenWidthPixels);
    /// The heading turned by angleDeg about world up (positive turns +z towards +x),
    /// flattened and normalised; world forward when it degenerates. Unchanged for
    /// |angle| <= 1e-4.
    static engine::Vector3 TurnHeading(const engine::Vector3& heading, float angleDeg);
    /// v with its vertical part dropped (not normalised).
    static engine::Vector3 Horizontal(const engine::Vector3& v) { return {v.x, 0.0f, v.z}; }
    /// v with its vertical part dropped, normalised; fallback when its squared length
    /// is <= minSqr.
    static engine::Vector3 Flatten(const engine::Vector3& v, float minSqr, const engine::Vector3& fallback);
    /// Take-off speed (m/s) for a jump of height m under gravity g: sqrt(2 max(|g|, 0.001) max(h, 0)).
    static float JumpSpeed(float gravity, float jumpHeight);
    /// Hover spring lift (m/s²) of one of n counted samples: max(e k - c (n.u), 0) / n.
    static float HoverLift(float error, float spring, float damping, float normalSpeed, int samples);
    /// Forward-hover lift (m/s²) of one of n hits: max(strength t - vy damping, 0) / n.
    static float ForwardHoverLift(float strength, float fraction, float verticalSpeed, float damping, int hits);
    /// Lift fraction of a forward ray hit at distance d of length r: 1 - d/r, at most 1.
    static float RayFraction(float distance, float length);
    /// Share 0..1 of the full centre-line pull at distance d (m): nothing up to minDistance,
    /// rising linearly to full at maxDistance. 0 for d <= minDistance.
    static float SplineAssistShare(float distance, float minDistance, float maxDistance);
    /// The look rotation along forward with up, or along world forward when forward has
    /// a squared length under 1e-4.
    static engine::Quaternion HeadingRotation(const engine::Vector3& forward);

    /// Which pose the cube-board rider takes.
    enum class PoseChoice { None, Stand, Crouch, SteerLeft, SteerRight, Jump };
    /// What the pose choice looks at.
    struct PoseInputs {
        bool grounded = true;
        bool pointerDown = false;
        bool controlEnabled = true;
        float steerInput = 0.0f;
        InputDirection direction = InputDirection::None;
        float steerThreshold = 0.05f;
        bool hasStand = true, hasCrouch = true, hasLeft = true, hasRight = true, hasJump = true;
    };
    /// First match: airborne with a jump pose; finger up or control ended: stand; steer
    /// past -threshold / +threshold: left / right; a down stroke: crouch; else stand.
    /// Stand reads None when there is no stand pose.
    static PoseChoice ChoosePose(const PoseInputs& in);
};

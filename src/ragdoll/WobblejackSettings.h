#pragma once
// Every tunable of the skater: its pose names, lean, pushes, steering, board levelling,
// recovery, jump, trail and speed ramp. Accelerations are mass-independent, in m/s².
// The values below are the code defaults; the rider's shipped asset may override them.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Vector3.h"

struct RagdollPoseData;

struct WobblejackSettings {
    ENGINE_RECORD(WobblejackSettings)

    // ---- poses ----
    std::shared_ptr<const RagdollPoseData> poseData;  ///< pose library; may be null
    std::string standPoseName = "スケート立ち";        ///< skating stance
    std::string crouchPoseName = "しゃがみスタンス";    ///< crouched stance
    std::string steerLeftPoseName = "左方向に向かう姿勢";  ///< leaning into a left turn
    std::string steerRightPoseName = "右方向に向かう姿勢"; ///< leaning into a right turn
    std::string jumpPoseName = "Jump";                 ///< jump pose
    std::string idlePoseName = "Idle";                 ///< pose while idle braking; empty: the stand pose

    // ---- lean ----
    float leanDragRange = 0.2f;    ///< fraction of screen width (0.05..1) that gives full lean
    float maxLeanAngle = 25.0f;    ///< degrees (0..60), full lean
    engine::Vector3 leanEulerAxis{1.0f, 0.0f, 0.0f};  ///< axis of the lean added to the hips' local Euler angles

    // ---- development ----
    bool enableKeyboardDebug = false;   ///< keyboard pushes (W/A/S/D axes)
    bool showForwardGizmo = true;       ///< draw the push direction (blue)
    bool showSlopeNormalGizmo = true;   ///< draw the slope normal (green)
    bool showBoardForwardGizmo = true;  ///< draw the board's forward axis (light blue)
    float gizmoArrowLength = 2.0f;      ///< m (>= 0.1)
    float gizmoArrowHeadScale = 0.15f;  ///< fraction of the length (0.05..0.5)
    float keyboardAccelForce = 10.0f;   ///< m/s², keyboard push

    // ---- pushes ----
    bool enableConstantForwardForce = false;  ///< constant push on
    float constantForwardForce = 5.0f;        ///< m/s² (>= 0)
    float constantForwardMaxSpeed = 0.0f;     ///< m/s (>= 0); 0 means maxBoardSpeed
    bool enableSlopeAssist = true;            ///< push along slopes
    float slopeAssistForce = 5.0f;            ///< m/s² (>= 0); 0 disables
    bool invertForward = false;               ///< reverse the push direction (board modelled backwards)
    bool steeringMode = false;                ///< true: turn about the vertical; false: sideways push

    // ---- board levelling ----
    bool enableBoardLeveling = true;          ///< level the board to the ground while grounded
    float boardLevelingTorque = 50.0f;        ///< angular acceleration gain (>= 0)
    float boardLevelingDamping = 5.0f;        ///< roll and pitch damping (>= 0)
    float boardLevelingRayFwdOffset = 0.3f;   ///< m (>= 0.01), ground rays' offset along the board
    float boardLevelingRaySideOffset = 0.1f;  ///< m (>= 0.01), ground rays' offset across the board
    bool enableBoardAngleAssist = true;       ///< extra sideways push while leaning
    float fallenLateralForceMultiplier = 0.2f;///< 0..1, scales steering and lean assist while fallen

    // ---- falls and recovery ----
    float fallDetectAngle = 45.0f;            ///< degrees (10..90), hips tilt that counts as fallen
    float recoverSwipeThreshold = 0.3f;       ///< fraction of screen width (0.05..1)
    float recoverAngularVelocity = 8.0f;      ///< rad/s (impulse) and rad/s² (torque), >= 0
    float groundPenetrationRecoverySpeed = 2.0f;  ///< m/s (>= 0); 0 disables penetration recovery
    float groundPenetrationPersistTime = 0.15f;   ///< s (>= 0) of knee contact before recovery
    float boardCollisionDisableTime = 0.3f;       ///< s (>= 0) board collisions stay off after the last knee contact
    float boardStuckCooldownTime = 1.0f;          ///< s (>= 0) without a new recovery afterwards
    bool enableRecoveryAssist = true;             ///< lift a bone on counter-lean input
    float recoveryUpForce = 15.0f;                ///< m/s² (>= 0)
    std::string recoveryBoneName = "Spine_3";     ///< bone that is lifted (exact cache key)

    // ---- steering ----
    float boardAngleAssistForce = 80.0f;     ///< m/s² (>= 0), lean assist at full lean
    float boardAngleAssistMaxAngle = 45.0f;  ///< degrees (1..90), lean at which the assist is full
    float steeringTorque = 10.0f;            ///< degrees per second per unit drag (>= 0)
    float lateralForce = 50.0f;              ///< m/s² per unit drag (>= 0)
    float lateralForwardBrakeForce = 5.0f;   ///< m/s² (>= 0) at full lean; 0 disables
    float gravityMultiplier = 1.0f;          ///< >= 1, gravity factor in the air
    float groundCheckDistance = 0.5f;        ///< m (>= 0.01), ray distance that counts as grounded
    float deathBrakingForce = 10.0f;         ///< m/s² (>= 0), board braking after death; 0 disables

    // ---- jump ----
    float swipeJumpForce = 5.0f;      ///< m/s velocity change (>= 0); 0 disables
    int32_t swipeJumpDelayFrames = 0; ///< physics steps (>= 0) from trigger to jump

    // ---- trail and curve effect ----
    float trailMinWidth = 0.0f;            ///< >= 0, width at speed 0
    float trailMaxWidth = 0.1f;            ///< >= 0, width at full effect
    float trailMinAlpha = 0.0f;            ///< 0..1, opacity at speed 0
    float trailMaxAlpha = 1.0f;            ///< 0..1, opacity at full effect
    float trailSpeedForMaxEffect = 10.0f;  ///< m/s (>= 0.1)
    bool enableCurveEffect = true;         ///< master switch of the curve effect

    // ---- idle brake, crouch and speed ----
    bool enableIdleSpeedLimit = false;  ///< brake while the finger is up
    float idleSpeedLimit = 5.0f;        ///< m/s (>= 0), idle brake target speed
    float idleBrakeForce = 10.0f;       ///< m/s² (>= 0)
    float crouchThreshold = 0.05f;      ///< fraction of screen height (0.01..0.5)
    float forwardForce = 8.0f;          ///< m/s² (>= 0), push while crouching
    float maxBoardSpeed = 15.0f;        ///< m/s (>= 0); no push, slope assist or steering at or above
    bool enableSpeedRamp = false;       ///< ease the constant push in
    float speedRampDuration = 20.0f;    ///< s (>= 0.1)
    engine::AnimationCurve speedRampCurve = engine::AnimationCurve::EaseInOut(0.0f, 0.3f, 1.0f, 1.0f);  ///< factor over normalised ramp time
};

#pragma once
// What the two hovering cube-board controllers share: a box-shaped rigid body driven
// by one finger. Holding accelerates along the board's heading, dragging sideways
// turns the heading (and leans the visual model), a stroke down then up jumps, and in
// the air the same drag pushes the board sideways; a centre line pulls an airborne
// board back towards the course. Only the heading turns: the body's own rotation is
// left to the physics, and the visual model is oriented separately after all frame
// updates.
//
// Hooks: Awake (body, collider, heading, centre line), Update (the finger), FixedUpdate
// (ground check, steering, movement, hover, air gravity), LateUpdate (visual model and
// debug vectors), OnGUI (the input panel), contact begin and trigger entry (kill zones
// and goals). The variants differ in the ground check, the hover and the visual up axis.
#include <memory>
#include <string>

#include "engine/assets/Reflect.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "common/DebugApp.h"
#include "common/IPlayerCubeBoard.h"
#include "variants/CourseCenterline.h"
#include "variants/CubeBoardPointer.h"

namespace engine {
class DebugPanel;
}

class CubeBoardControllerBase : public engine::Behaviour, public IPlayerCubeBoard {
public:
    // ---- settings (the board object's values override these defaults) ----
    float maxMoveSpeed = 20.0f;                     ///< m/s, horizontal speed up to which holding accelerates
    float acceleration = 30.0f;                     ///< m/s², drive on the ground
    float deceleration = 20.0f;                     ///< m/s², braking while coasting on the ground
    bool useTangentialAcceleration = true;          ///< drive along the ground plane rather than horizontally
    float airForwardAccelerationMultiplier = 0.4f;  ///< share of acceleration in the air while holding
    float maxRotateSpeed = 120.0f;                  ///< degrees/s, heading turn rate at full steer
    float swipeRotateRange = 0.15f;                 ///< share of screen width beyond the dead zone for full steer
    float swipeDeadZonePixels = 30.0f;              ///< px of horizontal drag that steer nothing
    bool enableAirSteering = false;                 ///< the heading also turns in the air
    float airStrafeAcceleration = 25.0f;            ///< m/s², sideways in the air at full steer
    float airMaxStrafeSpeed = 8.0f;                 ///< m/s, sideways cap in the air; <= 0: none
    float lateralGripStrength = 8.0f;               ///< 1/s, decay of sideways speed on the ground
    float airLateralGripStrength = 3.0f;            ///< 1/s, decay of sideways speed in the air
    bool enableRipBoost = true;                     ///< upward kick when leaving steep ground
    float ripBoostMinNormalAngle = 30.0f;           ///< degrees, least tilt of the last ground normal
    float ripBoostMinVerticalVelocity = 1.0f;       ///< m/s, least upward speed at take-off
    float ripBoostUpwardSpeed = 8.0f;               ///< m/s added by the kick
    engine::Ref<CourseCenterline> centerlineSpline; ///< the course's centre line; resolved at creation when unset
    bool enableSplineAssist = true;                 ///< pull towards the centre line
    bool splineAssistAirOnly = true;                ///< pull only in the air
    float splineAssistForce = 15.0f;                ///< m/s², full pull
    float splineAssistMaxDistance = 4.0f;           ///< m, distance of the full pull
    float splineAssistMinDistance = 0.5f;           ///< m, no pull below this
    bool splineAssistHorizontalOnly = true;         ///< ignore height in the pull
    bool enableHover = true;                        ///< the hover spring
    float hoverTargetHeight = 0.15f;                ///< m, rest distance of the hover rays
    float hoverSpringStrength = 50.0f;              ///< spring gain (m/s² per m)
    float hoverDamping = 8.0f;                      ///< damping gain (1/s)
    float hoverRayDistance = 1.0f;                  ///< m, ray length (at least hoverTargetHeight + 0.01)
    float jumpHeight = 2.0f;                        ///< m, jump apex
    float airGravityMultiplier = 2.0f;              ///< gravity factor in the air
    float groundCheckSizeRatio = 0.9f;              ///< box-cast size relative to the box, 0.1..1
    float groundCheckDistance = 0.15f;              ///< m, box-cast reach beyond the hover height
    int groundLayerMask = engine::Physics::AllLayers;  ///< what counts as ground for every ray and cast
    float directionMoveThreshold = 3.0f;            ///< px per frame that set a stroke direction
    engine::Ref<engine::Transform> visualTransform; ///< the board's visual model (a child of the board)
    float visualYawSmoothSpeed = 12.0f;             ///< 1/s, smoothing of the visual heading
    float maxLeanAngle = 20.0f;                     ///< degrees, visual roll at full steer
    float leanLerpSpeed = 8.0f;                     ///< 1/s, smoothing of the roll
    bool enableTerrainTilt = true;                  ///< tilt the visual model with the ground
    float maxTerrainTiltAngle = 180.0f;             ///< degrees; ground tilted more is not followed

    // ---- read by the anchor, the pose driver, the camera and the effects ----
    engine::Vector3 YawForward() const { return yawForward; }
    float SteerInput() const { return steerInput; }
    bool IsGrounded() const { return isGrounded; }
    bool PointerDown() const { return pointer.pointerDown; }
    InputDirection CurrentInputDirection() const { return pointer.currentDirection; }
    InputDirection PreviousInputDirection() const { return pointer.previousDirection; }
    bool IsControlEnabled() const { return controlEnabled; }
    bool IsGoal() const { return isGoal; }
    engine::Transform* VisualTransform() const { return visualTransform.Get(); }
    engine::Vector3 CachedGroundNormal() const { return cachedGroundNormal; }
    bool HasGroundNormal() const { return hasGroundNormal; }
    /// Horizontal speed of the last physics step (m/s).
    float CurrentSpeed() const { return currentSpeed; }
    engine::Vector2 DragDelta() const { return pointer.dragDelta; }
    bool JumpFiredThisPress() const { return pointer.jumpFiredThisPress; }
    /// The board's body (null before creation).
    engine::Rigidbody* Body() const { return body.Get(); }
    engine::BoxCollider* Box() const { return boxCollider.Get(); }
    /// Length of the body's velocity with its vertical part dropped (m/s); 0 without a body.
    float HorizSpeed() const override;
    /// Raised once, when control ends.
    engine::Event<> Stopped;

    /// Sets the centre line (null: no pull).
    void SetCenterlineSpline(CourseCenterline* container) { centerlineSpline = container; }
    /// Ends control (once): the finger reads as released from then on; raises Stopped.
    void Stop();
    /// The goal was reached: isGoal, then as Stop().
    void StopForGoal() override;
    /// Marks the goal without the event (the demo goal button of the earlier board).
    void SetGoal() { isGoal = true; }
    /// The finger as read this frame (tests drive it through Update).
    const CubeBoardPointer& Pointer() const { return pointer; }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnGUI() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;

    /// The contact rules: a kill zone above the collider reports the death to its level
    /// and ends control, a goal area clears its level and ends control; nothing when
    /// control has ended or other is null.
    void HandleHit(engine::Collider* other);

protected:
    // ---- what the variants decide ----
    /// Continuous mode set on the body at creation.
    virtual engine::CollisionDetectionMode BodyCollisionDetection() const = 0;
    /// Whether the board's own box collider replaces an assigned one at creation.
    virtual bool AlwaysTakeOwnBoxCollider() const = 0;
    /// Whether trigger volumes on the board's body are switched off at creation too.
    virtual bool DisablesBoardTriggers() const = 0;
    /// Box cast under the board: sets isGrounded, the ground normal and what goes with them.
    virtual void CheckGround(float dt) = 0;
    /// The hover stages of the step (after the movement).
    virtual void ApplyHoverStages(float dt) = 0;
    /// A kill zone ended control.
    virtual void OnKillZoneHit() {}
    /// The visual up axis after smoothing (the earlier board does not smooth).
    virtual engine::Vector3 SmoothVisualUp(const engine::Vector3& up, float dt) { (void)dt; return up; }
    /// Degrees the visual nose is pitched up this frame.
    virtual float VisualPitch(float dt) { (void)dt; return 0.0f; }
    /// Extra overlay lines (normal smoothing) before the spline lines.
    virtual void DrawExtraDebugLines(engine::DebugPanel& panel) { (void)panel; }
    /// Extra debug vectors (hover samples).
    virtual void DrawExtraDebugVectors(const DebugApp& d, float arrowLength) { (void)d; (void)arrowLength; }
    /// Name of the panel's class in its title and warnings.
    virtual const char* LogName() const = 0;

    // ---- the shared step ----
    void ResolveCenterline();
    void ReadPointer();
    void UpdateRotation(float dt);
    void UpdateMovement(float dt);
    void ApplySplineAssist();
    void UpdateAirGravity();
    void UpdateVisual(float dt);
    void DrawDebugVectors();
    /// World-space centre and half extents of the ground-check box.
    void GroundCheckBox(engine::Vector3& outCenter, engine::Vector3& outHalfExtents) const;
    /// Right of the heading (world up × yawForward), normalised; false when undefined.
    bool HeadingRight(engine::Vector3& outRight) const;

    // ---- state ----
    std::shared_ptr<const DebugApp> debugApp;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<engine::BoxCollider> boxCollider;
    float currentSpeed = 0.0f;
    CubeBoardPointer pointer;
    bool wasGroundedLastFrame = false;
    bool isGrounded = false;
    bool controlEnabled = true;
    bool isGoal = false;
    float steerInput = 0.0f;
    float currentLean = 0.0f;
    engine::Quaternion visualInitialLocalRotation = engine::Quaternion::Identity();
    engine::Quaternion visualCurrentYaw = engine::Quaternion::Identity();
    bool visualInitialized = false;
    bool visualYawInitialized = false;
    engine::Vector3 yawForward = engine::Vector3::Forward();
    engine::Vector3 cachedGroundNormal = engine::Vector3::Up();
    bool hasGroundNormal = false;
    // per-step records for the debug drawing
    engine::Vector3 cachedAccelDir;
    bool hasAccelDir = false;
    engine::Vector3 cachedAirStrafeAccel;
    bool hasAirStrafeAccel = false;
    engine::Vector3 cachedSplineAssistAccel;
    engine::Vector3 cachedSplineNearestWorld;
    bool hasSplineAssist = false;
    float lastSplineDistance = 0.0f;  // m, to the last nearest point (overlay)
};

/// Registers the fields both cube-board controllers share, in their order.
template <class T>
void RegisterCubeBoardCommonFields(engine::TypeBuilder<T>& t, bool withAfterHoverFields) {
    t.Field("maxMoveSpeed", &T::maxMoveSpeed);
    t.Field("acceleration", &T::acceleration);
    t.Field("deceleration", &T::deceleration);
    t.Field("useTangentialAcceleration", &T::useTangentialAcceleration);
    t.Field("airForwardAccelerationMultiplier", &T::airForwardAccelerationMultiplier);
    t.Field("maxRotateSpeed", &T::maxRotateSpeed);
    t.Field("swipeRotateRange", &T::swipeRotateRange);
    t.Field("swipeDeadZonePixels", &T::swipeDeadZonePixels);
    t.Field("enableAirSteering", &T::enableAirSteering);
    t.Field("airStrafeAcceleration", &T::airStrafeAcceleration);
    t.Field("airMaxStrafeSpeed", &T::airMaxStrafeSpeed);
    t.Field("lateralGripStrength", &T::lateralGripStrength);
    t.Field("airLateralGripStrength", &T::airLateralGripStrength);
    t.Field("enableRipBoost", &T::enableRipBoost);
    t.Field("ripBoostMinNormalAngle", &T::ripBoostMinNormalAngle);
    t.Field("ripBoostMinVerticalVelocity", &T::ripBoostMinVerticalVelocity);
    t.Field("ripBoostUpwardSpeed", &T::ripBoostUpwardSpeed);
    t.Field("centerlineSpline", &T::centerlineSpline);
    t.Field("enableSplineAssist", &T::enableSplineAssist);
    t.Field("splineAssistAirOnly", &T::splineAssistAirOnly);
    t.Field("splineAssistForce", &T::splineAssistForce);
    t.Field("splineAssistMaxDistance", &T::splineAssistMaxDistance);
    t.Field("splineAssistMinDistance", &T::splineAssistMinDistance);
    t.Field("splineAssistHorizontalOnly", &T::splineAssistHorizontalOnly);
    t.Field("enableHover", &T::enableHover);
    t.Field("hoverTargetHeight", &T::hoverTargetHeight);
    t.Field("hoverSpringStrength", &T::hoverSpringStrength);
    t.Field("hoverDamping", &T::hoverDamping);
    t.Field("hoverRayDistance", &T::hoverRayDistance);
    if (!withAfterHoverFields) return;
    t.Field("jumpHeight", &T::jumpHeight);
    t.Field("airGravityMultiplier", &T::airGravityMultiplier);
    t.Field("groundCheckSizeRatio", &T::groundCheckSizeRatio);
    t.Field("groundCheckDistance", &T::groundCheckDistance);
    t.Field("groundLayerMask", &T::groundLayerMask);
    t.Field("directionMoveThreshold", &T::directionMoveThreshold);
    t.Field("visualTransform", &T::visualTransform);
    t.Field("visualYawSmoothSpeed", &T::visualYawSmoothSpeed);
    t.Field("maxLeanAngle", &T::maxLeanAngle);
    t.Field("leanLerpSpeed", &T::leanLerpSpeed);
    t.Field("enableTerrainTilt", &T::enableTerrainTilt);
    t.Field("maxTerrainTiltAngle", &T::maxTerrainTiltAngle);
}

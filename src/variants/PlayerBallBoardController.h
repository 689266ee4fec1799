#pragma once
// The ball board: a sphere rigid body that rolls down the course, driven by the cube
// board's input model read straight from the engine's finger (automatic play and the
// debug menu's input blocking do not reach it). Holding drives along the heading,
// dragging sideways turns the heading (on the ground and in the air), a stroke down
// then up jumps. It falls to its death below fallDeathY and ends its run itself at a
// kill zone or the goal. The visual model follows the heading, the ground and the lean,
// not the rolling sphere.
//
// Hooks: Awake, Update (finger), FixedUpdate (ground, steering, movement, air gravity,
// fall), LateUpdate (visual), OnGUI ("PlayerBallBoard Input Debug"), contacts/triggers.
#include <memory>

#include "engine/assets/Reflect.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "common/DebugApp.h"
#include "variants/CubeBoardPointer.h"

class Level;

class PlayerBallBoardController : public engine::Behaviour {
public:
    ENGINE_COMPONENT(PlayerBallBoardController)

    float maxMoveSpeed = 20.0f;             ///< m/s, speed up to which holding accelerates
    float acceleration = 30.0f;             ///< m/s²
    float deceleration = 20.0f;             ///< m/s², coasting brake on the ground
    float maxRotateSpeed = 120.0f;          ///< degrees/s at full steer
    float swipeRotateRange = 0.15f;         ///< share of screen width beyond the dead zone for full steer
    float swipeDeadZonePixels = 30.0f;      ///< px
    float jumpHeight = 2.0f;                ///< m
    float airGravityMultiplier = 2.0f;      ///< gravity factor in the air
    float groundCheckRadiusRatio = 0.95f;   ///< sphere-cast radius relative to the ball, 0.1..1
    float groundCheckDistance = 0.15f;      ///< m, cast reach
    int groundLayerMask = engine::Physics::AllLayers;  ///< what counts as ground
    float fallDeathY = -20.0f;              ///< m; below it the run ends
    float directionMoveThreshold = 3.0f;    ///< px per frame that set a stroke direction
    engine::Ref<engine::Transform> visualTransform;  ///< the drawn model (a child of the ball)
    float visualYawSmoothSpeed = 12.0f;     ///< 1/s
    float maxLeanAngle = 20.0f;             ///< degrees of roll at full steer
    float leanLerpSpeed = 8.0f;             ///< 1/s
    bool enableTerrainTilt = true;          ///< tilt the model with the ground
    float maxTerrainTiltAngle = 180.0f;     ///< degrees
    std::shared_ptr<const DebugApp> debugApp;  ///< loaded by name when unset

    engine::Vector3 YawForward() const { return yawForward; }
    float SteerInput() const { return steerInput; }
    bool IsGrounded() const { return isGrounded; }
    bool IsControlEnabled() const { return controlEnabled; }
    bool PointerDown() const { return pointer.pointerDown; }
    const CubeBoardPointer& Pointer() const { return pointer; }
    engine::Rigidbody* Body() const { return body.Get(); }
    float HorizSpeed() const;
    /// Ends control (no event).
    void Stop() { controlEnabled = false; }
    /// A goal area above other clears its level and ends control (also after control
    /// ended); otherwise, while control is on, a kill zone reports the death and ends it.
    void HandleHit(engine::Collider* other);

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnGUI() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void CheckGround();
    void UpdateRotation(float dt);
    void UpdateMovement();

    engine::Ref<engine::Rigidbody> body;
    engine::Ref<engine::SphereCollider> sphere;
    engine::Ref<Level> cachedLevel;
    bool levelLookupDone = false;
    CubeBoardPointer pointer;
    float currentSpeed = 0.0f;
    bool isGrounded = false, wasGroundedLastFrame = false;
    bool controlEnabled = true;
    float steerInput = 0.0f;
    float currentLean = 0.0f;
    engine::Quaternion visualInitialLocalRotation = engine::Quaternion::Identity();
    engine::Quaternion visualCurrentYaw = engine::Quaternion::Identity();
    bool visualInitialized = false;
    engine::Vector3 yawForward = engine::Vector3::Forward();
    engine::Vector3 cachedGroundNormal = engine::Vector3::Up();
    bool hasGroundNormal = false;
};

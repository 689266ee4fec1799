#pragma once
// The skater rider's controller. It sits on the rider's root next to the ragdoll and
// its stabiliser and drives the skateboard, a separate rigid body to which the feet
// are joined. From one finger it reads a drag measured from the touch-down point;
// every physics step it chooses a pose, writes the pose's bone targets into the
// stabiliser, finds the ground under the board and the push direction, and applies
// the pushes, steering, brakes, jump and recoveries. The decisions themselves are in
// SkaterControlRules; this component gathers their inputs and applies their results.
//
// Hooks: Start (set-up), Update (pointer), FixedUpdate (the physics step, in the
// order listed in FixedUpdate), OnGUI (the "Input Debug" panel).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "common/AppSettings.h"
#include "common/DebugApp.h"
#include "common/ISkaterInputController.h"
#include "ragdoll/RagdollPoseData.h"
#include "ragdoll/WobblejackSettings.h"
#include "rider/SkaterControlRules.h"

class Ragdoll;
class RagdollStabilizer;
class RecoveryTriggerSphere;
class SphereGravityChecker;
class GroundPenetrationDetector;
namespace Ovelto::HyperCasual {
class IServiceHub;
}

class SkaterInputController : public engine::Behaviour, public ISkaterInputController {
public:
    ENGINE_COMPONENT(SkaterInputController)
    using Pose = RagdollPoseData::Pose;
    /// Run-report counter of rider bodies seen with a non-finite position, rotation or velocity.
    static constexpr const char* kNonFiniteCounter = "nonFiniteBodyStates";

    // ---- scene references and settings ----
    engine::Ref<::Ragdoll> ragdoll;                          ///< the rider's body
    engine::Ref<RagdollStabilizer> stabilizer;               ///< receives the pose targets
    engine::Ref<engine::Rigidbody> boardRigidbody;           ///< the skateboard
    engine::Ref<RecoveryTriggerSphere> recoveryTriggerSphere;  ///< fall sensor; optional
    engine::Ref<SphereGravityChecker> sphereGravityChecker;    ///< floor sensor; optional
    std::shared_ptr<const WobblejackSettings> settings;      ///< every tunable
    std::shared_ptr<const AppSettings> appSettings;          ///< input dead zone; loaded when unset
    std::shared_ptr<const DebugApp> debugApp;                ///< overlay switches; loaded when unset
    engine::Ref<GroundPenetrationDetector> _rightKneePenetrationDetector;  ///< optional knee sensor
    engine::Ref<GroundPenetrationDetector> _leftKneePenetrationDetector;  ///< optional knee sensor
    /// Colliders switched off during a penetration recovery (the board's box, the feet).
    std::vector<engine::Ref<engine::Collider>> _penetrationRecoveryColliders;

    // ---- values read by the camera, the sound and the effects ----
    /// The board is within groundCheckDistance of the ground.
    bool IsGrounded() const { return isGrounded; }
    /// The skateboard's body; may be null.
    engine::Rigidbody* BoardRigidbody() const { return boardRigidbody.Get(); }
    /// Board speed over the last physics step (m/s).
    float SmoothedSpeed() const { return _smoothedSpeed; }
    /// Grounded, or else the floor sensor (when set) touches ground.
    bool IsFloorDetected() const;
    /// Horizontal board speed over the last physics step (m/s).
    float HorizSpeed() const { return _smoothedHorzSpeed; }
    /// Lean as a fraction of the full lean, -1..1; 0 without settings.
    float SteerInput() const;
    /// Push direction of the last physics step.
    engine::Vector3 YawForward() const { return currentForwardDir; }
    /// Idle braking: enabled, finger up, and the board faster than the idle limit.
    bool IsIdleBraking() const;
    /// Restarts the speed ramp (nothing in the game calls it).
    void ResetSpeedRamp() { elapsedPlayTime = 0.0f; }

    // ---- diagnostics (overlay and tests) ----
    bool IsPointerDown() const { return isPointerDown; }
    engine::Vector2 DragDelta() const { return dragDelta; }
    bool IsCrouching() const { return isCrouching; }
    float CurrentLeanAngle() const { return currentLeanAngle; }
    bool IsOnSlope() const { return isOnSlope; }
    bool IsFallen() const { return _isFallen; }
    bool IsJumpPending() const { return _jumpPending; }
    /// Jumps made since the controller started (the control hints watch it).
    int JumpCount() const { return _jumpCount; }
    bool IsAutoRecovering() const { return _isAutoRecovering; }
    int RecoverTriggerCount() const { return _recoverTriggerCount; }
    float CurrentRampMultiplier() const { return currentRampMultiplier; }
    float ElapsedPlayTime() const { return elapsedPlayTime; }
    engine::Quaternion AccumulatedYaw() const { return accumulatedYaw; }
    SkaterPose CurrentPose() const { return _currentPose; }
    const SkaterControlRules::PenetrationState& Penetration() const { return _penetration; }
    float BoardAngleAssistValue() const { return boardAngleAssistValue; }
    float LateralBrakeForceApplied() const { return lateralBrakeForceApplied; }
    /// The pose looked up at set-up for a kind, or null.
    const Pose* PoseFor(SkaterPose kind) const;
    /// Number of bones cached at set-up.
    int CachedBoneCount() const { return static_cast<int>(boneCache.size()); }

    /// Which arrows of the "Input Debug" panel's pad light for a drag: each one the drag
    /// points to along its axis (a diagonal drag lights two, no drag none).
    struct DragPadArrows {
        bool up = false, down = false, left = false, right = false;
        bool operator==(const DragPadArrows&) const = default;
    };
    static DragPadArrows PadArrowsFor(engine::Vector2 drag);

    /// The debug menu opened: the finger reads as up so the touch that opened it does not steer.
    void OnDebugMenuOpened();
    /// The goal was reached: the controller is switched off, which ends its control.
    void StopForGoal() override { SetEnabled(false); }

    void Start() override;
    /// Unsubscribes from the hub's debug-menu event.
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    /// Draws the "Input Debug" panel while DebugApp.showSkaterInputDebugUI is on.
    void OnGUI() override;

private:
    // set-up
    void CachePoses();
    void CacheBones();
    // frame
    void ReadPointer();
    // physics step
    void DetectFall();
    void StepPenetrationRecovery(float dt);
    void ApplyAutoRecoveryTorque();
    void ApplyRecoverImpulse();
    engine::Vector3 ResolveForwardDirection();
    void ApplyPose(const Pose* pose, float leanAngle, const engine::Quaternion& rotation);
    void ApplyForwardAcceleration(const engine::Vector3& accel);
    void ApplyJumpForce();
    void TurnRider(float degrees);
    void ClampBackwardVelocity(engine::Rigidbody* rb, const engine::Vector3& forwardDir);
    engine::Vector3 SampleBoardGroundNormal() const;
    void ApplyDeathBraking();
    void DrawDevelopmentArrows() const;
    /// Counts the rider's bodies whose state is not finite into the run report.
    void CountNonFiniteBodies() const;
    // helpers
    engine::Transform* CachedBone(const std::string& name) const;
    bool KneeContact() const;
    void SetRecoveryCollisions(bool enabled);
    void LiftAll(float minUpSpeed);

    // ---- state ----
    int _debugMenuOpenedToken = 0;    // subscription to the hub's OnDebugMenuOpened; 0 when none
    bool isPointerDown = false;
    engine::Vector2 pointerStartPos;  // px
    engine::Vector2 dragDelta;        // screen fractions, one component non-zero at most
    bool isCrouching = false;
    float currentLeanAngle = 0.0f;    // degrees
    engine::Vector3 currentForwardDir;
    bool isOnSlope = false;
    bool isGrounded = false;
    engine::Vector3 lastHitNormal;
    engine::Quaternion accumulatedYaw = engine::Quaternion::Identity();
    float boardAngleAssistValue = 0.0f;
    float lateralBrakeForceApplied = 0.0f;
    const Pose* standPose = nullptr;
    const Pose* crouchPose = nullptr;
    const Pose* steerLeftPose = nullptr;
    const Pose* steerRightPose = nullptr;
    const Pose* jumpPose = nullptr;
    const Pose* idlePose = nullptr;
    std::shared_ptr<const RagdollPoseData> _poseDataHeld;  // keeps the pose pointers valid
    std::map<std::string, engine::Ref<engine::Transform>> boneCache;
    std::vector<engine::Ref<engine::Rigidbody>> ragdollRigidbodies;
    engine::Ref<Ovelto::HyperCasual::IServiceHub> systemService;
    engine::Vector3 debugMoveDir;
    bool _wasCrouching = false;
    bool _jumpPending = false;
    int _jumpCount = 0;
    int _jumpDelayCounter = 0;        // physics steps
    float _prevDragDeltaY = 0.0f;
    bool _isFallen = false;
    bool _isAutoRecovering = false;
    bool _recoverPending = false;
    float _recoverSwipeSign = 0.0f;
    int _recoverTriggerCount = 0;
    float _recoverFlashTimer = 0.0f;         // s
    float _recoverPendingFlashTimer = 0.0f;  // s
    float _prevAbsDragDeltaX = 0.0f;
    SkaterControlRules::PenetrationState _penetration;
    float elapsedPlayTime = 0.0f;      // s
    float currentRampMultiplier = 1.0f;
    engine::Vector3 _prevBoardPosition;
    float _smoothedSpeed = 0.0f;       // m/s
    float _smoothedHorzSpeed = 0.0f;   // m/s
    SkaterPose _currentPose = SkaterPose::None;
    bool _upFlag = false;              // drag up beyond the crouch threshold this step
    bool _idleBraking = false;
    float _extraGravityApplied = 0.0f; // m/s², overlay
    engine::Vector3 _keyboardPushApplied;
};

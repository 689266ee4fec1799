/*
 * Turns the drag of one finger into the pose, lean, pushes and steering of a simulated skater and
 * board. Update stores the finger's state and any recovery swipe in members once a frame;
 * FixedUpdate reads them at the physics rate, asks SkaterControlRules for each decision and
 * applies the answers to the board and the ragdoll bodies. Its numbered steps depend on their
 * order: the fall state feeds the recoveries, the ground result feeds the jump and the pose, and
 * the speed measured near the end feeds the next step's speed factor. Start must fill the pose,
 * bone and body caches first, since the later code works from them. OnGUI shows the resulting
 * state without changing it.
 */
#include "rider/SkaterInputController.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <exception>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/RunReport.h"
#include "engine/render/DebugDraw.h"
#include "engine/scene/Scene.h"
#include "engine/ui/DebugPanel.h"
#include "engine/ui/Gui.h"
#include "common/GameInput.h"
#include "common/IServiceHub.h"
#include "ragdoll/GroundPenetrationDetector.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollStabilizer.h"
#include "ragdoll/RecoveryTriggerSphere.h"
#include "ragdoll/SphereGravityChecker.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector2;
using engine::Vector3;
using R = SkaterControlRules;

// The registered names are strings of their own, so renaming a member leaves the registered name
// as it was. Poses, bones and the body list are absent here because Start builds them from these
// references.
ENGINE_REGISTER_COMPONENT(SkaterInputController) {
    t.Field("ragdoll", &SkaterInputController::ragdoll);
    t.Field("stabilizer", &SkaterInputController::stabilizer);
    t.Field("boardRigidbody", &SkaterInputController::boardRigidbody);
    t.Field("recoveryTriggerSphere", &SkaterInputController::recoveryTriggerSphere);
    t.Field("sphereGravityChecker", &SkaterInputController::sphereGravityChecker);
    t.Field("settings", &SkaterInputController::settings);
    t.Field("appSettings", &SkaterInputController::appSettings);
    t.Field("debugApp", &SkaterInputController::debugApp);
    t.Field("_rightKneePenetrationDetector", &SkaterInputController::_rightKneePenetrationDetector);
    t.Field("_leftKneePenetrationDetector", &SkaterInputController::_leftKneePenetrationDetector);
    t.Field("_penetrationRecoveryColliders", &SkaterInputController::_penetrationRecoveryColliders);
}

namespace {

/// A settings asset by name; a broken asset is logged and counts as missing.
template <class T>
std::shared_ptr<const T> LoadSettings(const char* name, const engine::Object* context) {
    // A load that throws gives the same null as an asset that was not set, so callers need a
    // single check and set-up goes on.
    try {
        return engine::Resources::Load<T>(name);
    } catch (const std::exception& e) {
        engine::Log::Exception(e, context);
        return nullptr;
    }
}

}  // namespace

// ---- values read by others ----

bool SkaterInputController::IsFloorDetected() const {
    // The downward ray's result from the last physics step is asked first, then the sphere sensor.
    // The answer can therefore be true while isGrounded is false, for instance when the ray finds
    // nothing near enough but the sphere touches.
    if (isGrounded) return true;
    return sphereGravityChecker && sphereGravityChecker->IsContacting();
}

// Uses the lean of the last physics step. With a maxLeanAngle of 30, a lean of -15 gives -0.5;
// without settings the answer is 0.
float SkaterInputController::SteerInput() const {
    if (!settings) return 0.0f;
    return R::SteerInput(currentLeanAngle, settings->maxLeanAngle);
}

// Works from the board's velocity at the moment of the call, so it can differ from _idleBraking,
// which keeps the answer of the last physics step for the pose and the panel.
bool SkaterInputController::IsIdleBraking() const {
    if (!settings) return false;
    Rigidbody* board = boardRigidbody.Get();
    return R::IsIdleBraking(settings->enableIdleSpeedLimit, isPointerDown, board != nullptr,
                            board ? board->Velocity().Magnitude() : 0.0f, settings->idleSpeedLimit);
}

// Maps a pose kind to the pointer CachePoses stored for it. Null means the pose was not found or
// the kind is None; callers have to test for it.
const SkaterInputController::Pose* SkaterInputController::PoseFor(SkaterPose kind) const {
    switch (kind) {
        case SkaterPose::Stand: return standPose;
        case SkaterPose::Crouch: return crouchPose;
        case SkaterPose::SteerLeft: return steerLeftPose;
        case SkaterPose::SteerRight: return steerRightPose;
        case SkaterPose::Jump: return jumpPose;
        case SkaterPose::Idle: return idlePose;
        case SkaterPose::None: return nullptr;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new SkaterPose gets no case.
    return nullptr;
}

// A token of 0 stands for "not subscribed", so a rider that never found a hub has nothing to
// remove.
void SkaterInputController::OnDestroy() {
    // The hub may already be gone when the whole scene is torn down.
    if (Ovelto::HyperCasual::IServiceHub* hub = systemService.Get(); hub && _debugMenuOpenedToken != 0)
        hub->DebugMenuOpened().Remove(_debugMenuOpenedToken);
    // Back to 0, so that a second call cannot remove the same token twice.
    _debugMenuOpenedToken = 0;
}

// Acts like a release, so a drag in progress stops steering at once. A new press then sets a fresh
// start point; in automatic play the next ReadPointer puts the finger down again.
void SkaterInputController::OnDebugMenuOpened() {
    isPointerDown = false;
    dragDelta = Vector2::Zero();
}

// ---- set-up ----

void SkaterInputController::Start() {
    // 1. The service hub (automatic play; the debug menu).
    if (engine::Scene* s = scene()) systemService = s->FindObjectOfType<Ovelto::HyperCasual::IServiceHub>();
    if (Ovelto::HyperCasual::IServiceHub* hub = systemService.Get()) {
        // The callback captures a Ref and tests it instead of capturing a bare this, so a call
        // that arrives after the component is gone does nothing.
        const engine::Ref<SkaterInputController> self(this);
        _debugMenuOpenedToken = hub->DebugMenuOpened().Add([self] {
            if (self) self->OnDebugMenuOpened();
        });
    }
    // 2. Assets that the level did not set.
    if (!appSettings) appSettings = LoadSettings<AppSettings>("AppSettings", this);
    // An asset set by the level wins over the one loaded by name. Both may still be null
    // afterwards: ReadPointer then works without a dead zone and OnGUI draws nothing.
    if (!debugApp) debugApp = LoadSettings<DebugApp>("DebugApp", this);
    // 3. Poses, then bones.
    CachePoses();
    // Has to come before the constraint loop and the first ApplyPose: it fills ragdollRigidbodies
    // for the one and the parent lookup in boneCache for the other.
    CacheBones();
    // 4. The rider moves freely on every axis.
    if (Rigidbody* board = boardRigidbody.Get()) board->SetConstraints(engine::RigidbodyConstraints::None);
    for (const auto& rb : ragdollRigidbodies)
        if (rb) rb->SetConstraints(engine::RigidbodyConstraints::None);
    // 5. Stand straight away.
    if (standPose) ApplyPose(standPose, 0.0f, Quaternion::Identity());
    // 6. The speed measurement starts from here.
    if (Rigidbody* board = boardRigidbody.Get()) _prevBoardPosition = board->Position();
    // The run report counts broken body states; the count is there (as 0) from the start.
    engine::RunReport::Count(kNonFiniteCounter, 0);
}

// Only reports; the step carries on with the bodies as they are. A body with several broken values
// adds one for the step, and it adds one again in each later step while it stays broken, so the
// total grows with time as well as with the number of bodies.
void SkaterInputController::CountNonFiniteBodies() const {
    int64_t broken = 0;
    auto check = [&broken](const Rigidbody* rb) {
        if (!rb->Position().IsFinite() || !rb->Rotation().IsFinite() || !rb->Velocity().IsFinite() ||
            !rb->AngularVelocity().IsFinite())
            ++broken;
    };
    for (const auto& rb : ragdollRigidbodies)
        if (rb) check(rb.Get());
    if (Rigidbody* board = boardRigidbody.Get()) check(board);
    if (broken > 0) {
        engine::RunReport::Count(kNonFiniteCounter, broken);
        engine::Log::Error("[SkaterInputController] non-finite body state (" + std::to_string(broken) + " bodies)",
                           this);
    }
}

void SkaterInputController::CachePoses() {
    // Cleared before the early returns, so missing settings or pose data leave null pointers
    // rather than ones from an earlier call.
    standPose = crouchPose = steerLeftPose = steerRightPose = jumpPose = idlePose = nullptr;
    if (!settings) {
        engine::Log::Warning("[SkaterInputController] settings が未設定です。", this);
        return;
    }
    if (!settings->poseData) {
        engine::Log::Warning("[SkaterInputController] settings.poseData が未設定です。", this);
        return;
    }
    // The pose pointers taken below refer to this data, so the component keeps its own hold on it
    // for as long as it uses them.
    _poseDataHeld = settings->poseData;
    const RagdollPoseData& data = *_poseDataHeld;
    standPose = data.FindPose(settings->standPoseName);
    crouchPose = data.FindPose(settings->crouchPoseName);
    steerLeftPose = data.FindPose(settings->steerLeftPoseName);
    steerRightPose = data.FindPose(settings->steerRightPoseName);
    jumpPose = data.FindPose(settings->jumpPoseName);
    // The idle pose is optional: with no name set there is no lookup and idlePose stays null.
    if (!settings->idlePoseName.empty()) idlePose = data.FindPose(settings->idlePoseName);
    // Missing steer and idle poses fall back silently; these three are reported.
    const std::pair<const Pose*, const std::string*> reported[] = {
        {standPose, &settings->standPoseName},
        {crouchPose, &settings->crouchPoseName},
        {jumpPose, &settings->jumpPoseName},
    };
    for (const auto& [pose, name] : reported)
        if (!pose) engine::Log::Warning("[SkaterInputController] ポーズ '" + *name + "' が見つかりません。", this);
}

// Starts both caches afresh. Without a ragdoll they stay empty, which makes the loops over the
// bodies do nothing and CachedBone return null.
void SkaterInputController::CacheBones() {
    boneCache.clear();
    ragdollRigidbodies.clear();
    ::Ragdoll* body = ragdoll.Get();
    if (!body) return;
    // Hierarchy order; the first bone of a name wins.
    body->gameObject()->VisitPreOrder(false, [&](const engine::GameObject* go) {
        boneCache.try_emplace(go->Name(), go->transform());
        return true;
    });
    for (Rigidbody* rb : body->GetComponentsInChildren<Rigidbody>()) ragdollRigidbodies.emplace_back(rb);
}

// An unknown name gives null and adds no entry, as find is used rather than the map's index
// operator. Callers test the result before reading a direction from it.
engine::Transform* SkaterInputController::CachedBone(const std::string& name) const {
    auto it = boneCache.find(name);
    return it == boneCache.end() ? nullptr : it->second.Get();
}

// ---- every frame: the finger ----

void SkaterInputController::Update() {
    // Without settings the controller does not run at all (its warning was logged at set-up).
    if (!settings) return;
    // The pointer is read here because presses and releases are events of a frame, while
    // FixedUpdate may run several times or not at all within one.
    ReadPointer();
    const float dt = engine::Time::DeltaTime();
    // These timers only drive highlights in the debug panel. They may end slightly below zero,
    // which is why they are tested with > 0.
    if (_recoverFlashTimer > 0.0f) _recoverFlashTimer -= dt;
    if (_recoverPendingFlashTimer > 0.0f) _recoverPendingFlashTimer -= dt;
}

// The order of the first two cases matters: a dead rider lets go even during automatic play. The
// later steps read the device only when neither case applies.
void SkaterInputController::ReadPointer() {
    // 1. A dead rider lets go.
    if (ragdoll && ragdoll->IsDead()) {
        isPointerDown = false;
        dragDelta = Vector2::Zero();
        return;
    }
    // 2. Automatic play holds the finger still: no lean, no crouch, only the forward force.
    if (systemService && systemService->IsAutoPlay()) {
        // Down rather than up, because idle braking requires a lifted finger and would otherwise
        // slow the rider during automatic play.
        isPointerDown = true;
        dragDelta = Vector2::Zero();
        return;
    }
    // 3. Press and release of the primary pointer.
    const Vector2 position = engine::Input::MousePosition();
    // The start point is this frame's position, so a new press begins with a drag of zero and
    // cannot steer by itself.
    if (GameInput::GetMouseButtonDown(0)) {
        isPointerDown = true;
        pointerStartPos = position;
    }
    // Tested after the press, so a tap that begins and ends within one frame leaves the finger up.
    if (GameInput::GetMouseButtonUp(0)) {
        isPointerDown = false;
        dragDelta = Vector2::Zero();
        // Back to zero, so that the next touch can cross the swipe threshold again.
        _prevAbsDragDeltaX = 0.0f;
    }
    // 4. The drag from the touch-down point.
    if (isPointerDown) {
        // Measured from the touch-down point, not from the last frame, so a finger held still away
        // from it keeps steering. Without a dead zone, 100 px to the right on a screen 1000 px
        // wide gives x = 0.1 and y = 0.
        dragDelta = R::DragDelta(position, pointerStartPos, appSettings != nullptr,
                                 appSettings ? appSettings->inputDeadZonePixels : 0.0f,
                                 static_cast<float>(engine::Input::ScreenWidth()),
                                 static_cast<float>(engine::Input::ScreenHeight()));
        if (_isFallen) {
            // Compares with the previous frame to catch the crossing itself. With a threshold of
            // 0.1, going from 0.08 to 0.12 triggers, while going on from 0.12 to 0.15 does not.
            const auto edge = R::RecoverSwipe(dragDelta.x, _prevAbsDragDeltaX, settings->recoverSwipeThreshold);
            if (edge.triggered) {
                // Only a request: the next living physics step carries it out and clears it. The
                // sign is stored beside it because the drag may have changed by then.
                _recoverPending = true;
                _recoverSwipeSign = edge.sign;
                _recoverPendingFlashTimer = 1.5f;
            }
            _prevAbsDragDeltaX = edge.absDragX;
        } else {
            // Held at zero while upright, so a drag already past the threshold when the rider
            // falls counts as a crossing in the first fallen frame. With a threshold of 0.1, a
            // held drag of 0.3 is then compared with 0 and triggers.
            _prevAbsDragDeltaX = 0.0f;
        }
    }
    // 5. Keyboard pushes for development.
    debugMoveDir = Vector3::Zero();
    if (settings->enableKeyboardDebug) {
        const Vector3 dir = transform()->Forward() * engine::Input::GetAxisRaw("Vertical") +
                            transform()->Right() * engine::Input::GetAxisRaw("Horizontal");
        // Normalising makes two keys together push no harder than one. Opposite keys cancel to a
        // length near zero, which cannot be normalised and leaves the direction at zero.
        if (dir.Magnitude() >= 0.00001f) debugMoveDir = dir.Normalized();
    }
}

// ---- every physics step ----

void SkaterInputController::FixedUpdate() {
    if (!settings || !ragdoll) return;
    // Placed before the check for death, so the bodies of a dead rider are watched too.
    CountNonFiniteBodies();
    // A dead rider gets the braking and nothing else from this step: no pose targets, steering or
    // pushes.
    if (ragdoll->IsDead()) {
        ApplyDeathBraking();
        return;
    }
    const WobblejackSettings& s = *settings;
    const float dt = engine::Time::FixedDeltaTime();
    Rigidbody* board = boardRigidbody.Get();

    // 1. Speed ramp (scales only the constant push).
    elapsedPlayTime += dt;
    // The time counts the physics steps of a living rider. With a ramp of 4 s the curve is read at
    // 0.25 after 1 s, and at 1 from 4 s onwards.
    currentRampMultiplier = R::RampMultiplier(s.enableSpeedRamp, s.speedRampDuration, s.speedRampCurve, elapsedPlayTime);
    // 2. Fallen?
    DetectFall();
    // 3-5. Knees in the ground: lift the body with collisions off, then restore them.
    StepPenetrationRecovery(dt);
    // 6. Steady righting torque while a fallen rider drags away from the lean.
    ApplyAutoRecoveryTorque();
    // 7. Righting impulse armed by a swipe.
    if (_recoverPending) {
        // The request is cleared whether or not the impulse was possible, so one swipe is tried in
        // a single step and does not wait for a better moment.
        ApplyRecoverImpulse();
        _recoverPending = false;
    }
    // 8. Crouch and jump trigger.
    const auto cj = R::CrouchAndJump(isPointerDown, dragDelta.y, s.crouchThreshold, _wasCrouching, _prevDragDeltaY,
                                     _jumpPending, s.swipeJumpForce);
    isCrouching = cj.isCrouching;
    _upFlag = cj.upFlag;
    if (cj.armJump) {
        _jumpPending = true;
        // The countdown of step 12 already runs in this same step. A delay of 2 goes 2 to 1 now
        // and 1 to 0 in the next step, then fires in the one after; a delay of 0 fires at once if
        // the rider is grounded.
        _jumpDelayCounter = s.swipeJumpDelayFrames;
    }
    // Stored only after CrouchAndJump has compared them with the new values. Stored earlier, the
    // drag would never appear to rise nor the crouch to end, and no jump would be armed.
    _prevDragDeltaY = dragDelta.y;
    _wasCrouching = isCrouching;
    // Taken before this step's pushes and used for the pose choice. Step 15 tests the same
    // conditions again when it works out the brake.
    _idleBraking = R::IsIdleBraking(s.enableIdleSpeedLimit, isPointerDown, board != nullptr,
                                    board ? board->Velocity().Magnitude() : 0.0f, s.idleSpeedLimit);
    // 9. Pose.
    const R::PoseSet poses{standPose != nullptr,    crouchPose != nullptr, steerLeftPose != nullptr,
                           steerRightPose != nullptr, jumpPose != nullptr,   idlePose != nullptr};
    _currentPose = R::ChoosePose(_upFlag, isCrouching, isPointerDown, dragDelta.x, _idleBraking, poses);
    // 10. Lean.
    currentLeanAngle = R::LeanAngle(isPointerDown, dragDelta.x, s.maxLeanAngle, s.leanDragRange);
    // 11. Ground and push direction.
    currentForwardDir = ResolveForwardDirection();
    // Grounding and slope are unaffected, but the side and flat directions below derive from the
    // flipped vector, so the sideways pushes and the backward clamp turn with it.
    if (s.invertForward) currentForwardDir = -currentForwardDir;
    // 12. Jump countdown; a jump that comes due in the air is dropped.
    const auto jump = R::JumpCountdown(_jumpPending, _jumpDelayCounter, isGrounded);
    // Relies on the isGrounded that ResolveForwardDirection has just refreshed; moved ahead of it,
    // the jump would be judged by the previous step's ground.
    _jumpPending = jump.pending;
    _jumpDelayCounter = jump.counter;
    if (jump.fire) ApplyJumpForce();
    // 13. Pose targets turned by the slope, then by the steering yaw.
    const Quaternion correction = R::SlopeCorrection(isGrounded, lastHitNormal);
    // The rightmost rotation acts first. The yaw holds the turns up to the previous step, because
    // TurnRider runs later in this one. When the pose is missing, no targets are sent.
    if (const Pose* pose = PoseFor(_currentPose)) ApplyPose(pose, currentLeanAngle, accumulatedYaw * correction);

    const Vector3 fwd = currentForwardDir;
    const Vector3 side = R::Side(fwd);
    // Drops the climb or descent from the push direction: (0, 0.6, 0.8) becomes (0, 0, 1). It is
    // empty for a nearly vertical direction, and then the lean brake and the backward clamp have
    // nothing to act along.
    const std::optional<Vector3> flatFwd = R::FlatForward(fwd);
    const float boardSpeed = board ? board->Velocity().Magnitude() : 0.0f;
    // 14. Constant forward push.
    ApplyForwardAcceleration(R::ConstantForward(s.enableConstantForwardForce, s.constantForwardForce,
                                                s.constantForwardMaxSpeed, s.maxBoardSpeed, board != nullptr,
                                                boardSpeed, fwd, currentRampMultiplier));
    // 15. Idle brake (the whole body, down to the limit).
    ApplyForwardAcceleration(R::IdleBrake(s.enableIdleSpeedLimit, isPointerDown, board != nullptr,
                                          board ? board->Velocity() : Vector3::Zero(), s.idleBrakeForce,
                                          s.idleSpeedLimit));
    // 16. Speed factor (the previous step's measurement) and the fallen multiplier.
    const float speedFactor = R::SpeedFactor(_smoothedSpeed, s.maxBoardSpeed);
    // Scales only the sideways control of a fallen rider, that is turning, sliding and the lean
    // assist; the forward pushes ignore it.
    const float fallenMult = _isFallen ? s.fallenLateralForceMultiplier : 1.0f;
    // 17. Below the top speed: slope assist, crouch push, steering, keyboard push.
    _keyboardPushApplied = Vector3::Zero();
    if (board && R::BelowTopSpeed(true, board->Velocity().Magnitude(), s.maxBoardSpeed)) {
        // This block needs a board below the top speed. The constant push and the idle brake stay
        // outside it because they carry their own speed limits.
        ApplyForwardAcceleration(R::SlopeAssist(s.enableSlopeAssist, s.slopeAssistForce, isOnSlope, fwd));
        ApplyForwardAcceleration(R::CrouchPush(isCrouching, s.forwardForce, fwd));
        if (R::Steers(isPointerDown, dragDelta.x)) {
            // Turning mode rotates the rider and its velocity; the other mode pushes sideways and
            // leaves the heading alone. Only the sideways push scales with speed: a drag of 0.2, a
            // lateralForce of 20 and a speed factor of 0.5 give 2 m/s² when not fallen, and a
            // standing board gets none.
            if (s.steeringMode)
                TurnRider(R::TurnDegrees(dt, fallenMult, dragDelta.x, s.steeringTorque));
            else
                ApplyForwardAcceleration(R::SlidePush(side, dragDelta.x, s.lateralForce, speedFactor, fallenMult));
        }
        _keyboardPushApplied = R::KeyboardPush(s.enableKeyboardDebug, debugMoveDir, s.keyboardAccelForce);
        ApplyForwardAcceleration(_keyboardPushApplied);
    }
    // 18. Lean assist, or the recovery assist on counter-lean; may skip 19 and 20.
    boardAngleAssistValue = 0.0f;
    // Both default to true, so with the assist switched off the brake and the clamp still run and
    // apply their own ground checks.
    bool runBrake = true, runClamp = true;
    if (s.enableBoardAngleAssist) {
        engine::Transform* hips = CachedBone("Hips");
        const auto la = R::LeanAssistStep(true, isGrounded, isPointerDown, currentLeanAngle, dragDelta.x,
                                          hips != nullptr, hips ? hips->Up() : Vector3::Up(), side,
                                          s.boardAngleAssistMaxAngle, s.boardAngleAssistForce, fallenMult,
                                          speedFactor);
        switch (la.kind) {
            case R::LeanAssistKind::SkipToGravity:
                // Step 19 would normally reset this value. As it is skipped here, the reset has to
                // happen now, or the panel would go on showing an old brake.
                lateralBrakeForceApplied = 0.0f;
                runBrake = runClamp = false;
                break;
            case R::LeanAssistKind::SkipToClamp:
                lateralBrakeForceApplied = 0.0f;
                runBrake = false;
                break;
            case R::LeanAssistKind::RecoveryAssist:
                // On a counter-lean nothing is pushed along side; a single bone is accelerated
                // upwards, provided it exists and has a rigid body. The brake and the clamp still
                // follow.
                if (s.enableRecoveryAssist && s.recoveryUpForce > 0.0f) {
                    if (engine::Transform* bone = CachedBone(s.recoveryBoneName))
                        if (Rigidbody* rb = bone->gameObject()->GetComponent<Rigidbody>())
                            rb->AddForce(Vector3::Up() * s.recoveryUpForce, engine::ForceMode::Acceleration);
                }
                break;
            case R::LeanAssistKind::LeanAssist:
                // The sign follows the lean. A lean of -10 with a maximum angle of 20, a force of
                // 8 and a speed factor of 0.5 gives -2 m/s² when not fallen, a push against side.
                boardAngleAssistValue = la.value;
                ApplyForwardAcceleration(side * la.value);
                break;
            case R::LeanAssistKind::None: break;
        }
    }
    // 19. Lean brake: leaning sheds forward speed, never reversing the board.
    if (runBrake) {
        lateralBrakeForceApplied = 0.0f;
        // Needed for the case where the lean assist is off and has not already ruled out a rider
        // in the air.
        if (!isGrounded) {
            runClamp = false;
        } else {
            // Leaning 15 of 30 degrees with a force of 6 asks for 3 m/s². At a forward speed of
            // 0.04 m/s and a step of 0.02 s the cap is 2 m/s², so 2 is used and the board just
            // stops.
            const float m = R::LeanBrake(isGrounded, isPointerDown, currentLeanAngle, s.maxLeanAngle,
                                         s.lateralForwardBrakeForce, flatFwd,
                                         board ? board->Velocity() : Vector3::Zero(), dt);
            // LeanBrake returns 0 when there is no flat direction, so a positive value also
            // guarantees that flatFwd may be dereferenced.
            if (m > 0.0f) {
                lateralBrakeForceApplied = m;
                ApplyForwardAcceleration(-*flatFwd * m);
            }
        }
    }
    // 20. A grounded rider never rolls backwards along the push direction.
    if (runClamp && isGrounded && board && flatFwd) {
        // The ragdoll bodies are clamped along with the board, so none keeps a backward speed of
        // its own. A body that is the board itself is skipped, having been handled already.
        ClampBackwardVelocity(board, *flatFwd);
        for (const auto& rb : ragdollRigidbodies)
            if (rb && rb.Get() != board) ClampBackwardVelocity(rb.Get(), *flatFwd);
    }
    // 21. Extra gravity in the air.
    const bool floorContact = sphereGravityChecker && sphereGravityChecker->IsContacting();
    // Both the sphere sensor and the ray must report air. A multiplier of 2.5 under gravity of
    // -9.81 adds 1.5 × 9.81, about 14.7 m/s² downwards.
    const Vector3 extra =
        R::ExtraGravity(floorContact, isGrounded, board != nullptr, s.gravityMultiplier, engine::Physics::Gravity().y);
    _extraGravityApplied = extra.Magnitude();
    ApplyForwardAcceleration(extra);
    // 22. Speed over this step.
    if (board) {
        // Derived from the distance moved since the previous step, not from the body's velocity:
        // 0.2 m in 0.02 s reads as 10 m/s. A step time of zero or less keeps the last speeds.
        if (const auto speeds = R::MeasureSpeed(board->Position(), _prevBoardPosition, dt)) {
            _smoothedSpeed = speeds->speed;
            _smoothedHorzSpeed = speeds->horizontal;
        }
        _prevBoardPosition = board->Position();
    }
    // 23. Level the board to the ground (roll and pitch only).
    if (s.enableBoardLeveling && isGrounded && board) {
        // A zero normal means the rays found no usable ground, and the board is then left to turn
        // freely.
        const Vector3 n = SampleBoardGroundNormal();
        if (n != Vector3::Zero()) {
            const Vector3 up = board->Rotation() * Vector3::Up();
            // The cross product grows with the tilt: over level ground a board tilted by 30
            // degrees gets half of boardLevelingTorque, less the damping, and a level one gets the
            // damping alone.
            board->AddTorque(R::LevelingAngularAccel(up, n, board->AngularVelocity(), s.boardLevelingTorque,
                                                     s.boardLevelingDamping),
                             engine::ForceMode::Acceleration);
        }
    }
    // 24. Development arrows.
    DrawDevelopmentArrows();
}

// Missing parts count as healthy: without hips there is no tilt and without a sphere no contact.
// The result also decides whether the following frames watch for recovery swipes.
void SkaterInputController::DetectFall() {
    engine::Transform* hips = CachedBone("Hips");
    const bool hasSphere = recoveryTriggerSphere.Get() != nullptr;
    _isFallen = R::IsFallen(hips != nullptr, hips ? hips->Up() : Vector3::Up(), settings->fallDetectAngle, hasSphere,
                            hasSphere && recoveryTriggerSphere->IsContacting());
}

// A detector that is not set counts as not touching, so a rider with one detector or none still
// works.
bool SkaterInputController::KneeContact() const {
    if (_rightKneePenetrationDetector && _rightKneePenetrationDetector->IsContacting()) return true;
    return _leftKneePenetrationDetector && _leftKneePenetrationDetector->IsContacting();
}

// Switches the same board and colliders in both directions, so a call with true undoes one with
// false.
void SkaterInputController::SetRecoveryCollisions(bool enabled) {
    if (Rigidbody* board = boardRigidbody.Get()) board->SetDetectCollisions(enabled);
    for (const auto& c : _penetrationRecoveryColliders)
        if (c) c->SetEnabled(enabled);
}

// Sets a floor under the upward speed and leaves the horizontal part alone. With a minimum of 3, a
// vertical speed of 1 becomes 3 and one of 5 stays. Calling it in successive steps therefore does
// not build up speed.
void SkaterInputController::LiftAll(float minUpSpeed) {
    auto lift = [minUpSpeed](Rigidbody* rb) {
        Vector3 v = rb->Velocity();
        if (v.y < minUpSpeed) {
            v.y = minUpSpeed;
            rb->SetVelocity(v);
        }
    };
    for (const auto& rb : ragdollRigidbodies)
        if (rb) lift(rb.Get());
    if (Rigidbody* board = boardRigidbody.Get()) lift(board);
}

// The timers live in _penetration between steps; PenetrationStep advances them and this method
// carries out what it asks for.
void SkaterInputController::StepPenetrationRecovery(float dt) {
    const WobblejackSettings& s = *settings;
    const bool knee = KneeContact();
    const auto a = R::PenetrationStep(_penetration, knee, boardRigidbody.Get() != nullptr,
                                      s.groundPenetrationRecoverySpeed, s.groundPenetrationPersistTime,
                                      s.boardCollisionDisableTime, s.boardStuckCooldownTime, dt);
    if (a.startRecovery) {
        SetRecoveryCollisions(false);
        if (Rigidbody* board = boardRigidbody.Get()) {
            Vector3 v = board->Velocity();
            // Takes the larger value, so a board already rising faster is not slowed.
            v.y = std::max(v.y, s.groundPenetrationRecoverySpeed);
            board->SetVelocity(v);
        }
    }
    if (a.liftWhileContact) LiftAll(s.groundPenetrationRecoverySpeed);
    // Comes last, so a step that asks for collisions both off and on ends with them on.
    if (a.restoreCollisions) SetRecoveryCollisions(true);
}

void SkaterInputController::ApplyAutoRecoveryTorque() {
    // Cleared first, so each early return leaves it false. The push direction used below is still
    // the previous step's, since the ground is resolved later in FixedUpdate.
    _isAutoRecovering = false;
    engine::Transform* hips = CachedBone("Hips");
    const auto axis = R::RecoveryTorqueAxis(_isFallen, isPointerDown, dragDelta.x, hips != nullptr,
                                            hips ? hips->Up() : Vector3::Up(), R::Side(currentForwardDir));
    if (!axis) return;
    // The setting acts here as an acceleration: a value of 5 adds about 0.1 rad/s in a step of
    // 0.02 s and builds up while the drag lasts. ApplyRecoverImpulse uses the same number as a
    // spin reached at once.
    const Vector3 accel = *axis * settings->recoverAngularVelocity;
    for (const auto& rb : ragdollRigidbodies)
        if (rb) rb->AddTorque(accel, engine::ForceMode::Acceleration);
    if (Rigidbody* board = boardRigidbody.Get()) board->AddTorque(accel, engine::ForceMode::Acceleration);
    _isAutoRecovering = true;
}

void SkaterInputController::ApplyRecoverImpulse() {
    engine::Transform* hips = CachedBone("Hips");
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values.
    if (ragdollRigidbodies.empty() || !hips || !settings || !(settings->recoverAngularVelocity > 0.0f)) return;
    // Hips that are already upright, or a swipe whose sign does not fit the righting axis, give no
    // axis, and the swipe passes without effect.
    const auto axis = R::RecoverImpulseAxis(hips->Up(), R::Side(currentForwardDir), _recoverSwipeSign);
    if (!axis) return;
    const Vector3 spin = *axis * settings->recoverAngularVelocity;
    // Replaces the spin instead of adding to it, so earlier tumbling is wiped out and the bodies
    // and the board turn alike.
    for (const auto& rb : ragdollRigidbodies)
        if (rb) rb->SetAngularVelocity(spin);
    if (Rigidbody* board = boardRigidbody.Get()) board->SetAngularVelocity(spin);
    _recoverFlashTimer = 1.5f;
    ++_recoverTriggerCount;
}

Vector3 SkaterInputController::ResolveForwardDirection() {
    // Cleared first, so the flags are false until this step's ray proves otherwise.
    isOnSlope = false;
    isGrounded = false;
    Rigidbody* board = boardRigidbody.Get();
    std::optional<R::GroundHit> hit;
    if (board) {
        engine::RaycastHit h;
        // The ray starts 0.1 m above the board, and that lead counts in the distance: a
        // groundCheckDistance of 0.5 accepts ground less than 0.4 m below the board's position.
        // Triggers are ignored, so sensor volumes do not pass for ground.
        if (engine::Physics::Raycast(board->Position() + Vector3::Up() * 0.1f, Vector3::Down(), h, 2.0f,
                                     engine::Physics::AllLayers, engine::QueryTriggerInteraction::Ignore)) {
            hit = R::GroundHit{h.distance, h.normal};
            // Kept for hits that are too far to count as grounded, and left unchanged on a miss.
            // SlopeCorrection ignores it while the rider is not grounded.
            lastHitNormal = h.normal;
        }
    }
    const float checkDistance = settings ? settings->groundCheckDistance : 0.5f;
    const auto g = R::ResolveForward(board != nullptr, hit, board ? board->Rotation() * Vector3::Forward() : Vector3(),
                                     checkDistance);
    isGrounded = g.isGrounded;
    isOnSlope = g.isOnSlope;
    return g.forward;
}

// Hands the stabilizer one target rotation for each bone of the pose; it moves no body itself. The
// lean angle affects the hips alone, inside BoneTarget.
void SkaterInputController::ApplyPose(const Pose* pose, float leanAngle, const Quaternion& rotation) {
    if (!pose || !stabilizer || !settings) return;
    for (const RagdollPoseData::BonePose& bone : pose->bones) {
        // The feet are held by the board joints.
        if (R::IsPoseSkippedBone(bone.boneName)) continue;
        // A bone that is not cached or has no parent keeps the identity, so its angles are then
        // taken directly in world space.
        Quaternion parentRotation = Quaternion::Identity();
        if (engine::Transform* t = CachedBone(bone.boneName))
            if (engine::Transform* parent = t->Parent()) parentRotation = parent->Rotation();
        stabilizer->UpdateBoneTargetRotation(
            bone.boneName, R::BoneTarget(bone.boneName, bone.localEulerAngles, parentRotation, settings->leanEulerAxis,
                                         leanAngle, rotation));
    }
}

// Gives the board and the ragdoll bodies the same acceleration whatever their mass, so the push
// does not pull them apart. Zero is the rules' answer for "no push" and touches no body.
void SkaterInputController::ApplyForwardAcceleration(const Vector3& accel) {
    if (accel == Vector3::Zero()) return;
    Rigidbody* board = boardRigidbody.Get();
    if (board) board->AddForce(accel, engine::ForceMode::Acceleration);
    // A body in the list that is the board itself is skipped, otherwise it would be pushed twice.
    for (const auto& rb : ragdollRigidbodies)
        if (rb && rb.Get() != board) rb->AddForce(accel, engine::ForceMode::Acceleration);
}

void SkaterInputController::ApplyJumpForce() {
    ++_jumpCount;
    // Applied as a velocity change, so the setting is a speed in m/s: 5 adds 5 m/s upwards to each
    // body regardless of mass, on top of its present vertical speed.
    const Vector3 dv = Vector3::Up() * settings->swipeJumpForce;
    Rigidbody* board = boardRigidbody.Get();
    if (board) board->AddForce(dv, engine::ForceMode::VelocityChange);
    for (const auto& rb : ragdollRigidbodies)
        if (rb && rb.Get() != board) rb->AddForce(dv, engine::ForceMode::VelocityChange);
}

void SkaterInputController::TurnRider(float degrees) {
    Rigidbody* board = boardRigidbody.Get();
    if (!board) return;
    // The whole rider swings rigidly about the board, its momentum redirected.
    const Quaternion turn = R::TurnRotation(degrees);
    // The new turn goes on the left because it is about the world's vertical, not the already
    // turned axes. ApplyPose receives the sum from the next step on.
    accumulatedYaw = turn * accumulatedYaw;
    const Vector3 pivot = board->Position();
    board->MoveRotation(turn * board->Rotation());
    // Rotating the velocity keeps its length, so steering changes the direction of travel and not
    // the speed.
    board->SetVelocity(turn * board->Velocity());
    for (const auto& ref : ragdollRigidbodies) {
        Rigidbody* rb = ref.Get();
        if (!rb || rb == board) continue;
        // The offset from the board is turned and added back. With a turn of 90 degrees, a body 1
        // m ahead along +Z ends 1 m to the side along +X.
        rb->MovePosition(pivot + turn * (rb->Position() - pivot));
        rb->MoveRotation(turn * rb->Rotation());
        rb->SetVelocity(turn * rb->Velocity());
    }
}

// Removes only the part that points backwards: (0, -1, -2) against a forward of (0, 0, 1) becomes
// (0, -1, 0). The velocity is written back only if it changed.
void SkaterInputController::ClampBackwardVelocity(Rigidbody* rb, const Vector3& forwardDir) {
    const Vector3 v = rb->Velocity();
    const Vector3 clamped = R::ClampBackward(v, forwardDir);
    if (clamped != v) rb->SetVelocity(clamped);
}

// Averages the ground under four points around the board, so that a single bump weighs less than
// it would under one ray. Without a board or settings the result is zero, which the caller reads
// as no ground.
Vector3 SkaterInputController::SampleBoardGroundNormal() const {
    Rigidbody* board = boardRigidbody.Get();
    if (!board || !settings) return Vector3::Zero();
    const Quaternion rot = board->Rotation();
    const Vector3 f = rot * Vector3::Forward();
    const Vector3 r = rot * Vector3::Right();
    const Vector3 p = board->Position();
    const float a = settings->boardLevelingRayFwdOffset;
    const float b = settings->boardLevelingRaySideOffset;
    // The offsets turn with the board, so the four points stay ahead, behind and to both sides of
    // it on any heading.
    const Vector3 origins[] = {p + f * a + r * b, p + f * a - r * b, p - f * a + r * b, p - f * a - r * b};
    std::vector<Vector3> normals;
    for (const Vector3& o : origins) {
        engine::RaycastHit h;
        // Each ray starts 0.1 m above its point and is 0.5 m long, so it reaches 0.4 m below. A
        // miss adds nothing, and the average is taken over the hits alone.
        if (engine::Physics::Raycast(o + Vector3::Up() * 0.1f, Vector3::Down(), h, 0.5f, engine::Physics::AllLayers,
                                     engine::QueryTriggerInteraction::Ignore))
            normals.push_back(h.normal);
    }
    return R::AverageNormal(normals);
}

void SkaterInputController::ApplyDeathBraking() {
    // Done before the board check, so death cancels a waiting jump even without a board.
    _jumpPending = false;
    Rigidbody* board = boardRigidbody.Get();
    if (!board) return;
    // Only the board is braked, by a fixed amount against its motion: a velocity of (0, 0, 8) and
    // a force of 4 give (0, 0, -4).
    const Vector3 a = R::DeathBraking(board->Velocity(), settings->deathBrakingForce);
    if (a != Vector3::Zero()) board->AddForce(a, engine::ForceMode::Acceleration);
}

// Exactly zero lights no arrow. DragDelta keeps only the dominant axis, so a drag from it lights
// at most one.
SkaterInputController::DragPadArrows SkaterInputController::PadArrowsFor(Vector2 drag) {
    DragPadArrows pad;
    pad.up = drag.y > 0.0f;
    pad.down = drag.y < 0.0f;
    pad.left = drag.x < 0.0f;
    pad.right = drag.x > 0.0f;
    return pad;
}

void SkaterInputController::DrawDevelopmentArrows() const {
    // Development aid, switched by the settings' gizmo switches alone (the shipped
    // settings assets turn them off).
    Rigidbody* board = boardRigidbody.Get();
    if (!board || !settings) return;
    const float len = settings->gizmoArrowLength;
    // The head is a share of the full length: a length of 2 and a scale of 0.2 give strokes
    // reaching 0.4 m back and 0.2 m to each side.
    const float head = settings->gizmoArrowHeadScale * len;
    const Vector3 origin = board->Position() + Vector3::Up() * 0.5f;
    auto arrow = [&](const Vector3& dir, float length, const engine::Color& color) {
        const Vector3 d = dir.Normalized();
        // A direction that normalises to zero has no arrow to show.
        if (d == Vector3::Zero()) return;
        const Vector3 tip = origin + d * length;
        engine::DebugDraw::DrawLine(origin, tip, color);
        const Vector3 back = -d * head;
        // A vertical direction has no side, so the world's right spreads the head instead; without
        // that the two strokes would fall onto the shaft.
        const Vector3 across = R::Side(d) == Vector3::Zero() ? Vector3::Right() * head : R::Side(d) * head;
        engine::DebugDraw::DrawLine(tip, tip + back + across * 0.5f, color);
        engine::DebugDraw::DrawLine(tip, tip + back - across * 0.5f, color);
    };
    if (settings->showForwardGizmo) arrow(currentForwardDir, len, engine::Color(0.0f, 0.0f, 1.0f, 1.0f));
    // Tied to isOnSlope because lastHitNormal survives a miss and could be an old one.
    if (settings->showSlopeNormalGizmo && isOnSlope) arrow(lastHitNormal, len, engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    if (settings->showBoardForwardGizmo)
        arrow(board->Rotation() * Vector3::Forward(), 0.75f * len, engine::Color(0.5f, 0.8f, 1.0f, 1.0f));
}

// ---- the "Input Debug" panel ----

namespace {

// Declared apart from the definition to carry the format attribute, which lets the compiler check
// the arguments against the format as it does for printf.
std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char* format, ...) {
    // vsnprintf cuts the text to fit and still terminates it, so a line longer than 255 bytes is
    // shortened rather than overrun.
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

std::string Vec(const Vector3& v) { return Fmt("(%.2f, %.2f, %.2f)", v.x, v.y, v.z); }

/// A text gauge of value against full: "[#####-----] 5.0 / 10.0".
std::string Gauge(float value, float full) {
    const int cells = 10;
    // 2.6 of 10 rounds to 3 filled cells. A full value of zero or less gives an empty bar and
    // avoids the division. Only the bar is clamped: 12 of 10 fills it, while the text still reads
    // 12.0 / 10.0.
    const int filled = full > 0.0f ? static_cast<int>(std::lround(Mathf::Clamp01(value / full) * cells)) : 0;
    std::string bar = "[";
    for (int i = 0; i < cells; ++i) bar += i < filled ? "#" : "-";
    return bar + Fmt("] %.1f / %.1f", value, full);
}

const char* YesNo(bool b) { return b ? "True" : "False"; }

}  // namespace

// Needs the debug asset, its switch and an active GUI. The values come from the last Update and
// FixedUpdate, apart from a few read live from the bodies and sensors.
void SkaterInputController::OnGUI() {
    if (!debugApp || !debugApp->showSkaterInputDebugUI || !engine::Gui::Active()) return;
    using engine::DebugPanel;
    const float font = static_cast<float>(debugApp->debugFontSize);
    const float line = debugApp->debugUILineHeight;
    // Matches the rows printed below and sets the panel's height: at a line height of 20 it is 24
    // × 20 + 36 = 516. Adding a row means raising it.
    const int lines = 24;
    DebugPanel panel(engine::Rect(10.0f, 10.0f, 340.0f, line * static_cast<float>(lines) + 36.0f), "Input Debug",
                     font, line);
    // The pad: the arrows the drag points to light around the finger indicator.
    const DragPadArrows pad = PadArrowsFor(dragDelta);
    auto lit = [](bool on) { return on ? DebugPanel::Green : DebugPanel::Grey; };
    panel.Line("      ↑", lit(pad.up), true);
    panel.Pieces({{"  ←", lit(pad.left)},
                  {std::string("  ") + (isPointerDown ? "●" : "○"), DebugPanel::White},
                  {"  →", lit(pad.right)}},
                 true);
    panel.Line("      ↓", lit(pad.down), true);
    panel.Line(Fmt("Drag: x %.3f  y %.3f", dragDelta.x, dragDelta.y));
    panel.Line(Fmt("Lean: %.1f°  %s  pose %s", currentLeanAngle, isCrouching ? "Crouch" : "Stand",
                   SkaterPoseName(_currentPose)),
               isCrouching ? DebugPanel::Yellow : DebugPanel::White);
    const WobblejackSettings* s = settings.get();
    Rigidbody* board = boardRigidbody.Get();
    const float boardSpeed = board ? board->Velocity().Magnitude() : 0.0f;
    // These four rows need limits from the settings. Without settings they are left out, and a row
    // near the end reports what is missing.
    if (s) {
        panel.Line("Speed " + Gauge(_smoothedSpeed, s->maxBoardSpeed));
        // Either full or empty, because the crouch push is not ramped.
        panel.Line("Push  " + Gauge(isCrouching ? s->forwardForce : 0.0f, s->forwardForce));
        panel.Line("Ramp  " + Gauge(currentRampMultiplier, 1.0f) + Fmt("  t %.1f s", elapsedPlayTime));
        // The speed here is the body's current velocity, whereas the gauge above shows the one
        // measured from positions, so the two may differ a little.
        panel.Line(Fmt("Idle limit: %s (%.1f > %.1f m/s)", s->enableIdleSpeedLimit ? "On" : "Off", boardSpeed,
                       s->idleSpeedLimit),
                   _idleBraking ? DebugPanel::Yellow : DebugPanel::White);
    }
    panel.Line("Board fwd: " + Vec(board ? board->Rotation() * Vector3::Forward() : Vector3::Zero()));
    panel.Line("Push dir:  " + Vec(currentForwardDir));
    panel.Line(Fmt("Lean assist %.2f  brake %.2f", boardAngleAssistValue, lateralBrakeForceApplied));
    panel.Line("Keyboard move: " + Vec(debugMoveDir));
    panel.Line("Board spin: " + Vec(board ? board->AngularVelocity() : Vector3::Zero()));
    panel.Line(Fmt("Grounded: %s  Slope: %s", YesNo(isGrounded), YesNo(isOnSlope)), DebugPanel::Condition(isGrounded));
    panel.Line(Fmt("Extra gravity: %.2f m/s²", _extraGravityApplied));
    engine::Transform* hips = CachedBone("Hips");
    // Worked out again for display, because DetectFall keeps only the verdict and not the angle.
    const float tilt = hips ? R::HipsTiltAngle(hips->Up()) : 0.0f;
    const bool sphere = recoveryTriggerSphere && recoveryTriggerSphere->IsContacting();
    panel.Line(Fmt("Fallen: %s (sphere %s, hips %.0f°)", YesNo(_isFallen), YesNo(sphere), tilt),
               _isFallen ? DebugPanel::Red : DebugPanel::Green);
    // A request is usually consumed by the next physics step, too soon to be read, so the two
    // timers keep the row yellow for 1.5 s after a swipe or an impulse.
    panel.Line(Fmt("Recover swipe: %s  impulses %d", _recoverPending ? "pending" : "-", _recoverTriggerCount),
               _recoverPendingFlashTimer > 0.0f || _recoverFlashTimer > 0.0f ? DebugPanel::Yellow : DebugPanel::White);
    panel.Line(Fmt("Recover torque: %s", _isAutoRecovering ? "acting" : "-"),
               _isAutoRecovering ? DebugPanel::Yellow : DebugPanel::White);
    panel.Line(Fmt("Knees: %s  persist %.2f s", YesNo(_penetration.detecting), _penetration.persistTimer),
               _penetration.detecting ? DebugPanel::Red : DebugPanel::White);
    // The timers are shown as no less than zero, so one that has run slightly past its end does
    // not appear negative.
    panel.Line(Fmt("Collisions off %.2f s, cooldown %.2f s", std::max(_penetration.restoreTimer, 0.0f),
                   std::max(_penetration.cooldownTimer, 0.0f)),
               _penetration.restoreTimer > 0.0f ? DebugPanel::Yellow : DebugPanel::White);
    panel.Line(Fmt("Jump: %s  (%d steps)", _jumpPending ? "pending" : "-", _jumpDelayCounter));
    panel.Line(Fmt("settings %s  board %s", YesNo(settings != nullptr), YesNo(board != nullptr)),
               DebugPanel::Condition(settings && board));
    panel.Line(Fmt("stabilizer %s  stand pose %s", YesNo(stabilizer.Get() != nullptr), YesNo(standPose != nullptr)),
               DebugPanel::Condition(stabilizer && standPose));
}


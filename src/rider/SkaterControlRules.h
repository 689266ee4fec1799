#pragma once
// The decisions of the skater controller, one function per step of its pointer reading
// and physics step, as pure functions of plain values. SkaterInputController gathers the
// values from the scene (pointer, board, bones, sensors, settings), calls these and
// applies what they return to the rigid bodies; keeping the decisions here lets every
// threshold and edge case be checked without a physics world.
//
// Units: drags are screen fractions (horizontal of the width, vertical of the height),
// speeds m/s, accelerations m/s² (mass-independent), angles degrees unless named Rad.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

/// Which of the controller's poses a physics step shows.
enum class SkaterPose {
    None,  ///< the chosen pose does not exist: nothing is applied this step
    Stand,
    Crouch,
    SteerLeft,
    SteerRight,
    Jump,
    Idle,
};

/// Display name of a pose kind ("Stand", "Crouch", ...), for overlays and logs.
const char* SkaterPoseName(SkaterPose pose);

class SkaterControlRules {
public:
    // ---- pointer ----

    /// Drag from the touch-down point in screen fractions; only the dominant axis survives
    /// (a diagonal counts as horizontal). hasDeadZone: an AppSettings asset is set, so drags
    /// shorter than deadZonePixels read zero and longer ones count beyond it. A screen with a
    /// side of 0 pixels or less gives zero.
    static engine::Vector2 DragDelta(engine::Vector2 pointer, engine::Vector2 start, bool hasDeadZone,
                                     float deadZonePixels, float screenWidth, float screenHeight);

    /// Result of the recovery-swipe edge test.
    struct SwipeEdge {
        bool triggered = false;  ///< the horizontal drag crossed the threshold this frame
        float sign = 0.0f;       ///< +1 (drag right or zero) or -1, valid when triggered
        float absDragX = 0.0f;   ///< |dragX|, the next frame's previous value
    };
    /// Fires once per crossing of threshold by |dragX| from at or below it to above it.
    static SwipeEdge RecoverSwipe(float dragX, float prevAbsDragX, float threshold);

    // ---- crouch, jump, pose, lean ----

    /// Result of the crouch and jump trigger.
    struct CrouchJump {
        bool isCrouching = false;  ///< drag down beyond the threshold
        bool upFlag = false;       ///< drag up beyond the threshold (jump pose)
        bool armJump = false;      ///< a jump is armed this step
    };
    /// Crouch while dragY < -threshold (finger down); arms a jump when the crouch is left while
    /// the vertical drag rises, no jump is pending and swipeJumpForce > 0.
    static CrouchJump CrouchAndJump(bool pointerDown, float dragY, float crouchThreshold, bool wasCrouching,
                                    float prevDragY, bool jumpPending, float swipeJumpForce);

    /// Idle braking: enabled, finger up, a board, and the board faster than the limit (m/s).
    static bool IsIdleBraking(bool enableIdleSpeedLimit, bool pointerDown, bool hasBoard, float boardSpeed,
                              float idleSpeedLimit);

    /// Which poses the library holds.
    struct PoseSet {
        bool stand = false, crouch = false, steerLeft = false, steerRight = false, jump = false, idle = false;
    };
    /// First rule that applies: jump pose on upFlag; steer left/right when not crouching, finger
    /// down and |dragX| > 0.01; else crouch or stand, replaced by idle while idle braking.
    /// None when the chosen pose is missing.
    static SkaterPose ChoosePose(bool upFlag, bool isCrouching, bool pointerDown, float dragX, bool idleBraking,
                                 const PoseSet& poses);

    /// Lean angle (degrees): maxLeanAngle × clamp(dragX / leanDragRange, -1, 1) with the finger
    /// down, 0 with it up. A range of 0 or less gives full lean toward the drag's sign.
    static float LeanAngle(bool pointerDown, float dragX, float maxLeanAngle, float leanDragRange);

    /// Steering input in -1..1: lean / maxLeanAngle clamped; 0 when maxLeanAngle ≤ 0.0001.
    static float SteerInput(float leanAngle, float maxLeanAngle);

    // ---- body state ----

    /// Angle (degrees) between the hips' up axis and world up; 0 when the vector is degenerate
    /// (product of the lengths below 1e-15).
    static float HipsTiltAngle(engine::Vector3 hipsUp);
    /// Fallen: the hips (when cached) tilt more than fallDetectAngle, or the recovery sphere
    /// (when set) touches ground.
    static bool IsFallen(bool hasHips, engine::Vector3 hipsUp, float fallDetectAngle, bool hasSphere,
                         bool sphereContacting);

    /// One hit of the downward ground ray.
    struct GroundHit {
        float distance = 0.0f;  ///< m from the ray's origin
        engine::Vector3 normal;
    };
    /// Grounding and push direction of one step.
    struct Grounding {
        bool isGrounded = false;
        bool isOnSlope = false;
        engine::Vector3 forward;  ///< push direction before invertForward
    };
    /// Grounded when the hit is nearer than groundCheckDistance; on ground tilted more than
    /// 1 degree the push direction is the board's forward projected onto the ground (when the
    /// projection's squared length exceeds 0.001), else the board's forward unchanged. Without a
    /// board: not grounded and world forward.
    static Grounding ResolveForward(bool hasBoard, const std::optional<GroundHit>& hit,
                                    engine::Vector3 boardForward, float groundCheckDistance);

    /// Result of one step of the jump countdown.
    struct JumpStep {
        bool fire = false;     ///< apply the jump impulse now
        bool pending = false;  ///< a jump still waits
        int counter = 0;       ///< physics steps left
    };
    /// A pending jump whose counter is below 1 fires when grounded and is dropped either way;
    /// otherwise the counter counts down by one.
    static JumpStep JumpCountdown(bool pending, int counter, bool isGrounded);

    /// Turn of the pose by the slope: identity when not grounded or the normal is zero, else the
    /// shortest rotation from world up to the normal.
    static engine::Quaternion SlopeCorrection(bool isGrounded, engine::Vector3 lastHitNormal);

    /// Bones whose names hold "Foot" are held by the board joints and get no pose target.
    static bool IsPoseSkippedBone(const std::string& boneName);
    /// Target world rotation of one pose bone: rotation × parentRotation × Euler(angles), where
    /// the bone named exactly "Hips" gets leanEulerAxis × leanAngle added to its angles.
    static engine::Quaternion BoneTarget(const std::string& boneName, engine::Vector3 localEulerAngles,
                                         engine::Quaternion parentRotation, engine::Vector3 leanEulerAxis,
                                         float leanAngle, engine::Quaternion rotation);

    /// Board speeds over one step: |v| and its horizontal part, v = (pos - prevPos) / dt.
    struct Speeds {
        float speed = 0.0f;
        float horizontal = 0.0f;
    };
    /// Speeds between two board positions dt seconds apart; nullopt when dt ≤ 0.
    static std::optional<Speeds> MeasureSpeed(engine::Vector3 position, engine::Vector3 prevPosition, float dt);

    // ---- directions ----

    /// Normalised up × fwd (for fwd +Z it is +X); zero when its length is 0.00001 or less.
    static engine::Vector3 Side(engine::Vector3 fwd);
    /// fwd without its vertical part, normalised; nullopt when its squared length is 0.001 or less.
    static std::optional<engine::Vector3> FlatForward(engine::Vector3 fwd);
    /// Sign with 0 counting as +1.
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

    // ---- knee-penetration recovery ----

    /// Timers and flags of the knee-penetration recovery (seconds).
    struct PenetrationState {
        float persistTimer = 0.0f;   ///< how long knee contact has lasted
        float restoreTimer = 0.0f;   ///< time left with board collisions off
        float cooldownTimer = 0.0f;  ///< time left before a new recovery may start
        bool recovering = false;     ///< a recovery started this step
        bool detecting = false;      ///< a knee sensor touches ground
    };
    /// What one step of the recovery asks the controller to do.
    struct PenetrationActions {
        bool startRecovery = false;      ///< collisions off, board lifted to at least the speed
        bool liftWhileContact = false;   ///< lift every body and the board, collisions stay off
        bool restoreCollisions = false;  ///< collisions back on
    };
    /// Steps 3 to 5 of the physics step: knee contact lasting persistTime starts a recovery
    /// (when recoverySpeed > 0 and neither timer runs); collisions stay off until no knee has
    /// touched ground for disableTime, then a cooldown follows. kneeContact: either knee sensor
    /// (when set) touches ground. Collisions always come back: also after a disable time of 0
    /// and for a rider without a board (hasBoard is not needed for the countdown).
    static PenetrationActions PenetrationStep(PenetrationState& state, bool kneeContact, bool hasBoard,
                                              float recoverySpeed, float persistTime, float disableTime,
                                              float cooldownTime, float dt);

    // ---- forces (each returns the acceleration to push, zero for none) ----

    /// Constant-push factor: speedRampCurve at clamp(elapsed / duration, 0, 1) when the ramp is
    /// enabled and its duration positive, else 1.
    static float RampMultiplier(bool enableSpeedRamp, float speedRampDuration, const engine::AnimationCurve& curve,
                                float elapsedPlayTime);

    /// Constant forward push fwd × force × ramp while the board is slower than the cap
    /// (constantForwardMaxSpeed when positive, else maxBoardSpeed).
    static engine::Vector3 ConstantForward(bool enable, float force, float constantForwardMaxSpeed, float maxBoardSpeed,
                                           bool hasBoard, float boardSpeed, engine::Vector3 fwd, float ramp);

    /// Idle brake -(normalised velocity) × force while enabled, finger up and faster than the limit.
    static engine::Vector3 IdleBrake(bool enable, bool pointerDown, bool hasBoard, engine::Vector3 boardVelocity,
                                     float idleBrakeForce, float idleSpeedLimit);

    /// clamp(smoothedSpeed / maxBoardSpeed, 0, 1), or 1 when maxBoardSpeed ≤ 0.
    static float SpeedFactor(float smoothedSpeed, float maxBoardSpeed);

    /// Whether the slope assist, crouch push, steering and keyboard push may act: a board slower
    /// than maxBoardSpeed.
    static bool BelowTopSpeed(bool hasBoard, float boardSpeed, float maxBoardSpeed);
    /// Slope push fwd × force when enabled, positive and on a slope.
    static engine::Vector3 SlopeAssist(bool enable, float force, bool isOnSlope, engine::Vector3 fwd);
    /// Crouch push fwd × forwardForce while crouching (not ramped).
    static engine::Vector3 CrouchPush(bool isCrouching, float forwardForce, engine::Vector3 fwd);
    /// Whether the drag steers: finger down and |dragX| > 0.01.
    static bool Steers(bool pointerDown, float dragX);
    /// Turning-mode yaw of one step, degrees about world up (positive turns fwd toward side).
    static float TurnDegrees(float dt, float fallenMult, float dragX, float steeringTorque);
    /// Rotation by degrees about world up; positive turns +Z toward +X (forward toward side).
    static engine::Quaternion TurnRotation(float degrees);
    /// Sliding-mode push side × dragX × lateralForce × speedFactor × fallenMult.
    static engine::Vector3 SlidePush(engine::Vector3 side, float dragX, float lateralForce, float speedFactor,
                                     float fallenMult);
    /// Keyboard push dir × force when enabled and the direction's squared length exceeds 0.001.
    static engine::Vector3 KeyboardPush(bool enable, engine::Vector3 debugMoveDir, float keyboardAccelForce);

    /// Outcome of the lean assist step.
    enum class LeanAssistKind {
        None,             ///< nothing pushed
        SkipToGravity,    ///< not grounded: the lean brake and backward clamp are skipped
        SkipToClamp,      ///< finger up: the lean brake is skipped
        RecoveryAssist,   ///< counter-lean: lift the recovery bone instead
        LeanAssist,       ///< push side × value
    };
    struct LeanAssist {
        LeanAssistKind kind = LeanAssistKind::None;
        float value = 0.0f;  ///< acceleration along side for LeanAssist
    };
    /// Lean assist: with the assist enabled, grounded, finger down and |lean| > 0.1, either the
    /// recovery assist (the hips lean, |side · hipsUp| > 0.05, against the drag) or
    /// fallenMult × speedFactor × clamp(lean / maxAngle, -1, 1) × force along side.
    static LeanAssist LeanAssistStep(bool enable, bool isGrounded, bool pointerDown, float leanAngle, float dragX,
                                     bool hasHips, engine::Vector3 hipsUp, engine::Vector3 side,
                                     float boardAngleAssistMaxAngle, float boardAngleAssistForce, float fallenMult,
                                     float speedFactor);

    /// Lean brake deceleration (m/s², along -flatFwd): clamp(|lean| / maxLean, 0, 1) × force,
    /// capped at the forward speed / dt so it never reverses the board; 0 when not grounded,
    /// finger up, |lean| ≤ 0.1, force ≤ 0, no flat forward or no forward motion.
    static float LeanBrake(bool isGrounded, bool pointerDown, float leanAngle, float maxLeanAngle, float brakeForce,
                           const std::optional<engine::Vector3>& flatFwd, engine::Vector3 boardVelocity, float dt);

    /// Velocity without its backward part along forwardDir (unchanged when not moving backwards).
    static engine::Vector3 ClampBackward(engine::Vector3 velocity, engine::Vector3 forwardDir);

    /// Extra gravity down × (multiplier - 1) × |gravityY| in the air: floor sensor missing or
    /// not touching, not grounded, a board, multiplier > 1.
    static engine::Vector3 ExtraGravity(bool floorSensorContacting, bool isGrounded, bool hasBoard,
                                        float gravityMultiplier, float gravityY);

    /// Average of the levelling rays' normals, normalised; zero when nothing hit or the average's
    /// length is 0.00001 or less.
    static engine::Vector3 AverageNormal(const std::vector<engine::Vector3>& hitNormals);
    /// Levelling angular acceleration: (boardUp × n) × torque, then -(ω - up (ω · up)) × damping
    /// with up the world's vertical (roll and pitch only, never yaw); zero for a zero normal.
    static engine::Vector3 LevelingAngularAccel(engine::Vector3 boardUp, engine::Vector3 groundNormal,
                                                engine::Vector3 angularVelocity, float torque, float damping);

    /// Axis that turns the hips' up toward world up (hipsUp × up, normalised); nullopt unless its
    /// squared length exceeds 0.001 (hips up parallel or opposite to world up).
    static std::optional<engine::Vector3> RightingAxis(engine::Vector3 hipsUp);
    /// Automatic recovery torque axis: fallen, finger down, dragX ≠ 0, hips cached, the hips lean
    /// (|side · hipsUp| > 0.05) toward the side opposite the drag, and a righting axis exists.
    static std::optional<engine::Vector3> RecoveryTorqueAxis(bool isFallen, bool pointerDown, float dragX,
                                                             bool hasHips, engine::Vector3 hipsUp,
                                                             engine::Vector3 side);
    /// Recovery impulse axis: a righting axis exists and swipeSign equals sign(axis · side).
    static std::optional<engine::Vector3> RecoverImpulseAxis(engine::Vector3 hipsUp, engine::Vector3 side,
                                                             float swipeSign);

    /// Death braking on the board: -(normalised velocity) × force when force > 0 and the squared
    /// speed is at least 0.001.
    static engine::Vector3 DeathBraking(engine::Vector3 boardVelocity, float deathBrakingForce);
};

/*
 * Turns pointer drags, ground hits and body contacts into the skater's poses, jumps, turns and
 * pushes. DragDelta reduces the pointer to a drag along one axis, from which the crouch, jump,
 * lean, pose and steering rules work. ResolveForward finds the push direction on the ground, and
 * the force rules return vectors or amounts for the caller to apply, zero when their conditions
 * fail. Values that last between steps, such as the previous drag or the jump counter, are passed
 * in and handed back. PenetrationStep is the exception: it updates the state object it receives.
 */
#include "rider/SkaterControlRules.h"

#include <cmath>

#include "engine/core/Mathf.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

const char* SkaterPoseName(SkaterPose pose) {
    switch (pose) {
        case SkaterPose::None: return "None";
        case SkaterPose::Stand: return "Stand";
        case SkaterPose::Crouch: return "Crouch";
        case SkaterPose::SteerLeft: return "SteerLeft";
        case SkaterPose::SteerRight: return "SteerRight";
        case SkaterPose::Jump: return "Jump";
        case SkaterPose::Idle: return "Idle";
    }
    return "None";
}

// ---- pointer ----

Vector2 SkaterControlRules::DragDelta(Vector2 pointer, Vector2 start, bool hasDeadZone, float deadZonePixels,
                                      float screenWidth, float screenHeight) {
    // A window minimised to nothing has no screen to measure a fraction of.
    if (!(screenWidth > 0.0f) || !(screenHeight > 0.0f)) return Vector2::Zero();
    const Vector2 d = pointer - start;
    const float len = d.Magnitude();
    const float deadZone = hasDeadZone ? deadZonePixels : 0.0f;
    if (hasDeadZone && len < deadZone) return Vector2::Zero();
    // A drag of almost no length has no direction, and dividing by it would blow up.
    const Vector2 u = len > 0.00001f ? d / len : Vector2::Zero();
    // Only the part beyond the dead zone counts, along the drag's own direction.
    const float ax = (len - deadZone) * u.x / screenWidth;
    // Worked case: a drag of (60, 80) pixels with a dead zone of 20 leaves 80 of its 100 pixels,
    // split into 48 and 64. On a 1000 by 2000 screen that is 0.048 and 0.032, so the horizontal
    // axis wins although it has fewer pixels.
    const float ay = (len - deadZone) * u.y / screenHeight;
    // One axis is kept so that a drag cannot steer and crouch at once; a tie goes to the
    // horizontal.
    if (std::fabs(ax) >= std::fabs(ay)) return {ax, 0.0f};
    return {0.0f, ay};
}

// Reports the step in which the drag crosses the threshold, not the time spent beyond it. The
// caller must pass the returned absDragX back as prevAbsDragX next time. With threshold 0.1, going
// from 0.05 to 0.12 triggers and 0.12 to 0.15 does not. A jump from 0.2 straight to -0.2 does not
// trigger either, as the size never dropped.
SkaterControlRules::SwipeEdge SkaterControlRules::RecoverSwipe(float dragX, float prevAbsDragX, float threshold) {
    SwipeEdge e;
    e.absDragX = dragX != 0.0f ? std::fabs(dragX) : 0.0f;
    if (e.absDragX > threshold && prevAbsDragX <= threshold) {
        e.triggered = true;
        e.sign = dragX >= 0.0f ? 1.0f : -1.0f;
    }
    return e;
}

// ---- crouch, jump, pose, lean ----

SkaterControlRules::CrouchJump SkaterControlRules::CrouchAndJump(bool pointerDown, float dragY, float crouchThreshold,
                                                                 bool wasCrouching, float prevDragY, bool jumpPending,
                                                                 float swipeJumpForce) {
    CrouchJump r;
    if (pointerDown) {
        // The band between the two thresholds is neutral. With 0.1, a drag of -0.15 crouches, 0.15
        // sets the up flag and 0.05 does neither.
        r.isCrouching = dragY < -crouchThreshold;
        r.upFlag = dragY > crouchThreshold;
    }
    // Leaving the crouch with a rising drag is the jump gesture (drag down, then up). A sideways
    // slide out of the crouch zeroes the vertical drag, which is a rise as well.
    const bool leftCrouch = wasCrouching && !r.isCrouching && pointerDown;
    // For example, a drag going from -0.2 to 0 arms the jump. Lifting the finger while crouched
    // does not, and a jump already pending is not armed again, so its countdown is not restarted.
    if (leftCrouch && dragY > prevDragY && !jumpPending && swipeJumpForce > 0.0f) r.armJump = true;
    return r;
}

// Decides the state alone and ignores the brake force: with a force of 0 this can be true while
// IdleBrake pushes nothing.
bool SkaterControlRules::IsIdleBraking(bool enableIdleSpeedLimit, bool pointerDown, bool hasBoard, float boardSpeed,
                                       float idleSpeedLimit) {
    return enableIdleSpeedLimit && !pointerDown && hasBoard && boardSpeed > idleSpeedLimit;
}

// The order is the priority: jump, steering, idle, then crouch or stand. A pose absent from the
// set is passed over in favour of the next rule.
SkaterPose SkaterControlRules::ChoosePose(bool upFlag, bool isCrouching, bool pointerDown, float dragX,
                                          bool idleBraking, const PoseSet& poses) {
    if (upFlag && poses.jump) return SkaterPose::Jump;
    if (!isCrouching && pointerDown && dragX < -0.01f && poses.steerLeft) return SkaterPose::SteerLeft;
    if (!isCrouching && pointerDown && dragX > 0.01f && poses.steerRight) return SkaterPose::SteerRight;
    SkaterPose base = SkaterPose::None;
    if (isCrouching) {
        // Crouching without a crouch pose gives None, not Stand.
        if (poses.crouch) base = SkaterPose::Crouch;
    } else if (poses.stand) {
        base = SkaterPose::Stand;
    }
    if (idleBraking && poses.idle) return SkaterPose::Idle;
    return base;
}

// Maps the drag linearly to a signed angle and holds it at the maximum. With a range of 0.2 and a
// maximum of 30, a drag of 0.05 leans 7.5 and one of 0.4 leans 30.
float SkaterControlRules::LeanAngle(bool pointerDown, float dragX, float maxLeanAngle, float leanDragRange) {
    if (!pointerDown) return 0.0f;
    float ratio;
    if (leanDragRange > 0.0f) {
        ratio = Mathf::Clamp(dragX / leanDragRange, -1.0f, 1.0f);
    } else {
        // A zero range would divide by zero; the smallest range leans fully at any drag.
        ratio = dragX > 0.0f ? 1.0f : (dragX < 0.0f ? -1.0f : 0.0f);
    }
    return maxLeanAngle * ratio;
}

float SkaterControlRules::SteerInput(float leanAngle, float maxLeanAngle) {
    // With no lean allowed there is no ratio to form, so the steering input is neutral.
    if (maxLeanAngle <= 0.0001f) return 0.0f;
    return Mathf::Clamp(leanAngle / maxLeanAngle, -1.0f, 1.0f);
}

// ---- body state ----

float SkaterControlRules::HipsTiltAngle(Vector3 hipsUp) {
    const Vector3 up = Vector3::Up();
    const float lengths = hipsUp.Magnitude() * up.Magnitude();
    // A zero vector has no direction; it counts as upright, so it cannot report a fall.
    if (lengths < 1e-15f) return 0.0f;
    return Vector3::Angle(hipsUp, up);
}

// Either sign is enough: hips tilted beyond the angle, or the sphere touching. Without hips the
// tilt test is skipped and the sphere decides.
bool SkaterControlRules::IsFallen(bool hasHips, Vector3 hipsUp, float fallDetectAngle, bool hasSphere,
                                  bool sphereContacting) {
    const bool tilted = hasHips && HipsTiltAngle(hipsUp) > fallDetectAngle;
    return tilted || (hasSphere && sphereContacting);
}

SkaterControlRules::Grounding SkaterControlRules::ResolveForward(bool hasBoard, const std::optional<GroundHit>& hit,
                                                                 Vector3 boardForward, float groundCheckDistance) {
    Grounding g;
    if (!hasBoard) {
        g.forward = Vector3::Forward();
        return g;
    }
    g.forward = boardForward;
    if (!hit) return g;
    g.isGrounded = hit->distance < groundCheckDistance;
    // Ground within 1 degree of level counts as flat and leaves the board's own forward unchanged.
    // The slope test does not depend on isGrounded, so a hit beyond the check distance can still
    // set isOnSlope.
    if (Vector3::Angle(hit->normal, Vector3::Up()) > 1.0f) {
        // Push along the ground: the board's forward with its part along the normal removed.
        const Vector3 n = hit->normal.Normalized();
        // On a 30 degree rise with forward (0, 0, 1) and normal (0, 0.866, -0.5), the dot product
        // is -0.5. The projection is (0, 0.433, 0.75), which normalises to (0, 0.5, 0.866),
        // pointing up the slope.
        const Vector3 projected = boardForward - n * Vector3::Dot(boardForward, n);
        // A board pointing almost straight along the normal has no usable direction on the ground,
        // so its own forward stays.
        if (projected.SqrMagnitude() > 0.001f) {
            g.isOnSlope = true;
            g.forward = projected.Normalized();
        }
    }
    return g;
}

// Advances the countdown by one step and returns the new state for the caller to store. A counter
// of 2 goes to 1, then 0, and the jump comes due on the third call.
SkaterControlRules::JumpStep SkaterControlRules::JumpCountdown(bool pending, int counter, bool isGrounded) {
    JumpStep s{false, pending, counter};
    if (pending && counter < 1) {
        // Due now: a jump that comes due in the air is dropped.
        s.fire = isGrounded;
        s.pending = false;
    } else if (pending) {
        s.counter = counter - 1;
    }
    return s;
}

Quaternion SkaterControlRules::SlopeCorrection(bool isGrounded, Vector3 lastHitNormal) {
    // Without ground or a usable normal there is nothing to align to, and a rotation onto a zero
    // vector has no meaning.
    if (!isGrounded || lastHitNormal == Vector3::Zero()) return Quaternion::Identity();
    return Quaternion::FromToRotation(Vector3::Up(), lastHitNormal);
}

// Matches the text anywhere in the name and is case-sensitive: "LeftFoot" is skipped, "leftfoot"
// is not.
bool SkaterControlRules::IsPoseSkippedBone(const std::string& boneName) {
    return boneName.find("Foot") != std::string::npos;
}

Quaternion SkaterControlRules::BoneTarget(const std::string& boneName, Vector3 localEulerAngles,
                                          Quaternion parentRotation, Vector3 leanEulerAxis, float leanAngle,
                                          Quaternion rotation) {
    Vector3 angles = localEulerAngles;
    // The lean goes into the hips' local angles before they become a rotation; other bones get no
    // lean of their own here.
    if (boneName == "Hips") angles += leanEulerAxis * leanAngle;
    const Quaternion world = parentRotation * Quaternion::Euler(angles);
    // Multiplying from the left applies the extra rotation in world axes, after the parent and
    // local pose.
    return rotation * world;
}

// Measures from positions, so it sees what the body really moved, a teleport included. A move of
// (0.3, 0.4, 0) in 0.1 s gives 5 overall and 3 horizontally. A step of no length yields no value,
// so the caller can keep its last one.
std::optional<SkaterControlRules::Speeds> SkaterControlRules::MeasureSpeed(Vector3 position, Vector3 prevPosition,
                                                                           float dt) {
    if (!(dt > 0.0f)) return std::nullopt;
    const Vector3 v = (position - prevPosition) / dt;
    return Speeds{v.Magnitude(), Vector3(v.x, 0.0f, v.z).Magnitude()};
}

// ---- directions ----

Vector3 SkaterControlRules::Side(Vector3 fwd) {
    // Up crossed with forward +Z gives +X. A forward that points straight up or down has no side,
    // and the zero returned then cancels a SlidePush.
    const Vector3 c = Vector3::Cross(Vector3::Up(), fwd);
    const float len = c.Magnitude();
    return len > 0.00001f ? c / len : Vector3::Zero();
}

std::optional<Vector3> SkaterControlRules::FlatForward(Vector3 fwd) {
    const Vector3 flat(fwd.x, 0.0f, fwd.z);
    // For a unit vector this rejects directions within about 1.8 degrees of vertical, where the
    // heading would be mostly noise.
    if (flat.SqrMagnitude() <= 0.001f) return std::nullopt;
    return flat.Normalized();
}

// ---- knee-penetration recovery ----

SkaterControlRules::PenetrationActions SkaterControlRules::PenetrationStep(PenetrationState& s, bool kneeContact,
                                                                           bool hasBoard, float recoverySpeed,
                                                                           float persistTime, float disableTime,
                                                                           float cooldownTime, float dt) {
    PenetrationActions a;
    s.recovering = false;
    // Detection: only while no recovery or cooldown runs.
    if (recoverySpeed > 0.0f && s.restoreTimer <= 0.0f && s.cooldownTimer <= 0.0f) {
        s.detecting = kneeContact;
        if (kneeContact) {
            s.persistTimer += dt;
            // With persistTime 0.5 and steps of 0.25, the second contact step in a row starts the
            // recovery.
            if (s.persistTimer >= persistTime) {
                s.recovering = true;
                a.startRecovery = true;
                s.persistTimer = 0.0f;
                s.restoreTimer = disableTime;
            }
        } else {
            // One step without contact starts the count again, so brief touches do not add up.
            s.persistTimer = 0.0f;
        }
    } else {
        s.persistTimer = 0.0f;
        s.detecting = false;
    }
    // Restore countdown: any knee contact keeps collisions off and the body rising. A recovery
    // started with a disable time of 0 counts down at once, so collisions always come back; the
    // colliders of the recovery list come back without a board too.
    (void)hasBoard;
    // The step that starts a recovery enters here too, so with a disable time above 0 it already
    // asks for the lift.
    if (s.restoreTimer > 0.0f || s.recovering) {
        if (kneeContact && s.restoreTimer > 0.0f) {
            a.liftWhileContact = true;
            // Refilling the timer makes the disable time count from the last contact, not from the
            // start of the recovery.
            s.restoreTimer = disableTime;
        } else {
            s.restoreTimer -= dt;
            if (s.restoreTimer <= 0.0f) {
                a.restoreCollisions = true;
                s.cooldownTimer = cooldownTime;
            }
        }
    }
    // The cooldown loses dt in the very step that sets it: 1.0 with steps of 0.25 ends that step
    // at 0.75. It may finish slightly below zero, hence the test for zero or less above.
    if (s.cooldownTimer > 0.0f) s.cooldownTimer -= dt;
    return a;
}

// ---- forces ----

float SkaterControlRules::RampMultiplier(bool enableSpeedRamp, float speedRampDuration,
                                         const engine::AnimationCurve& curve, float elapsedPlayTime) {
    if (!enableSpeedRamp || !(speedRampDuration > 0.0f)) return 1.0f;
    // The curve is read over 0 to 1: 1 s into a 4 s ramp reads it at 0.25. After the ramp the
    // factor stays at the curve's value at 1.
    return curve.Evaluate(Mathf::Clamp(elapsedPlayTime / speedRampDuration, 0.0f, 1.0f));
}

Vector3 SkaterControlRules::ConstantForward(bool enable, float force, float constantForwardMaxSpeed,
                                            float maxBoardSpeed, bool hasBoard, float boardSpeed, Vector3 fwd,
                                            float ramp) {
    if (!enable || !(force > 0.0f) || !hasBoard) return Vector3::Zero();
    // A cap of 0 means no separate limit, and the board's top speed applies instead. At the cap
    // the push stops; it does not slow the board.
    const float cap = constantForwardMaxSpeed > 0.0f ? constantForwardMaxSpeed : maxBoardSpeed;
    if (!(boardSpeed < cap)) return Vector3::Zero();
    return fwd * (force * ramp);
}

// Brakes with constant strength against the full velocity, vertical part included, and lets go at
// idleSpeedLimit, so the board rolls on rather than stopping.
Vector3 SkaterControlRules::IdleBrake(bool enable, bool pointerDown, bool hasBoard, Vector3 boardVelocity,
                                      float idleBrakeForce, float idleSpeedLimit) {
    if (!enable || pointerDown || !hasBoard || !(idleBrakeForce > 0.0f)) return Vector3::Zero();
    if (!(boardVelocity.Magnitude() > idleSpeedLimit)) return Vector3::Zero();
    return -boardVelocity.Normalized() * idleBrakeForce;
}

float SkaterControlRules::SpeedFactor(float smoothedSpeed, float maxBoardSpeed) {
    // Without a top speed there is no fraction to take, so forces scaled by this factor keep full
    // strength.
    if (!(maxBoardSpeed > 0.0f)) return 1.0f;
    return Mathf::Clamp(smoothedSpeed / maxBoardSpeed, 0.0f, 1.0f);
}

// A top speed of 0 gives false here, whereas SpeedFactor then returns 1.
bool SkaterControlRules::BelowTopSpeed(bool hasBoard, float boardSpeed, float maxBoardSpeed) {
    return hasBoard && boardSpeed < maxBoardSpeed;
}

Vector3 SkaterControlRules::SlopeAssist(bool enable, float force, bool isOnSlope, Vector3 fwd) {
    // The slope's direction is not asked, so the assist pushes along fwd downhill as well as
    // uphill.
    if (!enable || !(force > 0.0f) || !isOnSlope) return Vector3::Zero();
    return fwd * force;
}

// Reads no speed, so a limit on this push must come from the caller.
Vector3 SkaterControlRules::CrouchPush(bool isCrouching, float forwardForce, Vector3 fwd) {
    return isCrouching ? fwd * forwardForce : Vector3::Zero();
}

// Uses the same 0.01 band as the steering poses in ChoosePose; change both together or pose and
// turning will disagree.
bool SkaterControlRules::Steers(bool pointerDown, float dragX) { return pointerDown && std::fabs(dragX) > 0.01f; }

float SkaterControlRules::TurnDegrees(float dt, float fallenMult, float dragX, float steeringTorque) {
    // Gives the turn for this step, not a rate: 0.02 s, factor 1, drag 0.1 and torque 900 give 1.8
    // degrees.
    return dt * fallenMult * dragX * steeringTorque;
}

Quaternion SkaterControlRules::TurnRotation(float degrees) { return Quaternion::AngleAxis(degrees, Vector3::Up()); }

Vector3 SkaterControlRules::SlidePush(Vector3 side, float dragX, float lateralForce, float speedFactor,
                                      float fallenMult) {
    // The sign of the drag chooses the side, and a speed factor of 0 means a standing board does
    // not slide sideways.
    return side * (dragX * lateralForce * speedFactor * fallenMult);
}

Vector3 SkaterControlRules::KeyboardPush(bool enable, Vector3 debugMoveDir, float keyboardAccelForce) {
    if (!enable || !(debugMoveDir.SqrMagnitude() > 0.001f)) return Vector3::Zero();
    // The direction is not normalised, so a longer vector pushes harder.
    return debugMoveDir * keyboardAccelForce;
}

// Returns what the caller should do next as a kind, and a signed strength in the LeanAssist case.
// The tests run in order: airborne comes before a lifted finger, and both come before the lean is
// looked at.
SkaterControlRules::LeanAssist SkaterControlRules::LeanAssistStep(bool enable, bool isGrounded, bool pointerDown,
                                                                  float leanAngle, float dragX, bool hasHips,
                                                                  Vector3 hipsUp, Vector3 side,
                                                                  float boardAngleAssistMaxAngle,
                                                                  float boardAngleAssistForce, float fallenMult,
                                                                  float speedFactor) {
    LeanAssist r;
    if (!enable) return r;
    if (!isGrounded) {
        r.kind = LeanAssistKind::SkipToGravity;
        return r;
    }
    if (!pointerDown) {
        r.kind = LeanAssistKind::SkipToClamp;
        return r;
    }
    if (!(std::fabs(leanAngle) > 0.1f)) return r;
    // The editor keeps the full-assist angle at 1 degree or more; a zero would divide by zero.
    const float maxAngle = boardAngleAssistMaxAngle > 0.0f ? boardAngleAssistMaxAngle : 1.0f;
    const float k = Mathf::Clamp(leanAngle / maxAngle, -1.0f, 1.0f);
    if (hasHips) {
        // Counter-lean: the hips lean to one side while the finger drags to the other.
        const float h = Vector3::Dot(side, hipsUp);
        // The 0.05 band, about 3 degrees for unit vectors, keeps nearly upright hips from flipping
        // the result through tiny sign changes.
        if (std::fabs(h) > 0.05f && Sign(h) != Sign(dragX)) {
            r.kind = LeanAssistKind::RecoveryAssist;
            return r;
        }
    }
    r.kind = LeanAssistKind::LeanAssist;
    // With lean -10, full-assist angle 20, factors 1 and 0.5 and force 40, k is -0.5 and the value
    // is -10.
    r.value = fallenMult * speedFactor * k * boardAngleAssistForce;
    return r;
}

float SkaterControlRules::LeanBrake(bool isGrounded, bool pointerDown, float leanAngle, float maxLeanAngle,
                                    float brakeForce, const std::optional<Vector3>& flatFwd, Vector3 boardVelocity,
                                    float dt) {
    if (!isGrounded || !pointerDown || !(std::fabs(leanAngle) > 0.1f) || !(brakeForce > 0.0f) || !flatFwd) return 0.0f;
    // The size of the lean counts, so both sides brake alike; half the maximum lean gives half the
    // force.
    const float ratio = maxLeanAngle > 0.0f ? Mathf::Clamp(std::fabs(leanAngle) / maxLeanAngle, 0.0f, 1.0f) : 1.0f;
    float m = ratio * brakeForce;
    const float along = Vector3::Dot(*flatFwd, boardVelocity);
    if (!(along > 0.0f)) return 0.0f;
    // Never more than stops the forward motion within this step.
    if (dt > 0.0f) m = std::min(m, along / dt);
    return m;
}

// Removes just the backward part and keeps sideways and vertical motion: (1, 0, -3) with forward
// (0, 0, 1) becomes (1, 0, 0). forwardDir must have unit length, or the wrong amount is removed.
Vector3 SkaterControlRules::ClampBackward(Vector3 velocity, Vector3 forwardDir) {
    const float along = Vector3::Dot(velocity, forwardDir);
    if (along < 0.0f) return velocity - forwardDir * along;
    return velocity;
}

Vector3 SkaterControlRules::ExtraGravity(bool floorSensorContacting, bool isGrounded, bool hasBoard,
                                         float gravityMultiplier, float gravityY) {
    if (floorSensorContacting || isGrounded || !hasBoard || !(gravityMultiplier > 1.0f)) return Vector3::Zero();
    // Subtracting 1 leaves the share beyond ordinary gravity: a multiplier of 2.5 at -9.81 adds
    // about 14.7 downward.
    return Vector3::Down() * ((gravityMultiplier - 1.0f) * std::fabs(gravityY));
}

Vector3 SkaterControlRules::AverageNormal(const std::vector<Vector3>& hitNormals) {
    if (hitNormals.empty()) return Vector3::Zero();
    Vector3 sum;
    for (const Vector3& n : hitNormals) sum += n;
    const Vector3 avg = sum / static_cast<float>(hitNormals.size());
    const float len = avg.Magnitude();
    // Opposing normals can cancel out. The zero returned then, as for an empty list, is what
    // SlopeCorrection and LevelingAngularAccel test for.
    return len > 0.00001f ? avg / len : Vector3::Zero();
}

Vector3 SkaterControlRules::LevelingAngularAccel(Vector3 boardUp, Vector3 groundNormal, Vector3 angularVelocity,
                                                 float torque, float damping) {
    if (groundNormal == Vector3::Zero()) return Vector3::Zero();
    // The cross product is the axis that turns the board's up toward the normal, and its length is
    // the sine of the angle between them. A 30 degree tilt gets half the torque, an aligned board
    // none.
    const Vector3 align = Vector3::Cross(boardUp, groundNormal) * torque;
    // Damp roll and pitch: the spin about the world's vertical (the heading) is left alone,
    // also while the board lies tilted on a slope.
    const Vector3 up = Vector3::Up();
    const Vector3 tilt = angularVelocity - up * Vector3::Dot(angularVelocity, up);
    return align - tilt * damping;
}

std::optional<Vector3> SkaterControlRules::RightingAxis(Vector3 hipsUp) {
    const Vector3 axis = Vector3::Cross(hipsUp, Vector3::Up());
    // The axis vanishes when the hips are upright and also when they are exactly upside down; in
    // both cases no turning direction can be chosen.
    if (!(axis.SqrMagnitude() > 0.001f)) return std::nullopt;
    return axis.Normalized();
}

// Grants the righting axis while the player steers against the fall. Hips leaning toward side need
// a negative drag, hips leaning the other way a positive one.
std::optional<Vector3> SkaterControlRules::RecoveryTorqueAxis(bool isFallen, bool pointerDown, float dragX,
                                                              bool hasHips, Vector3 hipsUp, Vector3 side) {
    if (!isFallen || !pointerDown || dragX == 0.0f || !hasHips) return std::nullopt;
    const float l = Vector3::Dot(side, hipsUp);
    // The finger drags away from the side toward which the hips lean.
    if (!(std::fabs(l) > 0.05f) || Sign(dragX) == Sign(l)) return std::nullopt;
    return RightingAxis(hipsUp);
}

std::optional<Vector3> SkaterControlRules::RecoverImpulseAxis(Vector3 hipsUp, Vector3 side, float swipeSign) {
    const Vector3 axis = Vector3::Cross(hipsUp, Vector3::Up());
    if (axis.SqrMagnitude() < 0.001f) return std::nullopt;
    const Vector3 n = axis.Normalized();
    // The swipe's sign must match that of the axis measured along side; a swipe the other way
    // gives no impulse.
    if (swipeSign != Sign(Vector3::Dot(n, side))) return std::nullopt;
    return n;
}

Vector3 SkaterControlRules::DeathBraking(Vector3 boardVelocity, float deathBrakingForce) {
    // Near standstill the direction is unreliable, and a constant brake would push the board back
    // and forth.
    if (!(deathBrakingForce > 0.0f) || boardVelocity.SqrMagnitude() < 0.001f) return Vector3::Zero();
    return -boardVelocity.Normalized() * deathBrakingForce;
}

/*
 * Drives a board by a dynamic rigid body steered with one finger. Each frame stores the pointer
 * state; each physics step turns it into a heading, then into forces and velocity changes, and
 * after the frame updates the visual model is posed from that heading rather than from the body's
 * own rotation. The heading yawForward and the grounded state link these stages. Results kept from
 * the last physics step, such as the spline pull, feed the debug arrows and the input panel. A
 * goal or kill zone ends control once and raises Stopped.
 */
#include "variants/CubeBoardControllerBase.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <exception>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/DebugDraw.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/DebugPanel.h"
#include "engine/ui/Gui.h"
#include "common/GameInput.h"
#include "level/GoalArea.h"
#include "level/KillZone.h"
#include "level/Level.h"
#include "variants/BoardRideActions.h"
#include "variants/CubeBoardRules.h"

using engine::Color;
using engine::Mathf;
using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector2;
using engine::Vector3;
using R = CubeBoardRules;

namespace {

// The buffer bounds the result: text beyond 255 characters is cut, and vsnprintf still terminates
// it.
std::string Fmt(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

Vector3 Horizontal(const Vector3& v) { return {v.x, 0.0f, v.z}; }

}  // namespace

float CubeBoardControllerBase::HorizSpeed() const {
    const Rigidbody* rb = body.Get();
    return rb ? Horizontal(rb->Velocity()).Magnitude() : 0.0f;
}

// Stopped fires only on the change from controlled to stopped, so repeated calls are harmless to
// its listeners.
void CubeBoardControllerBase::Stop() {
    if (!controlEnabled) return;
    controlEnabled = false;
    Stopped.Invoke();
}

void CubeBoardControllerBase::StopForGoal() {
    // Set before Stop so that listeners of Stopped already see the goal flag. It is set even when
    // control had ended earlier.
    isGoal = true;
    Stop();
}

// ---- creation ----

void CubeBoardControllerBase::Awake() {
    // 1. The body: dynamic, free on every axis, interpolated, swept.
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb) rb = gameObject()->AddComponent<Rigidbody>();
    body = rb;
    rb->SetUseGravity(true);
    rb->SetKinematic(false);
    rb->SetConstraints(engine::RigidbodyConstraints::None);
    rb->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    rb->SetCollisionDetection(BodyCollisionDetection());
    // 2. The box that collides for the board.
    if (!boxCollider || AlwaysTakeOwnBoxCollider()) {
        // A box already on this object is reused before a new one is added, so its authored size
        // is kept.
        engine::BoxCollider* box = GetComponent<engine::BoxCollider>();
        if (!box) box = gameObject()->AddComponent<engine::BoxCollider>();
        boxCollider = box;
    }
    // 3. Only the box collides for the board: every other collider on the board's body goes.
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true)) {
        if (c == boxCollider.Get()) continue;
        if (c->IsTrigger() && !DisablesBoardTriggers()) continue;
        // A collider whose nearest body is another one belongs to that body, not to the board, and
        // stays enabled.
        if (c->gameObject()->GetComponentInParent<Rigidbody>(true) != rb) continue;
        c->SetEnabled(false);
    }
    // 4. The visual model's authored rotation.
    if (engine::Transform* v = visualTransform.Get()) {
        // UpdateVisual multiplies this rotation into each pose it computes; without it a model
        // authored with a turn would lose that turn on the first frame.
        visualInitialLocalRotation = v->LocalRotation();
        visualInitialized = true;
    }
    // 5-6. The heading starts as the board faces, flattened.
    yawForward = R::Flatten(transform()->Forward(), 1e-4f, Vector3::Forward());
    // Starting the smoothed rotation at the heading keeps the model from swinging into place on
    // the first frames.
    visualCurrentYaw = R::HeadingRotation(yawForward);
    visualYawInitialized = true;
    // 7. The centre line.
    if (!centerlineSpline) ResolveCenterline();
    // 8. Overlay switches.
    debugApp = DebugApp::LoadPackaged(this);
}

void CubeBoardControllerBase::ResolveCenterline() {
    // The nearest ancestor whose subtree holds a centre line wins.
    for (engine::Transform* t = transform()->Parent(); t; t = t->Parent()) {
        if (CourseCenterline* found = t->gameObject()->GetComponentInChildren<CourseCenterline>()) {
            centerlineSpline = found;
            return;
        }
    }
    // A search of the whole scene can pick up the line of an unrelated course, hence the warning
    // that names the object taken. If this finds nothing either, the reference stays empty and
    // ApplySplineAssist does nothing.
    if (engine::Scene* s = scene()) {
        if (CourseCenterline* any = s->FindObjectOfType<CourseCenterline>()) {
            centerlineSpline = any;
            engine::Log::Warning(std::string("[") + LogName() +
                                     "] centerlineSpline を親階層から見つけられず、シーン全体検索で '" + any->Name() +
                                     "' を採用しました。意図しないオブジェクトを掴んでいる場合は Inspector で明示割当してください",
                                 this);
        }
    }
}

// ---- every frame: the finger ----

void CubeBoardControllerBase::Update() { ReadPointer(); }

void CubeBoardControllerBase::ReadPointer() {
    Vector2 position;
    bool pressed = false;
    const bool available = GameInput::TryGetPointer(position, pressed);
    // Loss of control or of the pointer is passed on as a finger that is not pressed, so the
    // pointer record is still updated on these frames instead of keeping a stale press.
    pointer.Read(controlEnabled && available && pressed, position, directionMoveThreshold);
}

// ---- every physics step ----

void CubeBoardControllerBase::FixedUpdate() {
    if (!body) return;
    const float dt = engine::Time::FixedDeltaTime();
    // The order matters: the ground state comes first because the later steps branch on it, and
    // rotation precedes movement because movement uses the new yawForward and steerInput.
    CheckGround(dt);
    UpdateRotation(dt);
    UpdateMovement(dt);
    ApplyHoverStages(dt);
    UpdateAirGravity();
}

// Needs boxCollider, which Awake fills in. The centre is in world space and the half extents are
// along the box's own axes. A size of 2 with scale -1.5 and ratio 0.8 gives 1 × 1.5 × 0.8 = 1.2;
// the absolute value keeps a mirrored node from producing a negative extent.
void CubeBoardControllerBase::GroundCheckBox(Vector3& outCenter, Vector3& outHalfExtents) const {
    const engine::BoxCollider* box = boxCollider.Get();
    const engine::Transform* node = box->transform();
    const Vector3 scale = node->LossyScale();
    const float ratio = Mathf::Clamp(groundCheckSizeRatio, 0.1f, 1.0f);
    outCenter = node->TransformPoint(box->Center());
    outHalfExtents = Vector3::Scale(box->Size() * 0.5f, Vector3(std::fabs(scale.x), std::fabs(scale.y),
                                                                std::fabs(scale.z))) * ratio;
}

bool CubeBoardControllerBase::HeadingRight(Vector3& outRight) const {
    const Vector3 r = Vector3::Cross(Vector3::Up(), yawForward);
    // The cross product shrinks to nothing when the heading is zero or vertical. Below a length of
    // 0.01 there is no usable right; outRight is then left unwritten, so callers must look at the
    // result first.
    if (r.SqrMagnitude() < 1e-4f) return false;
    outRight = r.Normalized();
    return true;
}

void CubeBoardControllerBase::UpdateRotation(float dt) {
    if (!pointer.pointerDown) {
        // Without a finger the steering returns to zero at once, which also lets the lean in
        // UpdateVisual decay; the heading stays where it was.
        steerInput = 0.0f;
        return;
    }
    steerInput = R::SteerInput(pointer.dragDelta.x, swipeDeadZonePixels, swipeRotateRange,
                               static_cast<float>(engine::Input::ScreenWidth()));
    // In the air the steer value stays for the strafe; the heading holds.
    if (!isGrounded && !enableAirSteering) return;
    // Scaling by the step length makes the turn a rate: steer 0.5 at a maximum of 120 over 0.02 s
    // passes 1.2 to TurnHeading.
    yawForward = R::TurnHeading(yawForward, steerInput * maxRotateSpeed * dt);
}

void CubeBoardControllerBase::UpdateMovement(float dt) {
    Rigidbody& rb = *body;
    // Cleared at the start of each step because the branches below set them only when their effect
    // applies; a flag left over would make DrawDebugVectors show an old arrow.
    hasAccelDir = hasAirStrafeAccel = hasSplineAssist = false;
    const Vector3 v0 = rb.Velocity();
    const float h = Horizontal(v0).Magnitude();
    currentSpeed = h;
    // Near standstill the direction is zero instead of a division by almost nothing. The speed h
    // and direction d describe the velocity at the start of the step and are not refreshed after
    // later changes.
    const Vector3 d = h > 1e-5f ? Horizontal(v0) / h : Vector3::Zero();
    const Vector3 f = yawForward;
    Vector3 r;
    const bool hasRight = HeadingRight(r);
    const bool holding = controlEnabled && pointer.pointerDown;

    if (isGrounded && holding) {
        // Drive along the surface, up to the top speed; only a driving board is capped.
        Vector3 a = f;
        // Pushing along the slope instead of horizontally keeps the thrust from pressing the board
        // into a climb or lifting it off a descent. If the heading points almost straight along
        // the normal, the projection has no clear direction and the flat heading is used.
        if (useTangentialAcceleration && hasGroundNormal) {
            const Vector3 p = Vector3::ProjectOnPlane(f, cachedGroundNormal);
            if (p.SqrMagnitude() > 1e-4f) a = p.Normalized();
        }
        cachedAccelDir = a;
        hasAccelDir = true;
        // Thrust stops at the top speed, and the cap then trims a speed already above it. With a
        // limit of 20, a board arriving at 23 gets no thrust and is set to 20.
        if (h < maxMoveSpeed) rb.AddForce(a * acceleration, engine::ForceMode::Acceleration);
        BoardRideActions::CapHorizontalSpeed(rb, h, d, maxMoveSpeed);
    } else if (isGrounded) {
        BoardRideActions::CoastBrake(rb, h, d, deceleration);  // a crawl stops dead
    }

    // The jump: a stroke down then up within one press, once per press.
    BoardRideActions::TryStrokeJump(rb, pointer, isGrounded, holding, jumpHeight);

    // A jump fired just above does not change isGrounded, so the step that jumps does not also get
    // air control.
    if (!isGrounded && holding) {
        // The speed limit here only withholds thrust. A board that flies faster than maxMoveSpeed
        // keeps its speed, unlike one driven on the ground.
        if (airForwardAccelerationMultiplier > 0.0f && h < maxMoveSpeed) {
            rb.AddForce(f * (airForwardAccelerationMultiplier * acceleration), engine::ForceMode::Acceleration);
            cachedAccelDir = f;
            hasAccelDir = true;
        }
        if (airStrafeAcceleration > 0.0f && hasRight) {
            const Vector3 strafe = r * (steerInput * airStrafeAcceleration);
            rb.AddForce(strafe, engine::ForceMode::Acceleration);
            // The threshold concerns only the debug arrow; the force above is applied for smaller
            // steering too.
            if (std::fabs(steerInput) > 0.01f) {
                cachedAirStrafeAccel = strafe;
                hasAirStrafeAccel = true;
            }
            if (airMaxStrafeSpeed > 0.0f) {
                // The cap looks at the velocity before this step's accelerations act.
                Vector3 v = rb.Velocity();
                const float s = Vector3::Dot(Horizontal(v), r);
                if (std::fabs(s) > airMaxStrafeSpeed) {
                    // The excess carries the sign of the sideways speed, so one subtraction works
                    // for both sides. With a limit of 5 and s = -7 the excess is -2, and
                    // subtracting r × -2 leaves -5; the forward and vertical parts are unchanged.
                    const float excess = (std::fabs(s) - airMaxStrafeSpeed) * (s > 0.0f ? 1.0f : -1.0f);
                    v -= r * excess;
                    rb.SetVelocity(v);
                }
            }
        }
    }

    ApplySplineAssist();

    // Take-off from steep ground kicks upwards; a landing clears the jump latch.
    if (wasGroundedLastFrame && !isGrounded && enableRipBoost && hasGroundNormal) {
        // Read afresh because the branches above may have replaced the velocity; the boost is
        // added to the current vertical speed. Both the angle and the upward speed must reach
        // their minimum.
        Vector3 v = rb.Velocity();
        if (Vector3::Angle(Vector3::Up(), cachedGroundNormal) >= ripBoostMinNormalAngle &&
            v.y >= ripBoostMinVerticalVelocity) {
            v.y += ripBoostUpwardSpeed;
            rb.SetVelocity(v);
        }
    }
    if (isGrounded && !wasGroundedLastFrame) pointer.jumpFiredThisPress = false;
    // Must follow the take-off and landing tests, which compare this step with the previous one.
    // Updated earlier, neither change would ever be seen.
    wasGroundedLastFrame = isGrounded;

    // Lateral grip: sideways sliding decays, the speed along the heading stays.
    const float g = isGrounded ? lateralGripStrength : airLateralGripStrength;
    if (g > 0.0f && hasRight) {
        // The share of the sideways speed removed in this step; the grip strength differs between
        // ground and air.
        const float k = R::ExpBlend(g, dt);
        const Vector3 v = rb.Velocity();
        const Vector3 hv = Horizontal(v);
        // Splits the horizontal velocity into its parts along the heading and along right and
        // shrinks only the second: 10 forward and 4 sideways with k = 0.25 become 10 and 3. The
        // vertical speed is put back unchanged, so grip does not affect jumps or falls.
        const Vector3 kept = f * Vector3::Dot(hv, f) + r * (Vector3::Dot(hv, r) * (1.0f - k));
        rb.SetVelocity({kept.x, v.y, kept.z});
    }
}

void CubeBoardControllerBase::ApplySplineAssist() {
    const CourseCenterline* line = centerlineSpline.Get();
    if (!enableSplineAssist || !line || splineAssistForce <= 0.0f || (splineAssistAirOnly && isGrounded) ||
        !controlEnabled)
        return;
    // A single knot is a point and not a line, so there is nothing to be pulled towards.
    if (line->KnotCount() <= 1) return;
    Rigidbody& rb = *body;
    const Vector3 position = rb.Position();
    const Vector3 q = line->NearestPoint(position);
    Vector3 toLine = q - position;
    // Flattened before the length is taken, so in this mode height above the line counts neither
    // for the distance limits nor for the strength of the pull.
    if (splineAssistHorizontalOnly) toLine.y = 0.0f;
    const float l = toLine.Magnitude();
    lastSplineDistance = l;
    // The first test protects the division below when the minimum distance is zero and the board
    // is exactly on the line. Within the minimum distance the board is left alone.
    if (l < 1e-4f || l <= splineAssistMinDistance) return;
    const Vector3 pull = toLine / l *
                         (splineAssistForce * R::SplineAssistShare(l, splineAssistMinDistance, splineAssistMaxDistance));
    rb.AddForce(pull, engine::ForceMode::Acceleration);
    // Kept for the debug arrows and the panel, which read them only while hasSplineAssist is set.
    cachedSplineAssistAccel = pull;
    cachedSplineNearestWorld = q;
    hasSplineAssist = true;
}

void CubeBoardControllerBase::UpdateAirGravity() {
    if (isGrounded || airGravityMultiplier - 1.0f <= 0.0f) return;
    // The body already falls under normal gravity, so only the surplus is added: a multiplier of
    // 2.5 adds 1.5 times gravity for 2.5 in total. A multiplier of 1 or less changes nothing, so
    // this cannot make the board float.
    body->AddForce(engine::Physics::Gravity() * (airGravityMultiplier - 1.0f), engine::ForceMode::Acceleration);
}

// ---- contacts ----

void CubeBoardControllerBase::OnCollisionEnter(const engine::Collision& collision) { HandleHit(collision.collider); }

void CubeBoardControllerBase::OnTriggerEnter(engine::Collider* other) { HandleHit(other); }

// Serves solid contacts and triggers alike. The first kill zone or goal hit ends control, and the
// test of controlEnabled then drops later hits, so the level is told once even if several
// colliders report. An object under both a kill zone and a goal counts as a kill zone.
void CubeBoardControllerBase::HandleHit(engine::Collider* other) {
    if (!other || !controlEnabled) return;
    engine::GameObject* go = other->gameObject();
    Level* level = go->GetComponentInParent<Level>();
    if (go->GetComponentInParent<KillZone>()) {
        if (level) level->NotifyDeath(DeathCause::KillZone);
        // Runs while controlEnabled is still true; listeners of Stopped, in contrast, are called
        // after it has been cleared.
        OnKillZoneHit();
        controlEnabled = false;
        Stopped.Invoke();
    } else if (go->GetComponentInParent<GoalArea>()) {
        if (level) level->ForceClear();
        isGoal = true;
        controlEnabled = false;
        Stopped.Invoke();
    }
}

// ---- after all frame updates: the visual model ----

void CubeBoardControllerBase::LateUpdate() {
    const float dt = engine::Time::DeltaTime();
    UpdateVisual(dt);
    DrawDebugVectors();
}

void CubeBoardControllerBase::UpdateVisual(float dt) {
    engine::Transform* visual = visualTransform.Get();
    if (!visual || !visualInitialized) return;
    // 1-2. Up follows the ground when it is not too steep.
    Vector3 up = Vector3::Up();
    if (enableTerrainTilt && hasGroundNormal && Vector3::Angle(Vector3::Up(), cachedGroundNormal) <= maxTerrainTiltAngle)
        up = cachedGroundNormal;
    up = SmoothVisualUp(up, dt);
    // 3-4. The heading on that plane, smoothed.
    Vector3 f = yawForward;
    if (up.SqrMagnitude() > 0.0f) {
        const Vector3 p = Vector3::ProjectOnPlane(yawForward, up);
        // A heading almost parallel to the up direction leaves too short a projection to define a
        // facing, so the unprojected heading is kept.
        if (p.SqrMagnitude() >= 1e-4f) f = p;
    }
    f = f.Normalized();
    const Quaternion target = Quaternion::LookRotation(f, up);
    if (visualYawInitialized) {
        visualCurrentYaw = Quaternion::Slerp(visualCurrentYaw, target, R::ExpBlend(visualYawSmoothSpeed, dt));
    } else {
        visualCurrentYaw = target;
        visualYawInitialized = true;
    }
    // 5. Steering right rolls the model to the right (a negative angle about forward).
    currentLean += (-steerInput * maxLeanAngle - currentLean) * R::ExpBlend(leanLerpSpeed, dt);
    // 6-7. Independent of how the body tumbles: heading, smoothed ground, lean and pitch only.
    const float pitch = VisualPitch(dt);
    // The rightmost factor acts first: pitch and lean tilt the model about its own axes, then the
    // authored rotation and the smoothed heading carry it into the world. Swapping factors would
    // change the axes about which it leans and pitches.
    const Quaternion world = visualCurrentYaw * visualInitialLocalRotation *
                             Quaternion::AngleAxis(currentLean, Vector3::Forward()) *
                             Quaternion::AngleAxis(-pitch, Vector3::Right());
    // The inverse cancels the body's rotation R, since R × R⁻¹ × world = world. This holds for a
    // model directly below this object; a rotated node in between would add its own turn.
    visual->SetLocalRotation(Quaternion::Inverse(transform()->Rotation()) * world);
}

void CubeBoardControllerBase::DrawDebugVectors() {
    const DebugApp* d = debugApp.get();
    const Rigidbody* rb = body.Get();
    if (!d || !d->showDebugVectors || !rb) return;
    using engine::DebugDraw;
    const Vector3 o = rb->Position();
    // Negative scales are raised to zero, so a wrong setting hides the arrows instead of reversing
    // them.
    const float k = std::max(d->debugVelocityScale, 0.0f);
    const float len = std::max(d->debugAccelArrowLength, 0.0f);
    const Vector3 v = rb->Velocity();
    if (d->drawVelocityVector) DebugDraw::DrawRay(o, v * k, Color(1.0f, 0.92156863f, 0.015686275f, 1.0f));
    if (d->drawForwardLateralVectors) {
        const Vector3 hv = Horizontal(v);
        Vector3 r;
        // Without a usable right the vector is zero and the lateral arrow has no length.
        const Vector3 right = HeadingRight(r) ? r : Vector3::Zero();
        DebugDraw::DrawRay(o, yawForward * (Vector3::Dot(hv, yawForward) * k), Color(0, 1, 0, 1));
        DebugDraw::DrawRay(o, right * (Vector3::Dot(hv, right) * k), Color(1, 0, 0, 1));
    }
    if (d->drawAccelDirVector && hasAccelDir) DebugDraw::DrawRay(o, cachedAccelDir * len, Color(0, 1, 1, 1));
    // Dividing by the configured acceleration makes the length show the steering share: steer 0.5
    // draws half of len. The lower bound of 1e-4 avoids a division by zero if the setting is
    // changed to zero while the flag is still set.
    if (d->drawAirStrafeVector && hasAirStrafeAccel)
        DebugDraw::DrawRay(o, cachedAirStrafeAccel * (len / std::max(airStrafeAcceleration, 1e-4f)), Color(1, 0, 1, 1));
    if (d->drawSplineAssistVector && hasSplineAssist) {
        DebugDraw::DrawLine(o, cachedSplineNearestWorld, Color(0.7f, 0.7f, 0.7f, 1));
        DebugDraw::DrawRay(o, cachedSplineAssistAccel * (len / std::max(splineAssistForce, 1e-4f)), Color(1, 1, 1, 1));
    }
    DrawExtraDebugVectors(*d, len);
}

// ---- the input panel ----

void CubeBoardControllerBase::OnGUI() {
    const DebugApp* d = debugApp.get();
    if (!d || !d->showBoardInputDebugUI || !engine::Gui::Active()) return;
    using engine::DebugPanel;
    // The layout scales with the font size, with 8 as its minimum. At size 20 a line takes 30, and
    // the panel is 360 wide and 17 × 30 + 20 + 20 = 550 high, so further lines need a larger
    // factor below.
    const float f = static_cast<float>(std::max(d->debugFontSize, 8));
    const float line = 1.5f * f;
    const float title = DebugPanel::ScaledTitleSize(f);
    DebugPanel panel(engine::Rect(10.0f, 10.0f, 18.0f * f, line * 17.0f + f + 20.0f), "PlayerCubeBoard Input Debug",
                     f, line, 10.0f, title);
    panel.SetLineScreenY(title + 20.0f);
    const Rigidbody* rb = body.Get();
    const Vector3 v = rb ? rb->Velocity() : Vector3::Zero();
    const Vector3 hv = Horizontal(v);
    // Taken directly, without the length check of HeadingRight: a degenerate heading merely makes
    // the displayed lateral speed approach zero.
    const Vector3 right = Vector3::Cross(Vector3::Up(), yawForward);
    panel.Line(Fmt("controlEnabled : %s", TrueFalse(controlEnabled)));
    panel.Line(Fmt("pointerDown : %s", TrueFalse(pointer.pointerDown)));
    panel.Line(Fmt("currentDir  : %s", InputDirectionName(pointer.currentDirection)));
    panel.Line(Fmt("prevDir     : %s", InputDirectionName(pointer.previousDirection)));
    panel.Line(Fmt("dragDelta   : (%.0f, %.0f)", pointer.dragDelta.x, pointer.dragDelta.y));
    panel.Line(Fmt("steerInput  : %.2f", steerInput));
    panel.Line(Fmt("grounded    : %s", TrueFalse(isGrounded)));
    panel.Line(Fmt("currentSpeed: %.1f", currentSpeed));
    panel.Line(Fmt("fwdSpeed    : %.1f", Vector3::Dot(hv, yawForward)));
    panel.Line(Fmt("lateralSpd  : %.1f", Vector3::Dot(hv, right)));
    panel.Line(Fmt("velocity    : (%.1f, %.1f, %.1f)", v.x, v.y, v.z));
    panel.Line(Fmt("yawForward  : (%.2f, %.2f, %.2f)", yawForward.x, yawForward.y, yawForward.z));
    panel.Line(Fmt("canJump     : %s", TrueFalse(pointer.pointerDown && isGrounded && !pointer.jumpFiredThisPress)));
    // These lines come before the spline block, so whatever they add moves that block down.
    DrawExtraDebugLines(panel);
    const Color grey(0.6f, 0.6f, 0.6f, 1.0f);
    const CourseCenterline* line_ = centerlineSpline.Get();
    if (!line_) {
        panel.Line("splineRef   : (null)", Color(1.0f, 0.4f, 0.4f, 1.0f));
    } else {
        panel.Line("splineRef   : " + line_->Name());
    }
    panel.Line(enableSplineAssist ? "splineEnable: ON" : "splineEnable: OFF",
               enableSplineAssist ? DebugPanel::Green : Color(1.0f, 0.4f, 0.4f, 1.0f));
    // Shows the outcome of the last physics step, not of this frame; the force is the length of
    // the pull actually applied.
    if (hasSplineAssist) {
        panel.Line(Fmt("splineActive: YES (F:%.1f D:%.2fm)", cachedSplineAssistAccel.Magnitude(), lastSplineDistance),
                   DebugPanel::Green);
    } else {
        // The first matching reason wins, so a missing line is reported even when the assist is
        // also switched off.
        const char* reason = !line_                  ? "no-ref"
                             : !enableSplineAssist   ? "disabled"
                             : splineAssistForce <= 0 ? "force=0"
                             : isGrounded            ? "grounded"
                                                     : "in-deadzone";
        panel.Line(std::string("splineActive: NO (") + reason + ")", grey);
    }
}

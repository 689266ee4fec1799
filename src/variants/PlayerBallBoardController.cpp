/*
 * Pushes a dynamic sphere body with forces while keeping its heading in yawForward, because the
 * rolling body's own axes cannot serve as one. Update samples the finger into pointer. FixedUpdate
 * then reads that sample in a fixed order: ground check, heading turn, drive or brake with the
 * jump, extra gravity, fall check. LateUpdate poses the drawn model from the heading, the last
 * ground normal and the steer. controlEnabled ties the parts together: a fall or a hit clears it,
 * and the finger is then passed on as not pressed.
 */
#include "variants/PlayerBallBoardController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collision.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/DebugPanel.h"
#include "engine/ui/Gui.h"
#include "level/Level.h"
#include "variants/BoardRideActions.h"
#include "variants/CubeBoardRules.h"

using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector3;
using R = CubeBoardRules;

ENGINE_REGISTER_COMPONENT(PlayerBallBoardController) {
    t.Field("maxMoveSpeed", &PlayerBallBoardController::maxMoveSpeed);
    t.Field("acceleration", &PlayerBallBoardController::acceleration);
    t.Field("deceleration", &PlayerBallBoardController::deceleration);
    t.Field("maxRotateSpeed", &PlayerBallBoardController::maxRotateSpeed);
    t.Field("swipeRotateRange", &PlayerBallBoardController::swipeRotateRange);
    t.Field("swipeDeadZonePixels", &PlayerBallBoardController::swipeDeadZonePixels);
    t.Field("jumpHeight", &PlayerBallBoardController::jumpHeight);
    t.Field("airGravityMultiplier", &PlayerBallBoardController::airGravityMultiplier);
    t.Field("groundCheckRadiusRatio", &PlayerBallBoardController::groundCheckRadiusRatio);
    t.Field("groundCheckDistance", &PlayerBallBoardController::groundCheckDistance);
    t.Field("groundLayerMask", &PlayerBallBoardController::groundLayerMask);
    t.Field("fallDeathY", &PlayerBallBoardController::fallDeathY);
    t.Field("directionMoveThreshold", &PlayerBallBoardController::directionMoveThreshold);
    t.Field("visualTransform", &PlayerBallBoardController::visualTransform);
    t.Field("visualYawSmoothSpeed", &PlayerBallBoardController::visualYawSmoothSpeed);
    t.Field("maxLeanAngle", &PlayerBallBoardController::maxLeanAngle);
    t.Field("leanLerpSpeed", &PlayerBallBoardController::leanLerpSpeed);
    t.Field("enableTerrainTilt", &PlayerBallBoardController::enableTerrainTilt);
    t.Field("maxTerrainTiltAngle", &PlayerBallBoardController::maxTerrainTiltAngle);
    t.Field("debugApp", &PlayerBallBoardController::debugApp);
}

namespace {

Vector3 Horizontal(const Vector3& v) { return {v.x, 0.0f, v.z}; }
const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

float PlayerBallBoardController::HorizSpeed() const {
    const Rigidbody* rb = body.Get();
    return rb ? Horizontal(rb->Velocity()).Magnitude() : 0.0f;
}

// Uses the body and sphere already on the object and adds what is missing. The body settings are
// overwritten either way, so scene values for gravity, kinematic mode, constraints, interpolation
// and collision detection do not count.
void PlayerBallBoardController::Awake() {
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb) rb = gameObject()->AddComponent<Rigidbody>();
    body = rb;
    rb->SetUseGravity(true);
    rb->SetKinematic(false);
    rb->SetConstraints(engine::RigidbodyConstraints::None);
    rb->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    rb->SetCollisionDetection(engine::CollisionDetectionMode::Continuous);
    engine::SphereCollider* s = GetComponent<engine::SphereCollider>();
    if (!s) s = gameObject()->AddComponent<engine::SphereCollider>();
    sphere = s;
    // Only the sphere: every other collider in the hierarchy goes, triggers included.
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true))
        if (c != s) c->SetEnabled(false);
    // The model's authored rotation is stored once and multiplied back in on each LateUpdate.
    // Without a model the flag stays false and LateUpdate does nothing.
    if (engine::Transform* v = visualTransform.Get()) {
        visualInitialLocalRotation = v->LocalRotation();
        visualInitialized = true;
    }
    // The object's forward is used this once; later the heading changes through steering alone. If
    // the object points straight up or down, world forward stands in.
    yawForward = R::Flatten(transform()->Forward(), 1e-4f, Vector3::Forward());
    visualCurrentYaw = R::HeadingRotation(yawForward);
    if (!debugApp) {
        debugApp = DebugApp::LoadPackaged(this);
    }
}

void PlayerBallBoardController::Update() {
    engine::Vector2 position;
    bool pressed = false;
    const bool available = CubeBoardPointer::ReadEngineFinger(position, pressed);
    // Once control has ended, Read receives pressed as false whatever the finger does.
    pointer.Read(controlEnabled && available && pressed, position, directionMoveThreshold);
}

// The ground check must come first, since movement and air gravity test isGrounded, and the turn
// must precede the push, which goes along yawForward.
void PlayerBallBoardController::FixedUpdate() {
    if (!body) return;
    const float dt = engine::Time::FixedDeltaTime();
    CheckGround();
    UpdateRotation(dt);
    UpdateMovement();
    // The body already receives normal gravity once, so just the excess is added: a multiplier of
    // 2 adds one more g for 2 g in total. Values of 1 or less add nothing, so this cannot make the
    // ball float.
    if (!isGrounded && airGravityMultiplier - 1.0f > 0.0f)
        body->AddForce(engine::Physics::Gravity() * (airGravityMultiplier - 1.0f), engine::ForceMode::Acceleration);
    // Below the fall height the run is over.
    if (controlEnabled && body->Position().y < fallDeathY) {
        if (!levelLookupDone) {
            cachedLevel = GetComponentInParent<Level>();
            levelLookupDone = true;
        }
        if (Level* level = cachedLevel.Get()) level->NotifyDeath(DeathCause::FallOutOfBounds);
        // Clearing control closes the condition above, so the fall is not reported again on the
        // next step. It happens even when no Level was found.
        controlEnabled = false;
    }
}

// Sweeps a slightly smaller sphere down from the body's centre. With radius 0.5, scale 1, ratio
// 0.95 and reach 0.15, a sphere of 0.475 ends 0.625 below the centre, which is 0.125 below the
// ball's surface. Just the x scale is read, so the ball is taken as uniformly scaled.
void PlayerBallBoardController::CheckGround() {
    const engine::SphereCollider* s = sphere.Get();
    const float radius = (s ? s->Radius() : 0.5f) * std::fabs(transform()->LossyScale().x) *
                         engine::Mathf::Clamp(groundCheckRadiusRatio, 0.1f, 1.0f);
    engine::RaycastHit hit;
    isGrounded = radius > 0.0f &&
                 engine::Physics::SphereCast(body->Position(), radius, Vector3::Down(), hit,
                                             std::max(groundCheckDistance, 0.001f), groundLayerMask,
                                             engine::QueryTriggerInteraction::Ignore);
    // In the air the last normal is kept, so the model holds its tilt through a jump.
    if (isGrounded) {
        cachedGroundNormal = hit.normal;
        hasGroundNormal = true;
    }
}

void PlayerBallBoardController::UpdateRotation(float dt) {
    if (!pointer.pointerDown) {
        steerInput = 0.0f;
        return;
    }
    steerInput = R::SteerInput(pointer.dragDelta.x, swipeDeadZonePixels, swipeRotateRange,
                               static_cast<float>(engine::Input::ScreenWidth()));
    // At full steer, 120 degrees/s and a step of 0.02 s, the heading turns 2.4 degrees.
    yawForward = R::TurnHeading(yawForward, steerInput * maxRotateSpeed * dt);  // in the air too
}

void PlayerBallBoardController::UpdateMovement() {
    Rigidbody& rb = *body;
    const Vector3 v0 = rb.Velocity();
    const float h = Horizontal(v0).Magnitude();
    currentSpeed = h;
    // Direction of actual travel, which can differ from the heading after a turn. It is zero when
    // the ball is nearly still, which avoids dividing by zero.
    const Vector3 d = h > 1e-5f ? Horizontal(v0) / h : Vector3::Zero();
    const bool holding = controlEnabled && pointer.pointerDown;
    // Drive and brake both need the ground; in the air neither branch runs, so a jump keeps its
    // horizontal speed.
    if (isGrounded && holding) {
        if (h < maxMoveSpeed) rb.AddForce(yawForward * acceleration, engine::ForceMode::Acceleration);
        BoardRideActions::CapHorizontalSpeed(rb, h, d, maxMoveSpeed);
    } else if (isGrounded) {
        BoardRideActions::CoastBrake(rb, h, d, deceleration);
    }
    BoardRideActions::TryStrokeJump(rb, pointer, isGrounded, holding, jumpHeight);
    // The step that goes from air to ground clears the flag, even while the finger stays down.
    if (isGrounded && !wasGroundedLastFrame) pointer.jumpFiredThisPress = false;
    wasGroundedLastFrame = isGrounded;
}

// Solid contacts and triggers take the same path, so a zone may use either kind of collider.
void PlayerBallBoardController::OnCollisionEnter(const engine::Collision& collision) { HandleHit(collision.collider); }

void PlayerBallBoardController::OnTriggerEnter(engine::Collider* other) { HandleHit(other); }

void PlayerBallBoardController::HandleHit(engine::Collider* other) {
    controlEnabled = BoardRideActions::ControlAfterHit(other, controlEnabled);
}

void PlayerBallBoardController::LateUpdate() {
    engine::Transform* visual = visualTransform.Get();
    if (!visual || !visualInitialized) return;
    const float dt = engine::Time::DeltaTime();
    Vector3 up = Vector3::Up();
    if (enableTerrainTilt && hasGroundNormal && Vector3::Angle(Vector3::Up(), cachedGroundNormal) <= maxTerrainTiltAngle)
        up = cachedGroundNormal;
    // Lays the heading on the ground plane: on a 30 degree descent along +z the normal is (0,
    // 0.87, 0.5), and forward becomes (0, -0.43, 0.75), pointing down the slope.
    Vector3 f = Vector3::ProjectOnPlane(yawForward, up);
    if (f.SqrMagnitude() < 1e-4f) f = yawForward;
    visualCurrentYaw =
        Quaternion::Slerp(visualCurrentYaw, Quaternion::LookRotation(f.Normalized(), up), R::ExpBlend(visualYawSmoothSpeed, dt));
    // The minus sign gives a steer of +1 a target of -20 degrees. At 8/s and 1/60 s the blend is
    // about 0.12, so the first frame moves about 2.5 degrees.
    currentLean += (-steerInput * maxLeanAngle - currentLean) * R::ExpBlend(leanLerpSpeed, dt);
    // The model is a child of the ball, so the inverse of the ball's rotation cancels the rolling.
    // The lean is multiplied last and so rolls about the model's own forward axis.
    visual->SetLocalRotation(Quaternion::Inverse(transform()->Rotation()) * visualCurrentYaw * visualInitialLocalRotation *
                             Quaternion::AngleAxis(currentLean, Vector3::Forward()));
}

void PlayerBallBoardController::OnGUI() {
    const DebugApp* d = debugApp.get();
    if (!d || !d->showBoardInputDebugUI || !engine::Gui::Active()) return;
    const float f = static_cast<float>(std::max(d->debugFontSize, 8));
    const float line = 1.5f * f;
    const float title = engine::DebugPanel::ScaledTitleSize(f);
    // The height is sized for the twelve lines printed below; adding a line means raising that
    // factor.
    engine::DebugPanel panel(engine::Rect(10.0f, 10.0f, 18.0f * f, line * 12.0f + f + 20.0f),
                             "PlayerBallBoard Input Debug", f, line, 10.0f, title);
    panel.SetLineScreenY(title + 20.0f);
    const Vector3 v = body ? body->Velocity() : Vector3::Zero();
    char text[128];
    auto put = [&](const char* format, auto... args) {
        std::snprintf(text, sizeof text, format, args...);
        panel.Line(text);
    };
    put("controlEnabled : %s", TrueFalse(controlEnabled));
    put("pointerDown : %s", TrueFalse(pointer.pointerDown));
    put("currentDir  : %s", InputDirectionName(pointer.currentDirection));
    put("prevDir     : %s", InputDirectionName(pointer.previousDirection));
    put("dragDelta   : (%.0f, %.0f)", pointer.dragDelta.x, pointer.dragDelta.y);
    put("steerInput  : %.2f", steerInput);
    put("grounded    : %s", TrueFalse(isGrounded));
    // This speed was measured at the start of the last movement step, before its forces, while
    // horizSpeed reads the body now, so the two can differ.
    put("currentSpeed: %.1f", currentSpeed);
    put("velocity    : (%.1f, %.1f, %.1f)", v.x, v.y, v.z);
    put("horizSpeed  : %.1f", HorizSpeed());
    put("yawForward  : (%.2f, %.2f, %.2f)", yawForward.x, yawForward.y, yawForward.z);
    put("canJump     : %s", TrueFalse(pointer.pointerDown && isGrounded && !pointer.jumpFiredThisPress));
}

/*
 * Moves the board through a CharacterMover, with speed, gravity and jumps computed here instead of
 * by a rigid body. All of it runs in Update, in order: finger and turn, four ground rays, the
 * move, the model's pose, the fall check and the debug rays. The rays produce a smoothed ground
 * normal that directs the move along slopes and aims the next frame's rays. On the ground the move
 * also refreshes a stored horizontal velocity, which carries the board through the air. A fall or
 * a hit clears controlEnabled, after which the finger is passed on as not pressed.
 */
#include "variants/PlayerBoardController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/DebugDraw.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/DebugPanel.h"
#include "engine/ui/Gui.h"
#include "level/Level.h"
#include "variants/BoardRideActions.h"
#include "variants/CubeBoardRules.h"

using engine::Color;
using engine::Quaternion;
using engine::Vector3;
using R = CubeBoardRules;

ENGINE_REGISTER_COMPONENT(PlayerBoardController) {
    t.Field("maxMoveSpeed", &PlayerBoardController::maxMoveSpeed);
    t.Field("acceleration", &PlayerBoardController::acceleration);
    t.Field("deceleration", &PlayerBoardController::deceleration);
    t.Field("maxRotateSpeed", &PlayerBoardController::maxRotateSpeed);
    t.Field("swipeRotateRange", &PlayerBoardController::swipeRotateRange);
    t.Field("swipeDeadZonePixels", &PlayerBoardController::swipeDeadZonePixels);
    t.Field("jumpHeight", &PlayerBoardController::jumpHeight);
    t.Field("gravity", &PlayerBoardController::gravity);
    t.Field("fallDeathY", &PlayerBoardController::fallDeathY);
    t.Field("directionMoveThreshold", &PlayerBoardController::directionMoveThreshold);
    t.Field("modelTransform", &PlayerBoardController::modelTransform);
    t.Field("maxLeanAngle", &PlayerBoardController::maxLeanAngle);
    t.Field("leanLerpSpeed", &PlayerBoardController::leanLerpSpeed);
    t.Field("enableTerrainTilt", &PlayerBoardController::enableTerrainTilt);
    t.Field("terrainRaySideOffset", &PlayerBoardController::terrainRaySideOffset);
    t.Field("terrainRayFwdOffset", &PlayerBoardController::terrainRayFwdOffset);
    t.Field("terrainRayDistance", &PlayerBoardController::terrainRayDistance);
    t.Field("terrainTiltSmoothSpeed", &PlayerBoardController::terrainTiltSmoothSpeed);
    t.Field("maxTerrainTiltAngle", &PlayerBoardController::maxTerrainTiltAngle);
    t.Field("terrainLayerMask", &PlayerBoardController::terrainLayerMask);
    t.Field("groundNormalSmoothSpeed", &PlayerBoardController::groundNormalSmoothSpeed);
    t.Field("moveDirSmoothSpeed", &PlayerBoardController::moveDirSmoothSpeed);
    t.Field("debugApp", &PlayerBoardController::debugApp);
}

namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

bool PlayerBoardController::IsGrounded() const { return mover && mover->IsGrounded(); }

void PlayerBoardController::Awake() {
    CharacterMover* m = GetComponent<CharacterMover>();
    if (!m) m = gameObject()->AddComponent<CharacterMover>();
    mover = m;
    // The callback holds a Ref and tests it, so a hit that arrives after this component is gone
    // does nothing. The token is kept so that OnDestroy can unsubscribe.
    const engine::Ref<PlayerBoardController> self(this);
    _hitToken = m->OnHit.Add([self](engine::Collider* c) {
        if (self) self->HandleHit(c);
    });
    if (engine::Transform* model = modelTransform.Get()) {
        modelInitialLocalRotation = model->LocalRotation();
        modelInitialized = true;
    }
    // Gives the move a valid direction before the first grounded frame; UpdateMovement also falls
    // back to it when its own direction degenerates.
    smoothedMoveDir = R::Flatten(transform()->Forward(), 1e-4f, Vector3::Forward());
    if (!debugApp) {
        debugApp = DebugApp::LoadPackaged(this);
    }
}

void PlayerBoardController::OnDestroy() {
    // The mover may be gone before this component, hence the null test. Resetting the token keeps
    // a second call from removing anything.
    if (CharacterMover* m = mover.Get(); m && _hitToken >= 0) m->OnHit.Remove(_hitToken);
    _hitToken = -1;
}

void PlayerBoardController::Update() {
    const float dt = engine::Time::DeltaTime();
    // 1. The finger and the steering: the board itself turns about its up axis.
    engine::Vector2 position;
    bool pressed = false;
    const bool available = CubeBoardPointer::ReadEngineFinger(position, pressed);
    pointer.Read(controlEnabled && available && pressed, position, directionMoveThreshold);
    steerInput = pointer.pointerDown ? R::SteerInput(pointer.dragDelta.x, swipeDeadZonePixels, swipeRotateRange,
                                                     static_cast<float>(engine::Input::ScreenWidth()))
                                     : 0.0f;
    // Turning comes before the rays and the move so that both use this frame's heading. With 120
    // degrees/s, a steer of 0.5 and 0.02 s the board turns 1.2 degrees. It also turns in the air,
    // though the flight direction does not follow.
    if (std::fabs(steerInput) > 0.0f) transform()->Rotate({0.0f, maxRotateSpeed * steerInput * dt, 0.0f}, true);
    // 2-3. Ground under the corners, then the move.
    UpdateTerrainTilt(dt);
    // Must follow UpdateTerrainTilt, which decides on each frame whether the ground normal may be
    // used.
    UpdateMovement(dt);
    // 4. The model: tilt with the ground, roll with the steering.
    currentLean += (-steerInput * maxLeanAngle - currentLean) * R::ExpBlend(leanLerpSpeed, dt);
    // The factors apply in the model's parent space: authored rotation, then ground tilt, then
    // lean. With the lean last, the roll is about the forward axis of the already tilted model.
    if (engine::Transform* model = modelTransform.Get(); model && modelInitialized)
        model->SetLocalRotation(modelInitialLocalRotation * currentTerrainTilt *
                                Quaternion::AngleAxis(currentLean, Vector3::Forward()));
    // 5. Below the fall height the run is over.
    if (controlEnabled && transform()->Position().y < fallDeathY) {
        if (!levelLookupDone) {
            cachedLevel = GetComponentInParent<Level>();
            levelLookupDone = true;
        }
        // The Level may be missing; control still ends below, which also keeps the death from
        // being reported on each later frame.
        if (Level* level = cachedLevel.Get()) level->NotifyDeath(DeathCause::FallOutOfBounds);
        controlEnabled = false;
    }
    const DebugApp* d = debugApp.get();
    if (d && d->showTerrainDebugRays) {
        using engine::DebugDraw;
        // A miss is drawn red over the full ray length, a hit green down to a yellow cross 0.2
        // wide.
        for (const TerrainRay& ray : terrainRays) {
            if (!ray.valid) {
                DebugDraw::DrawRay(ray.origin, -cachedGroundNormal * terrainRayLength, Color(1, 0, 0, 1));
                continue;
            }
            DebugDraw::DrawLine(ray.origin, ray.hit, Color(0, 1, 0, 1));
            DebugDraw::DrawLine(ray.hit - Vector3::Right() * 0.1f, ray.hit + Vector3::Right() * 0.1f, Color(1, 1, 0, 1));
            DebugDraw::DrawLine(ray.hit - Vector3::Forward() * 0.1f, ray.hit + Vector3::Forward() * 0.1f,
                                Color(1, 1, 0, 1));
        }
    }
}

// Finds the ground plane from rays under the four corners, then eases both the stored normal and
// the model's tilt towards it. n0 is a copy taken before the normal changes, so the rays and the
// flip test below share one reference.
void PlayerBoardController::UpdateTerrainTilt(float dt) {
    const engine::Transform* t = transform();
    const Vector3 n0 = cachedGroundNormal;
    // The order is back right, back left, front left, front right. The diagonal product below
    // depends on it.
    const Vector3 corners[4] = {{terrainRaySideOffset, 0, -terrainRayFwdOffset},
                                {-terrainRaySideOffset, 0, -terrainRayFwdOffset},
                                {-terrainRaySideOffset, 0, terrainRayFwdOffset},
                                {terrainRaySideOffset, 0, terrainRayFwdOffset}};
    // Each ray starts 0.5 above its corner along the normal, so that much is added to the length
    // and terrainRayDistance remains the reach below the corner.
    terrainRayLength = terrainRayDistance + 0.5f;
    int hits = 0;
    for (int i = 0; i < 4; ++i) {
        TerrainRay& ray = terrainRays[static_cast<size_t>(i)];
        ray.origin = t->TransformPoint(corners[i]) + n0 * 0.5f;
        engine::RaycastHit hit;
        ray.valid = engine::Physics::Raycast(ray.origin, -n0, hit, terrainRayLength, terrainLayerMask,
                                             engine::QueryTriggerInteraction::Ignore);
        if (ray.valid) {
            ray.hit = hit.point;
            ++hits;
        }
    }
    // With tilt off, fewer than three hits or ground too steep, the target stays identity and the
    // model eases back to its authored pose. The move then goes flat, while cachedGroundNormal
    // keeps its last value.
    Quaternion targetTilt = Quaternion::Identity();
    hasValidGroundNormal = false;
    if (enableTerrainTilt && hits >= 3) {
        Vector3 n;
        // On flat ground with side offset 0.5 and forward offset 1, the diagonals are (1, 0, -2)
        // and (-1, 0, -2), whose cross product is (0, 4, 0), pointing up.
        if (hits == 4) {
            // The diagonals: (back-right - front-left) x (back-left - front-right).
            n = Vector3::Cross(terrainRays[0].hit - terrainRays[2].hit, terrainRays[1].hit - terrainRays[3].hit);
        } else {
            // Exactly three rays hit in this branch, so the array is filled completely and never
            // overrun.
            Vector3 p[3];
            int k = 0;
            for (const TerrainRay& ray : terrainRays)
                if (ray.valid) p[k++] = ray.hit;
            n = Vector3::Cross(p[1] - p[0], p[2] - p[0]);
        }
        // Keeps the normal on the same side as the previous one, whichever way the points wind.
        if (Vector3::Dot(n, n0) < 0.0f) n = -n;
        n = n.Normalized();
        if (n.SqrMagnitude() > 0.0f && Vector3::Angle(n, Vector3::Up()) <= maxTerrainTiltAngle) {
            // The smoothed normal serves the move and the next rays. The model's target uses the
            // raw n, because the tilt has its own smoothing at the end.
            cachedGroundNormal = Vector3::Slerp(cachedGroundNormal, n, R::ExpBlend(groundNormalSmoothSpeed, dt)).Normalized();
            hasValidGroundNormal = true;
            Vector3 f = Vector3::ProjectOnPlane(t->Forward(), n);
            if (f.SqrMagnitude() < 1e-8f) f = t->Forward();
            // Multiplying by the inverse of the board's rotation turns the world rotation into one
            // relative to the board. A board already aligned with the ground gets identity.
            targetTilt = Quaternion::Inverse(t->Rotation()) * Quaternion::LookRotation(f, n);
        }
    }
    currentTerrainTilt = Quaternion::Slerp(currentTerrainTilt, targetTilt, R::ExpBlend(terrainTiltSmoothSpeed, dt));
}

// Ramps the speed, handles gravity and the jump, then makes a single Move. Control is not tested
// here, because Update already applies it to the finger.
void PlayerBoardController::UpdateMovement(float dt) {
    CharacterMover* m = mover.Get();
    if (!m) return;
    const bool holding = pointer.pointerDown;
    const float target = holding ? maxMoveSpeed : 0.0f;
    const float rate = (holding ? acceleration : deceleration) * dt;
    // Approaches the target without overshooting: at 30 m/s² and 0.02 s the step is 0.6, so 19.8
    // becomes 20 and not 20.4.
    currentSpeed = currentSpeed < target ? std::min(currentSpeed + rate, target) : std::max(currentSpeed - rate, target);
    // This is the ground state left by the previous move; the result of this frame's move is
    // nowGrounded.
    const bool grounded = m->IsGrounded();
    if (grounded) {
        // Drops the speed built up in a fall but keeps a slight push into the ground. A positive
        // speed is left alone, so a jump just started is not cancelled.
        if (verticalVelocity < 0.0f) verticalVelocity = -1.0f;
        if (holding && !pointer.jumpFiredThisPress && pointer.previousDirection == InputDirection::Down &&
            pointer.currentDirection == InputDirection::Up) {
            // gravity counts as a positive downward amount: with 20 and a height of 2.5, the
            // take-off speed is sqrt(100) = 10 m/s. A negative height gives 0.
            verticalVelocity = std::sqrt(2.0f * gravity * std::max(jumpHeight, 0.0f));
            pointer.jumpFiredThisPress = true;
            // Uses up the stroke: previousDirection is now Up, so the same stroke cannot fire
            // again once landing clears the flag.
            pointer.previousDirection = pointer.currentDirection;
        }
    } else {
        verticalVelocity -= gravity * dt;
    }
    // Along the ground plane when it is known, else flat; the last direction when degenerate.
    Vector3 dir = hasValidGroundNormal ? Vector3::ProjectOnPlane(transform()->Forward(), cachedGroundNormal)
                                       : Vector3(transform()->Forward().x, 0.0f, transform()->Forward().z);
    dir = dir.SqrMagnitude() > 1e-8f ? dir.Normalized() : smoothedMoveDir;
    if (grounded) {
        // The travel direction trails the board's turn: at a rate of 10 and 0.02 s it covers about
        // 18% of the gap per frame. A rate of 0 or less follows at once.
        smoothedMoveDir = moveDirSmoothSpeed > 0.0f
                              ? Vector3::Slerp(smoothedMoveDir, dir, 1.0f - std::exp(-moveDirSmoothSpeed * dt)).Normalized()
                              : dir;
        // Refreshed on the ground alone. In the air currentSpeed still ramps with the finger, but
        // the change takes effect after landing.
        airHorizontalVelocity = smoothedMoveDir * currentSpeed;
    }
    // In the air the flight keeps its direction whatever the steering.
    const bool nowGrounded = m->Move((airHorizontalVelocity + Vector3::Up() * verticalVelocity) * dt);
    // Landing re-arms the jump within the same press, so a held finger can jump again with a new
    // down and up stroke.
    if (nowGrounded && !wasGrounded) pointer.jumpFiredThisPress = false;
    wasGrounded = nowGrounded;
}

void PlayerBoardController::OnTriggerEnter(engine::Collider* other) { HandleHit(other); }

// Both triggers and the mover's own hits arrive here, so one rule decides whether control goes on.
void PlayerBoardController::HandleHit(engine::Collider* other) {
    controlEnabled = BoardRideActions::ControlAfterHit(other, controlEnabled);
}

void PlayerBoardController::OnGUI() {
    const DebugApp* d = debugApp.get();
    if (!d || !d->showBoardInputDebugUI || !engine::Gui::Active()) return;
    const float f = static_cast<float>(std::max(d->debugFontSize, 8));
    const float line = 1.5f * f;
    const float title = engine::DebugPanel::ScaledTitleSize(f);
    // The height leaves room for the eight lines printed below.
    engine::DebugPanel panel(engine::Rect(10.0f, 10.0f, 18.0f * f, line * 8.0f + f + 20.0f), "PlayerBoard Input Debug", f,
                             line, 10.0f, title);
    panel.SetLineScreenY(title + 20.0f);
    char text[128];
    auto put = [&](const char* format, auto... args) {
        std::snprintf(text, sizeof text, format, args...);
        panel.Line(text);
    };
    put("pointerDown : %s", TrueFalse(pointer.pointerDown));
    put("currentDir  : %s", InputDirectionName(pointer.currentDirection));
    put("prevDir     : %s", InputDirectionName(pointer.previousDirection));
    put("dragDelta   : (%.0f, %.0f)", pointer.dragDelta.x, pointer.dragDelta.y);
    put("steerInput  : %.2f", steerInput);
    put("grounded    : %s", TrueFalse(IsGrounded()));
    put("jumpFired   : %s", TrueFalse(pointer.jumpFiredThisPress));
    // Shows readiness alone: the down and up stroke is still needed for a jump.
    put("canJump     : %s", TrueFalse(pointer.pointerDown && IsGrounded() && !pointer.jumpFiredThisPress));
}

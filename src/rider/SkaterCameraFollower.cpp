/*
 * Drives a follow camera once per frame, after the objects it follows have moved. The first usable
 * frame fills in missing references and the starting pose; from then on each frame gathers facts
 * about rider, level and ground, lets SkaterCameraRules pick a state, blends the framing toward
 * it, and damps position and look point separately. The blended framing, the heading and the two
 * damping velocities carry over between frames, so the steps must run in order and once per frame.
 * The debug panel only reads what the last frame left behind.
 */
#include "rider/SkaterCameraFollower.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <string>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/ui/DebugPanel.h"
#include "engine/ui/Gui.h"
#include "level/Level.h"
#include "ragdoll/Ragdoll.h"
#include "rider/SkaterInputController.h"

using engine::Quaternion;
using engine::Vector3;
using CamRules = SkaterCameraRules;

ENGINE_REGISTER_COMPONENT(SkaterCameraFollower) {
    t.Field("target", &SkaterCameraFollower::target);
    t.Field("settings", &SkaterCameraFollower::settings);
    t.Field("skaterInputController", &SkaterCameraFollower::skaterInputController);
    t.Field("ragdoll", &SkaterCameraFollower::ragdoll);
    t.Field("level", &SkaterCameraFollower::level);
    t.Field("debugApp", &SkaterCameraFollower::debugApp);
    t.Field("crashSettings", &SkaterCameraFollower::crashSettings);
}

// Runs from LateUpdate before anything else uses the state, and needs target to be set. References
// already assigned are kept; only empty ones are searched for or loaded.
void SkaterCameraFollower::SetUp(const SkaterCameraSettings& s) {
    if (!debugApp) {
        debugApp = DebugApp::LoadPackaged(this);
    }
    if (engine::Scene* sc = scene()) {
        if (!skaterInputController) skaterInputController = sc->FindObjectOfType<SkaterInputController>();
        if (!ragdoll) ragdoll = sc->FindObjectOfType<::Ragdoll>();
        if (!level) level = sc->FindObjectOfType<::Level>();
    }
    if (!crashSettings) crashSettings = CrashCameraSettings::LoadPackaged(this);
    // Without a ragdoll or a direct find of "Hips", _body stays unset and the camera keeps
    // following the target after a crash.
    if (::Ragdoll* body = ragdoll.Get())
        if (engine::Transform* hips = body->transform()->Find("Hips")) _body = hips;
    const Vector3 targetPos = target->Position();
    // Makes the first frame's movement zero, so the target's spawn position is not taken for
    // travel when the heading is updated.
    previousTargetPos = targetPos;
    _heading.currentYaw = Quaternion::Identity();
    stateTimer = 0.0f;
    smoothedLookAtPos = targetPos + Vector3::Up() * currentLookAtHeightBias;
    if (s.useStartState) {
        currentOffset = s.startOffset;
        currentLookAtHeightBias = s.startLookAtHeightBias;
        currentState = CameraState::Start;
        // The start state places the camera at once, with both damping velocities cleared so that
        // it begins at rest rather than drifting.
        transform()->SetPosition(targetPos + s.startOffset);
        positionDampVelocity = Vector3::Zero();
        lookAtDampVelocity = Vector3::Zero();
    } else {
        // The camera glides in from where it is.
        currentOffset = s.offset;
        currentLookAtHeightBias = s.lookAtHeightBias;
        currentState = CameraState::Gameplay;
    }
    initialized = true;
}

// Reduces the scene references to plain values, so the rules never touch a null: a missing rider,
// level or controller reads as false or zero. It also stores the ground distance for the debug
// panel, so it is not a pure query.
CamRules::StateInputs SkaterCameraFollower::GatherStateInputs(const SkaterCameraSettings& s) {
    CamRules::StateInputs in;
    ::Ragdoll* body = ragdoll.Get();
    in.hasRagdoll = body != nullptr;
    in.isDead = body && body->IsDead();
    in.isDeadByKillGround = body && body->IsDeadByKillGround();
    in.hasLevel = level.Get() != nullptr;
    in.levelCleared = in.hasLevel && level->Cleared;
    SkaterInputController* controller = skaterInputController.Get();
    in.hasController = controller != nullptr;
    in.isIdleBraking = controller && controller->IsIdleBraking();
    in.smoothedSpeed = controller ? controller->SmoothedSpeed() : 0.0f;
    in.stateTimer = stateTimer;
    // Airborne: the ground under the board is farther than the jump distance.
    engine::Rigidbody* board = controller ? controller->BoardRigidbody() : nullptr;
    // Stays empty both when there is no board and when the ray misses; the separate board flag
    // passed to AirborneTest tells the two apart.
    std::optional<float> hitDistance;
    if (board) {
        engine::RaycastHit hit;
        // The ray starts 0.1 m above the board's origin, so hit.distance includes that 0.1 m. With
        // a jump distance of 0.5 the ray is 1.5 m long. Triggers are ignored, so a trigger volume
        // under the board does not count as ground.
        if (engine::Physics::Raycast(board->Position() + Vector3::Up() * 0.1f, Vector3::Down(), hit,
                                     CamRules::AirborneRayLength(s.jumpGroundDistance), engine::Physics::AllLayers,
                                     engine::QueryTriggerInteraction::Ignore))
            hitDistance = hit.distance;
    }
    const auto air = CamRules::AirborneTest(controller != nullptr, board != nullptr, controller && controller->IsGrounded(),
                                     hitDistance, s.jumpGroundDistance);
    lastGroundDistance = air.lastGroundDistance;
    in.airborne = air.airborne;
    return in;
}

void SkaterCameraFollower::LateUpdate() {
    // Returning here leaves initialized false, so set-up waits for the first frame that has both a
    // target and settings.
    if (!target || !settings) return;
    const SkaterCameraSettings s = settings->WithEditorLimits();
    const float dt = engine::Time::DeltaTime();
    // 1. First frame: set-up.
    if (!initialized) SetUp(s);
    // 2-3. Time and state.
    stateTimer += dt;
    // The timer is advanced first, so the choice sees this frame's time. Last frame's state goes
    // in as well, because leaving high speed uses a different threshold from entering it.
    currentState = CamRules::ChooseState(currentState, GatherStateInputs(s), s);
    // After a crash the body, not the board, is what the player wants to see: the camera
    // keeps the framing and heading it had and follows the body.
    const ::Ragdoll* body = ragdoll.Get();
    // Recomputed each frame, after the state is chosen, so a kill-ground Death in this same frame
    // already rules the hold out.
    _holdingBody = crashSettings && crashSettings->holdBody && _body && body && body->IsDead() &&
                   !body->IsDeadByKillGround() && currentState != CameraState::Death;
    // 4. Blend offset and look height toward the state's.
    if (!_holdingBody) {
        // The blend fraction depends on elapsed time, not on the frame count: at speed 5 and dt
        // 0.02 it is 1 - e^(-0.1), about 0.095 of the remaining gap. Death gets the current pair
        // back as its goal, so blending leaves the framing unchanged.
        const CamRules::Framing current{currentOffset, currentLookAtHeightBias};
        const CamRules::Framing blended =
            CamRules::Blend(current, CamRules::StateFraming(currentState, s, current), CamRules::BlendFactor(s.stateTransitionSpeed, dt));
        currentOffset = blended.offset;
        currentLookAtHeightBias = blended.lookAtHeightBias;
    }
    // 5. Where the camera wants to be.
    const Vector3 targetPos = _holdingBody ? _body->Position() : target->Position();
    Vector3 desired;
    // While the body is held the heading is not updated; otherwise the jump from the target's
    // position to the hips, and the tumbling after it, would count as travel and swing the camera
    // round.
    if (s.followMovementDirection) {
        if (!_holdingBody)
            CamRules::UpdateHeading(_heading, targetPos - previousTargetPos, s.minMoveDistance, s.rotationSmoothTime, dt);
        desired = targetPos + _heading.currentYaw * currentOffset;
    } else {
        desired = targetPos + currentOffset;
    }
    // 6. Follow, except in Death, where the camera only turns.
    engine::Transform* cam = transform();
    // positionDampVelocity is the damper's memory between calls and must not be shared with the
    // look-at damper. Infinity means no speed cap. In Death desired goes unused and the camera
    // stays where it was.
    if (currentState != CameraState::Death)
        cam->SetPosition(Vector3::SmoothDamp(cam->Position(), desired, positionDampVelocity, s.positionSmoothTime,
                                             engine::Mathf::Infinity, dt));
    // 7. Look at a smoothed point above the target.
    const Vector3 aim = targetPos + Vector3::Up() * currentLookAtHeightBias;
    const float lookSmooth = currentState == CameraState::Death ? s.deathLookAtSmoothTime : s.lookAtSmoothTime;
    smoothedLookAtPos =
        Vector3::SmoothDamp(smoothedLookAtPos, aim, lookAtDampVelocity, lookSmooth, engine::Mathf::Infinity, dt);
    // The limit is a squared length, so 0.0001 means 0.01 m. Closer than that there is no
    // dependable direction to look in, and the camera keeps its last rotation.
    if ((smoothedLookAtPos - cam->Position()).SqrMagnitude() > 0.0001f) cam->LookAt(smoothedLookAtPos, Vector3::Up());
    // 8. For the next frame's heading.
    previousTargetPos = targetPos;
}

// ---- the "Camera Debug" panel ----

void SkaterCameraFollower::OnGUI() {
    if (!debugApp || !debugApp->showCameraDebugUI || !settings || !engine::Gui::Active()) return;
    using engine::DebugPanel;
    const SkaterCameraSettings& s = *settings;
    const float font = static_cast<float>(debugApp->debugFontSize);
    const float line = debugApp->debugUILineHeight;
    // At the bottom left: the input panel takes the top of the (portrait) screen.
    const float height = line * 8.0f + 36.0f;
    // Room for the eight lines drawn below, so another line needs a larger factor above. With a
    // line height of 20 the panel is 196 high, and on a 1920-high screen its top is at 1714. The
    // lower bound of 10 keeps the title visible on a short screen.
    const float top = std::max(10.0f, static_cast<float>(engine::Input::ScreenHeight()) - height - 10.0f);
    DebugPanel panel(engine::Rect(10.0f, top, 340.0f, height), "Camera Debug", font, line);
    char b[160];
    SkaterInputController* controller = skaterInputController.Get();
    std::snprintf(b, sizeof b, "State: %s", SkaterCameraStateName(currentState));
    panel.Line(b, currentState == CameraState::Death ? DebugPanel::Red : DebugPanel::Cyan, true);
    std::snprintf(b, sizeof b, "Speed %.1f m/s (in %.1f, out %.1f)", controller ? controller->SmoothedSpeed() : 0.0f,
                  s.highSpeedEnterThreshold, s.highSpeedExitThreshold);
    panel.Line(b);
    std::snprintf(b, sizeof b, "Timer: %.1f / %.1f s", stateTimer, s.startStateDuration);
    panel.Line(b);
    const bool grounded = controller && controller->IsGrounded();
    panel.Line(std::string("IsGrounded: ") + (grounded ? "True" : "False"), DebugPanel::Condition(grounded));
    std::string ground;
    // Two special values come before real distances: negative means there was no board to measure
    // from, and the largest float means the ray hit nothing. Printed as metres, either would
    // mislead.
    if (lastGroundDistance < 0.0f) {
        ground = "N/A(fallback)";
    } else if (lastGroundDistance == std::numeric_limits<float>::max()) {
        ground = "∞(地面なし)";
    } else {
        std::snprintf(b, sizeof b, "%.2f m (air > %.2f)", lastGroundDistance, s.jumpGroundDistance);
        ground = b;
    }
    panel.Line("Ground: " + ground);
    std::snprintf(b, sizeof b, "Offset: (%.2f, %.2f, %.2f)", currentOffset.x, currentOffset.y, currentOffset.z);
    panel.Line(b);
    std::snprintf(b, sizeof b, "Look %.2f m, blend %.1f /s", currentLookAtHeightBias, s.stateTransitionSpeed);
    panel.Line(b);
    panel.Line(std::string("Controller: ") + (controller ? "set" : "missing"), DebugPanel::Condition(controller));
}

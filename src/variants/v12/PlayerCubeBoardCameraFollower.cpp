/*
 * Runs a follow camera whose framing depends on what the board is doing. Each LateUpdate gathers
 * the board's situation, picks a state from it, and blends offset, look height and side offset
 * towards that state's values. The blended values then feed the damped position, the forward limit
 * and the look point, in that order. State, timers and damping velocities persist between frames,
 * and OnGUI only displays them. Nothing moves without a target and settings.
 */
#include "variants/v12/PlayerCubeBoardCameraFollower.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/DebugPanel.h"
#include "engine/ui/Gui.h"
#include "variants/CubeBoardRules.h"
#include "variants/v12/PlayerCubeBoardController.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;
using R = CubeBoardRules;

namespace PlayerCubeBoardV12 {

ENGINE_REGISTER_COMPONENT(PlayerCubeBoardCameraFollower) {
    t.Field("target", &PlayerCubeBoardCameraFollower::target);
    t.Field("settings", &PlayerCubeBoardCameraFollower::settings);
    t.Field("debugOverrideState", &PlayerCubeBoardCameraFollower::debugOverrideState);
    t.Field("debugForceState", &PlayerCubeBoardCameraFollower::debugForceState);
    t.Field("debugApp", &PlayerCubeBoardCameraFollower::debugApp);
}

const char* CameraStateName(CameraState state) {
    switch (state) {
        case CameraState::Start: return "Start";
        case CameraState::Gameplay: return "Gameplay";
        case CameraState::Jump: return "Jump";
        case CameraState::Idle: return "Idle";
        case CameraState::BankTurn: return "BankTurn";
        case CameraState::HighSpeed: return "HighSpeed";
        case CameraState::Death: return "Death";
    }
    // Reached only by a value outside the enumerators, such as one cast from a bad number.
    return "Gameplay";
}

// Filters the raw ground contact so that small bumps don't flip the camera. Each timer counts
// unbroken time and is reset by the opposite contact: with an enter time of 0.15 s and 0.02 s
// frames, the eighth airborne frame in a row (0.16 s) turns stable on, and one grounded frame
// before that starts the count again.
void PlayerCubeBoardCameraFollower::Airborne::Update(bool grounded, float dt, float airborneEnterTime,
                                                    float groundedEnterTime) {
    if (grounded) {
        groundedEnterTimer += dt;
        airborneEnterTimer = 0.0f;
    } else {
        airborneEnterTimer += dt;
        groundedEnterTimer = 0.0f;
    }
    if (!stable && airborneEnterTimer >= airborneEnterTime) stable = true;
    // This test runs in the air too, where the grounded timer is 0, so groundedEnterTime must be
    // above zero or stable would be cleared in the same call that set it.
    if (stable && groundedEnterTimer >= groundedEnterTime) stable = false;
}

// The first matching rule wins, so the order is the priority: override, death, start period, jump,
// idle, bank turn, high speed, then plain gameplay. The current state matters because it selects
// the exit or the enter limits below.
CameraState PlayerCubeBoardCameraFollower::ChooseState(const PlayerCubeBoardCameraSettings& s, const Situation& in,
                                                       CameraState current, bool debugOverride, CameraState debugForce,
                                                       Airborne& air) {
    if (debugOverride) return debugForce;
    // Without a controller there is nothing to judge by, so the present state is held.
    if (!in.hasController) return current;
    // A goal also ends control, so the goal flag is what keeps a finished run from being framed as
    // a death.
    if (!in.controlEnabled && !in.isGoal) return CameraState::Death;
    if (s.useStartState && in.stateTimer < s.startStateDuration) return CameraState::Start;
    // The airborne timers advance only when this line is reached; during an override, Death or the
    // start period they stand still.
    air.Update(in.grounded, in.dt, s.airborneEnterTime, s.groundedEnterTime);
    if (air.stable) return CameraState::Jump;
    // After a goal, control is off and this rule is skipped, so a lifted finger doesn't bring up
    // the idle view.
    if (!in.pointerDown && in.controlEnabled) return CameraState::Idle;
    // Separate limits stop flicker around one angle. With enter 20 and exit 12, a tilt of 15
    // degrees keeps a running BankTurn but doesn't start one.
    const float bankLimit = current == CameraState::BankTurn ? s.bankTurnExitAngle : s.bankTurnEnterAngle;
    if (in.tiltDegrees >= bankLimit) return CameraState::BankTurn;
    // Speed works the same way. Coming back from Jump or BankTurn counts as a fresh entry, so the
    // higher limit has to be met again.
    const float speedLimit = current == CameraState::HighSpeed ? s.highSpeedExitThreshold : s.highSpeedEnterThreshold;
    return in.horizSpeed >= speedLimit ? CameraState::HighSpeed : CameraState::Gameplay;
}

PlayerCubeBoardCameraFollower::StateValues PlayerCubeBoardCameraFollower::ValuesFor(
    const PlayerCubeBoardCameraSettings& s, CameraState state, const StateValues& current) {
    switch (state) {
        case CameraState::Start:
            return {s.startOffset, s.startLookAtHeightBias, s.startLookAtSideOffset, s.startLookAtSideOffsetSmoothTime};
        case CameraState::Gameplay:
            return {s.offset, s.lookAtHeightBias, s.lookAtSideOffset, s.lookAtSideOffsetSmoothTime};
        case CameraState::Jump:
            return {s.jumpOffset, s.jumpLookAtHeightBias, s.jumpLookAtSideOffset, s.jumpLookAtSideOffsetSmoothTime};
        case CameraState::Idle:
            return {s.idleOffset, s.idleLookAtHeightBias, s.idleLookAtSideOffset, s.idleLookAtSideOffsetSmoothTime};
        case CameraState::BankTurn:
            // A bank turn keeps the gameplay offset and height and changes only how far and how
            // fast the view swings sideways.
            return {s.offset, s.lookAtHeightBias, s.bankTurnLookAtSideOffset, s.bankTurnLookAtSideOffsetSmoothTime};
        case CameraState::HighSpeed:
            return {s.highSpeedOffset, s.highSpeedLookAtHeightBias, s.highSpeedLookAtSideOffset,
                    s.highSpeedLookAtSideOffsetSmoothTime};
        case CameraState::Death:
            // Returning the present offset and height makes the blend a standstill for both, while
            // the side offset fades to zero.
            return {current.offset, current.heightBias, 0.0f, s.lookAtSideOffsetSmoothTime};
    }
    return current;
}

// Without a controller the target is dereferenced unchecked, so callers must make sure it is set;
// LateUpdate returns early when it isn't.
Quaternion PlayerCubeBoardCameraFollower::TargetHeading() const {
    if (const PlayerCubeBoardController* c = cachedController.Get())
        return R::HeadingRotation(R::Flatten(c->YawForward(), 1e-4f, Vector3::Forward()));
    const engine::Transform* t = target.Get();
    Vector3 h = R::Flatten(t->Forward(), 1e-4f, Vector3::Zero());
    // A board standing on its nose or tail has no usable level forward, so its right axis gives
    // the heading instead.
    if (h.SqrMagnitude() < 1e-4f) h = R::Flatten(t->Right(), 1e-4f, Vector3::Forward());
    return R::HeadingRotation(h);
}

// Measures the angle between the drawn model's up axis and world up, so pitch on a slope counts as
// well as roll: a nose-up of 25 degrees reads as 25. Without a controller or a visual the result
// is 0, which can't reach a positive bank limit.
float PlayerCubeBoardCameraFollower::Tilt() const {
    const PlayerCubeBoardController* c = cachedController.Get();
    const engine::Transform* visual = c ? c->VisualTransform() : nullptr;
    return visual ? Vector3::Angle(visual->Up(), Vector3::Up()) : 0.0f;
}

void PlayerCubeBoardCameraFollower::LateUpdate() {
    engine::Transform* t = target.Get();
    if (!t) return;
    if (!settings) {
        if (!warnedMissingSettings) {
            warnedMissingSettings = true;
            engine::Log::Warning(
                "[PlayerCubeBoardCameraFollower] settings（PlayerCubeBoardCameraSettings）が未設定のため追従を停止します。'" +
                    gameObject()->Name() + "' に共通設定アセットを割り当ててください",
                this);
        }
        return;
    }
    const PlayerCubeBoardCameraSettings& s = *settings;
    const float dt = engine::Time::DeltaTime();
    engine::Transform* cam = transform();
    // The search is made once, even if it finds nothing, and looks only on the target's own
    // object.
    if (!controllerLookupDone) {
        cachedController = t->gameObject()->GetComponent<PlayerCubeBoardController>();
        controllerLookupDone = true;
    }
    const PlayerCubeBoardController* c = cachedController.Get();
    const Vector3 targetPos = t->Position();
    // First run: the start view, placed at once.
    if (!initialized) {
        stateTimer = 0.0f;
        // The smoothed look point needs a real starting place; from the default it would sweep
        // across the world to the board.
        smoothedLookAtPos = targetPos + Vector3::Up() * s.lookAtHeightBias;
        // Only the start view moves the camera at once. Without it, the camera glides in from its
        // place in the scene, with the yaw already matching the heading.
        if (s.useStartState) {
            currentValues = ValuesFor(s, CameraState::Start, currentValues);
            currentState = CameraState::Start;
            currentYaw = TargetHeading();
            cam->SetPosition(targetPos + currentYaw * s.startOffset);
            positionDampVelocity = lookAtDampVelocity = Vector3::Zero();
        } else {
            currentValues = ValuesFor(s, CameraState::Gameplay, currentValues);
            currentState = CameraState::Gameplay;
            currentYaw = TargetHeading();
        }
        initialized = true;
    }
    // Despite its name, the timer isn't reset on a state change: it counts from the first follow
    // frame, which is what the start period is measured against.
    stateTimer += dt;
    // State and blend.
    Situation in;
    in.hasController = c != nullptr;
    if (c) {
        in.controlEnabled = c->IsControlEnabled();
        in.isGoal = c->IsGoal();
        in.grounded = c->IsGrounded();
        in.pointerDown = c->PointerDown();
        in.horizSpeed = c->HorizSpeed();
    }
    in.tiltDegrees = Tilt();
    in.stateTimer = stateTimer;
    in.dt = dt;
    // The previous state goes in and the new one comes out, so this must run once per frame; a
    // second call would also add dt to the airborne timers twice.
    currentState = ChooseState(s, in, currentState, debugOverrideState, debugForceState, airborne);
    const StateValues goal = ValuesFor(s, currentState, currentValues);
    const float k = R::ExpBlend(s.stateTransitionSpeed, dt);
    // Blending the values rather than the camera itself lets a change of state halfway through a
    // transition carry on from the present mix without a jump.
    currentValues.offset = Vector3::LerpUnclamped(currentValues.offset, goal.offset, k);
    currentValues.heightBias += (goal.heightBias - currentValues.heightBias) * k;
    currentValues.sideOffset += (goal.sideOffset - currentValues.sideOffset) * k;
    // The smoothing time switches at once, so a new state's swing speed applies from its first
    // frame.
    currentValues.sideSmoothTime = goal.sideSmoothTime;
    // Heading.
    currentYaw = Quaternion::Slerp(currentYaw, TargetHeading(), 1.0f - std::exp(-dt / std::max(s.rotationSmoothTime, 1e-4f)));
    // Position along a damped path; in Death the camera stays.
    if (currentState != CameraState::Death) {
        // The offset is turned by the smoothed yaw, not the board's own heading, so the camera
        // swings round behind a turning board gradually.
        const Vector3 desired = targetPos + currentYaw * currentValues.offset;
        // A limit of zero or less means unlimited; passed on as it is, it would hold the camera
        // back.
        const float maxSpeed = s.maxFollowSpeed > 0.0f ? s.maxFollowSpeed : Mathf::Infinity;
        cam->SetPosition(
            Vector3::SmoothDamp(cam->Position(), desired, positionDampVelocity, s.positionSmoothTime, maxSpeed, dt));
    }
    // Never ahead of the offset along the heading.
    if (s.clampForwardOvershoot) {
        Vector3 local = Quaternion::Inverse(currentYaw) * (cam->Position() - targetPos);
        // With an offset z of -6, a camera at local z -4 is moved 2 m back; its x and y stay. The
        // blended offset is used, so the limit shifts smoothly between states. This step also
        // applies in Death.
        if (local.z > currentValues.offset.z) {
            local.z = currentValues.offset.z;
            cam->SetPosition(targetPos + currentYaw * local);
            const Vector3 forward = currentYaw * Vector3::Forward();
            const float along = Vector3::Dot(positionDampVelocity, forward);
            // Only the forward part of the velocity is removed; sideways and vertical damping
            // carry on undisturbed.
            if (along > 0.0f) positionDampVelocity -= forward * along;
        }
    }
    // Look point, swinging sideways with the steering.
    smoothedSteerInput = Mathf::SmoothDamp(smoothedSteerInput, c ? c->SteerInput() : 0.0f, steerInputDampVelocity,
                                           currentValues.sideSmoothTime, dt);
    // Half steer with a side offset of 2 moves the look point 1 m along the heading's right axis;
    // opposite steer moves it to the other side.
    const Vector3 lookGoal = targetPos + Vector3::Up() * currentValues.heightBias +
                             (currentYaw * Vector3::Right()) * (smoothedSteerInput * currentValues.sideOffset);
    const float lookSmooth = currentState == CameraState::Death ? s.deathLookAtSmoothTime : s.lookAtSmoothTime;
    smoothedLookAtPos = Vector3::SmoothDamp(smoothedLookAtPos, lookGoal, lookAtDampVelocity, lookSmooth, dt);
    const Vector3 dir = smoothedLookAtPos - cam->Position();
    // Closer than 1 cm there is no dependable direction to look along, so the last rotation stays.
    if (dir.SqrMagnitude() > 1e-4f) cam->SetRotation(Quaternion::LookRotation(dir, Vector3::Up()));
}

void PlayerCubeBoardCameraFollower::OnGUI() {
    // The settings are loaded on first use; if that yields nothing, the next call tries again.
    if (!debugApp) {
        debugApp = DebugApp::LoadPackaged(this);
    }
    const DebugApp* d = debugApp.get();
    if (!d || !d->showCameraDebugUI || !settings || !engine::Gui::Active()) return;
    using engine::Color;
    using engine::DebugPanel;
    const PlayerCubeBoardCameraSettings& s = *settings;
    const float f = static_cast<float>(d->debugFontSize);
    const float lineHeight = d->debugUILineHeight;
    // Below the board's input panel when that one shows.
    const float y = d->showBoardInputDebugUI ? 1.5f * f * 17.0f + 10.0f + f + 20.0f + 10.0f : 10.0f;
    // The height allows 17 lines, while at most 13 are written below; added lines must still fit.
    DebugPanel panel(engine::Rect(10.0f, y, static_cast<float>(engine::Screen::Width()) - 20.0f, lineHeight * 17.0f + 30.0f),
                     "CubeBoard Camera Debug", f + 1.0f, lineHeight, 12.0f);
    panel.SetLineY(28.0f);
    const Color cyan(0.0f, 1.0f, 1.0f, 1.0f), yellow(1.0f, 0.92156863f, 0.015686275f, 1.0f);
    // One buffer serves each line in turn; snprintf cuts longer text at its size instead of
    // writing past the end.
    char text[200];
    auto tf = [](bool b) { return b ? "True" : "False"; };
    if (debugOverrideState) {
        std::snprintf(text, sizeof text, "State: %s  [OVERRIDE]", CameraStateName(currentState));
        panel.Line(text, yellow, true);
    } else {
        std::snprintf(text, sizeof text, "State: %s", CameraStateName(currentState));
        panel.Line(text, cyan, true);
    }
    // Null until LateUpdate has made its lookup, so the red line below can also show before the
    // first follow frame.
    const PlayerCubeBoardController* c = cachedController.Get();
    std::snprintf(text, sizeof text, "Speed: %.1f m/s  Enter:%.1f  Exit:%.1f", c ? c->HorizSpeed() : 0.0f,
                  s.highSpeedEnterThreshold, s.highSpeedExitThreshold);
    panel.Line(text);
    std::snprintf(text, sizeof text, "Tilt: %.1f°  BankTurn Enter:%.1f°  Exit:%.1f°", Tilt(), s.bankTurnEnterAngle,
                  s.bankTurnExitAngle);
    panel.Line(text);
    std::snprintf(text, sizeof text, "Timer: %.2fs / %.2fs  useStart:%s", stateTimer, s.startStateDuration,
                  tf(s.useStartState));
    panel.Line(text);
    if (c) {
        std::snprintf(text, sizeof text, "IsGrounded: %s   PointerDown: %s", tf(c->IsGrounded()), tf(c->PointerDown()));
        panel.Line(text);
        std::snprintf(text, sizeof text, "IsControlEnabled: %s   IsGoal: %s", tf(c->IsControlEnabled()),
                      tf(c->IsGoal()));
        panel.Line(text);
        std::snprintf(text, sizeof text, "AirborneStable: %s  (Enter:%.2fs  Grounded:%.2fs)", tf(airborne.stable),
                      airborne.airborneEnterTimer, airborne.groundedEnterTimer);
        panel.Line(text);
    } else {
        panel.Line("Controller: 未取得!", Color(1.0f, 0.0f, 0.0f, 1.0f));
    }
    // Repeats the start period test from ChooseState on its own, so it can read True while an
    // override or Death decides the state.
    std::snprintf(text, sizeof text, "InStartPeriod: %s", tf(s.useStartState && stateTimer < s.startStateDuration));
    panel.Line(text);
    std::snprintf(text, sizeof text, "Offset:   (%.1f, %.1f, %.1f)", currentValues.offset.x, currentValues.offset.y,
                  currentValues.offset.z);
    panel.Line(text);
    std::snprintf(text, sizeof text, "LookBias: %.2f", currentValues.heightBias);
    panel.Line(text);
    // Raw and smoothed steering stand side by side, which shows how far the look point lags behind
    // the finger.
    std::snprintf(text, sizeof text, "SideOffset: %.2f  SteerInput(raw):%.2f  (smooth):%.2f", currentValues.sideOffset,
                  c ? c->SteerInput() : 0.0f, smoothedSteerInput);
    panel.Line(text);
    std::snprintf(text, sizeof text, "TransSpeed: %.1f", s.stateTransitionSpeed);
    panel.Line(text);
    if (debugOverrideState) {
        std::snprintf(text, sizeof text, "ForceState: %s", CameraStateName(debugForceState));
        panel.Line(text, yellow, true);
    } else {
        // The forced state is listed even when unused, so it can be checked before the override is
        // switched on.
        std::snprintf(text, sizeof text, "ForceState: %s  (Override OFF)", CameraStateName(debugForceState));
        panel.Line(text);
    }
}

}  // namespace PlayerCubeBoardV12

/*
 * Moves a follow camera after the frame's other updates: it eases a yaw towards the target's
 * heading, damps the position towards an offset turned by that yaw, then aims at a point above the
 * target. The yaw and the damping velocity live from frame to frame, so each frame continues from
 * the last. Heading comes first, because both the damped goal and the forward limit are measured
 * in its frame.
 */
#include "variants/PlayerCubeBoardCameraFollower.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "variants/CubeBoardRules.h"
#include "variants/PlayerCubeBoardController.h"

using engine::Quaternion;
using engine::Vector3;
using R = CubeBoardRules;

ENGINE_REGISTER_COMPONENT(PlayerCubeBoardCameraFollower) {
    t.Field("target", &PlayerCubeBoardCameraFollower::target);
    t.Field("settings", &PlayerCubeBoardCameraFollower::settings);
}

Vector3 PlayerCubeBoardCameraFollower::TargetHeading() const {
    if (const PlayerCubeBoardController* c = cachedController.Get())
        return R::Flatten(c->YawForward(), 1e-4f, Vector3::Forward());
    const engine::Transform* t = target.Get();
    if (!t) return Vector3::Forward();
    const Vector3 forward = R::Flatten(t->Forward(), 1e-4f, Vector3::Zero());
    // Zero marks a forward that is almost vertical; the right axis is then tried, since it can
    // still be level.
    if (forward.SqrMagnitude() > 0.0f) return forward;
    return R::Flatten(t->Right(), 1e-4f, Vector3::Forward());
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
    if (!controllerLookupDone) {
        cachedController = t->gameObject()->GetComponent<PlayerCubeBoardController>();
        controllerLookupDone = true;
    }
    const float dt = engine::Time::DeltaTime();
    engine::Transform* cam = transform();
    const Vector3 targetPos = t->Position();
    const Quaternion goal = Quaternion::LookRotation(TargetHeading(), Vector3::Up());
    // The first pass takes yaw and position at once, so the camera doesn't sweep in from where the
    // scene left it.
    if (!initialized) {
        currentYaw = goal;
        cam->SetPosition(targetPos + currentYaw * s.offset);
        initialized = true;
    } else {
        // The exponential makes easing independent of frame rate: with 0.15 s smoothing and a 0.02
        // s frame, 1 - exp(-0.133) turns about 12% of the remaining angle.
        currentYaw = Quaternion::Slerp(currentYaw, goal, 1.0f - std::exp(-dt / std::max(s.rotationSmoothTime, 0.0001f)));
    }
    const float maxSpeed = s.maxFollowSpeed > 0.0f ? s.maxFollowSpeed : engine::Mathf::Infinity;
    cam->SetPosition(Vector3::SmoothDamp(cam->Position(), targetPos + currentYaw * s.offset, positionDampVelocity,
                                         s.positionSmoothTime, maxSpeed, dt));
    if (s.clampForwardOvershoot) {
        const Vector3 local = Quaternion::Inverse(currentYaw) * (cam->Position() - targetPos);
        // With the default offset z of -8, a camera at local z -7 goes back to -8 and keeps its
        // sideways and vertical lag.
        if (local.z > s.offset.z) {
            cam->SetPosition(targetPos + currentYaw * Vector3(local.x, local.y, s.offset.z));
            const Vector3 forward = currentYaw * Vector3::Forward();
            const float along = Vector3::Dot(positionDampVelocity, forward);
            // Without dropping the forward part, the damper would carry the camera over the limit
            // again next frame.
            if (along > 0.0f) positionDampVelocity -= forward * along;
        }
    }
    const Vector3 look = targetPos + Vector3::Up() * s.lookAtHeightBias;
    if ((look - cam->Position()).SqrMagnitude() > 0.0001f)
        cam->SetRotation(Quaternion::LookRotation(look - cam->Position(), Vector3::Up()));
}

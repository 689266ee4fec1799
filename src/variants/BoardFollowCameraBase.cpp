/*
 * Eases a yaw towards Heading and derives the camera's position from that yaw, so a subclass can
 * change what is followed by overriding Heading alone. _yaw and _velocity carry the smoothing from
 * one frame to the next. While there is no target nothing moves and the first placement stays
 * pending.
 */
#include "variants/BoardFollowCameraBase.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "variants/CubeBoardRules.h"

using engine::Quaternion;
using engine::Vector3;
using R = CubeBoardRules;

// Needs a live target, which LateUpdate checks before calling.
Vector3 BoardFollowCameraBase::Heading() const {
    const engine::Transform* t = target.Get();
    const Vector3 forward = R::Flatten(t->Forward(), 1e-4f, Vector3::Zero());
    if (forward.SqrMagnitude() > 0.0f) return forward;
    return R::Flatten(t->Right(), 1e-4f, Vector3::Forward());
}

void BoardFollowCameraBase::LateUpdate() {
    const engine::Transform* t = target.Get();
    if (!t) return;
    const float dt = engine::Time::DeltaTime();
    engine::Transform* cam = transform();
    const Quaternion goal = Quaternion::LookRotation(Heading(), Vector3::Up());
    if (!_initialized) {
        _yaw = goal;
        cam->SetPosition(t->Position() + _yaw * offset);
        _initialized = true;
    } else {
        // The exponential makes the turn independent of frame rate: with dt equal to
        // rotationSmoothTime it covers about 63% of the remaining angle. The floor prevents a
        // division by zero.
        _yaw = Quaternion::Slerp(_yaw, goal, 1.0f - std::exp(-dt / std::max(rotationSmoothTime, 1e-4f)));
    }
    cam->SetPosition(Vector3::SmoothDamp(cam->Position(), t->Position() + _yaw * offset, _velocity, positionSmoothTime, dt));
    const Vector3 look = t->Position() + Vector3::Up() * lookAtHeightBias - cam->Position();
    if (look.SqrMagnitude() > 1e-4f) cam->SetRotation(Quaternion::LookRotation(look, Vector3::Up()));
}

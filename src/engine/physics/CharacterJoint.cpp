/*
 * Registers the joint's swing axis and angle limits and keeps them in range as they are set.
 * Values that are not finite are refused, and angles are clamped in degrees. The axis marks the
 * joint's frames dirty, while the angles mark only its limits.
 */
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CharacterJoint) {
    RegisterJointFields(t);
    t.Property("swingAxis", &CharacterJoint::SwingAxis, &CharacterJoint::SetSwingAxis);
    t.Property("lowTwistLimit", &CharacterJoint::LowTwistLimit, &CharacterJoint::SetLowTwistLimit);
    t.Property("highTwistLimit", &CharacterJoint::HighTwistLimit, &CharacterJoint::SetHighTwistLimit);
    t.Property("swing1Limit", &CharacterJoint::Swing1Limit, &CharacterJoint::SetSwing1Limit);
    t.Property("swing2Limit", &CharacterJoint::Swing2Limit, &CharacterJoint::SetSwing2Limit);
}

void CharacterJoint::SetSwingAxis(const Vector3& local) {
    ENGINE_ASSERT(local.IsFinite(), "swing axis must be finite");
    // Repeats the assert's test, so a bad axis is still refused when the assert lets execution go
    // on.
    if (!local.IsFinite()) return;
    _swingAxis = local;
    MarkFramesDirty();
}

void CharacterJoint::SetLowTwistLimit(float degrees) {
    ENGINE_ASSERT(std::isfinite(degrees), "twist limit must be finite");
    if (!std::isfinite(degrees)) return;
    _lowTwistLimit = Mathf::Clamp(degrees, -180.0f, 180.0f);
    // Keeps low <= high by moving the other limit, so the last call wins: with high at 70, setting
    // low to 90 raises high to 90.
    if (_highTwistLimit < _lowTwistLimit) _highTwistLimit = _lowTwistLimit;
    MarkLimitsDirty();
}

void CharacterJoint::SetHighTwistLimit(float degrees) {
    ENGINE_ASSERT(std::isfinite(degrees), "twist limit must be finite");
    if (!std::isfinite(degrees)) return;
    _highTwistLimit = Mathf::Clamp(degrees, -180.0f, 180.0f);
    // The same rule from the other side: with low at -20, setting high to -45 pulls low down to
    // -45.
    if (_lowTwistLimit > _highTwistLimit) _lowTwistLimit = _highTwistLimit;
    MarkLimitsDirty();
}

void CharacterJoint::SetSwing1Limit(float degrees) {
    ENGINE_ASSERT(std::isfinite(degrees), "swing limit must be finite");
    if (!std::isfinite(degrees)) return;
    // A swing limit has no low partner, so its range starts at 0: -30 is stored as 0.
    _swing1Limit = Mathf::Clamp(degrees, 0.0f, 180.0f);
    MarkLimitsDirty();
}

void CharacterJoint::SetSwing2Limit(float degrees) {
    ENGINE_ASSERT(std::isfinite(degrees), "swing limit must be finite");
    if (!std::isfinite(degrees)) return;
    _swing2Limit = Mathf::Clamp(degrees, 0.0f, 180.0f);
    MarkLimitsDirty();
}

}  // namespace engine

#pragma once
// A ball-and-socket joint for ragdolls: the bodies share the anchor point, the twist
// about Axis() stays within [LowTwistLimit, HighTwistLimit] and the axis swings
// within an elliptical cone: Swing1Limit about SwingAxis() and Swing2Limit about the
// third axis (Axis x SwingAxis). All angles are degrees from the rest pose and may be
// changed at any time. Limits narrower than 5 degrees make ragdolls jitter, so a
// swing limit is held at 5 degrees or more and a twist range at 5 degrees or wider. A
// swing axis at that narrowest limit (5 degrees or less) is locked at its rest angle, so
// that a loaded, hinge-like joint (a knee) holds instead of buckling sideways.
#include "engine/physics/Joint.h"

namespace engine {

class CharacterJoint : public Joint {
public:
    ENGINE_COMPONENT(CharacterJoint)
    static constexpr float MinimumLimitRange = 5.0f;  ///< degrees

    JointKind Kind() const override { return JointKind::Character; }

    /// Secondary axis in this object's local space (made orthogonal to Axis()).
    const Vector3& SwingAxis() const { return _swingAxis; }
    void SetSwingAxis(const Vector3& local);
    float LowTwistLimit() const { return _lowTwistLimit; }
    /// Degrees, -180..180 (low <= high is kept by moving the other end).
    void SetLowTwistLimit(float degrees);
    float HighTwistLimit() const { return _highTwistLimit; }
    void SetHighTwistLimit(float degrees);
    float Swing1Limit() const { return _swing1Limit; }
    /// Degrees about the swing axis, 0..180.
    void SetSwing1Limit(float degrees);
    float Swing2Limit() const { return _swing2Limit; }
    /// Degrees about the third axis, 0..180.
    void SetSwing2Limit(float degrees);

private:
    Vector3 _swingAxis{0.0f, 1.0f, 0.0f};
    float _lowTwistLimit = -20.0f;
    float _highTwistLimit = 70.0f;
    float _swing1Limit = 40.0f;
    float _swing2Limit = 40.0f;
};

}  // namespace engine

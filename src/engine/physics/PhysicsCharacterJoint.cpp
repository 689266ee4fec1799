// A character joint's constraint: Bullet's cone-twist (twist about the joint's axis, two
// swing spans), or, when a swing limit is at the narrowest setting, a 6-axis constraint
// that locks that axis. Our twist range [low, high] about the rest pose becomes Bullet's
// symmetric one by turning the body's frame by the range's middle.
#include <algorithm>
#include <string>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/core/Log.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsJointKinds.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine::physics_detail {

namespace {

// A swing limit at the narrowest setting locks its axis. Bullet's cone limit is a one-sided
// row that only appears once the swing is past it: at 5 degrees it let a loaded knee buckle
// sideways by tens of degrees on a landing (forcing the ankles far out of their limits),
// and more solver passes made it worse. A locked axis is held by a two-sided row every step.
bool LocksSwing(const CharacterJoint& cj) {
    return cj.Swing1Limit() <= CharacterJoint::MinimumLimitRange || cj.Swing2Limit() <= CharacterJoint::MinimumLimitRange;
}

// Orthonormal joint axes: x along the primary axis, y as close to the secondary as it can.
btMatrix3x3 JointBasis(Vector3 primary, Vector3 secondary) {
    btVector3 x = ToBt(primary);
    if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
    x.normalize();
    btVector3 y = ToBt(secondary);
    y -= x * x.dot(y);
    if (y.length2() < 1e-8f) {
        btVector3 z;
        btPlaneSpace1(x, y, z);
    }
    y.normalize();
    const btVector3 z = x.cross(y);
    btMatrix3x3 m;
    m.setValue(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    return m;
}

}  // namespace

btMatrix3x3 CharacterJointAxes(const CharacterJoint& joint) { return JointBasis(joint.Axis(), joint.SwingAxis()); }

std::unique_ptr<btTypedConstraint> BuildCharacterConstraint(JointRecord& j, const CharacterJoint& joint,
                                                            const ConstraintFrames& f) {
    j.locksSwing = LocksSwing(joint);
    if (!j.locksSwing) return std::make_unique<btConeTwistConstraint>(f.connected, f.own, f.inConnected, f.inOwn);
    auto six = std::make_unique<btGeneric6DofSpring2Constraint>(f.connected, f.own, f.inConnected, f.inOwn, RO_XYZ);
    six->setLinearLowerLimit(btVector3(0, 0, 0));
    six->setLinearUpperLimit(btVector3(0, 0, 0));
    return six;
}

bool UpdateCharacterLimits(JointRecord& j, const CharacterJoint& joint) {
    if (LocksSwing(joint) != j.locksSwing) return false;
    const float minRange = CharacterJoint::MinimumLimitRange;
    float low = joint.LowTwistLimit(), high = joint.HighTwistLimit();
    if (high - low < minRange) {
        const float mid = 0.5f * (low + high);
        low = mid - 0.5f * minRange;
        high = mid + 0.5f * minRange;
    }
    const float swing1 = std::max(minRange, joint.Swing1Limit());
    const float swing2 = std::max(minRange, joint.Swing2Limit());
    if (!j.warnedLimits && (joint.HighTwistLimit() - joint.LowTwistLimit() < minRange || joint.Swing1Limit() < minRange ||
                            joint.Swing2Limit() < minRange)) {
        Log::Warning("CharacterJoint on '" + joint.Name() + "': limits under 5 degrees jitter; they are held at 5",
                     &joint);
        j.warnedLimits = true;
    }
    if (!j.warnedSpawn && (low > 0.0f || high < 0.0f)) {
        Log::Warning("CharacterJoint on '" + joint.Name() + "': the twist range [" + std::to_string(low) + ", " +
                         std::to_string(high) + "] excludes the rest pose, so the body snaps into it",
                     &joint);
        j.warnedSpawn = true;
    }
    if (j.locksSwing) {
        // Bullet's angles about x (twist), y (swing axis) and z turn the other way round
        // from ours, so the twist range is mirrored.
        auto* six = static_cast<btGeneric6DofSpring2Constraint*>(j.constraint.get());
        const auto span = [&](float limit) { return limit <= minRange ? 0.0f : limit * Mathf::Deg2Rad; };
        const float s1 = span(joint.Swing1Limit()), s2 = span(joint.Swing2Limit());
        six->setAngularLowerLimit(btVector3(-high * Mathf::Deg2Rad, -s1, -s2));
        six->setAngularUpperLimit(btVector3(-low * Mathf::Deg2Rad, s1, s2));
        if (j.own->body) j.own->body->activate();
        return true;
    }
    auto* cone = static_cast<btConeTwistConstraint*>(j.constraint.get());
    // Bullet's twist range is symmetric: turn our body's frame by the range's middle,
    // so that [low, high] about our rest pose becomes [-half, half] about the frame.
    const float mid = 0.5f * (low + high) * Mathf::Deg2Rad;
    const float half = 0.5f * (high - low) * Mathf::Deg2Rad;
    const btTransform inOwn = j.own->comFrame.inverse() * j.frameOwn * btTransform(btQuaternion(btVector3(1, 0, 0), -mid));
    const btTransform inConn = j.connected ? j.connected->comFrame.inverse() * j.frameConn : j.frameConn;
    cone->setFrames(inConn, inOwn);
    // Bullet's first swing span turns about the frame's z axis, the second about y.
    cone->setLimit(swing2 * Mathf::Deg2Rad, swing1 * Mathf::Deg2Rad, half);
    if (j.own->body) j.own->body->activate();
    return true;
}

}  // namespace engine::physics_detail

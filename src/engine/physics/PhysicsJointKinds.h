#pragma once
// Internal to src/engine/physics: each joint kind's Bullet constraint. The world finds the
// bodies and the rest frames (PhysicsJoints.cpp); a kind builds its constraint between the
// two centre-of-mass frames and keeps its limits up to date.
#include <memory>

#include "engine/physics/PhysicsConversions.h"

namespace engine {
class CharacterJoint;
}

namespace engine::physics_detail {

struct JointRecord;

/// Where a constraint goes: the two bodies (the connected one, or Bullet's fixed body for
/// the world) and the joint frame in each one's centre-of-mass frame.
struct ConstraintFrames {
    btRigidBody& connected;
    btRigidBody& own;
    btTransform inConnected;
    btTransform inOwn;
};

// ---- character joint (PhysicsCharacterJoint.cpp) ----
/// The joint's axes in its body's frame: x along its axis, y as close to its swing axis
/// as it can be.
btMatrix3x3 CharacterJointAxes(const CharacterJoint& joint);
/// A cone-twist constraint, or a locked 6-axis one when a swing limit is at the narrowest
/// setting (records which in j.locksSwing).
std::unique_ptr<btTypedConstraint> BuildCharacterConstraint(JointRecord& j, const CharacterJoint& joint,
                                                            const ConstraintFrames& frames);
/// Writes the joint's twist and swing limits into its constraint; false when the limits now
/// need the other kind of constraint (the joint must be built again).
bool UpdateCharacterLimits(JointRecord& j, const CharacterJoint& joint);

// ---- fixed joint (PhysicsFixedJoint.cpp) ----
std::unique_ptr<btTypedConstraint> BuildFixedConstraint(const ConstraintFrames& frames);

}  // namespace engine::physics_detail

// A fixed joint's constraint: every axis held at the rest frames.
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include "engine/physics/PhysicsJointKinds.h"

namespace engine::physics_detail {

std::unique_ptr<btTypedConstraint> BuildFixedConstraint(const ConstraintFrames& f) {
    return std::make_unique<btFixedConstraint>(f.connected, f.own, f.inConnected, f.inOwn);
}

}  // namespace engine::physics_detail

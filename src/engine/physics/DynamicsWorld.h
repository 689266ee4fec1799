#pragma once
// Internal to src/engine/physics: Bullet's dynamics world as our worlds run it.
#include "engine/physics/PhysicsConversions.h"

namespace engine {

/// Bullet's world with two additions. The speculative (predictive) contact manifolds that
/// continuous detection makes for fast bodies live until the next step, so an object taken
/// out of the world between steps must have its own dropped, or they point at freed memory.
/// And a fast body's sweep that meets the seam face of a road box (the next box of the
/// same surface) neither makes a speculative contact nor clamps the body's motion: the
/// surface goes on, and either would stop the body at the joint.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    /// Moves the bodies to their integrated poses; a fast body's motion stops where its
    /// swept sphere first meets something solid (not a seam face).
    void integrateTransforms(btScalar timeStep) override;
    /// Bullet's speculative contacts, less those on the seam faces of road boxes.
    void createPredictiveContacts(btScalar timeStep) override;
    /// Releases the predictive manifolds that involve o (call before o leaves the world).
    void ReleasePredictiveContactsOf(const btCollisionObject* o);
};

}  // namespace engine

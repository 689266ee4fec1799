#pragma once
// Internal to src/engine/physics: Bullet's dynamics world as our worlds run it.
#include <vector>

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
    /// Whether a sphere of radius swept from `from` to `sweptTo` covers the path of one
    /// going from `from` to `to` (within a quarter of the radius).
    static bool SweepCovers(const btVector3& from, const btVector3& sweptTo, const btVector3& to, btScalar radius);

private:
    /// Whether the sweep Bullet made for the body's speculative contacts, along its
    /// unconstrained motion, met nothing and covers the motion it has after the solver
    /// (its centre going to `to`): the body then needs no second sweep.
    bool SweptClear(const btRigidBody& body, const btVector3& to) const;

    /// A body Bullet swept for its speculative contacts this step.
    struct Sweep {
        const btCollisionObject* body;
        btVector3 to;  ///< where its centre went, unconstrained
        bool hit;      ///< the sweep met something
    };
    std::vector<Sweep> _sweeps;  ///< by body
};

}  // namespace engine

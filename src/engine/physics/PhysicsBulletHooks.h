#pragma once
// Internal to src/engine/physics: what our worlds hand Bullet to call back. The global
// callbacks (compound child pairs, new contact points, material combination) are shared
// by every world; the broadphase filter belongs to one.
#include <memory>

#include "engine/physics/PhysicsConversions.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
class BoxCollider;
}

namespace engine::physics_detail {

struct ColliderRecord;

/// Installs Bullet's global callbacks once per process.
void InstallBulletHooks();
/// The broadphase filter of a world: every new pair of collision objects asks the world.
std::unique_ptr<btOverlapFilterCallback> MakeOverlapFilter(const PhysicsWorld::Impl* world);
/// Whether two colliders may touch by their layers and ignore switches.
bool ColliderPairAllowed(const ColliderRecord& a, const ColliderRecord& b);

/// A static box collider with seam ends (BoxCollider::SetSeamEnds), or null.
const BoxCollider* SeamBox(const btCollisionObject* o, const btCollisionShape* shape);
/// Whether a contact's normal lies on one of the seam faces of the box shape placed at tr
/// (the box being the manifold's body B when boxIsB, else body A).
bool OnSeamFace(const btManifoldPoint& cp, const btCollisionShape* shape, const btTransform& tr, bool boxIsB);

}  // namespace engine::physics_detail

// The callbacks Bullet makes into our worlds: which compound children and object pairs
// may touch, how two colliders' materials combine, and the smoothing of new contact
// points on triangle meshes and on the seams between road boxes.
#include "engine/physics/PhysicsBulletHooks.h"

#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine::physics_detail {

namespace {

// The collider whose shape a Bullet wrapper carries (compound children and single
// shapes carry their record; triangles of a mesh fall back to the object's collider).
const ColliderRecord* ColliderOf(const btCollisionObjectWrapper* w) {
    if (auto* c = static_cast<const ColliderRecord*>(w->getCollisionShape()->getUserPointer())) return c;
    const ObjectTag* tag = TagOf(w->getCollisionObject());
    return tag ? tag->Resolve(-1) : nullptr;
}

}  // namespace

bool ColliderPairAllowed(const ColliderRecord& a, const ColliderRecord& b) {
    if ((LayerMatrix()[static_cast<size_t>(a.layer)] & (1u << b.layer)) == 0) return false;
    return !PairIgnored(a.collider, b.collider);
}


namespace {

// Per child pair of compounds: layers and ignore switches of the two colliders.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = static_cast<const ColliderRecord*>(s0->getUserPointer());
    auto* b = static_cast<const ColliderRecord*>(s1->getUserPointer());
    if (!a || !b) return true;
    return ColliderPairAllowed(*a, *b);
}

// Pair materials: the average friction and bounciness, as game content expects.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getFriction() + b->getFriction());
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getRestitution() + b->getRestitution());
}

}  // namespace

// A static box with seam ends (BoxCollider::SetSeamEnds), or null.
const BoxCollider* SeamBox(const btCollisionObject* o, const btCollisionShape* shape) {
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE || !o->isStaticObject() || o->isKinematicObject()) return nullptr;
    const auto* c = static_cast<const ColliderRecord*>(shape->getUserPointer());
    if (!c || !c->collider || c->collider->Kind() != ColliderKind::Box) return nullptr;
    const auto* box = static_cast<const BoxCollider*>(c->collider);
    return box->SeamBack() || box->SeamFront() ? box : nullptr;
}

bool OnSeamFace(const btManifoldPoint& cp, const btCollisionShape* shape, const btTransform& tr, bool boxIsB) {
    const auto* o = static_cast<const ColliderRecord*>(shape->getUserPointer());
    const auto* seams = static_cast<const BoxCollider*>(o->collider);
    // The normal on the box, pointing out of it toward the other shape.
    const btVector3 outWorld = boxIsB ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    const btVector3 out = tr.getBasis().transpose() * outWorld;
    if (!(out.z() > 0.0f ? seams->SeamFront() : seams->SeamBack())) return false;
    // Mostly toward the end (not the side), and not from below.
    return std::fabs(out.z()) >= 0.05f && std::fabs(out.x()) <= std::fabs(out.z()) && out.y() >= -0.2f;
}

namespace {

// A contact on a seam face of a road box becomes a contact on its top face: the normal is
// the box's up axis and the depth is how far the other shape's point lies below the top.
// Only contacts whose normal leans toward a seam end are changed (never the sides, the
// underside or a real end).
void SmoothSeamContact(btManifoldPoint& cp, const btCollisionObjectWrapper* boxWrap, bool boxIsB) {
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const btTransform& tr = boxWrap->getWorldTransform();
    if (!OnSeamFace(cp, box, tr, boxIsB)) return;
    const btMatrix3x3& basis = tr.getBasis();
    const btVector3 half = box->getHalfExtentsWithMargin();
    const btVector3 otherWorld = boxIsB ? cp.m_positionWorldOnA : cp.m_positionWorldOnB;
    const btVector3 otherLocal = tr.invXform(otherWorld);
    const btVector3 onTopWorld = tr(btVector3(otherLocal.x(), half.y(), otherLocal.z()));
    const btVector3 up = basis.getColumn(1);
    cp.m_normalWorldOnB = boxIsB ? up : -up;
    cp.m_distance1 = otherLocal.y() - half.y();
    if (boxIsB) {
        cp.m_positionWorldOnB = onTopWorld;
        cp.m_localPointB = tr.invXform(onTopWorld);
    } else {
        cp.m_positionWorldOnA = onTopWorld;
        cp.m_localPointA = tr.invXform(onTopWorld);
    }
}

// New contact points on meshes, on seam boxes and on compounds whose colliders have their
// own materials: smooth internal triangle edges and seams, then combine the two colliders'
// values.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                  int partId1, int index1) {
    // Bullet puts the mesh second in convex-versus-mesh pairs.
    if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
    if (SeamBox(w1->getCollisionObject(), w1->getCollisionShape()))
        SmoothSeamContact(cp, w1, true);
    else if (SeamBox(w0->getCollisionObject(), w0->getCollisionShape()))
        SmoothSeamContact(cp, w0, false);
    const ColliderRecord* a = ColliderOf(w0);
    const ColliderRecord* b = ColliderOf(w1);
    if (a && b && a->collider && b->collider) {
        const Collider& ca = *a->collider;
        const Collider& cb = *b->collider;
        cp.m_combinedFriction = 0.5f * (ca.Friction() + cb.Friction());
        cp.m_combinedRestitution = 0.5f * (ca.Bounciness() + cb.Bounciness());
        cp.m_combinedRollingFriction = ca.RollingFriction() * cb.Friction() + cb.RollingFriction() * ca.Friction();
        cp.m_combinedSpinningFriction = cp.m_combinedRollingFriction;
    }
    return true;
}

// Broadphase filter: every new pair of collision objects asks the world.
struct OverlapFilter : btOverlapFilterCallback {
    const PhysicsWorld::Impl* world;
    explicit OverlapFilter(const PhysicsWorld::Impl* w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectTag* a = TagOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const ObjectTag* b = TagOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        return world->MayCollide(*a, *b);
    }
};

}  // namespace

void InstallBulletHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    gCompoundChildShapePairCallback = ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = ChildPairAllowed;
    gContactAddedCallback = ContactAdded;
    gCalculateCombinedFrictionCallback = AverageFriction;
    gCalculateCombinedRestitutionCallback = AverageRestitution;
}

std::unique_ptr<btOverlapFilterCallback> MakeOverlapFilter(const PhysicsWorld::Impl* world) {
    return std::make_unique<OverlapFilter>(world);
}

}  // namespace engine::physics_detail

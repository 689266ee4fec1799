// Colliders in a world: which body a collider belongs to (the nearest above it), and the
// collision objects of their own that static colliders and triggers get.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

void PhysicsWorld::Impl::ResolveAttachment(ColliderRecord& c) {
    // The nearest simulated body on the collider's object or above it.
    BodyRecord* nb = nullptr;
    for (const Transform* t = c.collider->transform(); t; t = t->Parent()) {
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) {
            if (rb->_record) {
                nb = rb->_record;
                break;
            }
        }
    }
    // An isolated trigger is no part of its body: the body is never rebuilt for it.
    const bool isolatedTrigger = c.collider->IsTrigger() && c.collider->IsIsolated();
    if (c.attached) {
        std::erase(c.attached->children, &c);
        std::erase(c.attached->triggers, &c);
        if (!isolatedTrigger) c.attached->dirty = true;
    }
    RemoveOwnObject(c);
    c.attached = nb;
    c.childIndex = -1;
    c.layer = c.collider->gameObject()->Layer();
    const bool trigger = c.collider->IsTrigger();
    c.excluded = c.collider->Kind() == ColliderKind::Mesh && nb && !trigger;
    if (c.excluded) {
        if (!c.warnedExcluded)
            Log::Warning("MeshCollider on '" + c.collider->Name() +
                             "' is under a Rigidbody; triangle meshes collide only as static colliders or "
                             "triggers, so it is left out of the body",
                         c.collider);
        c.warnedExcluded = true;
        return;
    }
    if (c.shapeDirty) BuildShape(c);
    if (!c.shape) return;
    if (nb) {
        (trigger ? nb->triggers : nb->children).push_back(&c);
        if (!isolatedTrigger) nb->dirty = true;
    }
}

btTransform PhysicsWorld::Impl::TriggerPose(const ColliderRecord& c) const {
    return c.attached->ObjectPose() * c.localPose;
}

void PhysicsWorld::Impl::WakeTouching(const btCollisionObject* o) {
    // Bullet leaves sleeping bodies where they are when their support goes: wake them.
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : (m->getBody1() == o ? m->getBody0() : nullptr);
        if (other) const_cast<btCollisionObject*>(other)->activate();
    }
}

void PhysicsWorld::Impl::RemoveOwnObject(ColliderRecord& c) {
    if (c.isolated) std::erase(isolatedTriggers, &c);
    c.isolated = false;
    if (c.inBullet) {
        WakeTouching(c.object.get());
        world.ReleasePredictiveContactsOf(c.object.get());
        world.removeCollisionObject(c.object.get());
    }
    c.inBullet = false;
}

void PhysicsWorld::Impl::PlaceOwnObject(ColliderRecord& c) {
    if (!c.shape || c.excluded) return;
    RemoveOwnObject(c);
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    const bool trigger = c.collider->IsTrigger();
    int flags = c.attached ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.collider->Kind() == ColliderKind::Mesh) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c.collider->Kind() == ColliderKind::Box && !c.attached) {
        const auto* box = static_cast<const BoxCollider*>(c.collider);
        if (box->SeamBack() || box->SeamFront()) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    }
    o.setCollisionFlags(flags);
    o.setFriction(c.collider->Friction());
    o.setRestitution(c.collider->Bounciness());
    o.setRollingFriction(c.collider->RollingFriction());
    o.setSpinningFriction(c.collider->RollingFriction());
    c.tag.body = c.attached;
    c.tag.collider = &c;
    c.tag.trigger = trigger;
    UpdateTag(c.tag, {&c});
    o.setUserPointer(&c.tag);
    if (c.attached) {
        c.localPose = PoseOf(c.attached->rb->transform()).inverse() * ShapeWorldPose(c);
        o.setWorldTransform(TriggerPose(c));
    } else {
        c.localPose = ShapeWorldPose(c);
        o.setWorldTransform(c.localPose);
    }
    o.setInterpolationWorldTransform(o.getWorldTransform());
    // Static shapes sleep: Bullet then skips their bounds and their pairs with sleeping bodies.
    o.setActivationState(c.attached ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.stamp = c.attached ? ChainStamp(c.collider->transform(), c.attached->rb->transform())
                         : ChainStamp(c.collider->transform());
    if (trigger && c.collider->IsIsolated()) {
        // Beside the world: the broadphase, its pairs and the queries never see it.
        c.isolated = true;
        isolatedTriggers.push_back(&c);
        return;
    }
    world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    c.inBullet = true;
    c.refilter = false;  // a new proxy is filtered by the rules as they are
}

}  // namespace engine

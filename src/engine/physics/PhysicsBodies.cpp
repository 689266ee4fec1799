// Bodies in a world: a body's shape (its single collider, or a compound of its colliders
// about the centre of mass), its mass properties shared out by the colliders' volumes, and
// its settings in Bullet (gravity, frozen axes, sleeping, continuous detection, materials).
#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

bool NearIdentity(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-7f;
}

/// Centre of mass, principal axes and moments of a body of `mass` kg from its colliders
/// (placed in the object's frame): the volumes share out the mass. A custom centre
/// replaces the computed one.
void ShareOutMass(BodyRecord& b, float mass, const Vector3* customCentre) {
    btVector3 com(0, 0, 0);
    btMatrix3x3 tensor;
    tensor.setValue(0, 0, 0, 0, 0, 0, 0, 0, 0);
    float totalVolume = 0.0f;
    for (const ColliderRecord* c : b.children) totalVolume += c->volume;
    const size_t n = b.children.size();
    auto childMass = [&](const ColliderRecord* c) {
        return totalVolume > 0.0f ? mass * c->volume / totalVolume : mass / static_cast<float>(n);
    };
    if (n > 0) {
        for (const ColliderRecord* c : b.children) com += c->localPose.getOrigin() * childMass(c);
        com /= mass;
    }
    if (customCentre) com = ToBt(*customCentre);
    btMatrix3x3 principal = btMatrix3x3::getIdentity();
    btVector3 inertia;
    if (n == 0) {
        inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a solid sphere of 1 m diameter
    } else {
        // Sum each shape's tensor (turned into the object's axes) and the parallel-axis term.
        for (const ColliderRecord* c : b.children) {
            const float m = childMass(c);
            const btMatrix3x3& r = c->localPose.getBasis();
            btMatrix3x3 local;
            local.setValue(c->unitInertia.x() * m, 0, 0, 0, c->unitInertia.y() * m, 0, 0, 0, c->unitInertia.z() * m);
            tensor = tensor + r * local * r.transpose();
            const btVector3 d = c->localPose.getOrigin() - com;
            const float d2 = d.length2();
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k) tensor[i][k] += m * ((i == k ? d2 : 0.0f) - d[i] * d[k]);
        }
        tensor.diagonalize(principal, 1e-7f, 32);
        const float floor = 1e-6f * mass;
        inertia = btVector3(std::max(floor, tensor[0][0]), std::max(floor, tensor[1][1]), std::max(floor, tensor[2][2]));
    }
    b.inertia = inertia;
    b.comFrame = btTransform(principal, com);
}

/// The body's collision shape: its single collider's when that sits on the centre of mass,
/// else a compound of them about it (an empty shape without colliders).
btCollisionShape* BodyShape(BodyRecord& b) {
    const size_t n = b.children.size();
    const btTransform fromCom = b.comFrame.inverse();
    b.compound.reset();
    if (n == 1 && NearIdentity(fromCom * b.children[0]->localPose)) {
        b.children[0]->childIndex = 0;
        return b.children[0]->shape.get();
    }
    if (n > 0) {
        b.compound = std::make_unique<btCompoundShape>(n > 8);
        for (size_t i = 0; i < n; ++i) {
            b.compound->addChildShape(fromCom * b.children[i]->localPose, b.children[i]->shape.get());
            b.children[i]->childIndex = static_cast<int>(i);
        }
        return b.compound.get();
    }
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    return b.empty.get();
}

}  // namespace

void PhysicsWorld::Impl::RemoveBodyFromBullet(BodyRecord& b) {
    for (JointRecord* j : std::vector<JointRecord*>(b.joints)) {
        RemoveJointFromBullet(*j);
        j->limitsDirty = true;
    }
    if (b.inBullet) {
        WakeTouching(b.body.get());
        world.ReleasePredictiveContactsOf(b.body.get());
        world.removeRigidBody(b.body.get());
    }
    b.inBullet = false;
    b.dirty = true;
    structureDirty = true;
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyRecord& b) {
    const Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    // Gravity: kinematic bodies and bodies that opt out get none.
    if (!rb.UseGravity() || rb.IsKinematic()) {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    } else {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    }
    const RigidbodyConstraints c = rb.Constraints();
    body.setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                   HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                   HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
    body.setAngularFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                                    HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                                    HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f));
    // Sleeping: the mass-normalised energy threshold as speed thresholds, e = v² / 2.
    const float sleepSpeed = std::sqrt(2.0f * rb.SleepThreshold());
    body.setSleepingThresholds(sleepSpeed, sleepSpeed);
    // Continuous detection: sweep a sphere inside the shape whenever the body moves more
    // than its thinnest half extent in a step.
    float inner = Mathf::Infinity;
    for (const ColliderRecord* ch : b.children) inner = std::min(inner, ch->innerRadius);
    if (rb.CollisionDetection() != CollisionDetectionMode::Discrete && std::isfinite(inner) && inner > 0.0f) {
        body.setCcdMotionThreshold(inner);
        body.setCcdSweptSphereRadius(0.8f * inner);
    } else {
        body.setCcdMotionThreshold(0.0f);
        body.setCcdSweptSphereRadius(0.0f);
    }
    // Materials: the first collider's; colliders that differ get per-contact values.
    bool mixed = false;
    if (!b.children.empty()) {
        const Collider& first = *b.children.front()->collider;
        body.setFriction(first.Friction());
        body.setRestitution(first.Bounciness());
        body.setRollingFriction(first.RollingFriction());
        body.setSpinningFriction(first.RollingFriction());
        for (const ColliderRecord* ch : b.children) {
            const Collider& o = *ch->collider;
            mixed = mixed || o.Friction() != first.Friction() || o.Bounciness() != first.Bounciness() ||
                    o.RollingFriction() != first.RollingFriction();
        }
    }
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                                             btCollisionObject::CF_KINEMATIC_OBJECT);
    if (mixed) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (rb.IsKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
}

void PhysicsWorld::Impl::RebuildBody(BodyRecord& b) {
    RemoveBodyFromBullet(b);
    Rigidbody& rb = *b.rb;
    const Transform* tr = rb.transform();
    const btTransform objectPose = PoseOf(tr);
    const btTransform toObject = objectPose.inverse();
    b.scale = tr->LossyScale();

    std::sort(b.children.begin(), b.children.end(), [](auto* x, auto* y) { return x->id < y->id; });
    for (ColliderRecord* c : b.children) {
        if (c->shapeDirty || !SameScale(c->scale, c->collider->transform()->LossyScale())) BuildShape(*c);
        c->localPose = toObject * ShapeWorldPose(*c);
        c->stamp = ChainStamp(c->collider->transform(), tr);
    }
    std::erase_if(b.children, [](ColliderRecord* c) { return !c->shape; });

    const float mass = rb.Mass();
    ShareOutMass(b, mass, rb.AutomaticCenterOfMass() ? nullptr : &rb._centerOfMass);
    const btVector3 inertia = b.inertia;
    btCollisionShape* shape = BodyShape(b);

    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_linearDamping = 0.0f;
        info.m_angularDamping = 0.0f;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setLinearVelocity(ToBt(rb._velocity));
        b.body->setAngularVelocity(ToBt(rb._angularVelocity));
    } else {
        b.body->setCollisionShape(shape);
    }
    btRigidBody& body = *b.body;
    if (rb.IsKinematic()) body.setMassProps(0.0f, btVector3(0, 0, 0));
    else body.setMassProps(mass, inertia);
    ApplyBodySettings(b);
    body.setCenterOfMassTransform(objectPose * b.comFrame);
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.updateInertiaTensor();
    if (rb.IsKinematic()) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    b.tag.body = &b;
    b.tag.collider = nullptr;
    b.tag.trigger = false;
    UpdateTag(b.tag, b.children);
    body.setUserPointer(&b.tag);
    world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.refilter = false;  // a new proxy is filtered by the rules as they are
    if (rb.IsKinematic()) body.forceActivationState(DISABLE_DEACTIVATION);
    else {
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    b.stamp = ChainStamp(tr);
    b.hasPoses = false;
    b.inBullet = true;
    b.dirty = false;
    for (ColliderRecord* t : b.triggers) {
        if (t->shapeDirty) BuildShape(*t);
        PlaceOwnObject(*t);
    }
    for (JointRecord* j : b.joints) j->limitsDirty = true;
}

}  // namespace engine

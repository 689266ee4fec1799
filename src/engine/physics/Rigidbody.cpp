/*
 * Holds a body's settings, velocities, forces, moves and sleep state on the component side, and
 * passes them to the Bullet body that the scene's PhysicsWorld keeps in a BodyRecord. Values are
 * stored in the component's own fields, so they survive without a record; a setter then leaves the
 * value for the step, patches the live body or asks for a rebuild. Calls that need an up-to-date
 * body go through Live, which applies pending structural changes first. Setters and force calls
 * given non-finite numbers assert and change nothing.
 */
#include "engine/physics/Rigidbody.h"
#include "engine/physics/PhysicsLimits.h"

#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

using namespace physics_detail;

// The ranges repeat the lower bounds of the setters: zero is excluded for mass and
// maxAngularVelocity and allowed for the drags and sleepThreshold. The setters themselves check no
// upper bound.
ENGINE_REGISTER_COMPONENT(Rigidbody) {
    t.Property("mass", &Rigidbody::Mass, &Rigidbody::SetMass, FieldRange::AboveZero(kMaxMass));
    t.Property("drag", &Rigidbody::Drag, &Rigidbody::SetDrag, FieldRange::AtLeastZero(kMaxRate));
    t.Property("angularDrag", &Rigidbody::AngularDrag, &Rigidbody::SetAngularDrag, FieldRange::AtLeastZero(kMaxRate));
    t.Property("useGravity", &Rigidbody::UseGravity, &Rigidbody::SetUseGravity);
    t.Property("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetKinematic);
    t.Property("interpolation", &Rigidbody::Interpolation, &Rigidbody::SetInterpolation);
    t.Property("collisionDetectionMode", &Rigidbody::CollisionDetection, &Rigidbody::SetCollisionDetection);
    t.Property("constraints", &Rigidbody::Constraints, &Rigidbody::SetConstraints);
    t.Property("detectCollisions", &Rigidbody::DetectCollisions, &Rigidbody::SetDetectCollisions);
    t.Property("maxAngularVelocity", &Rigidbody::MaxAngularVelocity, &Rigidbody::SetMaxAngularVelocity,
               FieldRange::AboveZero(kMaxRate));
    t.Property("sleepThreshold", &Rigidbody::SleepThreshold, &Rigidbody::SetSleepThreshold,
               FieldRange::AtLeastZero(kMaxRate));
}

namespace {

bool Finite(float v) { return std::isfinite(v); }

// The Bullet body once the world has built it (building it now when it is pending),
// or null while the component is not simulated.
btRigidBody* Live(const Rigidbody& rb, BodyRecord* rec) {
    if (!rec) return nullptr;
    // A dirty record is out of date even when it is in Bullet, so both cases apply pending
    // changes. ApplyStructure takes no body, so a mere getter can bring in other pending changes
    // of the world too. inBullet is tested again afterwards because the body may still not be
    // simulated.
    if (!rec->inBullet || rec->dirty) rb.World()->GetImpl().ApplyStructure();
    return rec->inBullet ? rec->body.get() : nullptr;
}

// Turns principal moments, given along the body's axes, into a world-space tensor as R * D * R^T.
// Moments (1, 2, 3) on a body turned 90 degrees about z give (2, 1, 3) on the world diagonal.
btMatrix3x3 WorldInertia(const btRigidBody& body, const btVector3& principal) {
    const btMatrix3x3& r = body.getWorldTransform().getBasis();
    btMatrix3x3 d;
    d.setValue(principal.x(), 0, 0, 0, principal.y(), 0, 0, 0, principal.z());
    return r * d * r.transpose();
}

}  // namespace

// The project settings are read once, at construction; later changes to them do not reach this
// body.
Rigidbody::Rigidbody()
    : _maxAngularVelocity(PhysicsSettings::Project().maxAngularVelocity),
      _sleepThreshold(PhysicsSettings::Project().sleepThreshold) {}

Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() { scene()->GetSystem<PhysicsWorld>().AddBody(this); }

void Rigidbody::OnDisable() {
    if (_world) _world->RemoveBody(this);
}

// Store the new value in the component before calling this. Without a world it does nothing, and
// the stored field is all that remains of the change.
void Rigidbody::MarkRebuild() {
    if (_world) _world->MarkBodyDirty(this);
}

// ---- settings ----

void Rigidbody::SetMass(float kg) {
    ENGINE_ASSERT(Finite(kg) && kg > 0.0f, "Rigidbody mass must be positive and finite, got " + std::to_string(kg));
    // Setting the same mass again returns early, so it neither wakes the body nor causes a
    // rebuild.
    if (!(Finite(kg) && kg > 0.0f) || kg == _mass) return;
    const float old = _mass;
    _mass = kg;
    if (_record && _record->inBullet && !_isKinematic) {
        // Inertia grows with mass for the same shapes.
        _record->inertia *= kg / old;
        // setMassProps takes the moments in the body's own axes; updateInertiaTensor must follow
        // to refresh the world-space inverse that Bullet uses for torques. Going from 2 kg to 6 kg
        // turns a moment of 0.5 into 1.5.
        _record->body->setMassProps(kg, _record->inertia);
        _record->body->updateInertiaTensor();
        _record->body->activate();
    } else {
        MarkRebuild();
    }
}

// Only the field changes, and a sleeping body stays asleep. The world takes drag up in
// SyncMovesAndDrag, before the step.
void Rigidbody::SetDrag(float drag) {
    ENGINE_ASSERT(Finite(drag) && drag >= 0.0f, "Rigidbody drag must be >= 0 and finite");
    if (Finite(drag) && drag >= 0.0f) _drag = drag;
}

void Rigidbody::SetAngularDrag(float drag) {
    ENGINE_ASSERT(Finite(drag) && drag >= 0.0f, "Rigidbody angular drag must be >= 0 and finite");
    if (Finite(drag) && drag >= 0.0f) _angularDrag = drag;
}

void Rigidbody::SetUseGravity(bool use) {
    _useGravity = use;
    if (_record && _record->inBullet) {
        _world->GetImpl().ApplyBodySettings(*_record);
        // Bullet does not integrate a sleeping body, so without this it would hang in place after
        // gravity is switched on.
        _record->body->activate();
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    // The early return spares a full rebuild when nothing changes.
    if (kinematic == _isKinematic) return;
    _isKinematic = kinematic;
    MarkRebuild();
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    _constraints = c;
    if (_record && _record->inBullet) _world->GetImpl().ApplyBodySettings(*_record);
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation i) { _interpolation = i; }

void Rigidbody::SetCollisionDetection(CollisionDetectionMode mode) {
    _collisionDetection = mode;
    if (_record && _record->inBullet) _world->GetImpl().ApplyBodySettings(*_record);
}

void Rigidbody::SetDetectCollisions(bool detect) {
    if (detect == _detectCollisions) return;
    _detectCollisions = detect;
    if (!_record) return;
    PhysicsWorld::Impl& w = _world->GetImpl();
    if (_record->inBullet) w.Refilter(_record->body.get());
    // Solid colliders share the body's compound and are covered by the body's own refilter, but
    // each trigger is a separate Bullet object with its own pairs.
    for (ColliderRecord* t : _record->triggers)
        if (t->inBullet) w.Refilter(t->object.get());
}

// Nothing is sent to Bullet. The world caps spins after the step, so a faster spin set by hand can
// be read back until then.
void Rigidbody::SetMaxAngularVelocity(float radPerSecond) {
    ENGINE_ASSERT(Finite(radPerSecond) && radPerSecond > 0.0f, "max angular velocity must be positive and finite");
    if (Finite(radPerSecond) && radPerSecond > 0.0f) _maxAngularVelocity = radPerSecond;
}

void Rigidbody::SetSleepThreshold(float threshold) {
    ENGINE_ASSERT(Finite(threshold) && threshold >= 0.0f, "sleep threshold must be >= 0 and finite");
    if (!(Finite(threshold) && threshold >= 0.0f)) return;
    _sleepThreshold = threshold;
    if (_record && _record->inBullet) _world->GetImpl().ApplyBodySettings(*_record);
}

Vector3 Rigidbody::CenterOfMass() const {
    // Live has just applied a pending SetCenterOfMass, so this is the current centre. Without a
    // live body an automatic centre is unknown and reads as zero.
    if (Live(*this, _record)) return FromBt(_record->comFrame.getOrigin());
    return _automaticCenterOfMass ? Vector3::Zero() : _centerOfMass;
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    ENGINE_ASSERT(local.IsFinite(), "centre of mass must be finite");
    if (!local.IsFinite()) return;
    _centerOfMass = local;
    _automaticCenterOfMass = false;
    // A Bullet body's origin is its centre of mass, so moving the centre also changes comFrame and
    // the child shape poses, which takes a rebuild.
    MarkRebuild();
}

void Rigidbody::ResetCenterOfMass() {
    _automaticCenterOfMass = true;
    MarkRebuild();
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    if (btRigidBody* b = Live(*this, _record)) return FromBt(b->getCenterOfMassPosition());
    // Without a live body the local centre is only rotated and moved by the transform; its scale
    // is not applied.
    return transform()->Position() + transform()->Rotation() * CenterOfMass();
}

// The moments lie along the axes of the body frame, which comFrame can turn against the object's
// axes. They are kept for kinematic bodies too; zero means that the body is not simulated.
Vector3 Rigidbody::InertiaTensor() const {
    if (Live(*this, _record)) return FromBt(_record->inertia);
    return Vector3::Zero();
}

// ---- state ----

Vector3 Rigidbody::Velocity() const {
    // Tests for the body instead of calling Live, so reading a velocity never forces a build. Once
    // a Bullet body exists it is the source, and the field no longer counts here.
    if (_record && _record->body) return FromBt(_record->body->getLinearVelocity());
    return _velocity;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    ENGINE_ASSERT(v.IsFinite(), "velocity must be finite on '" + Name() + "'");
    if (!v.IsFinite()) return;
    _velocity = v;
    // A kinematic body only gets the field, so Velocity() goes on returning what its Bullet body
    // holds. Setting zero does not wake a sleeping body.
    if (_record && _record->body && !_isKinematic) {
        _record->body->setLinearVelocity(ToBt(v));
        if (v.SqrMagnitude() > 0.0f) _record->body->activate();
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    if (_record && _record->body) return FromBt(_record->body->getAngularVelocity());
    return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    ENGINE_ASSERT(w.IsFinite(), "angular velocity must be finite on '" + Name() + "'");
    if (!w.IsFinite()) return;
    _angularVelocity = w;
    if (_record && _record->body && !_isKinematic) {
        _record->body->setAngularVelocity(ToBt(w));
        if (w.SqrMagnitude() > 0.0f) _record->body->activate();
    }
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    // Bullet's linear velocity is that of the centre of mass, so the spin adds w x r measured from
    // there. With velocity (1, 0, 0), spin (0, 0, 2) and a point 1 m up in y, the result is (-1,
    // 0, 0).
    return Velocity() + Vector3::Cross(AngularVelocity(), worldPoint - WorldCenterOfMass());
}

Vector3 Rigidbody::Position() const {
    // This is the pose physics holds. It can differ from the transform, since a transform moved by
    // hand is picked up only before the next step.
    if (_record && _record->inBullet) return FromBt(_record->ObjectPose().getOrigin());
    return transform()->Position();
}

Quaternion Rigidbody::Rotation() const {
    if (_record && _record->inBullet) return FromBt(_record->ObjectPose().getRotation());
    return transform()->Rotation();
}

namespace {
// Puts the body (and the triggers that follow it) at an object pose now.
void Teleport(BodyRecord& b, const btTransform& objectPose) {
    btRigidBody& body = *b.body;
    // The inverse of BodyRecord::ObjectPose. An unrotated object at (5, 0, 0) with its centre at
    // (0, 1, 0) puts the body at (5, 1, 0).
    const btTransform pose = objectPose * b.comFrame;
    body.setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the change since this transform; left
    // behind, it would turn the jump into a huge speed.
    body.setInterpolationWorldTransform(pose);
    body.activate();
    PhysicsWorld::Impl& w = *b.world;
    // Refreshes the broadphase box at once, so that queries made before the next step find the
    // body at its new place.
    w.world.updateSingleAabb(&body);
    for (ColliderRecord* t : b.triggers) {
        if (!t->inBullet) continue;
        t->object->setWorldTransform(w.TriggerPose(*t));
        t->object->setInterpolationWorldTransform(t->object->getWorldTransform());
        w.world.updateSingleAabb(t->object.get());
    }
    // The kept poses of the last two steps belong to the old place and must not be blended with
    // the new one.
    b.hasPoses = false;
}
}  // namespace

void Rigidbody::SetPosition(const Vector3& p) {
    ENGINE_ASSERT(p.IsFinite(), "position must be finite on '" + Name() + "'");
    if (!p.IsFinite()) return;
    transform()->SetPosition(p);
    if (btRigidBody* b = Live(*this, _record); b) {
        // Starts from the body's own pose, so only the origin changes and the rotation physics
        // holds is kept.
        btTransform pose = _record->ObjectPose();
        pose.setOrigin(ToBt(p));
        Teleport(*_record, pose);
        // Taken after the transform was set, so that SyncTeleports does not see this change as a
        // move by hand and teleport the body again.
        _record->stamp = ChainStamp(transform());
    }
}

void Rigidbody::SetRotation(const Quaternion& q) {
    ENGINE_ASSERT(q.IsFinite(), "rotation must be finite on '" + Name() + "'");
    if (!q.IsFinite()) return;
    const Quaternion n = q.Normalized();
    transform()->SetRotation(n);
    if (btRigidBody* b = Live(*this, _record); b) {
        btTransform pose = _record->ObjectPose();
        pose.setRotation(ToBt(n));
        Teleport(*_record, pose);
        _record->stamp = ChainStamp(transform());
    }
}

void Rigidbody::MovePosition(const Vector3& p) {
    ENGINE_ASSERT(p.IsFinite(), "MovePosition target must be finite on '" + Name() + "'");
    if (!p.IsFinite()) return;
    if (!_record) {
        transform()->SetPosition(p);
        return;
    }
    // Only noted here and carried out before the next step, so a later call in the same interval
    // replaces the target. Position and rotation have separate flags and can be requested in
    // either order.
    _record->hasMovePosition = true;
    _record->movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    ENGINE_ASSERT(q.IsFinite(), "MoveRotation target must be finite on '" + Name() + "'");
    if (!q.IsFinite()) return;
    if (!_record) {
        transform()->SetRotation(q.Normalized());
        return;
    }
    _record->hasMoveRotation = true;
    _record->moveRotation = q.Normalized();
}

// ---- forces ----

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    ENGINE_ASSERT(force.IsFinite(), "AddForce needs a finite force on '" + Name() + "'");
    if (!force.IsFinite() || _isKinematic) return;
    btRigidBody* b = Live(*this, _record);
    // A zero force returns before activate, so calling this every step with no input lets the body
    // sleep.
    if (!b || force.SqrMagnitude() == 0.0f) return;
    b->activate();
    const btVector3 f = ToBt(force);
    // Force and Acceleration add up until the step; Impulse and VelocityChange alter the velocity
    // at once. For a 2 kg body, Acceleration 3 is applied as 6 N, which Bullet divides by the mass
    // again, and Impulse 6 adds 3 m/s.
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(f); break;
        case ForceMode::Acceleration: b->applyCentralForce(f * _mass); break;
        case ForceMode::Impulse: b->applyCentralImpulse(f); break;
        // setLinearVelocity ignores the linear factor, unlike the apply calls, so it is multiplied
        // in here to keep frozen axes still.
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor()); break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(Rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    ENGINE_ASSERT(torque.IsFinite(), "AddTorque needs a finite torque on '" + Name() + "'");
    if (!torque.IsFinite() || _isKinematic) return;
    btRigidBody* b = Live(*this, _record);
    if (!b || torque.SqrMagnitude() == 0.0f) return;
    b->activate();
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: b->applyTorque(t); break;
        // Mass-free modes act on the spin directly: torque = I alpha gives alpha whatever the shape.
        case ForceMode::Acceleration: b->applyTorque(WorldInertia(*b, _record->inertia) * t); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange:
            // The angular factor is applied by hand for the same reason as the linear one in
            // AddForce.
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
            break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) { AddTorque(Rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    ENGINE_ASSERT(force.IsFinite() && position.IsFinite(), "AddForceAtPosition needs finite values on '" + Name() + "'");
    if (!force.IsFinite() || !position.IsFinite() || _isKinematic) return;
    btRigidBody* b = Live(*this, _record);
    if (!b || force.SqrMagnitude() == 0.0f) return;
    b->activate();
    const btVector3 f = ToBt(force);
    // Bullet expects the offset from the centre of mass, not a world point. A force of (10, 0, 0)
    // applied 0.5 m above the centre adds a torque of (0, 0, -5).
    const btVector3 rel = ToBt(position) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: b->applyForce(f, rel); break;
        case ForceMode::Acceleration: b->applyForce(f * _mass, rel); break;
        case ForceMode::Impulse: b->applyImpulse(f, rel); break;
        // Scaling by mass makes the linear change equal to the given vector, but the spin gained
        // still depends on the body's inertia.
        case ForceMode::VelocityChange: b->applyImpulse(f * _mass, rel); break;
    }
}

void Rigidbody::AddExplosionForce(float force, const Vector3& explosionPosition, float radius, float upwardsModifier,
                                  ForceMode mode) {
    ENGINE_ASSERT(Finite(force) && Finite(radius) && Finite(upwardsModifier) && explosionPosition.IsFinite() &&
                      radius >= 0.0f,
                  "AddExplosionForce needs finite values and a radius >= 0 on '" + Name() + "'");
    if (!(Finite(force) && Finite(radius) && Finite(upwardsModifier) && explosionPosition.IsFinite()) || radius < 0.0f)
        return;
    if (_isKinematic || !Live(*this, _record)) return;
    const Vector3 com = WorldCenterOfMass();
    const float distance = Vector3::Distance(com, explosionPosition);
    if (radius > 0.0f && distance > radius) return;
    // Falls off linearly with the distance to the centre of mass, not to the surface: at 4 m of a
    // 10 m radius, 500 becomes 300. Radius 0 means no limit and full force at any distance. The
    // upward modifier does not affect this distance.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // The direction comes from a centre lowered by the upward modifier, so bodies lift.
    Vector3 dir = com - (explosionPosition - Vector3::Up() * upwardsModifier);
    // For a blast 3 m to the side at the same height with a modifier of 4, the direction is 0.6
    // sideways and 0.8 up. When the lowered centre meets the centre of mass there is no direction
    // to normalize, so the push goes straight up.
    dir = dir.SqrMagnitude() > 1e-12f ? dir.Normalized() : Vector3::Up();
    AddForce(dir * (force * falloff), mode);
}

// ---- sleeping ----

bool Rigidbody::IsSleeping() const {
    // Does not build a pending body; one that is not in Bullet counts as awake.
    return _record && _record->inBullet && _record->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    btRigidBody* b = Live(*this, _record);
    if (!b || _isKinematic) return;
    // Clears the motion first, or the body would carry on with its old velocity when woken.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    // The true forces activation, which Bullet otherwise skips for static and kinematic objects.
    if (btRigidBody* b = Live(*this, _record)) b->activate(true);
}

}  // namespace engine

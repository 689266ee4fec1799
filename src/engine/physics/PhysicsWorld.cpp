// The physics world on Bullet.
//
// Index
//   [SECTION] Helpers                      stamps, tags, Bullet callbacks, shape figures
//   [SECTION] World set-up
//   [SECTION] Registration                 components entering and leaving the world
//   [SECTION] Structure                    shapes, bodies (compounds, mass), own objects, joints
//   [SECTION] Stepping                     sync before the step, the step, write-back, interpolation
//   [SECTION] Contacts, triggers and joint breaks
//   [SECTION] Queries
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

using namespace physics_detail;

// =====================================================================================
// [SECTION] Helpers
// =====================================================================================

namespace physics_detail {

uint64_t ChainStamp(const Transform* t, const Transform* stop) {
    // FNV-style mix of every transform's change counter and identity up the chain, so
    // a set placement or a new parent anywhere along it changes the stamp.
    uint64_t h = 1469598103934665603ull;
    for (; t && t != stop; t = t->Parent()) {
        h ^= t->ChangeCount() * 0x9E3779B97F4A7C15ull + reinterpret_cast<uintptr_t>(t);
        h *= 1099511628211ull;
    }
    return h;
}

ColliderRecord* ObjectTag::Resolve(int childIndex) const {
    if (collider) return collider;
    if (!body || body->children.empty()) return nullptr;
    if (body->compound) {
        if (childIndex >= 0 && childIndex < static_cast<int>(body->children.size()))
            return body->children[static_cast<size_t>(childIndex)];
        return nullptr;
    }
    return body->children.front();
}

}  // namespace physics_detail

namespace {

std::vector<PhysicsWorld*>& Worlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}

constexpr float kMinExtent = 0.0005f;  // m, thinnest shape half extent we build

ObjectTag* TagOf(const btCollisionObject* o) { return o ? static_cast<ObjectTag*>(o->getUserPointer()) : nullptr; }

btTransform PoseOf(const Transform* t) { return ToBt(t->Position(), t->Rotation()); }

Vector3 AbsVec(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool SameScale(const Vector3& a, const Vector3& b) {
    return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f;
}

bool NearIdentity(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-7f;
}

// The collider whose shape a Bullet wrapper carries (compound children and single
// shapes carry their record; triangles of a mesh fall back to the object's collider).
const ColliderRecord* ColliderOf(const btCollisionObjectWrapper* w) {
    if (auto* c = static_cast<const ColliderRecord*>(w->getCollisionShape()->getUserPointer())) return c;
    const ObjectTag* tag = TagOf(w->getCollisionObject());
    return tag ? tag->Resolve(-1) : nullptr;
}

bool ColliderPairAllowed(const ColliderRecord& a, const ColliderRecord& b) {
    if ((LayerMatrix()[static_cast<size_t>(a.layer)] & (1u << b.layer)) == 0) return false;
    return !PairIgnored(a.collider, b.collider);
}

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

namespace physics_detail {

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

}  // namespace physics_detail

namespace {

// The sweep that clamps a fast body's motion: the first solid hit along the motion that
// is not the body itself, passes the collision filters, gives a response, faces against
// the motion by more than the allowed penetration, and is not a seam face of a road box.
struct MotionClampCallback : btCollisionWorld::ClosestConvexResultCallback {
    MotionClampCallback(btCollisionObject* me, const btVector3& from, const btVector3& to, btOverlappingPairCache* pairs,
                        btDispatcher* dispatcher)
        : ClosestConvexResultCallback(from, to), me(me), pairs(pairs), dispatcher(dispatcher) {}

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitCollisionObject == me || !r.m_hitCollisionObject->hasContactResponse()) return 1.0f;
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Motion away from the surface, or into it by less than the allowed penetration.
        if (normal.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration) return 1.0f;
        const btCollisionObject* hit = r.m_hitCollisionObject;
        if (SeamBox(hit, hit->getCollisionShape())) {
            btManifoldPoint probe;
            probe.m_normalWorldOnB = normal;
            if (OnSeamFace(probe, hit->getCollisionShape(), hit->getWorldTransform(), true)) return 1.0f;
        }
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == me || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
        if (pairs->getOverlapFilterCallback() && !pairs->needsBroadphaseCollision(proxy, me->getBroadphaseHandle()))
            return false;
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return dispatcher->needsCollision(me, other) && dispatcher->needsResponse(me, other);
    }

    btCollisionObject* me;
    btOverlappingPairCache* pairs;
    btDispatcher* dispatcher;
    btScalar allowedPenetration = 0.0f;
};

}  // namespace

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    btTransform predicted;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1.0f);
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        body->predictIntegratedTransform(timeStep, predicted);
        const btScalar motion2 = (predicted.getOrigin() - body->getWorldTransform().getOrigin()).length2();
        const btScalar threshold2 = body->getCcdSquareMotionThreshold();
        if (getDispatchInfo().m_useContinuous && threshold2 > 0.0f && threshold2 < motion2 &&
            body->getCollisionShape()->isConvex()) {
            MotionClampCallback sweep(body, body->getWorldTransform().getOrigin(), predicted.getOrigin(),
                                      getBroadphase()->getOverlappingPairCache(), getDispatcher());
            sweep.allowedPenetration = getDispatchInfo().m_allowedCcdPenetration;
            sweep.m_collisionFilterGroup = body->getBroadphaseProxy()->m_collisionFilterGroup;
            sweep.m_collisionFilterMask = body->getBroadphaseProxy()->m_collisionFilterMask;
            btSphereShape sphere(body->getCcdSweptSphereRadius());
            btTransform to = predicted;
            to.setBasis(body->getWorldTransform().getBasis());
            convexSweepTest(&sphere, body->getWorldTransform(), to, sweep);
            if (sweep.hasHit() && sweep.m_closestHitFraction < 1.0f) {
                body->setHitFraction(sweep.m_closestHitFraction);
                body->predictIntegratedTransform(timeStep * body->getHitFraction(), predicted);
                body->setHitFraction(0.0f);
                body->proceedToTransform(predicted);
                continue;
            }
        }
        body->proceedToTransform(predicted);
    }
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

// Mass-free shape figures: volume, inertia per kg and thinnest half extent.
void ShapeFigures(ColliderRecord& c, ColliderKind kind, const btVector3& halfOrDims, int axis) {
    const float pi = Mathf::PI;
    switch (kind) {
        case ColliderKind::Box: {
            const btVector3 h = halfOrDims;
            c.volume = 8.0f * h.x() * h.y() * h.z();
            c.unitInertia = {(h.y() * h.y() + h.z() * h.z()) / 3.0f, (h.x() * h.x() + h.z() * h.z()) / 3.0f,
                             (h.x() * h.x() + h.y() * h.y()) / 3.0f};
            c.innerRadius = std::min({h.x(), h.y(), h.z()});
            break;
        }
        case ColliderKind::Sphere: {
            const float r = halfOrDims.x();
            c.volume = 4.0f / 3.0f * pi * r * r * r;
            c.unitInertia = btVector3(1, 1, 1) * (0.4f * r * r);
            c.innerRadius = r;
            break;
        }
        case ColliderKind::Capsule: {
            // Solid capsule: a cylinder of length h and two hemispheres of radius r.
            const float r = halfOrDims.x();
            const float h = halfOrDims.y();
            const float vc = pi * r * r * h;
            const float vs = 4.0f / 3.0f * pi * r * r * r;
            const float v = vc + vs;
            const float fc = vc / v, fs = vs / v;
            const float along = fc * (0.5f * r * r) + fs * (0.4f * r * r);
            const float across = fc * (h * h / 12.0f + r * r / 4.0f) + fs * (0.4f * r * r + h * h / 4.0f + 3.0f * h * r / 8.0f);
            c.volume = v;
            c.unitInertia = btVector3(across, across, across);
            c.unitInertia[axis] = along;
            c.innerRadius = r;
            break;
        }
        case ColliderKind::Mesh:
            c.volume = 0.0f;
            c.unitInertia = {0, 0, 0};
            c.innerRadius = 0.0f;
            break;
    }
}

// Where a collider's shape sits in the world.
btTransform ShapeWorldPose(const ColliderRecord& c) {
    const Transform* t = c.collider->transform();
    const Vector3 centre = c.collider->Kind() == ColliderKind::Mesh ? t->Position() : t->TransformPoint(c.collider->Center());
    return ToBt(centre, t->Rotation());
}

}  // namespace

// =====================================================================================
// [SECTION] World set-up
// =====================================================================================

PhysicsWorld::Impl::Impl(PhysicsWorld& o)
    : owner(o), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    InstallBulletHooks();
    const PhysicsSettings& s = PhysicsSettings::Project();
    gDeactivationTime = s.sleepTime;
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = std::max(1, s.solverIterations);
    // Every overlap is pushed apart by split impulses, which add no velocity: bodies do not
    // pop out of each other, and the impulse a contact reports is the one that stopped
    // the bodies (Bullet's default keeps shallow overlaps in the velocity solve).
    info.m_splitImpulse = 1;
    info.m_splitImpulsePenetrationThreshold = 0.0f;
    // Overlap is pushed out in rotation as firmly as in translation. Bullet's default (0.1)
    // leaves a loaded box resting on one edge, a few millimetres deep: a skateboard under
    // its rider rocked on its long edges and snapped from one to the other.
    info.m_splitImpulseTurnErp = 1.0f;
    info.m_restitutionVelocityThreshold = s.bounceThreshold;
    info.m_jointFeedbackInWorldSpace = true;
    filter = std::make_unique<OverlapFilter>(this);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    world.setGravity(ToBt(Physics::Gravity()));
    // Only moving objects get new bounds each step. Static colliders are asleep and get
    // theirs whenever they are moved (the sync below and Rigidbody's teleports).
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    // Components normally leave before the scene drops its systems; take out whatever is left.
    for (auto& j : joints) RemoveJointFromBullet(*j);
    for (auto& b : bodies) {
        if (b->inBullet) {
            world.ReleasePredictiveContactsOf(b->body.get());
            world.removeRigidBody(b->body.get());
        }
        b->inBullet = false;
        if (b->rb) b->rb->_record = nullptr;
    }
    for (auto& c : colliders) {
        if (c->inBullet) {
            world.ReleasePredictiveContactsOf(c->object.get());
            world.removeCollisionObject(c->object.get());
        }
        c->inBullet = false;
        if (c->collider) c->collider->_record = nullptr;
    }
}

PhysicsWorld::PhysicsWorld(Scene& scene) : _scene(scene), _impl(std::make_unique<Impl>(*this)) {
    Worlds().push_back(this);
}

PhysicsWorld::~PhysicsWorld() {
    auto& w = Worlds();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

const std::vector<PhysicsWorld*>& PhysicsWorld::All() { return Worlds(); }

int64_t PhysicsWorld::StepCount() const { return _impl->stepCount; }

void PhysicsWorld::ApplyGravity() { _impl->world.setGravity(ToBt(Physics::Gravity())); }

// =====================================================================================
// [SECTION] Registration
// =====================================================================================

BodyRecord* PhysicsWorld::Impl::FindBody(const Rigidbody* rb) const { return rb ? rb->_record : nullptr; }

void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (rb->_record) return;
    auto rec = std::make_unique<BodyRecord>();
    rec->world = _impl.get();
    rec->rb = rb;
    rec->id = _impl->nextId++;
    rb->_record = rec.get();
    rb->_world = this;
    _impl->bodies.push_back(std::move(rec));
    // Colliders below it may now belong to it.
    const Transform* t = rb->transform();
    for (auto& c : _impl->colliders)
        if (c->collider->transform() == t || c->collider->transform()->IsChildOf(t)) c->resolveDirty = true;
    for (auto& j : _impl->joints) j->limitsDirty = true;
    _impl->structureDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    BodyRecord* b = rb->_record;
    if (!b) return;
    Impl& w = *_impl;
    if (b->body) {
        // Keep the motion for when the body comes back.
        rb->_velocity = FromBt(b->body->getLinearVelocity());
        rb->_angularVelocity = FromBt(b->body->getAngularVelocity());
    }
    w.RemoveBodyFromBullet(*b);
    for (auto& j : w.joints) {
        if (j->own == b || j->connected == b) {
            w.RemoveJointFromBullet(*j);
            if (j->own == b) j->own = nullptr;
            if (j->connected == b) {
                // Its rest frame was in that body's space: take it again from where things are.
                j->connected = nullptr;
                j->framesDirty = true;
            }
        }
    }
    // Its colliders (solid, triggers, and meshes it left out) become static or join a body above.
    for (auto& c : w.colliders) {
        if (c->attached != b) continue;
        w.RemoveOwnObject(*c);
        c->attached = nullptr;
        c->childIndex = -1;
        c->resolveDirty = true;
    }
    rb->_record = nullptr;
    rb->_world = nullptr;
    auto it = std::find_if(w.bodies.begin(), w.bodies.end(), [b](const auto& p) { return p.get() == b; });
    if (it != w.bodies.end()) w.bodies.erase(it);
    std::erase(w.writeOrder, b);
    for (auto& other : w.bodies)
        if (other->parentBody == b) other->parentBody = nullptr;
    w.structureDirty = true;
    w.orderDirty = true;
    w.RestartIfEmpty();
}

void PhysicsWorld::AddCollider(Collider* collider) {
    if (collider->_record) return;
    auto rec = std::make_unique<ColliderRecord>();
    rec->world = _impl.get();
    rec->collider = collider;
    rec->id = _impl->nextId++;
    rec->layer = collider->gameObject()->Layer();
    collider->_record = rec.get();
    collider->_world = this;
    _impl->colliders.push_back(std::move(rec));
    _impl->structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* collider) {
    ColliderRecord* c = collider->_record;
    if (!c) return;
    Impl& w = *_impl;
    if (c->attached && collider->IsTrigger() && collider->IsIsolated()) {
        // Not part of the body: the body stays as it is.
        std::erase(c->attached->triggers, c);
    } else if (c->attached) {
        std::erase(c->attached->children, c);
        std::erase(c->attached->triggers, c);
        c->attached->dirty = true;
        // A compound must not keep a shape that is about to go.
        w.RemoveBodyFromBullet(*c->attached);
    }
    w.RemoveOwnObject(*c);
    collider->_record = nullptr;
    collider->_world = nullptr;
    // Exits go out after the record is gone, so handlers see a consistent world.
    std::unique_ptr<ColliderRecord> owned;
    auto it = std::find_if(w.colliders.begin(), w.colliders.end(), [c](const auto& p) { return p.get() == c; });
    if (it != w.colliders.end()) {
        owned = std::move(*it);
        w.colliders.erase(it);
    }
    w.structureDirty = true;
    w.ExitPairsOf(*c);
    w.RestartIfEmpty();
}

void PhysicsWorld::AddJoint(Joint* joint) {
    if (joint->_record) return;
    auto rec = std::make_unique<JointRecord>();
    rec->joint = joint;
    rec->feedback.m_appliedForceBodyA.setZero();
    rec->feedback.m_appliedForceBodyB.setZero();
    rec->feedback.m_appliedTorqueBodyA.setZero();
    rec->feedback.m_appliedTorqueBodyB.setZero();
    joint->_record = rec.get();
    joint->_world = this;
    _impl->joints.push_back(std::move(rec));
    _impl->structureDirty = true;
}

void PhysicsWorld::RemoveJoint(Joint* joint) {
    JointRecord* j = joint->_record;
    if (!j) return;
    _impl->RemoveJointFromBullet(*j);
    joint->_record = nullptr;
    joint->_world = nullptr;
    auto& js = _impl->joints;
    auto it = std::find_if(js.begin(), js.end(), [j](const auto& p) { return p.get() == j; });
    if (it != js.end()) js.erase(it);
    _impl->RestartIfEmpty();
}

void PhysicsWorld::Impl::RestartIfEmpty() {
    if (!bodies.empty() || !colliders.empty() || !joints.empty() || world.getNumCollisionObjects() != 0) return;
    // Nothing is left in the world: it starts afresh, as a new world would. What is
    // simulated next (the next level) then goes the same whatever was simulated before,
    // to the last bit: the broadphase's trees and proxy numbers, the solver's state, the
    // collider numbers and the touching pairs' table all begin again.
    broadphase.resetPool(&dispatcher);
    solver.reset();
    nextId = 1;
    active = decltype(active){};
    stepIndex = decltype(stepIndex){};
    stepPairs.clear();
    stepPoints.clear();
}

void PhysicsWorld::MarkBodyDirty(Rigidbody* rb) {
    if (BodyRecord* b = rb->_record) {
        b->dirty = true;
        _impl->structureDirty = true;
    }
}

void PhysicsWorld::MarkColliderDirty(Collider* collider) {
    if (ColliderRecord* c = collider->_record) {
        c->shapeDirty = true;
        c->resolveDirty = true;
        _impl->structureDirty = true;
    }
}

void PhysicsWorld::MarkJointDirty(Joint* joint, bool frames) {
    if (JointRecord* j = joint->_record) {
        j->limitsDirty = true;
        if (frames) j->framesDirty = true;
        _impl->structureDirty = true;
    }
}

void PhysicsWorld::RefilterAll() {
    Impl& w = *_impl;
    for (auto& b : w.bodies) w.UpdateTag(b->tag, b->children);
    for (auto& c : w.colliders)
        if (c->object) w.UpdateTag(c->tag, {c.get()});
    // Only what is in Bullet now needs a fresh proxy: what is added later is filtered by
    // the new rules from the start. (Refreshing those too would renumber the broadphase's
    // proxies, and with them the order of its pairs, depending on whether the world
    // happened to exist when the rules changed: a level would not ride the same after a
    // reload as in a new world.)
    for (auto& b : w.bodies) b->refilter = b->refilter || b->inBullet;
    for (auto& c : w.colliders) c->refilter = c->refilter || c->inBullet;
    w.refilterAll = true;
}

void PhysicsWorld::RefilterCollider(Collider* collider) {
    ColliderRecord* c = collider->_record;
    if (!c) return;
    if (c->inBullet) _impl->Refilter(c->object.get());
    if (c->attached && c->attached->inBullet && !collider->IsTrigger()) _impl->Refilter(c->attached->body.get());
}

// =====================================================================================
// [SECTION] Structure: shapes, bodies, own objects, joints
// =====================================================================================

void PhysicsWorld::Impl::UpdateTag(ObjectTag& tag, const std::vector<ColliderRecord*>& cs) {
    const auto& matrix = LayerMatrix();
    tag.layerBits = 0;
    tag.collidesWith = 0;
    for (const ColliderRecord* c : cs) {
        tag.layerBits |= 1u << c->layer;
        tag.collidesWith |= matrix[static_cast<size_t>(c->layer)];
    }
}

void PhysicsWorld::Impl::Refilter(btCollisionObject* o) {
    // A fresh proxy makes the broadphase ask the filter again for every overlap.
    if (o && o->getBroadphaseHandle()) world.refreshBroadphaseProxy(o);
}

bool PhysicsWorld::Impl::MayCollide(const ObjectTag& a, const ObjectTag& b) const {
    if (a.body && a.body == b.body) return false;  // a body's own colliders and triggers
    if (!a.body && !b.body) return false;          // static against static
    if (a.layerBits == 0 || b.layerBits == 0) return false;
    const bool trigger = a.trigger || b.trigger;
    if (!trigger) {
        // Solid pairs need a dynamic body: kinematic and static shapes never push each other.
        const bool dynA = a.body && !a.trigger && !a.body->rb->IsKinematic();
        const bool dynB = b.body && !b.body->rb->IsKinematic() && !b.trigger;
        if (!dynA && !dynB) return false;
    }
    if (a.body && !a.body->rb->DetectCollisions()) return false;
    if (b.body && !b.body->rb->DetectCollisions()) return false;
    if ((a.collidesWith & b.layerBits) == 0) return false;
    // Single colliders: the ignore switch decides here; compounds decide per child pair
    // (a compound resolves to no single collider).
    const ColliderRecord* ca = a.Resolve(-1);
    const ColliderRecord* cb = b.Resolve(-1);
    if (ca && cb) return ColliderPairAllowed(*ca, *cb);
    return true;
}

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

void PhysicsWorld::Impl::BuildShape(ColliderRecord& c) {
    c.shapeDirty = false;
    c.shape.reset();
    c.mesh.reset();
    const Transform* t = c.collider->transform();
    const Vector3 s = AbsVec(t->LossyScale());
    c.scale = t->LossyScale();
    const ColliderKind kind = c.collider->Kind();
    switch (kind) {
        case ColliderKind::Box: {
            const Vector3 size = static_cast<const BoxCollider*>(c.collider)->Size();
            const btVector3 half(std::max(kMinExtent, 0.5f * size.x * s.x), std::max(kMinExtent, 0.5f * size.y * s.y),
                                 std::max(kMinExtent, 0.5f * size.z * s.z));
            auto box = std::make_unique<btBoxShape>(half);
            // Thin boxes need a margin smaller than their half extent.
            box->setMargin(std::min(0.04f, 0.25f * std::min({half.x(), half.y(), half.z()})));
            c.shape = std::move(box);
            ShapeFigures(c, kind, half, 0);
            break;
        }
        case ColliderKind::Sphere: {
            const float r = std::max(kMinExtent, static_cast<const SphereCollider*>(c.collider)->Radius() *
                                                     std::max({s.x, s.y, s.z}));
            c.shape = std::make_unique<btSphereShape>(r);
            ShapeFigures(c, kind, btVector3(r, 0, 0), 0);
            break;
        }
        case ColliderKind::Capsule: {
            const auto* cap = static_cast<const CapsuleCollider*>(c.collider);
            const int axis = Mathf::Clamp(cap->Direction(), 0, 2);
            const float across = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
            const float r = std::max(kMinExtent, cap->Radius() * across);
            const float length = std::max(0.0f, cap->Height() * s[axis] - 2.0f * r);
            if (axis == 0) c.shape = std::make_unique<btCapsuleShapeX>(r, length);
            else if (axis == 1) c.shape = std::make_unique<btCapsuleShape>(r, length);
            else c.shape = std::make_unique<btCapsuleShapeZ>(r, length);
            ShapeFigures(c, kind, btVector3(r, length, 0), axis);
            break;
        }
        case ColliderKind::Mesh: {
            const auto& mesh = static_cast<const MeshCollider*>(c.collider)->Mesh();
            if (!mesh || mesh->indices.size() < 3) {
                Log::Warning("MeshCollider on '" + c.collider->Name() + "' has no triangles; it collides with nothing",
                             c.collider);
                return;
            }
            auto data = std::make_unique<MeshShapeData>();
            data->vertices.reserve(mesh->vertices.size());
            for (const Vector3& v : mesh->vertices) data->vertices.push_back(ToBt(Vector3::Scale(v, t->LossyScale())));
            data->indices = mesh->indices;
            data->arrays = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(data->indices.size() / 3), data->indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(data->vertices.size()), reinterpret_cast<btScalar*>(data->vertices.data()),
                static_cast<int>(sizeof(btVector3)));
            auto shape = std::make_unique<btBvhTriangleMeshShape>(data->arrays.get(), true);
            data->edgeInfo = std::make_unique<btTriangleInfoMap>();
            btGenerateInternalEdgeInfo(shape.get(), data->edgeInfo.get());
            c.shape = std::move(shape);
            c.mesh = std::move(data);
            ShapeFigures(c, kind, btVector3(0, 0, 0), 0);
            break;
        }
    }
    c.shape->setUserPointer(&c);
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

    // ---- mass properties: the colliders' volumes share out the mass ----
    const float mass = rb.Mass();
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
    if (!rb.AutomaticCenterOfMass()) com = ToBt(rb._centerOfMass);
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

    // ---- shape: the single collider itself when it sits on the centre of mass, else a compound ----
    const btTransform fromCom = b.comFrame.inverse();
    btCollisionShape* shape = nullptr;
    b.compound.reset();
    if (n == 1 && NearIdentity(fromCom * b.children[0]->localPose)) {
        shape = b.children[0]->shape.get();
        b.children[0]->childIndex = 0;
    } else if (n > 0) {
        b.compound = std::make_unique<btCompoundShape>(n > 8);
        for (size_t i = 0; i < n; ++i) {
            b.compound->addChildShape(fromCom * b.children[i]->localPose, b.children[i]->shape.get());
            b.children[i]->childIndex = static_cast<int>(i);
        }
        shape = b.compound.get();
    } else {
        if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
        shape = b.empty.get();
    }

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

void PhysicsWorld::Impl::RemoveJointFromBullet(JointRecord& j) {
    if (j.inBullet) {
        world.removeConstraint(j.constraint.get());
        // A body hanging asleep from the joint must notice that it is free.
        if (j.own && j.own->body) j.own->body->activate();
        if (j.connected && j.connected->body) j.connected->body->activate();
    }
    j.inBullet = false;
    if (j.own) std::erase(j.own->joints, &j);
    if (j.connected) std::erase(j.connected->joints, &j);
    j.constraint.reset();
}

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

void PhysicsWorld::Impl::BuildJoint(JointRecord& j) {
    Joint& joint = *j.joint;
    Rigidbody* ownRb = joint.GetComponent<Rigidbody>();
    BodyRecord* own = FindBody(ownRb);
    if (!ownRb) {
        if (!j.warnedNoBody)
            Log::Error(std::string(joint.TypeName()) + " on '" + joint.Name() +
                           "' needs a Rigidbody on the same object; the joint does nothing",
                       &joint);
        j.warnedNoBody = true;
        return;
    }
    if (!own || !own->inBullet) return;  // waits for its body
    Rigidbody* connRb = joint.ConnectedBody();
    BodyRecord* conn = FindBody(connRb);
    if (connRb && (!conn || !conn->inBullet)) return;  // waits for the connected body
    if (conn == own) {
        if (!j.warnedNoBody)
            Log::Error(std::string(joint.TypeName()) + " on '" + joint.Name() + "' is connected to its own body",
                       &joint);
        j.warnedNoBody = true;
        return;
    }
    const bool rebuildFrames = j.framesDirty || !j.captured || j.own != own || j.connected != conn;
    RemoveJointFromBullet(j);
    j.own = own;
    j.connected = conn;

    // ---- rest frames, taken from the current pose ----
    if (rebuildFrames) {
        const Transform* ot = ownRb->transform();
        btMatrix3x3 axes = btMatrix3x3::getIdentity();
        if (joint.Kind() == JointKind::Character)
            axes = JointBasis(joint.Axis(), static_cast<const CharacterJoint&>(joint).SwingAxis());
        j.frameOwn = btTransform(axes, ToBt(Vector3::Scale(ot->LossyScale(), joint.Anchor())));
        const btTransform worldFrame = PoseOf(ot) * j.frameOwn;
        if (connRb) {
            const Transform* ct = connRb->transform();
            if (joint.AutoConfigureConnectedAnchor())
                joint._connectedAnchor = ct->InverseTransformPoint(FromBt(worldFrame.getOrigin()));
            const btTransform connPose = PoseOf(ct);
            j.frameConn = btTransform(connPose.getBasis().transpose() * worldFrame.getBasis(),
                                      ToBt(Vector3::Scale(ct->LossyScale(), joint.ConnectedAnchor())));
        } else {
            if (joint.AutoConfigureConnectedAnchor()) joint._connectedAnchor = FromBt(worldFrame.getOrigin());
            j.frameConn = btTransform(worldFrame.getBasis(), ToBt(joint.ConnectedAnchor()));
        }
        j.captured = true;
        j.framesDirty = false;
        // Mass ratios beyond about 1:10 between joined bodies let joints stretch.
        if (conn && !ownRb->IsKinematic() && !connRb->IsKinematic() && !j.warnedMass) {
            const float ratio = std::max(ownRb->Mass(), connRb->Mass()) / std::min(ownRb->Mass(), connRb->Mass());
            if (ratio > 10.0f) {
                Log::Warning(std::string(joint.TypeName()) + " on '" + joint.Name() + "' joins masses " +
                                 std::to_string(ownRb->Mass()) + " and " + std::to_string(connRb->Mass()) +
                                 " kg; beyond 1:10 the joint stretches",
                             &joint);
                j.warnedMass = true;
            }
        }
    }

    // ---- the Bullet constraint, between centre-of-mass frames ----
    btRigidBody& connBody = conn ? *conn->body : btTypedConstraint::getFixedBody();
    const btTransform inOwn = own->comFrame.inverse() * j.frameOwn;
    const btTransform inConn = conn ? conn->comFrame.inverse() * j.frameConn : j.frameConn;
    if (joint.Kind() == JointKind::Character) {
        j.locksSwing = LocksSwing(static_cast<const CharacterJoint&>(joint));
        if (j.locksSwing) {
            auto six = std::make_unique<btGeneric6DofSpring2Constraint>(connBody, *own->body, inConn, inOwn, RO_XYZ);
            six->setLinearLowerLimit(btVector3(0, 0, 0));
            six->setLinearUpperLimit(btVector3(0, 0, 0));
            j.constraint = std::move(six);
        } else {
            j.constraint = std::make_unique<btConeTwistConstraint>(connBody, *own->body, inConn, inOwn);
        }
    } else {
        j.constraint = std::make_unique<btFixedConstraint>(connBody, *own->body, inConn, inOwn);
    }
    j.constraint->setJointFeedback(&j.feedback);
    j.constraint->enableFeedback(true);
    j.limitsDirty = true;
    UpdateJointLimits(j);
    // Joints may take fewer passes than contacts: they are most of the solver's rows.
    if (const int passes = PhysicsSettings::Project().jointSolverIterations; passes > 0)
        j.constraint->setOverrideNumSolverIterations(passes);
    world.addConstraint(j.constraint.get(), !joint.EnableCollision());
    own->joints.push_back(&j);
    if (conn) conn->joints.push_back(&j);
    j.inBullet = true;
}

void PhysicsWorld::Impl::UpdateJointLimits(JointRecord& j) {
    j.limitsDirty = false;
    if (!j.constraint || j.joint->Kind() != JointKind::Character) return;
    const auto& cj = static_cast<const CharacterJoint&>(*j.joint);
    if (LocksSwing(cj) != j.locksSwing) {
        BuildJoint(j);  // the other kind of constraint; it sets the limits
        return;
    }
    const float minRange = CharacterJoint::MinimumLimitRange;
    float low = cj.LowTwistLimit(), high = cj.HighTwistLimit();
    if (high - low < minRange) {
        const float mid = 0.5f * (low + high);
        low = mid - 0.5f * minRange;
        high = mid + 0.5f * minRange;
    }
    const float swing1 = std::max(minRange, cj.Swing1Limit());
    const float swing2 = std::max(minRange, cj.Swing2Limit());
    if (!j.warnedLimits && (cj.HighTwistLimit() - cj.LowTwistLimit() < minRange || cj.Swing1Limit() < minRange ||
                            cj.Swing2Limit() < minRange)) {
        Log::Warning("CharacterJoint on '" + cj.Name() + "': limits under 5 degrees jitter; they are held at 5",
                     &cj);
        j.warnedLimits = true;
    }
    if (!j.warnedSpawn && (low > 0.0f || high < 0.0f)) {
        Log::Warning("CharacterJoint on '" + cj.Name() + "': the twist range [" + std::to_string(low) + ", " +
                         std::to_string(high) + "] excludes the rest pose, so the body snaps into it",
                     &cj);
        j.warnedSpawn = true;
    }
    if (j.locksSwing) {
        // Bullet's angles about x (twist), y (swing axis) and z turn the other way round
        // from ours, so the twist range is mirrored.
        auto* six = static_cast<btGeneric6DofSpring2Constraint*>(j.constraint.get());
        const auto span = [&](float limit) { return limit <= minRange ? 0.0f : limit * Mathf::Deg2Rad; };
        const float s1 = span(cj.Swing1Limit()), s2 = span(cj.Swing2Limit());
        six->setAngularLowerLimit(btVector3(-high * Mathf::Deg2Rad, -s1, -s2));
        six->setAngularUpperLimit(btVector3(-low * Mathf::Deg2Rad, s1, s2));
        if (j.own->body) j.own->body->activate();
        return;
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
}

void PhysicsWorld::Impl::RecomputeOrder() {
    orderDirty = false;
    writeOrder.clear();
    for (auto& b : bodies) {
        b->depth = 0;
        b->parentBody = nullptr;
        for (const Transform* t = b->rb->transform()->Parent(); t; t = t->Parent()) {
            ++b->depth;
            if (!b->parentBody)
                if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->_record) b->parentBody = rb->_record;
        }
        writeOrder.push_back(b.get());
    }
    std::stable_sort(writeOrder.begin(), writeOrder.end(), [](auto* x, auto* y) { return x->depth < y->depth; });
}

void PhysicsWorld::Impl::ApplyStructure() {
    if (!structureDirty) return;
    structureDirty = false;
    for (auto& c : colliders)
        if (c->resolveDirty || c->shapeDirty) {
            c->resolveDirty = false;
            ResolveAttachment(*c);
        }
    for (auto& b : bodies)
        if (b->dirty) RebuildBody(*b);
    for (auto& c : colliders)
        if (!c->inBullet && !c->isolated && c->shape && !c->excluded && (!c->attached || c->collider->IsTrigger())) {
            if (c->attached && !c->attached->inBullet) continue;
            PlaceOwnObject(*c);
        }
    for (auto& j : joints)
        if (!j->inBullet || j->framesDirty) BuildJoint(*j);
        else if (j->limitsDirty) UpdateJointLimits(*j);
    orderDirty = true;
    // Rebuilding takes bodies' joints out for a moment, which flags the structure again;
    // the joints were rebuilt just above. Joints still waiting for a body are tried again
    // at the next structural change.
    structureDirty = false;
}

// =====================================================================================
// [SECTION] Stepping
// =====================================================================================

void PhysicsWorld::Simulate(float dt) {
    ENGINE_ASSERT(std::isfinite(dt) && dt > 0.0f, "Physics step length must be positive and finite, got " +
                                                       std::to_string(dt));
    if (!(std::isfinite(dt) && dt > 0.0f)) return;
    Impl& w = *_impl;
    w.SyncBeforeStep(dt);
    w.world.stepSimulation(dt, 0, dt);
    w.lastDt = dt;
    w.lastStepEndTime = Time::InFixedTimeStep() ? Time::FixedTime() + dt : Time::TimeSinceStart();
    w.AfterStep();
    if (!Time::InFixedTimeStep()) w.Deliver();
}

void PhysicsWorld::AfterFixedUpdate(Scene&) {
    if (Physics::AutoSimulation()) Simulate(Time::FixedDeltaTime());
    _impl->Deliver();
}

void PhysicsWorld::Impl::SyncBeforeStep(float dt) {
    ApplyStructure();
    if (refilterAll) {
        refilterAll = false;
        for (auto& b : bodies) {
            if (b->refilter && b->inBullet) Refilter(b->body.get());
            b->refilter = false;
        }
        for (auto& c : colliders) {
            if (c->refilter && c->inBullet) Refilter(c->object.get());
            c->refilter = false;
        }
    }

    // ---- colliders: layer changes, static shapes moved by hand, child shapes moved ----
    for (auto& cp : colliders) {
        ColliderRecord& c = *cp;
        if (!c.shape || c.excluded) continue;
        const int layer = c.collider->gameObject()->Layer();
        if (layer != c.layer) {
            c.layer = layer;
            if (c.inBullet) {
                UpdateTag(c.tag, {&c});
                Refilter(c.object.get());
            }
            if (c.attached && !c.collider->IsTrigger()) {
                UpdateTag(c.attached->tag, c.attached->children);
                if (c.attached->inBullet) Refilter(c.attached->body.get());
            }
        }
        if (!c.attached) {
            if (!c.inBullet) continue;
            const uint64_t stamp = ChainStamp(c.collider->transform());
            if (stamp == c.stamp) continue;
            c.stamp = stamp;
            if (!SameScale(c.scale, c.collider->transform()->LossyScale())) {
                c.shapeDirty = true;
                c.resolveDirty = true;
                structureDirty = true;
                continue;
            }
            c.localPose = ShapeWorldPose(c);
            c.object->setWorldTransform(c.localPose);
            c.object->setInterpolationWorldTransform(c.localPose);
            world.updateSingleAabb(c.object.get());
        } else if (c.collider->transform() != c.attached->rb->transform()) {
            const uint64_t stamp = ChainStamp(c.collider->transform(), c.attached->rb->transform());
            if (stamp != c.stamp) {
                c.stamp = stamp;
                c.resolveDirty = true;  // may even have left the body
                structureDirty = true;
            }
        }
    }

    // ---- bodies: teleports by hand, pending moves, damping ----
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        if (!b.inBullet) continue;
        const Transform* tr = b.rb->transform();
        const uint64_t stamp = ChainStamp(tr);
        if (stamp != b.stamp) {
            b.stamp = stamp;
            orderDirty = true;
            if (!SameScale(b.scale, tr->LossyScale())) {
                b.dirty = true;
                for (ColliderRecord* c : b.children) c->shapeDirty = true;
                structureDirty = true;
            } else {
                const btTransform pose = PoseOf(tr) * b.comFrame;
                b.body->setWorldTransform(pose);
                b.body->setInterpolationWorldTransform(pose);
                b.body->activate();
                b.hasPoses = false;
            }
        }
    }
    ApplyStructure();
    if (orderDirty) RecomputeOrder();

    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        b.movedKinematic = false;
        if (!b.inBullet) continue;
        btRigidBody& body = *b.body;
        const bool kinematic = b.rb->IsKinematic();
        if (b.hasMovePosition || b.hasMoveRotation) {
            btTransform objectPose = b.ObjectPose();
            if (b.hasMovePosition) objectPose.setOrigin(ToBt(b.movePosition));
            if (b.hasMoveRotation) objectPose.setRotation(ToBt(b.moveRotation));
            body.setWorldTransform(objectPose * b.comFrame);
            // A kinematic body keeps its old interpolation pose: Bullet derives the move's
            // velocity from the two, so what it pushes gets that velocity.
            if (!kinematic) body.setInterpolationWorldTransform(body.getWorldTransform());
            body.activate();
            b.movedKinematic = kinematic;
            b.hasMovePosition = b.hasMoveRotation = false;
        }
        if (!kinematic && body.isActive()) {
            // Drag as velocity factors max(0, 1 - drag dt), applied where Bullet would damp:
            // before this step's forces. (Bullet's own (1 - d)^dt loses the factor to float
            // rounding for strong drag, so its damping stays at zero.)
            const float fl = std::max(0.0f, 1.0f - b.rb->Drag() * dt);
            const float fa = std::max(0.0f, 1.0f - b.rb->AngularDrag() * dt);
            if (fl != 1.0f) body.setLinearVelocity(body.getLinearVelocity() * fl);
            if (fa != 1.0f) body.setAngularVelocity(body.getAngularVelocity() * fa);
        }
        b.preStepVelocity = body.getLinearVelocity();
        b.preStepPose = b.ObjectPose();
        for (ColliderRecord* t : b.triggers) {
            if (!t->inBullet) continue;
            const btTransform pose = TriggerPose(*t);
            t->object->setInterpolationWorldTransform(t->object->getWorldTransform());
            t->object->setWorldTransform(pose);
        }
    }
}

void PhysicsWorld::Impl::AfterStep() {
    ++stepCount;
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        if (!b.inBullet || b.rb->IsKinematic()) continue;
        btRigidBody& body = *b.body;
        const btTransform& t = body.getWorldTransform();
        const btVector3 o = t.getOrigin(), v = body.getLinearVelocity(), w = body.getAngularVelocity();
        const btQuaternion q = t.getRotation();
        const bool finite = std::isfinite(o.x() + o.y() + o.z()) && std::isfinite(v.x() + v.y() + v.z()) &&
                            std::isfinite(w.x() + w.y() + w.z()) && std::isfinite(q.x() + q.y() + q.z() + q.w());
        if (!finite) {
            // Never let a broken value reach the game: back to the pose before the step, at rest.
            if (!b.warnedNonFinite)
                Log::Error("Rigidbody '" + b.rb->Name() + "' got a non-finite pose or velocity; it was put back at rest",
                           b.rb);
            b.warnedNonFinite = true;
            const btTransform pose = b.preStepPose * b.comFrame;
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        const float maxW = b.rb->MaxAngularVelocity();
        const float w2 = w.length2();
        if (w2 > maxW * maxW) body.setAngularVelocity(w * (maxW / std::sqrt(w2)));
    }
    WriteBack();
    FindContacts();
    CheckJoints();
}

void PhysicsWorld::Impl::WriteBack() {
    // Parents first, so that a child body written after its parent keeps its own pose.
    for (BodyRecord* b : writeOrder) {
        b->written = false;
        if (!b->inBullet) continue;
        const bool moved = b->rb->IsKinematic() ? b->movedKinematic : b->body->isActive();
        if (b->rb->Interpolation() != RigidbodyInterpolation::None) {
            b->prevPose = b->preStepPose;
            b->currPose = b->ObjectPose();
            b->hasPoses = true;
        }
        if (!moved && !(b->parentBody && b->parentBody->written)) continue;
        const btTransform pose = b->ObjectPose();
        b->rb->transform()->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        b->written = true;
    }
    for (BodyRecord* b : writeOrder)
        if (b->written) b->stamp = ChainStamp(b->rb->transform());
}

void PhysicsWorld::BeforeUpdate(Scene&) {
    Impl& w = *_impl;
    if (w.stepCount == 0) return;
    const float alpha = Mathf::Clamp01((Time::TimeSinceStart() - w.lastStepEndTime) / w.lastDt);
    bool any = false;
    for (BodyRecord* b : w.writeOrder) {
        b->written = false;
        if (!b->inBullet) continue;
        const RigidbodyInterpolation mode = b->rb->Interpolation();
        const bool blend = mode != RigidbodyInterpolation::None && b->hasPoses;
        if (!blend && !(b->parentBody && b->parentBody->written)) continue;
        btTransform pose = b->ObjectPose();
        if (blend && mode == RigidbodyInterpolation::Interpolate) {
            pose.setOrigin(b->prevPose.getOrigin().lerp(b->currPose.getOrigin(), alpha));
            pose.setRotation(b->prevPose.getRotation().slerp(b->currPose.getRotation(), alpha));
        } else if (blend) {
            // Extrapolate: carry the last pose forward by the velocities.
            const float ahead = alpha * w.lastDt;
            pose = b->currPose;
            pose.setOrigin(pose.getOrigin() + b->body->getLinearVelocity() * ahead);
            const btVector3 spin = b->body->getAngularVelocity();
            const float angle = spin.length() * ahead;
            if (angle > 1e-7f) pose.setRotation(btQuaternion(spin.normalized(), angle) * pose.getRotation());
        }
        b->rb->transform()->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        b->written = true;
        any = true;
    }
    if (!any) return;
    for (BodyRecord* b : w.writeOrder)
        if (b->written) b->stamp = ChainStamp(b->rb->transform());
}

// =====================================================================================
// [SECTION] Contacts, triggers and joint breaks
// =====================================================================================

namespace {
uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (static_cast<uint64_t>(a) << 32) | b : (static_cast<uint64_t>(b) << 32) | a;
}
bool Asleep(const BodyRecord* b) { return !b || b->body->getActivationState() == ISLAND_SLEEPING; }
}  // namespace

void PhysicsWorld::Impl::AddStepPoint(ColliderRecord* c0, ColliderRecord* c1, bool trigger, const btManifoldPoint& p,
                                      std::vector<std::pair<uint32_t, PointData>>& raw) {
    if (!c0 || !c1 || c0 == c1) return;
    const float dist = p.getDistance();
    const float imp = trigger ? 0.0f : p.getAppliedImpulse();
    const uint64_t key = PairKey(c0->id, c1->id);
    auto [it, added] = stepIndex.try_emplace(key, static_cast<uint32_t>(stepPairs.size()));
    if (added) {
        StepPair sp;
        sp.a = c0->id < c1->id ? c0 : c1;
        sp.b = c0->id < c1->id ? c1 : c0;
        sp.trigger = trigger;
        stepPairs.push_back(sp);
    }
    StepPair& sp = stepPairs[it->second];
    // Bullet's normal points from body 1 to body 0.
    const btVector3 normal = sp.a == c0 ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
    sp.impulseOnA += normal * imp;
    ++sp.pointCount;
    raw.push_back({it->second, PointData{(p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f, normal, dist, imp}});
}

void PhysicsWorld::Impl::FindIsolatedTriggerPoints(std::vector<std::pair<uint32_t, PointData>>& raw) {
    // Each isolated trigger is tested against the world where it is now (after the step).
    // The test reads the broadphase and hands back the temporary contact data it makes,
    // so the world's own pairs and manifolds stay exactly as they were.
    struct Collect : btCollisionWorld::ContactResultCallback {
        Impl* w = nullptr;
        ColliderRecord* self = nullptr;
        std::vector<std::pair<uint32_t, PointData>>* raw = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const ObjectTag* other = TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return other && w->MayCollide(self->tag, *other);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            if (cp.getDistance() > 0.0f) return 0;  // triggers need overlap
            const ObjectTag* t0 = TagOf(w0->getCollisionObject());
            const ObjectTag* t1 = TagOf(w1->getCollisionObject());
            if (!t0 || !t1) return 0;
            ColliderRecord* c0 = t0->Resolve(index0);
            ColliderRecord* c1 = t1->Resolve(index1);
            if (!c0 || !c1) return 0;
            if (!ColliderPairAllowed(*c0, *c1)) return 0;  // compound children decide per pair
            w->AddStepPoint(c0, c1, true, cp, *raw);
            return 0;
        }
    };
    for (ColliderRecord* c : isolatedTriggers) {
        if (!c->object || !c->shape) continue;
        if (c->attached && !c->attached->inBullet) continue;
        const btTransform pose = c->attached ? TriggerPose(*c) : ShapeWorldPose(*c);
        c->object->setWorldTransform(pose);
        c->object->setInterpolationWorldTransform(pose);
        Collect cb;
        cb.w = this;
        cb.self = c;
        cb.raw = &raw;
        world.contactTest(c->object.get(), cb);
    }
}

void PhysicsWorld::Impl::FindContacts() {
    stepPairs.clear();
    stepIndex.clear();
    stepPoints.clear();
    // Points in manifold order with their pair; grouped by pair below.
    std::vector<std::pair<uint32_t, PointData>>& raw = rawPoints;
    raw.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const ObjectTag* t0 = TagOf(m->getBody0());
        const ObjectTag* t1 = TagOf(m->getBody1());
        if (!t0 || !t1) continue;
        const bool trigger = t0->trigger || t1->trigger;
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            const float dist = p.getDistance();
            const float imp = p.getAppliedImpulse();
            // Speculative points count once they carried an impulse; triggers need overlap.
            if (!(dist <= 0.0f || (!trigger && imp > 0.0f))) continue;
            AddStepPoint(t0->Resolve(p.m_index0), t1->Resolve(p.m_index1), trigger, p, raw);
        }
    }
    FindIsolatedTriggerPoints(raw);
    // Counting sort of the points by pair.
    uint32_t offset = 0;
    for (StepPair& sp : stepPairs) {
        sp.firstPoint = offset;
        offset += sp.pointCount;
        sp.pointCount = 0;
    }
    stepPoints.resize(offset);
    for (const auto& [pair, point] : raw) {
        StepPair& sp = stepPairs[pair];
        stepPoints[sp.firstPoint + sp.pointCount++] = point;
    }

    // ---- diff against the pairs touching after the last step ----
    auto velocityOf = [](const ColliderRecord* c) {
        return c->attached && c->attached->inBullet ? FromBt(c->attached->preStepVelocity) : Vector3::Zero();
    };
    for (const StepPair& sp : stepPairs) {
        const uint64_t key = PairKey(sp.a->id, sp.b->id);
        auto it = active.find(key);
        ReportType type;
        if (it == active.end() || it->second.trigger != sp.trigger) {
            ActivePair ap;
            ap.a = sp.a->collider;
            ap.b = sp.b->collider;
            ap.aId = sp.a->id;
            ap.bId = sp.b->id;
            ap.trigger = sp.trigger;
            ap.lastStep = stepCount;
            active[key] = ap;
            type = sp.trigger ? ReportType::TriggerEnter : ReportType::CollisionEnter;
        } else {
            it->second.lastStep = stepCount;
            // Sleeping pairs keep touching but stay quiet.
            if (Asleep(sp.a->attached) && Asleep(sp.b->attached)) continue;
            type = sp.trigger ? ReportType::TriggerStay : ReportType::CollisionStay;
        }
        Report r;
        r.type = type;
        r.a = sp.a->collider;
        r.b = sp.b->collider;
        r.impulseOnA = FromBt(sp.impulseOnA);
        r.velocityA = velocityOf(sp.a);
        r.velocityB = velocityOf(sp.b);
        r.firstPoint = static_cast<uint32_t>(reportPoints.size());
        r.pointCount = sp.pointCount;
        reportPoints.insert(reportPoints.end(), stepPoints.begin() + sp.firstPoint,
                            stepPoints.begin() + sp.firstPoint + sp.pointCount);
        reports.push_back(std::move(r));
    }
    for (auto it = active.begin(); it != active.end();) {
        if (it->second.lastStep == stepCount) {
            ++it;
            continue;
        }
        Report r;
        r.type = it->second.trigger ? ReportType::TriggerExit : ReportType::CollisionExit;
        r.a = it->second.a;
        r.b = it->second.b;
        if (Collider* ca = r.a.Get()) r.velocityA = ca->_record ? velocityOf(ca->_record) : Vector3::Zero();
        if (Collider* cb = r.b.Get()) r.velocityB = cb->_record ? velocityOf(cb->_record) : Vector3::Zero();
        reports.push_back(std::move(r));
        it = active.erase(it);
    }
}

void PhysicsWorld::Impl::CheckJoints() {
    for (auto& jp : joints) {
        JointRecord& j = *jp;
        if (!j.inBullet || j.broken) continue;
        Joint& joint = *j.joint;
        // Force on our body, and the torque it feels about the joint point (the force's
        // own moment about the centre of mass taken out).
        const btVector3 f = j.feedback.m_appliedForceBodyB;
        const btVector3 pivot = j.own->ObjectPose() * j.frameOwn.getOrigin();
        const btVector3 r = pivot - j.own->body->getCenterOfMassPosition();
        const btVector3 torque = j.feedback.m_appliedTorqueBodyB - r.cross(f);
        joint._currentForce = FromBt(f);
        joint._currentTorque = FromBt(torque);
        const float force = f.length();
        if (force > joint.BreakForce() || torque.length() > joint.BreakTorque()) {
            RemoveJointFromBullet(j);
            j.broken = true;
            Report rep;
            rep.type = ReportType::JointBreak;
            rep.joint = &joint;
            rep.force = force;
            reports.push_back(std::move(rep));
        }
    }
}

template <class F>
void PhysicsWorld::Impl::DeliverTo(GameObject* go, F&& call) {
    if (!go || go->IsDestroyed()) return;
    if (deliveryDepth >= static_cast<int>(receiverScratch.size())) receiverScratch.emplace_back();
    std::vector<Component*>& list = receiverScratch[static_cast<size_t>(deliveryDepth)];
    ++deliveryDepth;
    list.clear();
    for (const auto& c : go->Components()) list.push_back(c.get());
    const Ref<GameObject> life(go);
    // A handler may destroy or disable anything: check before every call.
    for (size_t i = 0; i < list.size(); ++i) {
        if (!life || go->IsDestroyed()) break;
        Component* c = list[i];
        const auto& now = go->Components();
        if (std::none_of(now.begin(), now.end(), [c](const auto& p) { return p.get() == c; })) continue;
        if (c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        try {
            call(c);
        } catch (const std::exception& e) {
            Log::Exception(e, c);
        }
    }
    --deliveryDepth;
}

void PhysicsWorld::Impl::DeliverReport(const Report& r, const std::vector<PointData>& points) {
    if (r.type == ReportType::JointBreak) {
        Joint* joint = r.joint.Get();
        if (!joint || joint->IsDestroyed()) return;
        GameObject* go = joint->gameObject();
        DeliverTo(go, [&](Component* c) { c->OnJointBreak(r.force); });
        if (Joint* still = r.joint.Get(); still && !still->IsDestroyed()) GameObject::DestroyImmediate(still);
        return;
    }
    // One side at a time; the other side's collider may be gone after the first.
    for (int side = 0; side < 2; ++side) {
        Collider* self = (side == 0 ? r.a : r.b).Get();
        Collider* other = (side == 0 ? r.b : r.a).Get();
        if (!self || !other) return;
        const bool exit = r.type == ReportType::CollisionExit || r.type == ReportType::TriggerExit;
        if (!exit && (!self->IsSimulated() || !other->IsSimulated())) return;
        GameObject* selfObject = self->gameObject();
        Rigidbody* selfBody = self->AttachedRigidbody();
        GameObject* bodyObject = selfBody && selfBody->gameObject() != selfObject ? selfBody->gameObject() : nullptr;
        const Ref<Collider> otherRef(other);
        if (r.type == ReportType::TriggerEnter || r.type == ReportType::TriggerStay || r.type == ReportType::TriggerExit) {
            auto call = [&](Component* c) {
                Collider* o = otherRef.Get();
                if (!o) return;
                if (r.type == ReportType::TriggerEnter) c->OnTriggerEnter(o);
                else if (r.type == ReportType::TriggerStay) c->OnTriggerStay(o);
                else c->OnTriggerExit(o);
            };
            DeliverTo(selfObject, call);
            DeliverTo(bodyObject, call);
            continue;
        }
        Collision col;
        col.collider = other;
        col.rigidbody = other->AttachedRigidbody();
        col.gameObject = other->gameObject();
        col.transform = col.rigidbody ? col.rigidbody->transform() : other->transform();
        const float sign = side == 0 ? 1.0f : -1.0f;
        col.impulse = r.impulseOnA * sign;
        col.relativeVelocity = side == 0 ? r.velocityA - r.velocityB : r.velocityB - r.velocityA;
        col.contacts.reserve(r.pointCount);
        for (uint32_t i = 0; i < r.pointCount; ++i) {
            const PointData& p = points[r.firstPoint + i];
            ContactPoint cp;
            cp.point = FromBt(p.point);
            cp.normal = FromBt(p.normalOnA) * sign;
            cp.separation = p.separation;
            cp.impulse = p.impulse;
            cp.thisCollider = self;
            cp.otherCollider = other;
            col.contacts.push_back(cp);
        }
        auto call = [&](Component* c) {
            if (!otherRef) return;
            if (r.type == ReportType::CollisionEnter) c->OnCollisionEnter(col);
            else if (r.type == ReportType::CollisionStay) c->OnCollisionStay(col);
            else c->OnCollisionExit(col);
        };
        DeliverTo(selfObject, call);
        DeliverTo(bodyObject, call);
    }
}

void PhysicsWorld::Impl::Deliver() {
    if (deliveryDepth > 0) return;  // the outer delivery picks up what is queued now
    while (!reports.empty()) {
        delivering.swap(reports);
        deliveringPoints.swap(reportPoints);
        for (const Report& r : delivering) DeliverReport(r, deliveringPoints);
        delivering.clear();
        deliveringPoints.clear();
    }
}

void PhysicsWorld::Impl::ExitPairsOf(ColliderRecord& c) {
    // The collider left the world: whatever it touched hears so now, while it still exists.
    std::vector<Report> exits;
    for (auto it = active.begin(); it != active.end();) {
        if (it->second.aId != c.id && it->second.bId != c.id) {
            ++it;
            continue;
        }
        Report r;
        r.type = it->second.trigger ? ReportType::TriggerExit : ReportType::CollisionExit;
        // Only the other side is told; the leaving collider reports nothing more.
        const bool leavingIsA = it->second.aId == c.id;
        r.a = leavingIsA ? it->second.b : it->second.a;
        r.b = leavingIsA ? it->second.a : it->second.b;
        exits.push_back(std::move(r));
        it = active.erase(it);
    }
    for (const Report& r : exits) {
        Collider* self = r.a.Get();
        Collider* other = r.b.Get();
        if (!self || !other) continue;
        GameObject* selfObject = self->gameObject();
        Rigidbody* selfBody = self->AttachedRigidbody();
        GameObject* bodyObject = selfBody && selfBody->gameObject() != selfObject ? selfBody->gameObject() : nullptr;
        if (r.type == ReportType::TriggerExit) {
            auto call = [&](Component* comp) { comp->OnTriggerExit(other); };
            DeliverTo(selfObject, call);
            DeliverTo(bodyObject, call);
        } else {
            Collision col;
            col.collider = other;
            col.rigidbody = other->AttachedRigidbody();
            col.gameObject = other->gameObject();
            col.transform = col.rigidbody ? col.rigidbody->transform() : other->transform();
            auto call = [&](Component* comp) { comp->OnCollisionExit(col); };
            DeliverTo(selfObject, call);
            DeliverTo(bodyObject, call);
        }
    }
}

// =====================================================================================
// [SECTION] Queries
// =====================================================================================

namespace {

struct QueryFilter {
    int mask;
    bool hitTriggers;
    bool Accepts(const ObjectTag* tag) const {
        if (!tag || (tag->layerBits & static_cast<uint32_t>(mask)) == 0) return false;
        return hitTriggers || !tag->trigger;
    }
    bool Accepts(const ColliderRecord* c) const {
        if (!c || (static_cast<uint32_t>(mask) & (1u << c->layer)) == 0) return false;
        return hitTriggers || !c->collider->IsTrigger();
    }
};

RaycastHit MakeHit(const ColliderRecord* c, const btVector3& point, const btVector3& normal, float distance) {
    RaycastHit h;
    h.point = FromBt(point);
    h.normal = FromBt(normal).Normalized();
    h.distance = distance;
    h.collider = c->collider;
    h.rigidbody = c->attached ? c->attached->rb : nullptr;
    return h;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    bool all = false;
    btVector3 from, to;
    float length = 0.0f;
    RaycastHit best;
    std::vector<RaycastHit> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ObjectTag* tag = TagOf(r.m_collisionObject);
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderRecord* c = tag ? tag->Resolve(index) : nullptr;
        if (!filter.Accepts(c)) return m_closestHitFraction;
        const btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit h = MakeHit(c, from.lerp(to, r.m_hitFraction), normal, r.m_hitFraction * length);
        if (all) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = h;
        return r.m_hitFraction;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    QueryFilter filter;
    float length = 0.0f;
    RaycastHit best;
    bool hit = false;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // A shape that starts inside a collider does not report it.
        if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        const ObjectTag* tag = TagOf(r.m_hitCollisionObject);
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderRecord* c = tag ? tag->Resolve(index) : nullptr;
        if (!filter.Accepts(c)) return m_closestHitFraction;
        const btVector3 normal = normalInWorldSpace
                                     ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = r.m_hitFraction;
        best = MakeHit(c, r.m_hitPointLocal, normal, r.m_hitFraction * length);
        hit = true;
        return r.m_hitFraction;
    }
};

// Rays of "infinite" length stop here: float fractions of longer rays lose millimetres.
constexpr float kMaxQueryDistance = 10000.0f;

bool PrepareQuery(const Vector3& origin, const Vector3& direction, float& maxDistance, Vector3& unit) {
    ENGINE_ASSERT(origin.IsFinite() && direction.IsFinite(), "physics query with a non-finite origin or direction");
    if (!origin.IsFinite() || !direction.IsFinite() || std::isnan(maxDistance)) return false;
    unit = direction.Normalized();
    if (unit.SqrMagnitude() == 0.0f || maxDistance <= 0.0f) return false;
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && Physics::QueriesHitTriggers());
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* outHit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
    Vector3 unit;
    if (!PrepareQuery(origin, direction, maxDistance, unit)) return false;
    _impl->ApplyStructure();
    RayCallback cb;
    cb.filter = {layerMask, HitTriggers(triggers)};
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + unit * maxDistance);
    cb.length = maxDistance;
    cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    _impl->world.rayTest(cb.from, cb.to, cb);
    if (!cb.hasHit()) return false;
    if (outHit) *outHit = cb.best;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
    Vector3 unit;
    if (!PrepareQuery(origin, direction, maxDistance, unit)) return {};
    _impl->ApplyStructure();
    RayCallback cb;
    cb.all = true;
    cb.filter = {layerMask, HitTriggers(triggers)};
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + unit * maxDistance);
    cb.length = maxDistance;
    cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    _impl->world.rayTest(cb.from, cb.to, cb);
    std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return std::move(cb.hits);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* outHit,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    ENGINE_ASSERT(std::isfinite(radius) && radius > 0.0f, "SphereCast radius must be positive and finite");
    if (!(std::isfinite(radius) && radius > 0.0f)) return false;
    Vector3 unit;
    if (!PrepareQuery(origin, direction, maxDistance, unit)) return false;
    _impl->ApplyStructure();
    btSphereShape sphere(radius);
    SweepCallback cb;
    cb.filter = {layerMask, HitTriggers(triggers)};
    cb.length = maxDistance;
    const btTransform from = ToBt(origin, Quaternion::Identity());
    const btTransform to = ToBt(origin + unit * maxDistance, Quaternion::Identity());
    _impl->world.convexSweepTest(&sphere, from, to, cb, 0.0f);
    if (!cb.hit) return false;
    if (outHit) *outHit = cb.best;
    return true;
}

bool PhysicsWorld::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                           const Quaternion& orientation, RaycastHit* outHit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
    ENGINE_ASSERT(halfExtents.IsFinite() && halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0,
                  "BoxCast half extents must be positive and finite");
    if (!(halfExtents.IsFinite() && halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0)) return false;
    ENGINE_ASSERT(orientation.IsFinite(), "BoxCast orientation must be finite");
    if (!orientation.IsFinite()) return false;
    Vector3 unit;
    if (!PrepareQuery(center, direction, maxDistance, unit)) return false;
    _impl->ApplyStructure();
    btBoxShape box(ToBt(halfExtents));
    box.setMargin(std::min(0.04f, 0.25f * std::min({halfExtents.x, halfExtents.y, halfExtents.z})));
    SweepCallback cb;
    cb.filter = {layerMask, HitTriggers(triggers)};
    cb.length = maxDistance;
    const Quaternion q = orientation.Normalized();
    _impl->world.convexSweepTest(&box, ToBt(center, q), ToBt(center + unit * maxDistance, q), cb, 0.0f);
    if (!cb.hit) return false;
    if (outHit) *outHit = cb.best;
    return true;
}

}  // namespace engine

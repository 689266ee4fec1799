// The physics world on Bullet: its set-up, the components entering and leaving it, the
// collision filter, and bringing its structure up to date. The rest lives beside it, one
// concern a file, all private to this folder:
//   PhysicsStep.cpp          the step (Simulate) in its stages, write-back, interpolation
//   PhysicsShapes.cpp        each collider kind's shape and mass-free figures
//   PhysicsColliders.cpp     which body a collider belongs to; static and trigger objects
//   PhysicsBodies.cpp        bodies: compounds, mass properties, settings in Bullet
//   PhysicsJoints.cpp        joints: bodies, rest frames; PhysicsCharacterJoint.cpp and
//                            PhysicsFixedJoint.cpp build each kind's constraint
//   PhysicsContacts.cpp      touching pairs into begin / stay / end reports, joint breaks
//   PhysicsDelivery.cpp      reports handed to the components
//   PhysicsQueries.cpp       raycasts, sphere casts, box casts
//   PhysicsBulletHooks.cpp   Bullet's callbacks (pair filters, materials, contact smoothing)
//   DynamicsWorld.cpp        Bullet's world with our continuous-detection sweep
//
// Index
//   [SECTION] Shared records               stamps, tags
//   [SECTION] World set-up
//   [SECTION] Registration                 components entering and leaving the world
//   [SECTION] Filtering                    tags, refiltering, which objects may touch
//   [SECTION] Structure                    rebuilding what changed, the write order
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsBulletHooks.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

// =====================================================================================
// [SECTION] Shared records
// =====================================================================================

namespace physics_detail {

// Walks from t up to, but not including, `stop`; a null `stop` walks to the root. Stopping at the
// body gives a stamp for a child collider that stays the same while the whole body moves and
// changes when the collider moves relative to it. Stamps are compared for equality and carry no
// order.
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

// Turns a Bullet child index into a collider record. An object of a single collider ignores the
// index, and so does a body whose one shape is used directly. For a compound of three, index 2
// gives the third child, while 3 or -1 gives null; MayCollide relies on that null to leave the
// decision to the child pairs.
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

// The living worlds: the constructor of PhysicsWorld adds itself and its destructor takes itself
// out.
std::vector<PhysicsWorld*>& Worlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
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
    filter = MakeOverlapFilter(this);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    world.setGravity(ToBt(Physics::Gravity()));
    // Only moving objects get new bounds each step. Static colliders are asleep and get
    // theirs whenever they are moved (the sync below and Rigidbody's teleports).
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    // Components normally leave before the scene drops its systems; take out whatever is left.
    for (auto& j : joints) RemoveJointFromBullet(*j);
    // Joints went first because their constraints point at these bodies. Clearing the component's
    // record makes a later Remove call return early instead of reaching into a freed record.
    // Nothing is reported to handlers here.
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

// Registration in the list comes after the Impl is built, so All() does not hand out a world that
// is still half made.
PhysicsWorld::PhysicsWorld(Scene& scene) : _scene(scene), _impl(std::make_unique<Impl>(*this)) {
    Worlds().push_back(this);
}

PhysicsWorld::~PhysicsWorld() {
    auto& w = Worlds();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

const std::vector<PhysicsWorld*>& PhysicsWorld::All() { return Worlds(); }

int64_t PhysicsWorld::StepCount() const { return _impl->stepCount; }

// Bodies that ApplyBodySettings marked with BT_DISABLE_WORLD_GRAVITY keep their zero gravity when
// the world's value changes.
void PhysicsWorld::ApplyGravity() { _impl->world.setGravity(ToBt(Physics::Gravity())); }

// =====================================================================================
// [SECTION] Registration
// =====================================================================================

BodyRecord* PhysicsWorld::Impl::FindBody(const Rigidbody* rb) const { return rb ? rb->_record : nullptr; }

// Registers the component and flags the work; the Bullet body itself is made later by
// ApplyStructure, at the next step or query. Several components added together therefore cost one
// rebuild. Adding the same body twice does nothing.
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
    // A collider under this object may have been static or part of a body further up. Flagging it
    // makes ResolveAttachment search again and find the nearest one.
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
    // Ids come from one rising counter shared with the bodies. They order a body's children in
    // RebuildBody and identify touching pairs, so they must stay unique for the world's life.
    rec->id = _impl->nextId++;
    // A snapshot of the layer; SyncBeforeStep compares it with the object's current layer to
    // notice a change.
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
    // Bullet's feedback struct does not clear itself, and CheckJoints may read it after the first
    // step.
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

// Flags both the shape and the attachment, because one changed setting can touch both: a collider
// turned into a trigger has to move from the body's children to its triggers.
void PhysicsWorld::MarkColliderDirty(Collider* collider) {
    if (ColliderRecord* c = collider->_record) {
        c->shapeDirty = true;
        c->resolveDirty = true;
        _impl->structureDirty = true;
    }
}

// With frames set, the rest pose is taken again from where the bodies are now. Without it the new
// limits are measured from the rest pose captured earlier.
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

// A collider may be in the world through its own object or through its body's. An attached trigger
// has its own object, so its body needs no renewal. An isolated trigger has no proxy; it goes
// through MayCollide afresh after every step.
void PhysicsWorld::RefilterCollider(Collider* collider) {
    ColliderRecord* c = collider->_record;
    if (!c) return;
    if (c->inBullet) _impl->Refilter(c->object.get());
    if (c->attached && c->attached->inBullet && !collider->IsTrigger()) _impl->Refilter(c->attached->body.get());
}

// =====================================================================================
// [SECTION] Filtering
// =====================================================================================

void PhysicsWorld::Impl::UpdateTag(ObjectTag& tag, const std::vector<ColliderRecord*>& cs) {
    const auto& matrix = LayerMatrix();
    tag.layerBits = 0;
    tag.collidesWith = 0;
    // A body's tag is the union over its colliders: layers 8 and 9 give bits 0x300 and both matrix
    // rows joined. That test can let too much through but never too little; ChildPairAllowed then
    // decides for each pair of children.
    for (const ColliderRecord* c : cs) {
        tag.layerBits |= 1u << c->layer;
        tag.collidesWith |= matrix[static_cast<size_t>(c->layer)];
    }
}

void PhysicsWorld::Impl::Refilter(btCollisionObject* o) {
    // A fresh proxy makes the broadphase ask the filter again for every overlap.
    if (o && o->getBroadphaseHandle()) world.refreshBroadphaseProxy(o);
}

// Decides whether two objects may form a pair at all, cheapest tests first. It runs when the
// broadphase finds a new overlap and not at every step, so a change to something read here needs a
// Refilter of the object to take effect on existing pairs.
bool PhysicsWorld::Impl::MayCollide(const ObjectTag& a, const ObjectTag& b) const {
    if (a.body && a.body == b.body) return false;  // a body's own colliders and triggers
    if (!a.body && !b.body) return false;          // static against static
    if (a.layerBits == 0 || b.layerBits == 0) return false;
    // A pair with a trigger skips the dynamic-body test, so a kinematic body still sets off a
    // static trigger.
    const bool trigger = a.trigger || b.trigger;
    if (!trigger) {
        // Solid pairs need a dynamic body: kinematic and static shapes never push each other.
        const bool dynA = a.body && !a.trigger && !a.body->rb->IsKinematic();
        const bool dynB = b.body && !b.body->rb->IsKinematic() && !b.trigger;
        if (!dynA && !dynB) return false;
    }
    // Switching detection off silences triggers as well as solid contacts.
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

// =====================================================================================
// [SECTION] Structure
// =====================================================================================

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
    // A stable sort keeps bodies of equal depth in the order they were registered.
    std::stable_sort(writeOrder.begin(), writeOrder.end(), [](auto* x, auto* y) { return x->depth < y->depth; });
}

// Carries out the structural changes collected since the last call, in a fixed order: colliders
// first, since they flag the bodies they leave and join; then bodies; then separate objects;
// joints last, since they need their bodies in the world. Steps and queries both call it, and it
// returns at once when nothing is flagged.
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
    // These are the colliders with an object of their own: static solids and triggers. Solid
    // colliders on a body are already part of its shape.
    for (auto& c : colliders)
        if (!c->inBullet && !c->isolated && c->shape && !c->excluded && (!c->attached || c->collider->IsTrigger())) {
            // A trigger whose body is not in the world has nothing to follow yet; RebuildBody
            // places it together with the body.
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

}  // namespace engine

// The step: what changed since the last step goes into Bullet (structure, moved colliders,
// teleported bodies, kinematic moves, drag), Bullet steps, the poses come back (parents
// first), the touching pairs become reports. Between steps, interpolated poses.
//
// Index
//   [SECTION] Simulate                     the step in its stages, timed into the profile
//   [SECTION] Sync before the step         structure, colliders, teleports, moves and drag
//   [SECTION] After the step               guards, write-back
//   [SECTION] Interpolation                poses between steps
#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/RunReport.h"

namespace engine {

using namespace physics_detail;

namespace {

using Clock = std::chrono::steady_clock;

/// Microseconds from mark to now; mark moves to now.
double MicrosecondsSince(Clock::time_point& mark) {
    const Clock::time_point now = Clock::now();
    const double us = std::chrono::duration<double, std::micro>(now - mark).count();
    mark = now;
    return us;
}

}  // namespace

// =====================================================================================
// [SECTION] Simulate
// =====================================================================================

void PhysicsWorld::Simulate(float dt) {
    ENGINE_ASSERT(std::isfinite(dt) && dt > 0.0f, "Physics step length must be positive and finite, got " +
                                                       std::to_string(dt));
    if (!(std::isfinite(dt) && dt > 0.0f)) return;
    Impl& w = *_impl;
    PhysicsStageTimes t;
    Clock::time_point mark = Clock::now();
    w.SyncBeforeStep(dt);
    t.syncUs = MicrosecondsSince(mark);
    w.world.stepSimulation(dt, 0, dt);
    t.bulletUs = MicrosecondsSince(mark);
    w.lastDt = dt;
    w.lastStepEndTime = Time::InFixedTimeStep() ? Time::FixedTime() + dt : Time::TimeSinceStart();
    ++w.stepCount;
    w.GuardAfterStep();
    w.WriteBack();
    t.writeBackUs = MicrosecondsSince(mark);
    w.FindContacts();
    w.CheckJoints();
    t.contactsUs = MicrosecondsSince(mark);
    w.profile.last = t;
    w.profile.total += t;
    ++w.profile.steps;
    if (!Time::InFixedTimeStep()) w.Deliver();
}

void PhysicsWorld::AfterFixedUpdate(Scene&) {
    if (Physics::AutoSimulation()) Simulate(Time::FixedDeltaTime());
    _impl->Deliver();
}

const PhysicsProfile& PhysicsWorld::Profile() const { return _impl->profile; }

void PhysicsWorld::ResetProfile() { _impl->profile = PhysicsProfile{}; }

// =====================================================================================
// [SECTION] Sync before the step
// =====================================================================================

void PhysicsWorld::Impl::SyncBeforeStep(float dt) {
    SyncStructure();
    SyncColliders();
    SyncTeleports();
    // What those two found: new shapes, colliders that left their body, rescaled bodies.
    ApplyStructure();
    if (orderDirty) RecomputeOrder();
    SyncMovesAndDrag(dt);
}

void PhysicsWorld::Impl::SyncStructure() {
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
}

void PhysicsWorld::Impl::SyncColliders() {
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
}

void PhysicsWorld::Impl::SyncTeleports() {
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
}

void PhysicsWorld::Impl::SyncMovesAndDrag(float dt) {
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

// =====================================================================================
// [SECTION] After the step
// =====================================================================================

void PhysicsWorld::Impl::GuardAfterStep() {
    int64_t broken = 0;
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
            ++broken;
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
    // Counted for every world, whichever rider it carries (0 keeps the counter in the report).
    RunReport::Count(PhysicsWorld::NonFiniteCounter, broken);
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

// =====================================================================================
// [SECTION] Interpolation
// =====================================================================================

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

}  // namespace engine

// Contacts after a step: the touching collider pairs of Bullet's manifolds (and of the
// isolated triggers, tested where they are now), diffed against the pairs touching after
// the last step into begin, stay and end reports; and the joints that broke.
#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsBulletHooks.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;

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
    DiffPairs();
}

void PhysicsWorld::Impl::DiffPairs() {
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

}  // namespace engine

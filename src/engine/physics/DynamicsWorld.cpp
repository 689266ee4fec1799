// Bullet's dynamics world with the sweep that clamps fast bodies and the speculative
// contacts that skip the seam faces of road boxes.
#include "engine/physics/DynamicsWorld.h"

#include <algorithm>

#include "engine/physics/PhysicsBulletHooks.h"

namespace engine {

using physics_detail::OnSeamFace;
using physics_detail::SeamBox;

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
            body->getCollisionShape()->isConvex() && !SweptClear(*body, predicted.getOrigin())) {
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

bool DynamicsWorld::SweptClear(const btRigidBody& body, const btVector3& to) const {
    // Bullet's sweep went from the pose before the step to the one the body would have
    // reached unconstrained.
    const auto it = std::lower_bound(_sweeps.begin(), _sweeps.end(), &body,
                                     [](const Sweep& s, const btCollisionObject* b) { return s.body < b; });
    if (it == _sweeps.end() || it->body != &body || it->hit) return false;
    return SweepCovers(body.getWorldTransform().getOrigin(), it->to, to, body.getCcdSweptSphereRadius());
}

bool DynamicsWorld::SweepCovers(const btVector3& from, const btVector3& sweptTo, const btVector3& to, btScalar radius) {
    // The solved motion must stay inside the swept sphere's path, give or take a quarter
    // of its radius (a contact's allowed penetration takes up that much).
    const btVector3 path = sweptTo - from;
    const btScalar length2 = path.length2();
    if (length2 <= 0.0f) return false;
    const btScalar t = btClamped((to - from).dot(path) / length2, btScalar(0), btScalar(1));
    const btScalar slack = 0.25f * radius;
    return (to - (from + path * t)).length2() <= slack * slack;
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    // The bodies Bullet is about to sweep (the same test as its own) and where to.
    _sweeps.clear();
    if (getDispatchInfo().m_useContinuous) {
        btTransform predicted;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
            const btScalar threshold2 = body->getCcdSquareMotionThreshold();
            if (threshold2 <= 0.0f) continue;
            body->predictIntegratedTransform(timeStep, predicted);
            if ((predicted.getOrigin() - body->getWorldTransform().getOrigin()).length2() > threshold2)
                _sweeps.push_back({body, predicted.getOrigin(), false});
        }
        std::sort(_sweeps.begin(), _sweeps.end(), [](const Sweep& a, const Sweep& b) { return a.body < b.body; });
    }
    btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
        btPersistentManifold* m = m_predictiveManifolds[i];
        const auto hit = std::lower_bound(_sweeps.begin(), _sweeps.end(), m->getBody0(),
                                          [](const Sweep& s, const btCollisionObject* b) { return s.body < b; });
        if (hit != _sweeps.end() && hit->body == m->getBody0()) hit->hit = true;
        // The swept body is body A; the object it met is body B.
        const btCollisionObject* b = m->getBody1();
        if (!SeamBox(b, b->getCollisionShape())) continue;
        for (int k = m->getNumContacts() - 1; k >= 0; --k)
            if (OnSeamFace(m->getContactPoint(k), b->getCollisionShape(), b->getWorldTransform(), true))
                m->removeContactPoint(k);
    }
}

void DynamicsWorld::ReleasePredictiveContactsOf(const btCollisionObject* o) {
    for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
        btPersistentManifold* m = m_predictiveManifolds[i];
        if (m->getBody0() != o && m->getBody1() != o) continue;
        m_dispatcher1->releaseManifold(m);
        m_predictiveManifolds.swap(i, m_predictiveManifolds.size() - 1);
        m_predictiveManifolds.pop_back();
    }
}

}  // namespace engine

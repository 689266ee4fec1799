// Queries against a world: raycasts (first hit and all hits), sphere casts and box casts,
// filtered by layer mask and by whether triggers count. Each query brings the world's
// structure up to date first, so a collider added since the last step is seen.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/Assert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

// Filtering happens twice. The tag overload is a coarse test on a whole Bullet object before its
// shape is tested, and the record overload then judges the one collider that was hit. A layer
// passes when its bit is in the mask: with mask 5 (bits 0 and 2), layer 2 gives 1 << 2 = 4 and
// passes, while layer 1 gives 2 and is refused. A null tag or record is refused too.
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
    // Stays null for a collider that is attached to no body.
    h.rigidbody = c->attached ? c->attached->rb : nullptr;
    return h;
}

// With all unset, best ends up as the nearest accepted hit; with all set, accepted hits pile up in
// hits in whatever order Bullet finds them. The caller must set from, to and length to match the
// ray given to rayTest, since points and distances are worked out from them.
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
        // The index says which part of the object was hit, so that Resolve can find its collider;
        // -1 stands for a hit that came without shape info.
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderRecord* c = tag ? tag->Resolve(index) : nullptr;
        // Handing back the unchanged fraction makes Bullet carry on as if this hit had not
        // happened, so a refused collider does not hide one behind it.
        if (!filter.Accepts(c)) return m_closestHitFraction;
        const btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The fraction runs from 0 at from to 1 at to: on a 100 m ray, 0.25 gives a point and a
        // distance of 25 m.
        RaycastHit h = MakeHit(c, from.lerp(to, r.m_hitFraction), normal, r.m_hitFraction * length);
        if (all) {
            hits.push_back(h);
            // The fraction is not shortened, so colliders behind this one are still tested.
            // m_collisionObject also stays null, so hasHit() says nothing in this mode.
            return m_closestHitFraction;
        }
        // Shortening the fraction makes Bullet skip anything farther away, which is why the last
        // hit stored in best is the nearest.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = h;
        return r.m_hitFraction;
    }
};

// The counterpart of RayCallback for moving shapes, keeping only the nearest hit. The hit flag is
// set together with best, so best means something only when hit is true.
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
        // Bullet gives this point in world space despite its name, so it is not transformed. The
        // distance is how far the shape's centre travelled, not how far away the point is: a
        // sphere of radius 0.5 swept 20 m at a wall 10 m ahead stops at fraction 0.475, a distance
        // of 9.5.
        best = MakeHit(c, r.m_hitPointLocal, normal, r.m_hitFraction * length);
        hit = true;
        return r.m_hitFraction;
    }
};

// Rays of "infinite" length stop here: float fractions of longer rays lose millimetres.
constexpr float kMaxQueryDistance = 10000.0f;

// Shared gate of the queries: on success unit has length 1 and maxDistance is cut to
// kMaxQueryDistance, so an infinite distance is accepted. Callers must build their end point from
// these two results, or fractions would no longer convert to metres.
bool PrepareQuery(const Vector3& origin, const Vector3& direction, float& maxDistance, Vector3& unit) {
    ENGINE_ASSERT(origin.IsFinite() && direction.IsFinite(), "physics query with a non-finite origin or direction");
    // NaN needs its own test, because it would pass the comparison with zero below and survive
    // std::min.
    if (!origin.IsFinite() || !direction.IsFinite() || std::isnan(maxDistance)) return false;
    unit = direction.Normalized();
    if (unit.SqrMagnitude() == 0.0f || maxDistance <= 0.0f) return false;
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

// An explicit choice in the query wins; the global setting is read only for UseGlobal.
bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && Physics::QueriesHitTriggers());
}

}  // namespace

// On a miss or a refused query outHit is left untouched; it may be null when only the yes or no
// matters.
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
    // Triangles facing away from the ray are ignored, so a ray starting behind a mesh surface
    // passes out through it.
    cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    _impl->world.rayTest(cb.from, cb.to, cb);
    if (!cb.hasHit()) return false;
    if (outHit) *outHit = cb.best;
    return true;
}

// Returns accepted hits from nearest to farthest. Nothing merges them, so a collider that Bullet
// reports more than once appears more than once.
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
    // Bullet's order follows its own search, not distance. The stable sort keeps that order for
    // equal distances.
    std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    // The vector is a member of a local object, so without the explicit move it would be copied.
    return std::move(cb.hits);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* outHit,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    ENGINE_ASSERT(std::isfinite(radius) && radius > 0.0f, "SphereCast radius must be positive and finite");
    // Tested again next to the assert so that a bad radius gives a plain miss where asserts do not
    // stop the program. NaN fails the finite test.
    if (!(std::isfinite(radius) && radius > 0.0f)) return false;
    Vector3 unit;
    if (!PrepareQuery(origin, direction, maxDistance, unit)) return false;
    _impl->ApplyStructure();
    btSphereShape sphere(radius);
    SweepCallback cb;
    cb.filter = {layerMask, HitTriggers(triggers)};
    cb.length = maxDistance;
    // A sphere looks the same however it is turned, so both ends use the identity rotation.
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
    // Bullet takes the margin out of the box's inner core, so a margin wider than a half extent
    // would leave a negative core. The cap is a quarter of the smallest half extent: 1 m keeps
    // 0.04, while 0.02 m gets 0.005.
    box.setMargin(std::min(0.04f, 0.25f * std::min({halfExtents.x, halfExtents.y, halfExtents.z})));
    SweepCallback cb;
    cb.filter = {layerMask, HitTriggers(triggers)};
    cb.length = maxDistance;
    const Quaternion q = orientation.Normalized();
    // Both ends share one rotation, so the box slides without turning.
    _impl->world.convexSweepTest(&box, ToBt(center, q), ToBt(center + unit * maxDistance, q), cb, 0.0f);
    if (!cb.hit) return false;
    if (outHit) *outHit = cb.best;
    return true;
}

}  // namespace engine

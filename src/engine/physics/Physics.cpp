/*
 * Holds the process-wide physics settings and ignored pairs, and forwards steps and queries to the
 * active scene's PhysicsWorld. The state is filled from the project settings on first use and then
 * changed through the setters. Changes to gravity, layers or pairs are stored first and then
 * pushed to the worlds concerned, which read the state live. Without an active scene, steps do
 * nothing and queries find nothing.
 */
#include "engine/physics/Physics.h"

#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Process-wide physics state; worlds read it live.
struct PhysicsState {
    bool loaded = false;
    Vector3 gravity;
    bool autoSimulation = false;
    bool queriesHitTriggers = true;
    // Row i has bit j set when layers i and j collide. IgnoreLayerCollision writes both rows to
    // keep the matrix symmetric.
    std::array<uint32_t, 32> matrix{};
    // IgnoreCollision pairs by collider instance id, stored both ways.
    std::unordered_map<int64_t, std::unordered_set<int64_t>> ignored;
    std::unordered_map<int64_t, Collider*> ignoring;  // colliders named in a pair
};

PhysicsState& State() {
    static PhysicsState s;
    if (!s.loaded) {
        // Set before the settings are read, so a nested call returns at once instead of loading
        // again.
        s.loaded = true;
        const PhysicsSettings& p = PhysicsSettings::Project();
        s.gravity = p.gravity;
        s.queriesHitTriggers = p.queriesHitTriggers;
        s.matrix = p.collisionMatrix;
    }
    return s;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

PhysicsWorld* ActiveWorld() {
    Scene* s = Scene::Active();
    return s ? &s->GetSystem<PhysicsWorld>() : nullptr;
}

}  // namespace

namespace physics_detail {
// Returned by reference, so callers see later changes to the matrix.
const std::array<uint32_t, 32>& LayerMatrix() { return State().matrix; }
bool PairIgnored(const Collider* a, const Collider* b) { return Physics::GetIgnoreCollision(a, b); }
}  // namespace physics_detail

Transform* RaycastHit::transform() const {
    // The body comes first: a hit on a child collider yields the transform of the body that
    // carries it.
    if (rigidbody) return rigidbody->transform();
    return collider ? collider->transform() : nullptr;
}

// ---- stepping ----

void Physics::Simulate(float dt) {
    // A manual step on top of the automatic ones would advance the world twice, so it is refused.
    if (State().autoSimulation) {
        Log::Error("Physics::Simulate was called while automatic simulation is on; the step is skipped");
        return;
    }
    if (PhysicsWorld* w = ActiveWorld()) w->Simulate(dt);
}

void Physics::SetAutoSimulation(bool on) { State().autoSimulation = on; }
bool Physics::AutoSimulation() { return State().autoSimulation; }

// ---- global state ----

Vector3 Physics::Gravity() { return State().gravity; }

void Physics::SetGravity(const Vector3& g) {
    ENGINE_ASSERT(g.IsFinite(), "gravity must be finite");
    if (!g.IsFinite()) return;
    State().gravity = g;
    // Every world is told, not just the active one, and only after the new value is stored.
    for (PhysicsWorld* w : PhysicsWorld::All()) w->ApplyGravity();
}

bool Physics::QueriesHitTriggers() { return State().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { State().queriesHitTriggers = hit; }

void Physics::ResetToProjectSettings() {
    PhysicsState& s = State();
    const PhysicsSettings& p = PhysicsSettings::Project();
    PhysicsSettings::PublishLayerNames();
    s.gravity = p.gravity;
    s.queriesHitTriggers = p.queriesHitTriggers;
    s.matrix = p.collisionMatrix;
    s.autoSimulation = false;
    // The counts live in the colliders, so they must be zeroed while this map can still reach
    // them.
    for (auto& [id, c] : s.ignoring) c->_ignoreCount = 0;
    s.ignored.clear();
    s.ignoring.clear();
    // Runs last, so that worlds filter against the restored matrix and the emptied pair tables.
    for (PhysicsWorld* w : PhysicsWorld::All()) {
        w->ApplyGravity();
        w->RefilterAll();
    }
}

// ---- layers and pairs ----

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    ENGINE_ASSERT(ValidLayer(layer1) && ValidLayer(layer2), "layers are 0..31, got " + std::to_string(layer1) +
                                                                  " and " + std::to_string(layer2));
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return;
    auto& m = State().matrix;
    // For layers 3 and 8, b1 is 8 and b2 is 256: row 3 changes bit 8 and row 8 changes bit 3. With
    // equal layers both lines change the same bit.
    const uint32_t b1 = 1u << layer1, b2 = 1u << layer2;
    if (ignore) {
        m[static_cast<size_t>(layer1)] &= ~b2;
        m[static_cast<size_t>(layer2)] &= ~b1;
    } else {
        m[static_cast<size_t>(layer1)] |= b2;
        m[static_cast<size_t>(layer2)] |= b1;
    }
    for (PhysicsWorld* w : PhysicsWorld::All()) w->RefilterAll();
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // Invalid layers read as not ignored, without an assert.
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    return (State().matrix[static_cast<size_t>(layer1)] & (1u << layer2)) == 0;
}

void Physics::IgnoreCollision(const Collider* a, const Collider* b, bool ignore) {
    ENGINE_ASSERT(a && b, "IgnoreCollision needs two colliders");
    if (!a || !b || a == b) return;
    PhysicsState& s = State();
    const int64_t ia = a->GetInstanceID(), ib = b->GetInstanceID();
    auto& setA = s.ignored[ia];
    const bool had = setA.count(ib) > 0;
    // Repeating a request changes nothing. Without this return, ignoring a pair twice would count
    // it twice and a single undo would leave the counts above zero.
    if (ignore == had) return;
    auto* ma = const_cast<Collider*>(a);
    auto* mb = const_cast<Collider*>(b);
    if (ignore) {
        setA.insert(ib);
        s.ignored[ib].insert(ia);
        ++ma->_ignoreCount;
        ++mb->_ignoreCount;
        s.ignoring[ia] = ma;
        s.ignoring[ib] = mb;
    } else {
        setA.erase(ib);
        s.ignored[ib].erase(ia);
        --ma->_ignoreCount;
        --mb->_ignoreCount;
        // A collider stays listed until its last pair ends: after ignoring B and C its count is 2,
        // and it is dropped only when both are undone.
        if (ma->_ignoreCount == 0) s.ignoring.erase(ia);
        if (mb->_ignoreCount == 0) s.ignoring.erase(ib);
    }
    // The two colliders may be in different worlds or in none, so each is refiltered through its
    // own, after tables and counts agree.
    if (ma->_world) ma->_world->RefilterCollider(ma);
    if (mb->_world) mb->_world->RefilterCollider(mb);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    // A zero count on either side proves there is no pair, which spares most colliders the hash
    // lookups.
    if (!a || !b || a->_ignoreCount == 0 || b->_ignoreCount == 0) return false;
    const PhysicsState& s = State();
    auto it = s.ignored.find(a->GetInstanceID());
    return it != s.ignored.end() && it->second.count(b->GetInstanceID()) > 0;
}

void Physics::ForgetCollider(const Collider* c) {
    PhysicsState& s = State();
    const int64_t id = c->GetInstanceID();
    // Erased before the count test, because a collider whose partners were all destroyed first has
    // count 0 but is still listed here.
    s.ignoring.erase(id);
    if (c->_ignoreCount == 0) return;
    auto it = s.ignored.find(id);
    if (it != s.ignored.end()) {
        for (int64_t other : it->second) {
            // Pairs are stored both ways, so this finds an existing entry. An insertion here could
            // rehash the map and invalidate the iterator used below.
            s.ignored[other].erase(id);
            // The partner's count drops with the pair, keeping it equal to the size of its set.
            if (auto o = s.ignoring.find(other); o != s.ignoring.end()) --o->second->_ignoreCount;
        }
        s.ignored.erase(it);
    }
}

// ---- queries ----

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = ActiveWorld();
    // The null hit pointer asks only whether something was hit.
    return w && w->Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& outHit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = ActiveWorld();
    // Without an active scene, outHit is left as the caller passed it.
    return w && w->Raycast(origin, direction, &outHit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = ActiveWorld();
    return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& outHit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = ActiveWorld();
    return w && w->SphereCast(origin, radius, direction, &outHit, maxDistance, layerMask, triggers);
}

bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit& outHit,
                      const Quaternion& orientation, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = ActiveWorld();
    return w && w->BoxCast(center, halfExtents, direction, orientation, &outHit, maxDistance, layerMask, triggers);
}

}  // namespace engine

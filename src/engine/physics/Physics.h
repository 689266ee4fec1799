#pragma once
// The physics facade: stepping, gravity, queries and collision switches, acting on
// the active scene's PhysicsWorld (Scene::Active()).
//
// Stepping. The world advances only when Physics::Simulate(dt) is called; the game
// driver calls it once per physics step, after every rider has applied its forces.
// Scenes without the driver switch on automatic simulation, which steps the world
// by the fixed step after every FixedUpdate. Contacts, triggers and joint breaks of
// a step are delivered after the step's FixedUpdates (Component::OnCollision*,
// OnTrigger*, OnJointBreak); a Simulate called outside a physics step delivers them
// before it returns.
//
// Queries see bodies where the last step (or a Rigidbody position setter) left
// them; a transform moved by hand, or an object's new layer, takes effect at the
// next step.
#include <limits>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  ///< as Physics::QueriesHitTriggers() says
    Ignore,     ///< never report triggers
    Collide,    ///< always report triggers
};

/// One query hit.
struct RaycastHit {
    Vector3 point;              ///< world point of impact
    Vector3 normal;             ///< surface normal at the point, towards the query
    float distance = 0.0f;      ///< m along the query direction from its origin
    Collider* collider = nullptr;    ///< the collider hit (valid during the frame)
    Rigidbody* rigidbody = nullptr;  ///< the body the collider belongs to, null for static colliders
    /// The body's transform when there is a body, else the collider's; null without a hit.
    Transform* transform() const;
};

class Physics {
public:
    static constexpr int AllLayers = ~0;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    /// Every layer but "Ignore Raycast" (layer 2).
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // ---- stepping ----
    /// Advances the active scene's world by dt seconds (> 0, finite). Logs an error and
    /// does nothing while automatic simulation is on; does nothing without a scene.
    static void Simulate(float dt);
    /// Automatic stepping at the fixed step for scenes without the game driver.
    static void SetAutoSimulation(bool on);
    static bool AutoSimulation();

    // ---- global state ----
    static Vector3 Gravity();
    /// Gravity for every world (m/s², finite).
    static void SetGravity(const Vector3& g);
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    /// Back to the project settings: gravity, layer matrix, trigger queries, manual stepping,
    /// and no ignored collider pairs. Tests call it between cases.
    static void ResetToProjectSettings();

    // ---- layers ----
    /// Switches collisions between two layers (0..31) for every world, both directions.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    /// Switches collisions between two colliders (both directions). The switch survives
    /// disabling and re-enabling either one and ends when either is destroyed.
    static void IgnoreCollision(const Collider* a, const Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);

    // ---- queries (first hit) ----
    /// Ray from origin along direction (need not be unit length; zero gives no hit) up to
    /// maxDistance m. A ray that starts inside a collider does not hit that collider.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& outHit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider the ray crosses, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// A sphere of radius (m, > 0) swept from origin along direction. Colliders the sphere
    /// already overlaps at the origin are not reported.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& outHit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// A box (half extents in m, each > 0, turned by orientation) swept from center along
    /// direction. Colliders it already overlaps at the start are not reported.
    static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                        RaycastHit& outHit, const Quaternion& orientation = Quaternion::Identity(),
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

private:
    friend class Collider;
    /// A collider is going away: its ignore switches end.
    static void ForgetCollider(const Collider* c);
};

}  // namespace engine

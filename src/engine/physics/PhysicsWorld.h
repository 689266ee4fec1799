#pragma once
// The physics world of one scene, on Bullet: obtained with
// scene.GetSystem<PhysicsWorld>(). Components register themselves (bodies,
// colliders, joints) when they are enabled; the world builds shapes, compounds and
// constraints lazily, before the next step or query.
//
// A step (Simulate):
//   1. apply structural changes; pick up transforms moved by hand (teleports) and
//      pending kinematic moves
//   2. one Bullet step of dt
//   3. cap spins, guard against non-finite values, write poses back to the transforms
//      (parents first)
//   4. diff the touching collider pairs against the last step (begin / stay / end),
//      check joints against their break limits
//   5. queue the reports; they are delivered in AfterFixedUpdate (or at once when the
//      step was taken outside a physics step)
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsProfile.h"
#include "engine/scene/Scene.h"

namespace engine {

class Collider;
class Joint;
class Rigidbody;

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One step of dt seconds (> 0, finite; anything else asserts and does nothing).
    void Simulate(float dt);
    /// Steps taken so far.
    int64_t StepCount() const;
    /// Time per stage of the steps taken (since the world was made or ResetProfile).
    const PhysicsProfile& Profile() const;
    void ResetProfile();
    Scene& GetScene() const { return _scene; }

    // ---- queries (see Physics) ----
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* outHit, float maxDistance,
                 int layerMask, QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       int layerMask, QueryTriggerInteraction triggers);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* outHit,
                    float maxDistance, int layerMask, QueryTriggerInteraction triggers);
    bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                 const Quaternion& orientation, RaycastHit* outHit, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers);

    // ---- frame-loop hooks ----
    void AfterFixedUpdate(Scene&) override;
    void BeforeUpdate(Scene&) override;

    // ---- called by the components and by Physics ----
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);
    void AddJoint(Joint* joint);
    void RemoveJoint(Joint* joint);
    /// The body's shape, mass or kind changed.
    void MarkBodyDirty(Rigidbody* body);
    void MarkColliderDirty(Collider* collider);
    void MarkJointDirty(Joint* joint, bool frames);
    /// Collision filtering changed (layers, ignore switches): pairs are found again.
    void RefilterAll();
    void RefilterCollider(Collider* collider);
    void ApplyGravity();
    /// Every world alive (Physics settings apply to all of them).
    static const std::vector<PhysicsWorld*>& All();

    struct Impl;
    Impl& GetImpl() { return *_impl; }

private:
    Scene& _scene;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine

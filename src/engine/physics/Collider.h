#pragma once
// Base of the collider shapes. A collider belongs to the nearest Rigidbody on its
// object or an ancestor (its attached body) and moves with it; without one it is
// static. A trigger collider does not push anything: it reports what enters, stays
// in and leaves it (a pair needs a body, kinematic included, on at least one side).
// Disabling a collider takes it out of the world: it reports nothing more, and what
// it touched gets an exit report at once.
#include <cstdint>

#include "engine/assets/Reflect.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderRecord;
}

enum class ColliderKind { Box, Sphere, Capsule, Mesh };

class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    virtual ColliderKind Kind() const = 0;

    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);
    /// An isolated trigger stays out of the physics world's broadphase: after every step it
    /// is tested against the world instead. Adding, moving or removing it therefore never
    /// changes how the bodies move, bit for bit (sensors for effects), and queries do not
    /// see it. It reports enter, stay and exit like any trigger; no effect on solid colliders.
    bool IsIsolated() const { return _isolated; }
    void SetIsolated(bool isolated);
    /// Centre of the shape in the object's local space (scaled with the object).
    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& local);
    float Friction() const { return _friction; }
    /// Coulomb friction coefficient (>= 0); a pair uses the average of both.
    void SetFriction(float friction);
    float Bounciness() const { return _bounciness; }
    /// 0 (no bounce) .. 1 (elastic); a pair uses the average of both.
    void SetBounciness(float bounciness);
    float RollingFriction() const { return _rollingFriction; }
    /// Resistance to rolling (m, >= 0): lets round shapes come to rest on slopes.
    void SetRollingFriction(float rollingFriction);

    /// The body this collider moves with, or null for a static collider. Valid once the
    /// collider is in the world (after its OnEnable and the next query or step).
    Rigidbody* AttachedRigidbody() const;
    /// Whether the collider is in a world (enabled on an active object).
    bool IsSimulated() const { return _record != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// Shape settings changed: the world rebuilds the shape before the next step or query.
    void MarkShapeDirty();
    /// Reports a bad shape value once per collider and keeps the old one.
    bool CheckPositive(float value, const char* what) const;

private:
    friend class PhysicsWorld;
    friend class Physics;
    Vector3 _center;
    float _friction = 0.6f;
    float _bounciness = 0.0f;
    float _rollingFriction = 0.0f;
    bool _isTrigger = false;
    bool _isolated = false;
    int _ignoreCount = 0;  // live IgnoreCollision pairs naming this collider
    PhysicsWorld* _world = nullptr;
    physics_detail::ColliderRecord* _record = nullptr;
};

/// Registers the fields every collider shares; each collider type calls it in its registration.
template <class T>
void RegisterColliderFields(TypeBuilder<T>& t) {
    t.Property("isTrigger", &T::IsTrigger, &T::SetTrigger);
    t.Property("isolated", &T::IsIsolated, &T::SetIsolated);
    t.Property("center", &T::Center, &T::SetCenter, FieldRange::Between(-kMaxPhysicsLength, kMaxPhysicsLength));
    t.Property("friction", &T::Friction, &T::SetFriction, FieldRange::AtLeastZero(kMaxFriction));
    t.Property("bounciness", &T::Bounciness, &T::SetBounciness);
    t.Property("rollingFriction", &T::RollingFriction, &T::SetRollingFriction, FieldRange::AtLeastZero(kMaxFriction));
}

}  // namespace engine

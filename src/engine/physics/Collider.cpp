/*
 * Enters the scene's PhysicsWorld when the collider is enabled and leaves it when disabled,
 * passing on setting changes made in between. Setters store the value, then either mark the shape
 * dirty for a later rebuild or write materials straight to the Bullet object. Without a world or
 * record they only store it.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

namespace engine {

using namespace physics_detail;

Collider::Collider() = default;

// The IgnoreCollision tables hold raw pointers and ids, so this collider's entries must go before
// its memory does.
Collider::~Collider() { Physics::ForgetCollider(this); }

void Collider::OnEnable() { scene()->GetSystem<PhysicsWorld>().AddCollider(this); }

void Collider::OnDisable() {
    if (_world) _world->RemoveCollider(this);
}

void Collider::OnDestroy() {}

void Collider::MarkShapeDirty() {
    if (_world) _world->MarkColliderDirty(this);
}

// Returns true only for finite values above zero, so callers store nothing on false. Zero and
// negatives are logged; NaN and infinity stop at the assert and the silent return.
bool Collider::CheckPositive(float value, const char* what) const {
    ENGINE_ASSERT(std::isfinite(value), std::string(TypeName()) + " " + what + " must be finite");
    if (!std::isfinite(value)) return false;
    if (value > 0.0f) return true;
    Log::Error(std::string(TypeName()) + " on '" + (gameObject() ? Name() : std::string("?")) + "': " + what +
                   " must be positive, got " + std::to_string(value) + "; the old value is kept",
               this);
    return false;
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == _isTrigger) return;
    _isTrigger = trigger;
    if (_record) {
        // Its pairs change kind: what it touched hears the end of the old kind now.
        _world->GetImpl().ExitPairsOf(*_record);
        MarkShapeDirty();
    }
}

void Collider::SetIsolated(bool isolated) {
    if (isolated == _isolated) return;
    _isolated = isolated;
    // Isolation matters only to triggers; a solid collider just keeps the flag until it becomes
    // one.
    if (_record && _isTrigger) {
        _world->GetImpl().ExitPairsOf(*_record);
        MarkShapeDirty();  // placed again, in or out of the broadphase
    }
}

void Collider::SetCenter(const Vector3& local) {
    ENGINE_ASSERT(local.IsFinite(), "collider centre must be finite");
    if (!local.IsFinite()) return;
    _center = local;
    MarkShapeDirty();
}

namespace {
// New materials apply to contacts made from now on.
void RefreshMaterials(Collider& c, ColliderRecord* rec) {
    if (!rec) return;
    if (rec->inBullet) {
        rec->object->setFriction(c.Friction());
        rec->object->setRestitution(c.Bounciness());
        rec->object->setRollingFriction(c.RollingFriction());
        rec->object->setSpinningFriction(c.RollingFriction());
    }
    // A collider under a body has its materials applied through that body, so the body's settings
    // are applied again.
    if (rec->attached && rec->attached->inBullet) rec->world->ApplyBodySettings(*rec->attached);
}
}  // namespace

void Collider::SetFriction(float friction) {
    ENGINE_ASSERT(std::isfinite(friction) && friction >= 0.0f, "friction must be >= 0 and finite");
    if (!(std::isfinite(friction) && friction >= 0.0f)) return;
    _friction = friction;
    RefreshMaterials(*this, _record);
}

void Collider::SetBounciness(float bounciness) {
    ENGINE_ASSERT(std::isfinite(bounciness), "bounciness must be finite");
    if (!std::isfinite(bounciness)) return;
    // Out-of-range values are clamped rather than refused: 1.5 is stored as 1 and -0.2 as 0.
    _bounciness = Mathf::Clamp01(bounciness);
    RefreshMaterials(*this, _record);
}

void Collider::SetRollingFriction(float rollingFriction) {
    ENGINE_ASSERT(std::isfinite(rollingFriction) && rollingFriction >= 0.0f, "rolling friction must be >= 0 and finite");
    if (!(std::isfinite(rollingFriction) && rollingFriction >= 0.0f)) return;
    _rollingFriction = rollingFriction;
    RefreshMaterials(*this, _record);
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (!_record) return nullptr;
    _record->world->ApplyStructure();
    // _record is tested again because applying pending structure changes comes between the first
    // test and this read.
    return _record && _record->attached ? _record->attached->rb : nullptr;
}

}  // namespace engine

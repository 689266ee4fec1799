/*
 * Ties a joint's settings to its constraint in the PhysicsWorld. Enabling adds the joint,
 * disabling removes it, and setters in between mark it dirty instead of touching the constraint
 * directly. Frame changes take the rest pose again, while limit changes leave it alone. Before the
 * joint is in a world, setters only store values.
 */
#include "engine/physics/Joint.h"

#include <cmath>
#include <limits>

#include "engine/core/Assert.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

namespace engine {

Joint::Joint()
    : _breakForce(std::numeric_limits<float>::infinity()), _breakTorque(std::numeric_limits<float>::infinity()) {}

Joint::~Joint() = default;

void Joint::OnEnable() { scene()->GetSystem<PhysicsWorld>().AddJoint(this); }

void Joint::OnDisable() {
    if (_world) _world->RemoveJoint(this);
}

void Joint::MarkLimitsDirty() {
    if (_world) _world->MarkJointDirty(this, false);
}

void Joint::MarkFramesDirty() {
    if (_world) _world->MarkJointDirty(this, true);
}

// A record alone is not enough: a joint can be known to the world while its constraint is out of
// Bullet.
bool Joint::IsSimulated() const { return _record && _record->inBullet; }

void Joint::SetConnectedBody(Rigidbody* body) {
    // Setting the same body again returns early, so the current rest pose survives.
    if (_connectedBody.Get() == body) return;
    _connectedBody = body;
    MarkFramesDirty();
}

void Joint::SetAnchor(const Vector3& local) {
    ENGINE_ASSERT(local.IsFinite(), "joint anchor must be finite");
    if (!local.IsFinite()) return;
    _anchor = local;
    // There is no equality test here, so even an unchanged anchor causes the rest pose to be taken
    // again.
    MarkFramesDirty();
}

void Joint::SetConnectedAnchor(const Vector3& p) {
    ENGINE_ASSERT(p.IsFinite(), "joint connected anchor must be finite");
    if (!p.IsFinite()) return;
    _connectedAnchor = p;
    MarkFramesDirty();
}

void Joint::SetAutoConfigureConnectedAnchor(bool on) {
    if (on == _autoConfigureConnectedAnchor) return;
    _autoConfigureConnectedAnchor = on;
    MarkFramesDirty();
}

void Joint::SetAxis(const Vector3& local) {
    ENGINE_ASSERT(local.IsFinite(), "joint axis must be finite");
    if (!local.IsFinite()) return;
    _axis = local;
    MarkFramesDirty();
}

void Joint::SetBreakForce(float force) {
    ENGINE_ASSERT(!std::isnan(force) && force > 0.0f, "break force must be positive (infinity allowed)");
    // NaN needs its own test because NaN <= 0 is false. Infinity passes. Nothing is marked dirty,
    // so the rest pose stays.
    if (std::isnan(force) || force <= 0.0f) return;
    _breakForce = force;
}

void Joint::SetBreakTorque(float torque) {
    ENGINE_ASSERT(!std::isnan(torque) && torque > 0.0f, "break torque must be positive (infinity allowed)");
    if (std::isnan(torque) || torque <= 0.0f) return;
    _breakTorque = torque;
}

void Joint::SetEnableCollision(bool on) {
    if (on == _enableCollision) return;
    _enableCollision = on;
    // The constraint goes back into the world with the new collision switch.
    if (_record) {
        _world->GetImpl().RemoveJointFromBullet(*_record);
        // Taking the constraint out is only half the change; this flag makes the world put it
        // back.
        _world->GetImpl().structureDirty = true;
    }
}

}  // namespace engine

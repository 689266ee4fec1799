#pragma once
// Base of the joints. A joint sits on an object with a Rigidbody and ties that body
// to its connected body (or, without one, to a fixed point of the world). The pose
// of the two bodies when the joint is first simulated is its rest pose; limits are
// measured from there, so a ragdoll built in its rest pose spawns inside them.
//
// Breaking: when the force or the torque the joint carries in a step exceeds its
// break force or break torque, the joint breaks. Every component on its object gets
// OnJointBreak(force), then the joint component is destroyed, so that references to
// it read as missing. Destroying or disabling a joint removes the constraint.
//
// The two joined bodies do not collide with each other unless EnableCollision is on.
#include "engine/assets/Reflect.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct JointRecord;
}

enum class JointKind { Character, Fixed };

class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    virtual JointKind Kind() const = 0;

    /// The other body, or null for a joint to the world.
    Rigidbody* ConnectedBody() const { return _connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body);
    /// Joint position in this object's local space.
    const Vector3& Anchor() const { return _anchor; }
    void SetAnchor(const Vector3& local);
    /// Joint position in the connected body's local space (in world space without one).
    const Vector3& ConnectedAnchor() const { return _connectedAnchor; }
    void SetConnectedAnchor(const Vector3& p);
    /// On: the connected anchor is computed so that it coincides with the anchor when the
    /// joint is first simulated (and written back to ConnectedAnchor()).
    bool AutoConfigureConnectedAnchor() const { return _autoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool on);
    /// Primary axis in this object's local space (twist axis of a character joint).
    const Vector3& Axis() const { return _axis; }
    void SetAxis(const Vector3& local);
    float BreakForce() const { return _breakForce; }
    /// N (> 0, infinity allowed: the default, never breaks by force).
    void SetBreakForce(float force);
    float BreakTorque() const { return _breakTorque; }
    /// N m (> 0, infinity allowed: the default).
    void SetBreakTorque(float torque);
    bool EnableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool on);

    /// Force (N) and torque (N m) the joint applied to this object's body in the last step.
    Vector3 CurrentForce() const { return _currentForce; }
    Vector3 CurrentTorque() const { return _currentTorque; }
    /// Whether the constraint is in the world.
    bool IsSimulated() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Limits changed: the constraint takes them before the next step.
    void MarkLimitsDirty();
    /// Anchors, axes or bodies changed: the rest pose is taken again from the current pose.
    void MarkFramesDirty();

private:
    friend class PhysicsWorld;
    template <class T>
    friend void RegisterJointFields(TypeBuilder<T>& t);
    Ref<Rigidbody> _connectedBody;
    Vector3 _anchor;
    Vector3 _connectedAnchor;
    Vector3 _axis{1.0f, 0.0f, 0.0f};
    bool _autoConfigureConnectedAnchor = true;
    bool _enableCollision = false;
    float _breakForce;
    float _breakTorque;
    Vector3 _currentForce, _currentTorque;
    PhysicsWorld* _world = nullptr;
    physics_detail::JointRecord* _record = nullptr;
};

/// Registers the fields every joint shares.
template <class T>
void RegisterJointFields(TypeBuilder<T>& t) {
    // Set before the joint is first simulated (templates), so no setter work is needed.
    t.Field("connectedBody", &Joint::_connectedBody);
    t.Property("anchor", &T::Anchor, &T::SetAnchor, FieldRange::Between(-kMaxPhysicsLength, kMaxPhysicsLength));
    t.Property("axis", &T::Axis, &T::SetAxis);
    t.Property("autoConfigureConnectedAnchor", &T::AutoConfigureConnectedAnchor,
               &T::SetAutoConfigureConnectedAnchor);
    t.Property("connectedAnchor", &T::ConnectedAnchor, &T::SetConnectedAnchor,
               FieldRange::Between(-kMaxPhysicsLength, kMaxPhysicsLength));
    t.Property("breakForce", &T::BreakForce, &T::SetBreakForce, FieldRange::AboveZero());
    t.Property("breakTorque", &T::BreakTorque, &T::SetBreakTorque, FieldRange::AboveZero());
    t.Property("enableCollision", &T::EnableCollision, &T::SetEnableCollision);
}

}  // namespace engine

#pragma once
// A simulated rigid body. Its colliders are the enabled colliders on its object and
// on descendants that have no body of their own; together they form one compound
// shape whose volume shares out the mass. Without colliders the body still moves
// (inertia of a 1 m sphere) but touches nothing.
//
// Forces and accelerations accumulate until the next step; impulses and velocity
// changes act on the velocity at once. Drag and angular drag scale the velocities by
// max(0, 1 - drag * dt) every step. A kinematic body is moved only by MovePosition /
// MoveRotation (or by setting its pose) and pushes dynamic bodies with the velocity
// of that move; forces on it are ignored.
//
// The object's transform follows the body after every step. With interpolation, it
// shows the pose blended between the last two steps (one step behind) each frame.
#include "engine/assets/Reflect.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyRecord;
}

enum class ForceMode {
    Force,           ///< N: dv = F dt / m, at the next step
    Acceleration,    ///< m/s²: dv = a dt, mass ignored, at the next step
    Impulse,         ///< N s: dv = J / m, at once
    VelocityChange,  ///< m/s: dv, mass ignored, at once
};
ENGINE_ENUM(ForceMode, Force, Acceleration, Impulse, VelocityChange)

enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };
ENGINE_ENUM(RigidbodyInterpolation, None, Interpolate, Extrapolate)

enum class CollisionDetectionMode {
    Discrete,               ///< contacts found at step positions only
    Continuous,             ///< swept against the world: fast movers do not tunnel
    ContinuousDynamic,      ///< same as Continuous here
    ContinuousSpeculative,  ///< same as Continuous here
};
ENGINE_ENUM(CollisionDetectionMode, Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative)

/// Axes of motion a body may not use (world axes).
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
// Named single flags and the usual sets; other combinations are written as numbers.
ENGINE_ENUM(RigidbodyConstraints, None, FreezePositionX, FreezePositionY, FreezePositionZ, FreezeRotationX,
            FreezeRotationY, FreezeRotationZ, FreezePosition, FreezeRotation, FreezeAll)
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

class Rigidbody : public Component {
public:
    ENGINE_COMPONENT(Rigidbody)
    Rigidbody();
    ~Rigidbody() override;

    // ---- settings (any time; a value out of range asserts and is ignored) ----
    float Mass() const { return _mass; }
    /// kg, > 0 and finite.
    void SetMass(float kg);
    float Drag() const { return _drag; }
    /// Linear drag (1/s, >= 0): velocity factor max(0, 1 - drag * dt) per step.
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    /// Angular drag (1/s, >= 0): angular velocity factor max(0, 1 - drag * dt) per step.
    void SetAngularDrag(float drag);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return _isKinematic; }
    /// A kinematic body has infinite mass for everything it touches and is moved only by code.
    void SetKinematic(bool kinematic);
    RigidbodyConstraints Constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints c);
    RigidbodyInterpolation Interpolation() const { return _interpolation; }
    void SetInterpolation(RigidbodyInterpolation i);
    CollisionDetectionMode CollisionDetection() const { return _collisionDetection; }
    void SetCollisionDetection(CollisionDetectionMode mode);
    bool DetectCollisions() const { return _detectCollisions; }
    /// Off: the body's colliders pass through everything and report nothing (queries still see them).
    void SetDetectCollisions(bool detect);
    float MaxAngularVelocity() const { return _maxAngularVelocity; }
    /// rad/s, > 0: the spin is capped at this after every step.
    void SetMaxAngularVelocity(float radPerSecond);
    float SleepThreshold() const { return _sleepThreshold; }
    /// J/kg (mass-normalised kinetic energy, >= 0) under which the body may fall asleep; 0 never sleeps.
    void SetSleepThreshold(float threshold);

    /// Centre of mass relative to the object's origin, in the object's axes (m).
    Vector3 CenterOfMass() const;
    /// Fixes the centre of mass (finite); colliders no longer move it.
    void SetCenterOfMass(const Vector3& local);
    /// Back to the centre of the colliders' volume.
    void ResetCenterOfMass();
    bool AutomaticCenterOfMass() const { return _automaticCenterOfMass; }
    /// World position of the centre of mass.
    Vector3 WorldCenterOfMass() const;
    /// Principal moments of inertia (kg m²) about the centre of mass.
    Vector3 InertiaTensor() const;

    // ---- state ----
    /// Velocity of the centre of mass (m/s).
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& v);
    /// Angular velocity (rad/s, world axes).
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    /// Velocity of the body at a world point (linear plus spin).
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    /// The object's position and rotation as the physics holds them.
    Vector3 Position() const;
    Quaternion Rotation() const;
    /// Teleports the body (and its object) at once; velocities are kept.
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    /// Kinematic bodies travel to the pose during the next step, pushing what is in the
    /// way; other bodies are placed there before the next step with their velocity kept.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    // ---- forces (no effect on kinematic bodies or before the body is simulated) ----
    /// Through the centre of mass, world axes.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Through the centre of mass, the object's axes.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// World axes. Acceleration and VelocityChange ignore the inertia (rad/s², rad/s).
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// At a world point: also turns the body.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    /// A push of `force` away from explosionPosition, falling off linearly to zero at radius
    /// (radius 0: no fall-off, any distance). The direction is taken from a centre lowered by
    /// upwardsModifier m, so bodies are lifted. Applied at the centre of mass.
    void AddExplosionForce(float force, const Vector3& explosionPosition, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    // ---- sleeping ----
    bool IsSleeping() const;
    /// Puts the body to sleep until something touches or pushes it.
    void Sleep();
    void WakeUp();

    /// The world simulating this body, or null while it is not simulated.
    PhysicsWorld* World() const { return _world; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::BodyRecord;
    void MarkRebuild();

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _detectCollisions = true;
    bool _automaticCenterOfMass = true;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    RigidbodyInterpolation _interpolation = RigidbodyInterpolation::None;
    CollisionDetectionMode _collisionDetection = CollisionDetectionMode::Discrete;
    float _maxAngularVelocity;
    float _sleepThreshold;
    Vector3 _centerOfMass;                 // used when not automatic
    Vector3 _velocity, _angularVelocity;   // held while the body is not simulated
    PhysicsWorld* _world = nullptr;
    physics_detail::BodyRecord* _record = nullptr;
};

}  // namespace engine

#pragma once
// What a contact report carries, seen from the object that receives it: the other
// collider, its body and object, the impulse the pair exchanged in the step, the
// relative velocity and the contact points. Reports are built by the physics after a
// step; tests and tools may also construct one and hand it to a component.
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of contact, seen from the receiver.
struct ContactPoint {
    Vector3 point;                     ///< world position (midway between the two surfaces)
    Vector3 normal;                    ///< unit normal pointing from the other collider towards this one
    float separation = 0.0f;           ///< m, negative while the shapes overlap
    float impulse = 0.0f;              ///< N s pushed along the normal at this point in the step
    Collider* thisCollider = nullptr;  ///< the receiver's collider
    Collider* otherCollider = nullptr;
};

class Collision {
public:
    Collider* collider = nullptr;    ///< the other collider
    Rigidbody* rigidbody = nullptr;  ///< the other collider's body, null when it is static
    GameObject* gameObject = nullptr;  ///< the other collider's object
    /// The other body's transform when it has a body, else the other collider's.
    Transform* transform = nullptr;
    /// Total impulse the pair exchanged in the step (N s), acting on the receiver: the
    /// sum of the contact normals times their impulses. Zero in exit reports.
    Vector3 impulse;
    /// Velocity of the receiver minus that of the other, both taken before the step (m/s).
    Vector3 relativeVelocity;
    /// The contact points of the step (empty in exit reports).
    std::vector<ContactPoint> contacts;

    int ContactCount() const;
    /// Contact i (0 <= i < ContactCount(); out of range throws std::out_of_range).
    const ContactPoint& GetContact(int i) const;
};

}  // namespace engine

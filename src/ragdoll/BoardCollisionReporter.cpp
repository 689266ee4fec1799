/*
 * Condenses a physics collision into a small record and raises it as an event for the listeners.
 */
#include "ragdoll/BoardCollisionReporter.h"

#include "engine/physics/Collision.h"
#include "engine/scene/GameObject.h"

ENGINE_REGISTER_COMPONENT(BoardCollisionReporter) {}

void BoardCollisionReporter::OnCollisionEnter(const engine::Collision& collision) {
    if (!OnCollision.HasSubscribers()) return;
    RagdollPart::CollisionInfo info;
    info.impulse = collision.impulse.Magnitude();
    info.relativeSpeed = collision.relativeVelocity.Magnitude();
    info.otherLayer = collision.gameObject ? collision.gameObject->Layer() : 0;
    // Only the first contact's normal is passed on; without contacts it is zero, so don't assume
    // unit length.
    info.normal = collision.contacts.empty() ? engine::Vector3::Zero() : collision.contacts.front().normal;
    OnCollision.Invoke(info);
}

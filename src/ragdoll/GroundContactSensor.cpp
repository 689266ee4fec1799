#include "ragdoll/GroundContactSensor.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

bool GroundContactSensor::CountsAsGround(const engine::Collider* other) const {
    if (!other) return false;
    const int layer = other->gameObject()->Layer();
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(groundLayers) >> layer) & 1u);
}

void GroundContactSensor::OnTriggerEnter(engine::Collider* other) {
    if (CountsAsGround(other)) ++_contactCount;
}

void GroundContactSensor::OnTriggerExit(engine::Collider* other) {
    // An exit whose enter was not counted must not drive the count below zero.
    if (CountsAsGround(other) && _contactCount > 0) --_contactCount;
}

void GroundContactSensor::OnDisable() { _contactCount = 0; }

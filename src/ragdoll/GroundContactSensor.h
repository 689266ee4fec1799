#pragma once
// A trigger volume that counts the ground colliders inside it. The three sensors of the
// rider (knees, recovery sphere, floor sphere) share this behaviour and differ only in
// where the scene puts them and who reads them.
#include <cstdint>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class Collider;
}

class GroundContactSensor : public engine::Behaviour {
public:
    int32_t groundLayers = -1;  ///< layers that count as ground (default all; scenes leave out rider and board layers)

    /// Some ground collider is inside the volume.
    bool IsContacting() const { return _contactCount > 0; }
    /// Ground colliders inside the volume.
    int ContactCount() const { return _contactCount; }

    /// A collider on a ground layer came in: one more contact.
    void OnTriggerEnter(engine::Collider* other) override;
    /// A collider on a ground layer left: one fewer, never below zero.
    void OnTriggerExit(engine::Collider* other) override;
    /// A switched-off sensor forgets what it touched.
    void OnDisable() override;

protected:
    bool CountsAsGround(const engine::Collider* other) const;

private:
    int _contactCount = 0;
};

/// Registers the shared field of a sensor type.
template <class T>
void RegisterGroundSensorFields(engine::TypeBuilder<T>& t) {
    t.Field("groundLayers", static_cast<int32_t T::*>(&GroundContactSensor::groundLayers));
}

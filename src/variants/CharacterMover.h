#pragma once
// A capsule that moves by sweeping instead of by physics, for riders without a rigid
// body (the flat board). Move(delta) sweeps the capsule's lower sphere along the ground
// (sliding once along what it meets, stepping up to stepOffset), then down or up for the
// vertical part, snapping onto ground within stepOffset below; every collider it touches
// is reported through OnHit. A kinematic body with a trigger capsule on the same object
// lets trigger volumes (goals, kill volumes) report the mover entering them.
#include "engine/assets/Reflect.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

class CharacterMover : public engine::Behaviour {
public:
    ENGINE_COMPONENT(CharacterMover)

    float radius = 0.3f;                 ///< m
    float height = 1.0f;                 ///< m, end to end (at least 2 radius)
    engine::Vector3 center{0.0f, 0.5f, 0.0f};  ///< m, capsule centre in the object's space
    float stepOffset = 0.3f;             ///< m, steps climbed and ground snapped to
    float slopeLimit = 50.0f;            ///< degrees; steeper ground does not count as ground
    float skinWidth = 0.02f;             ///< m kept between the capsule and what it touches
    int layerMask = engine::Physics::AllLayers;  ///< what the capsule meets (triggers never)

    /// Every collider touched by a move, once per move.
    engine::Event<engine::Collider*> OnHit;

    /// Moves by delta (m, world); returns whether the capsule stands on ground afterwards.
    bool Move(const engine::Vector3& delta);
    /// Whether the last move ended on ground.
    bool IsGrounded() const { return _grounded; }
    /// The ground normal of the last grounded move.
    engine::Vector3 GroundNormal() const { return _groundNormal; }

    void Awake() override;

private:
    engine::Vector3 BottomCenter(const engine::Vector3& position) const;
    engine::Ref<engine::Rigidbody> _body;
    bool _grounded = false;
    engine::Vector3 _groundNormal = engine::Vector3::Up();
};

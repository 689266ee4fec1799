#pragma once
// The skateboard's wheels: they roll along the board and grip across it. While the board
// is on the ground, the sideways slip at the two trucks (the board's velocity at each
// truck across the board's heading) decays at gripStrength. Their mean is the rider
// sliding sideways: the rider stands on the board, so the wheels' pull reaches the whole
// body, and that slide is taken off the board and every body of the rider alike (a
// mass-independent velocity change, as the rider's pushes are), so the motion follows
// the board's heading. Their difference is the board yawing against its motion
// (fishtailing), taken off the board's spin. The speed along the board is left alone, and
// the road's own friction stays low, so the board rolls. Once the rider is dead only the
// board grips, and it leaves a board at rest alone: slips under restSlip at both trucks
// are not taken away (each push would wake the board), so the board and the body lying on
// it come to rest and fall asleep.
//
// It runs before the rider's controller in each physics step: the controller's steering
// turns the board and its velocity together, and a grip acting after that turn, against
// the heading the board had before it, would take part of the turn back.
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Rigidbody;
}
class Ragdoll;

class BoardGrip : public engine::Behaviour {
public:
    ENGINE_COMPONENT(BoardGrip)

    float gripStrength = 30.0f;         ///< 1/s, decay rate of the sideways slip at the wheels on the ground; 0: none
    float truckSpacing = 0.36f;         ///< m between the two trucks, centred on the board's origin along its forward axis
    float groundCheckDistance = 0.25f;  ///< m below the board's origin within which the wheels touch the ground
    int groundLayers = engine::Physics::DefaultRaycastLayers;  ///< what the wheels roll on
    float maxSlipChange = 2.0f;         ///< m/s, most slip taken away at one truck in one step (a hard knock still slides)
    float restSlip = 0.01f;             ///< m/s, with no living rider: slips under this at both trucks are left alone

    /// Before the riders' components in the physics step.
    int ExecutionOrder() const override { return -100; }
    /// The wheels touched the ground in the last physics step.
    bool IsGripping() const { return _gripping; }
    /// m/s of sideways slip at the front and back trucks in the last physics step (signed, + right).
    float FrontSlip() const { return _frontSlip; }
    float BackSlip() const { return _backSlip; }

    /// Finds the rider's bodies: those under the nearest ragdoll above the board.
    void Start() override;
    void FixedUpdate() override;

private:
    engine::Ref<::Ragdoll> _ragdoll;
    std::vector<engine::Ref<engine::Rigidbody>> _riderBodies;  // the ragdoll's bodies, the board left out
    bool _gripping = false;
    float _frontSlip = 0.0f;
    float _backSlip = 0.0f;
};

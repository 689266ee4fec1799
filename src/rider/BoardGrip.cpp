#include "rider/BoardGrip.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "ragdoll/Ragdoll.h"

using engine::Vector3;

ENGINE_REGISTER_COMPONENT(BoardGrip) {
    t.Field("gripStrength", &BoardGrip::gripStrength);
    t.Field("truckSpacing", &BoardGrip::truckSpacing);
    t.Field("groundCheckDistance", &BoardGrip::groundCheckDistance);
    t.Field("groundLayers", &BoardGrip::groundLayers);
    t.Field("maxSlipChange", &BoardGrip::maxSlipChange);
    t.Field("restSlip", &BoardGrip::restSlip);
}

void BoardGrip::Start() {
    _riderBodies.clear();
    _ragdoll = GetComponentInParent<::Ragdoll>();
    const engine::Rigidbody* board = GetComponent<engine::Rigidbody>();
    if (::Ragdoll* body = _ragdoll.Get())
        for (engine::Rigidbody* rb : body->GetComponentsInChildren<engine::Rigidbody>())
            if (rb != board) _riderBodies.emplace_back(rb);
}

void BoardGrip::FixedUpdate() {
    _gripping = false;
    _frontSlip = _backSlip = 0.0f;
    engine::Rigidbody* board = GetComponent<engine::Rigidbody>();
    if (!board || board->IsKinematic() || !(gripStrength > 0.0f)) return;
    const Vector3 p = board->Position();
    // The wheels grip only on the ground (a ray from just above the deck's underside).
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(p + Vector3::Up() * 0.1f, Vector3::Down(), hit, 0.1f + groundCheckDistance,
                                  groundLayers, engine::QueryTriggerInteraction::Ignore))
        return;
    // Across the board along the ground: a board tipped on its edge or pitched up in a jump
    // must not take its rise or fall for a slide.
    const engine::Transform* t = transform();
    const Vector3 n = hit.normal.Normalized() == Vector3::Zero() ? Vector3::Up() : hit.normal.Normalized();
    const Vector3 right = Vector3::ProjectOnPlane(t->Right(), n).Normalized();
    const Vector3 forward = Vector3::Cross(right, n).Normalized();
    if (right == Vector3::Zero() || forward == Vector3::Zero()) return;
    _gripping = true;
    const Vector3 up = n;
    // Exponential decay over one step: (1 - e^(-g dt)) of the slip goes.
    const float dt = engine::Time::FixedDeltaTime();
    const float k = 1.0f - std::exp(-gripStrength * dt);
    const float half = 0.5f * std::max(truckSpacing, 0.01f);
    _frontSlip = Vector3::Dot(board->GetPointVelocity(p + forward * half), right);
    _backSlip = Vector3::Dot(board->GetPointVelocity(p - forward * half), right);
    const bool riderAlive = _ragdoll && !_ragdoll->IsDead();
    if (!riderAlive && std::abs(_frontSlip) < restSlip && std::abs(_backSlip) < restSlip) return;
    // The two trucks' slips as a sideways slide of the whole board and a yaw against its
    // motion; the wheels take (k of) both away, each at most maxSlipChange at a truck.
    const float slide = std::clamp(0.5f * (_frontSlip + _backSlip) * k, -maxSlipChange, maxSlipChange);
    const float yaw = std::clamp((_frontSlip - _backSlip) * 0.5f * k, -maxSlipChange, maxSlipChange) / half;
    board->AddForce(right * -slide, engine::ForceMode::VelocityChange);
    if (riderAlive)
        for (const auto& rb : _riderBodies)
            if (rb) rb->AddForce(right * -slide, engine::ForceMode::VelocityChange);
    board->AddTorque(up * -yaw, engine::ForceMode::VelocityChange);
}

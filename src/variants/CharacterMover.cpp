/*
 * Moves a capsule by sphere casts on a local copy of the position, which is written back once at
 * the end. The horizontal pass runs first, so the vertical pass looks for ground or ceiling at the
 * place already reached. Awake sets up the body and trigger capsule from the current fields, while
 * Move reads the fields afresh on each call.
 */
#include "variants/CharacterMover.h"

#include <algorithm>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Vector3;

ENGINE_REGISTER_COMPONENT(CharacterMover) {
    t.Field("radius", &CharacterMover::radius);
    t.Field("height", &CharacterMover::height);
    t.Field("center", &CharacterMover::center);
    t.Field("stepOffset", &CharacterMover::stepOffset);
    t.Field("slopeLimit", &CharacterMover::slopeLimit);
    t.Field("skinWidth", &CharacterMover::skinWidth);
    t.Field("layerMask", &CharacterMover::layerMask);
}

void CharacterMover::Awake() {
    // Triggers report only pairs with a body: a kinematic one that the moves carry.
    engine::Rigidbody* rb = GetComponent<engine::Rigidbody>();
    if (!rb) rb = gameObject()->AddComponent<engine::Rigidbody>();
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    _body = rb;
    engine::CapsuleCollider* capsule = GetComponent<engine::CapsuleCollider>();
    if (!capsule) capsule = gameObject()->AddComponent<engine::CapsuleCollider>();
    // Being a trigger also keeps this capsule out of Move's own casts, which ignore triggers.
    capsule->SetTrigger(true);
    capsule->SetRadius(radius);
    capsule->SetHeight(std::max(height, 2.0f * radius));
    capsule->SetCenter(center);
}

Vector3 CharacterMover::BottomCenter(const Vector3& position) const {
    return position + center + Vector3::Up() * (radius - std::max(height, 2.0f * radius) * 0.5f);
}

bool CharacterMover::Move(const Vector3& delta) {
    Vector3 p = transform()->Position();
    const Vector3 up = Vector3::Up();
    // Handlers run in the middle of the move, while the transform still holds the old position.
    auto report = [this](const RaycastHit& hit) {
        if (hit.collider) OnHit.Invoke(hit.collider);
    };
    // Along the ground, from stepOffset up, sliding once along what is in the way.
    Vector3 horizontal(delta.x, 0.0f, delta.z);
    for (int pass = 0; pass < 2 && horizontal.SqrMagnitude() > 1e-10f; ++pass) {
        const float length = horizontal.Magnitude();
        const Vector3 dir = horizontal / length;
        RaycastHit hit;
        // The lift lets obstacles lower than stepOffset pass beneath the sphere; the downward cast
        // then raises the capsule onto them.
        const Vector3 from = BottomCenter(p) + up * stepOffset;
        if (!Physics::SphereCast(from, radius, dir, hit, length + skinWidth, layerMask, QueryTriggerInteraction::Ignore)) {
            p += horizontal;
            break;
        }
        report(hit);
        // Clamped so that a hit closer than the skin stops the capsule instead of pushing it back.
        // For a 1 m move hitting at 0.42 m, travel is 0.40 and 0.60 m is left to slide.
        const float travel = std::max(hit.distance - skinWidth, 0.0f);
        p += dir * travel;
        Vector3 rest = dir * (length - travel);
        rest = Vector3::ProjectOnPlane(rest, hit.normal);
        // Dropping the vertical part keeps a slide along a slope from lifting the capsule.
        horizontal = Vector3(rest.x, 0.0f, rest.z);
    }
    // Down (snapping onto ground within stepOffset) or up.
    _grounded = false;
    // A zero vertical move comes here too, so walking on level ground still finds its footing.
    if (delta.y <= 0.0f) {
        const Vector3 from = BottomCenter(p) + up * stepOffset;
        // Covers the lift of the start, the fall itself, a further stepOffset for snapping and the
        // skin: 0.62 m with the defaults and no fall.
        const float reach = stepOffset + (-delta.y) + stepOffset + skinWidth;
        RaycastHit hit;
        if (Physics::SphereCast(from, radius, Vector3::Down(), hit, reach, layerMask, QueryTriggerInteraction::Ignore) &&
            hit.distance - skinWidth <= stepOffset + (-delta.y) + stepOffset) {
            report(hit);
            const bool walkable = Vector3::Angle(hit.normal, up) <= slopeLimit;
            // Negative when the ground is higher than the foot. With the defaults a hit at 0.32 m
            // gives 0, standing still, and one at 0.22 m gives -0.10, which raises the capsule by
            // 10 cm.
            const float drop = hit.distance - skinWidth - stepOffset;  // below the start
            // Snap only when the fall of this move reaches the ground, or it lies within the step.
            if (walkable && drop <= -delta.y + stepOffset) {
                p -= up * drop;
                _grounded = true;
                _groundNormal = hit.normal;
            } else {
                p += up * delta.y;
            }
        } else {
            p += up * delta.y;
        }
    } else {
        // Distance from the lower sphere's centre to the upper one's, 0.4 m with the defaults, so
        // the upward cast starts at the head.
        const float top = std::max(height, 2.0f * radius) - 2.0f * radius;
        const Vector3 from = BottomCenter(p) + up * top;
        RaycastHit hit;
        if (Physics::SphereCast(from, radius, up, hit, delta.y + skinWidth, layerMask, QueryTriggerInteraction::Ignore)) {
            report(hit);
            p += up * std::max(hit.distance - skinWidth, 0.0f);
        } else {
            p += up * delta.y;
        }
    }
    transform()->SetPosition(p);
    if (engine::Rigidbody* rb = _body.Get()) rb->MovePosition(p);
    return _grounded;
}

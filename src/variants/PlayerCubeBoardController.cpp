/*
 * Supplies the ground test and the hover force that the shared cube board base leaves to its
 * variants. The two query the ground separately: a box cast decides grounded state and normal,
 * while a single ray feeds a damped spring on the same body.
 */
#include "variants/PlayerCubeBoardController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Vector3;

ENGINE_REGISTER_COMPONENT(PlayerCubeBoardController) { RegisterCubeBoardCommonFields(t, true); }

void PlayerCubeBoardController::CheckGround(float /*dt*/) {
    const engine::BoxCollider* box = boxCollider.Get();
    if (!box) {
        isGrounded = false;
        return;
    }
    // Centred on the body plus the collider's centre as a direction of the board's node,
    // oriented like the body.
    const engine::Transform* node = transform();
    const Vector3 scale = node->LossyScale();
    const float ratio = engine::Mathf::Clamp(groundCheckSizeRatio, 0.1f, 1.0f);
    const Vector3 center = body->Position() + node->TransformVector(box->Center());
    // Scale is taken as absolute, because a mirrored node would otherwise give negative extents.
    const Vector3 half = Vector3::Scale(box->Size() * 0.5f, Vector3(std::fabs(scale.x), std::fabs(scale.y),
                                                                    std::fabs(scale.z))) * ratio;
    // A hovering board rests above the ground, so the cast has to cover that height plus the check
    // distance.
    const float reach = std::max((enableHover ? hoverTargetHeight : 0.0f) + groundCheckDistance, 0.001f);
    RaycastHit hit;
    if (Physics::BoxCast(center, half, Vector3::Down(), hit, body->Rotation(), reach, groundLayerMask,
                         QueryTriggerInteraction::Ignore)) {
        isGrounded = true;
        cachedGroundNormal = hit.normal;
        hasGroundNormal = true;
    } else {
        // The last normal is kept while airborne.
        isGrounded = false;
    }
}

void PlayerCubeBoardController::ApplyHoverStages(float /*dt*/) {
    if (!enableHover) return;
    // One ray straight down from the body; a hit closer than the target height pushes up.
    engine::Rigidbody& rb = *body;
    // The ray reaches at least just past the target height, so no gap below it goes unseen.
    const float length = std::max(hoverRayDistance, hoverTargetHeight + 0.01f);
    RaycastHit hit;
    if (!Physics::Raycast(rb.Position(), Vector3::Down(), hit, length, groundLayerMask, QueryTriggerInteraction::Ignore))
        return;
    if (hit.distance >= hoverTargetHeight) return;
    // For a 0.2 m gap, strength 100 and damping 5, rising at 1 m/s gives 20 - 5 = 15 m/s²; rising
    // at 5 m/s gives -5, cut to 0, so the spring never pulls down.
    const float a = std::max((hoverTargetHeight - hit.distance) * hoverSpringStrength - rb.Velocity().y * hoverDamping,
                             0.0f);
    rb.AddForce(Vector3::Up() * a, engine::ForceMode::Acceleration);
}

/*
 * Keeps the board afloat by casting a box and rays at the course and adding accelerations where
 * the rays start. The ground check finds the surface normal, which then sets the direction of the
 * main hover rays, so it has to run first for them to use this step's slope. The forward hover
 * stage leaves a lean factor behind that the visual pitch later eases towards. All stages write
 * their samples into fixed member arrays, and the debug drawing reads those instead of casting
 * again. Death switches off the hover stages but not the ground check.
 */
#include "variants/v12/PlayerCubeBoardController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/render/DebugDraw.h"
#include "engine/ui/DebugPanel.h"
#include "variants/CubeBoardRules.h"

using engine::Color;
using engine::Mathf;
using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Vector3;
using R = CubeBoardRules;

namespace PlayerCubeBoardV12 {

// The members named here must be reachable from this class, inherited ones included; the shared
// set is added first by the common helper.
ENGINE_REGISTER_COMPONENT(PlayerCubeBoardController) {
    RegisterCubeBoardCommonFields(t, false);
    t.Field("hoverSampleInsetRatio", &PlayerCubeBoardController::hoverSampleInsetRatio);
    t.Field("enableForwardHover", &PlayerCubeBoardController::enableForwardHover);
    t.Field("forwardHoverRayAngle", &PlayerCubeBoardController::forwardHoverRayAngle);
    t.Field("forwardHoverRayDistance", &PlayerCubeBoardController::forwardHoverRayDistance);
    t.Field("forwardHoverLeadTime", &PlayerCubeBoardController::forwardHoverLeadTime);
    t.Field("forwardHoverStrength", &PlayerCubeBoardController::forwardHoverStrength);
    t.Field("forwardHoverDamping", &PlayerCubeBoardController::forwardHoverDamping);
    t.Field("forwardHoverRayInsetRatio", &PlayerCubeBoardController::forwardHoverRayInsetRatio);
    t.Field("forwardHoverWallRejectMinAngle", &PlayerCubeBoardController::forwardHoverWallRejectMinAngle);
    t.Field("enableForwardHoverVisualLean", &PlayerCubeBoardController::enableForwardHoverVisualLean);
    t.Field("forwardHoverVisualLeanMaxAngle", &PlayerCubeBoardController::forwardHoverVisualLeanMaxAngle);
    t.Field("forwardHoverVisualLeanLerpSpeed", &PlayerCubeBoardController::forwardHoverVisualLeanLerpSpeed);
    t.Field("enableForwardHorizontalHover", &PlayerCubeBoardController::enableForwardHorizontalHover);
    t.Field("forwardHorizontalRayDistance", &PlayerCubeBoardController::forwardHorizontalRayDistance);
    t.Field("forwardHorizontalRayHeightOffset", &PlayerCubeBoardController::forwardHorizontalRayHeightOffset);
    t.Field("forwardHorizontalHoverStrength", &PlayerCubeBoardController::forwardHorizontalHoverStrength);
    t.Field("forwardHorizontalMaxRiseSpeed", &PlayerCubeBoardController::forwardHorizontalMaxRiseSpeed);
    t.Field("forwardHorizontalRayInsetRatio", &PlayerCubeBoardController::forwardHorizontalRayInsetRatio);
    // From here on most members come from the base class; the ones declared in this class are the
    // ground normal smoothing pair and the visual normal speed.
    t.Field("jumpHeight", &PlayerCubeBoardController::jumpHeight);
    t.Field("airGravityMultiplier", &PlayerCubeBoardController::airGravityMultiplier);
    t.Field("groundCheckSizeRatio", &PlayerCubeBoardController::groundCheckSizeRatio);
    t.Field("groundCheckDistance", &PlayerCubeBoardController::groundCheckDistance);
    t.Field("groundNormalSmoothSpeed", &PlayerCubeBoardController::groundNormalSmoothSpeed);
    t.Field("groundNormalSmoothMaxSpeed", &PlayerCubeBoardController::groundNormalSmoothMaxSpeed);
    t.Field("groundLayerMask", &PlayerCubeBoardController::groundLayerMask);
    t.Field("directionMoveThreshold", &PlayerCubeBoardController::directionMoveThreshold);
    t.Field("visualTransform", &PlayerCubeBoardController::visualTransform);
    t.Field("visualYawSmoothSpeed", &PlayerCubeBoardController::visualYawSmoothSpeed);
    t.Field("maxLeanAngle", &PlayerCubeBoardController::maxLeanAngle);
    t.Field("leanLerpSpeed", &PlayerCubeBoardController::leanLerpSpeed);
    t.Field("enableTerrainTilt", &PlayerCubeBoardController::enableTerrainTilt);
    t.Field("maxTerrainTiltAngle", &PlayerCubeBoardController::maxTerrainTiltAngle);
    t.Field("visualNormalSmoothSpeed", &PlayerCubeBoardController::visualNormalSmoothSpeed);
}

namespace {

/// The spherical blend of two directions, normalised when it has length; else b.
Vector3 SlerpNormal(const Vector3& a, const Vector3& b, float k) {
    // Blending nearly opposite directions can give a vector too short to normalise. The limit is
    // on the squared length, so 1e-4 means a length of 0.01; at or below that the target direction
    // is taken directly.
    const Vector3 n = Vector3::Slerp(a, b, k);
    return n.SqrMagnitude() > 1e-4f ? n.Normalized() : b;
}

}  // namespace

// The clock starts at minus infinity, so a board that has not yet touched ground reports an
// infinite time rather than a small one that would look like a recent landing.
float PlayerCubeBoardController::TimeSinceGrounded() const {
    if (isGrounded) return 0.0f;
    return std::max(engine::Time::TimeSinceStart() - lastGroundedTime, 0.0f);
}

bool PlayerCubeBoardController::WasGroundedWithin(float graceSeconds) const {
    if (isGrounded) return true;
    // Without a positive grace only real contact counts, even if the last grounded step was at
    // this very moment.
    if (graceSeconds <= 0.0f) return false;
    // Last grounded at 10.0 s and asked at 10.15 s with a grace of 0.2 s, this is true; with 0.1 s
    // it is false. Before the first contact the difference is infinite, so no finite grace passes.
    return engine::Time::TimeSinceStart() - lastGroundedTime <= graceSeconds;
}

// The flag is set first, so it already holds while Stop runs, and the next hover step adds no
// lift.
void PlayerCubeBoardController::StopByDeath() {
    isDead = true;
    Stop();
}

// ---- ground check ----

void PlayerCubeBoardController::CheckGround(float dt) {
    // Without a collider there is no box to cast, so the board counts as airborne; the cached
    // normal and the grounded clock are left alone.
    if (!boxCollider) {
        isGrounded = false;
        return;
    }
    Vector3 center, half;
    GroundCheckBox(center, half);
    // A hovering board rests above the surface, so the cast must cover the hover height as well as
    // the check distance. With a target height of 0.3 and a distance of 0.1 it reaches 0.4 m;
    // without the first part a board at its normal height would count as airborne. The lower bound
    // keeps the cast length positive.
    const float reach = std::max((enableHover ? hoverTargetHeight : 0.0f) + groundCheckDistance, 0.001f);
    RaycastHit hit;
    if (!Physics::BoxCast(center, half, Vector3::Down(), hit, boxCollider->transform()->Rotation(), reach,
                          groundLayerMask, QueryTriggerInteraction::Ignore)) {
        // The cached normal survives a miss, so in the air the hover rays keep pointing against
        // the last known surface.
        isGrounded = false;
        groundNormalSmoothingActive = false;
        return;
    }
    isGrounded = true;
    lastGroundedTime = engine::Time::TimeSinceStart();
    // Smoothed only at low speed, where an edge would make the normal flicker.
    const bool allowed = groundNormalSmoothMaxSpeed <= 0.0f || HorizSpeed() < groundNormalSmoothMaxSpeed;
    // Blending needs an earlier normal, so a first contact takes the raw one.
    if (allowed && hasGroundNormal && groundNormalSmoothSpeed > 0.0f) {
        // The exponential form makes the blend depend on elapsed time rather than on the number of
        // steps. At speed 15 and dt 0.02 s, k is 1 - exp(-0.3), about 0.26.
        const float k = 1.0f - std::exp(-groundNormalSmoothSpeed * dt);
        cachedGroundNormal = SlerpNormal(cachedGroundNormal, hit.normal, k);
        groundNormalSmoothingActive = true;
    } else {
        cachedGroundNormal = hit.normal;
        groundNormalSmoothingActive = false;
    }
    hasGroundNormal = true;
}

// ---- hover ----

void PlayerCubeBoardController::ApplyHoverStages(float /*dt*/) {
    // Returning here skips the whole lift, and the samples keep what the last living step wrote.
    if (isDead) return;
    ApplyHover();
    ApplyForwardHover();
    ApplyForwardHorizontalHover();
}

void PlayerCubeBoardController::ApplyHover() {
    // Cleared before the early return, so switching the hover off does not leave old hits marked
    // valid for the debug view.
    for (HoverSample& s : hoverSamples) s.valid = false;
    if (!enableHover || !boxCollider) return;
    hasHoverSamples = true;
    engine::Rigidbody& rb = *body;
    const engine::BoxCollider& box = *boxCollider;
    const engine::Transform* node = box.transform();
    // Casting against the ground normal measures the height at right angles to a slope. Until a
    // normal is known the rays go straight down.
    const Vector3 dir = hasGroundNormal ? -cachedGroundNormal : Vector3::Down();
    // The ray is at least 1 cm longer than the target height, so a short ray setting cannot hide
    // surfaces that should push.
    const float length = std::max(hoverRayDistance, hoverTargetHeight + 0.01f);
    // An inset of 0.2 gives a factor of 0.8: on a box 1 m wide the corner rays start 0.4 m from
    // the centre. Values above 1 bring all rays to the centre, negative ones leave them at the
    // edges.
    const float inset = hoverSampleInsetRatio < 0.0f ? 1.0f : 1.0f - std::min(hoverSampleInsetRatio, 1.0f);
    const Vector3 c = box.Center(), size = box.Size();
    // Rays from the box's mid-height plane; a hit closer than the target height pushes.
    int count = 0;
    for (size_t i = 0; i < kHoverSampleCoefficients.size(); ++i) {
        const auto& k = kHoverSampleCoefficients[i];
        HoverSample& s = hoverSamples[i];
        s.origin = node->TransformPoint(
            {c.x + k[0] * size.x * 0.5f * inset, c.y, c.z + k[1] * size.z * 0.5f * inset});
        RaycastHit hit;
        if (!Physics::Raycast(s.origin, dir, hit, length, groundLayerMask, QueryTriggerInteraction::Ignore)) continue;
        // With a target of 0.3 m, a hit at 0.2 m gives an error of 0.1 m. At or beyond the target
        // the sample is dropped, so it neither acts on the body nor enters the count.
        const float e = hoverTargetHeight - hit.distance;
        if (e <= 0.0f) continue;
        s.normal = hit.normal;
        s.error = e;
        s.hitPoint = hit.point;
        s.valid = true;
        ++count;
    }
    // The lift is shared out over the samples that hit: it does not grow with their number.
    for (HoverSample& s : hoverSamples) {
        // This is a second pass because the lift needs the final count, known only after every ray
        // has been cast.
        if (!s.valid) continue;
        // The velocity is taken at the ray's origin, so a turning body is damped at each corner by
        // that corner's own motion along the normal.
        const Vector3 u = rb.GetPointVelocity(s.origin);
        const float m = R::HoverLift(s.error, hoverSpringStrength, hoverDamping, Vector3::Dot(s.normal, u), count);
        s.force = s.normal * m;
        // Pushing at the origin instead of the centre of mass also turns the body, so a corner
        // that sits lower is lifted more and the board levels itself. Acceleration mode keeps the
        // tuning independent of mass.
        rb.AddForceAtPosition(s.force, s.origin, engine::ForceMode::Acceleration);
    }
}

// The collider is used unchecked, so callers test it first, as both forward stages do.
bool PlayerCubeBoardController::LocalHeading(Vector3& outLocal) const {
    Vector3 l = boxCollider->transform()->InverseTransformDirection(yawForward);
    l.y = 0.0f;
    // When the heading points almost along the box's own up axis, little is left after flattening;
    // there is no usable front then and the forward stages skip the step.
    if (l.SqrMagnitude() < 1e-4f) return false;
    outLocal = l.Normalized();
    return true;
}

// Expects l to be flat and of unit length, as LocalHeading returns it; the extents below would
// scale with it otherwise.
void PlayerCubeBoardController::ForwardOrigins(const Vector3& l, float insetRatio, float heightOffset,
                                               std::array<Vector3, 2>& outOrigins) const {
    const engine::BoxCollider& box = *boxCollider;
    const Vector3 size = box.Size();
    const float j = insetRatio < 0.0f ? 1.0f : 1.0f - std::min(insetRatio, 1.0f);
    // The front edge of the box along the heading, and half its width across it.
    const float front = size.x * 0.5f * std::fabs(l.x) + size.z * 0.5f * std::fabs(l.z);
    // For a box 0.5 m wide and 1 m long heading along its z axis, front is 0.5 m and an inset of
    // 0.1 gives a half width of 0.225 m. Heading along x swaps the roles of the two sides.
    const float halfWidth = j * (size.z * 0.5f * std::fabs(l.x) + size.x * 0.5f * std::fabs(l.z));
    // This is l turned a quarter turn in the box's plane: forward (0, 0, 1) gives (1, 0, 0), so
    // coefficient -1 is the left ray and 1 the right one.
    const Vector3 side(l.z, 0.0f, -l.x);
    for (size_t i = 0; i < 2; ++i) {
        Vector3 local = box.Center() + l * front + side * (halfWidth * kForwardSideCoefficients[i]);
        local.y += heightOffset;
        outOrigins[i] = box.transform()->TransformPoint(local);
    }
}

void PlayerCubeBoardController::ApplyForwardHover() {
    // Reset before any early return, so a disabled or missed forward hover lets the visual nose
    // sink back to level.
    forwardHoverLeanFactor = 0.0f;
    for (ForwardSample& s : forwardSamples) s.valid = false;
    if (!enableForwardHover || forwardHoverStrength <= 0.0f || !boxCollider) return;
    Vector3 l;
    if (!LocalHeading(l)) return;
    const float alpha = Mathf::Clamp(forwardHoverRayAngle, 0.0f, 90.0f) * Mathf::Deg2Rad;
    const Vector3 w = yawForward * std::cos(alpha) + Vector3::Down() * std::sin(alpha);
    if (w.SqrMagnitude() < 1e-4f) return;
    // The length grows with speed: with 1.5 m base, 0.15 s lead time and 10 m/s it is 3 m.
    // Direction and length are stored as members because the debug view draws the ray from them.
    forwardRayDirection = w.Normalized();
    // Faster boards look further ahead.
    forwardRayLength = std::max(forwardHoverRayDistance + HorizSpeed() * std::max(forwardHoverLeadTime, 0.0f), 0.01f);
    hasForwardHoverSamples = true;
    std::array<Vector3, 2> origins;
    ForwardOrigins(l, forwardHoverRayInsetRatio, 0.0f, origins);
    int count = 0;
    for (size_t i = 0; i < 2; ++i) {
        ForwardSample& s = forwardSamples[i];
        s.origin = origins[i];
        RaycastHit hit;
        if (!Physics::Raycast(s.origin, forwardRayDirection, hit, forwardRayLength, groundLayerMask,
                              QueryTriggerInteraction::Ignore))
            continue;
        // Steep faces are left to the horizontal stage, which has no such angle test.
        if (Vector3::Angle(hit.normal, Vector3::Up()) >= forwardHoverWallRejectMinAngle) continue;  // a wall
        const float t = R::RayFraction(hit.distance, forwardRayLength);
        if (t <= 0.0f) continue;
        s.fraction = t;
        s.hitPoint = hit.point;
        s.valid = true;
        // The larger of the two fractions wins, so a rise under one side alone is enough to pitch
        // the visual model.
        forwardHoverLeanFactor = std::max(forwardHoverLeanFactor, t);
        ++count;
    }
    engine::Rigidbody& rb = *body;
    for (ForwardSample& s : forwardSamples) {
        if (!s.valid) continue;
        const float m = R::ForwardHoverLift(forwardHoverStrength, s.fraction, rb.GetPointVelocity(s.origin).y,
                                            forwardHoverDamping, count);
        // The lift is along world up, not the surface normal, so a slope ahead raises the nose
        // without pushing the board back.
        s.force = Vector3::Up() * m;
        rb.AddForceAtPosition(s.force, s.origin, engine::ForceMode::Acceleration);
    }
}

void PlayerCubeBoardController::ApplyForwardHorizontalHover() {
    for (ForwardSample& s : fwdHorizSamples) s.valid = false;
    if (!enableForwardHorizontalHover || forwardHorizontalHoverStrength <= 0.0f || !boxCollider) return;
    Vector3 l;
    if (!LocalHeading(l)) return;
    if (yawForward.SqrMagnitude() < 1e-4f) return;
    fwdHorizRayDirection = yawForward.Normalized();
    // Unlike the forward-down rays, this length does not grow with speed.
    fwdHorizRayLength = std::max(forwardHorizontalRayDistance, 0.01f);
    hasFwdHorizSamples = true;
    std::array<Vector3, 2> origins;
    ForwardOrigins(l, forwardHorizontalRayInsetRatio, forwardHorizontalRayHeightOffset, origins);
    engine::Rigidbody& rb = *body;
    for (size_t i = 0; i < 2; ++i) {
        ForwardSample& s = fwdHorizSamples[i];
        s.origin = origins[i];
        RaycastHit hit;
        if (!Physics::Raycast(s.origin, fwdHorizRayDirection, hit, fwdHorizRayLength, groundLayerMask,
                              QueryTriggerInteraction::Ignore))
            continue;
        // Already climbing fast enough: the hit is kept, without lift.
        if (rb.GetPointVelocity(s.origin).y >= forwardHorizontalMaxRiseSpeed) {
            // The sample stays valid so that the debug view still shows the hit, while the zero
            // force leaves the body untouched. Together with the missing damping in this stage,
            // this test is what limits the climb.
            s.hitPoint = hit.point;
            s.fraction = 0.0f;
            s.force = Vector3::Zero();
            s.valid = true;
            continue;
        }
        const float t = R::RayFraction(hit.distance, fwdHorizRayLength);
        if (t <= 0.0f) continue;
        s.hitPoint = hit.point;
        s.fraction = t;
        // Half a fraction at strength 40 gives 20 m/s² for this ray. The sum is not divided by the
        // number of hits, so two rays on a step lift twice as hard as one.
        s.force = Vector3::Up() * (t * forwardHorizontalHoverStrength);
        s.valid = true;
        rb.AddForceAtPosition(s.force, s.origin, engine::ForceMode::Acceleration);
    }
}

// ---- visual model ----

Vector3 PlayerCubeBoardController::SmoothVisualUp(const Vector3& up, float dt) {
    // The raw axis is the fallback, used when smoothing is off or the blend is too short to
    // normalise.
    Vector3 result = up;
    if (visualNormalSmoothSpeed > 0.0f) {
        const Vector3 s = Vector3::Slerp(visualSmoothedUpAxis, up, 1.0f - std::exp(-visualNormalSmoothSpeed * dt));
        if (s.SqrMagnitude() > 1e-4f) result = s.Normalized();
    }
    // Stored in every case, so smoothing that is switched on later starts from the current axis
    // and not from an old one.
    visualSmoothedUpAxis = result;
    return result;
}

float PlayerCubeBoardController::VisualPitch(float dt) {
    // The factor comes from the last forward hover stage: 0.5 with a maximum of 20 degrees aims
    // for 10 degrees.
    const float target = enableForwardHoverVisualLean ? forwardHoverLeanFactor * forwardHoverVisualLeanMaxAngle : 0.0f;
    // Each call moves the stored lean further, so an extra call in the same update would speed up
    // the pitch.
    currentForwardHoverLean += (target - currentForwardHoverLean) * R::ExpBlend(forwardHoverVisualLeanLerpSpeed, dt);
    return currentForwardHoverLean;
}

// ---- debug ----

void PlayerCubeBoardController::DrawExtraDebugLines(engine::DebugPanel& panel) {
    const Color grey(0.6f, 0.6f, 0.6f, 1.0f);
    char text[128];
    const float speed = HorizSpeed();
    // The order matters: a disabled or airborne board is reported first, so the last branch means
    // a grounded board using the raw normal.
    if (groundNormalSmoothSpeed <= 0.0f) {
        panel.Line("normSmooth  : OFF (speed=0)", grey);
    } else if (!isGrounded) {
        panel.Line("normSmooth  : (airborne)", grey);
    } else if (groundNormalSmoothingActive) {
        std::snprintf(text, sizeof text, "normSmooth  : ACTIVE (spd %.1f<%.1f)", speed, groundNormalSmoothMaxSpeed);
        panel.Line(text, engine::DebugPanel::Green);
    } else {
        std::snprintf(text, sizeof text, "normSmooth  : raw (spd %.1f>=%.1f)", speed, groundNormalSmoothMaxSpeed);
        panel.Line(text, grey);
    }
}

void PlayerCubeBoardController::DrawExtraDebugVectors(const DebugApp& d, float arrowLength) {
    using engine::DebugDraw;
    if (d.drawHoverVectors && hasHoverSamples) {
        // An acceleration equal to the spring strength is drawn arrowLength long; the small lower
        // bound avoids a division by zero.
        const float scale = arrowLength / std::max(hoverSpringStrength, 1e-4f);
        for (const HoverSample& s : hoverSamples) {
            if (!s.valid) continue;
            DebugDraw::DrawLine(s.origin, s.hitPoint, Color(0.3f, 0.7f, 1.0f, 1.0f));
            DebugDraw::DrawRay(s.hitPoint, s.force * scale, Color(1.0f, 0.5f, 0.0f, 1.0f));
        }
    }
    auto drawForward = [&](const std::array<ForwardSample, 2>& samples, const Vector3& dir, float length, float strength,
                           const Color& ray) {
        const float scale = arrowLength / std::max(strength, 1e-4f);
        for (const ForwardSample& s : samples) {
            // The full ray is drawn even without a hit, which shows where the board was looking;
            // the hit line and force arrow follow only for valid samples.
            DebugDraw::DrawRay(s.origin, dir * length, ray);
            if (!s.valid) continue;
            DebugDraw::DrawLine(s.origin, s.hitPoint, Color(1.0f, 0.9f, 0.1f, 1.0f));
            DebugDraw::DrawRay(s.hitPoint, s.force * scale, Color(0.6f, 1.0f, 0.2f, 1.0f));
        }
    };
    // The flag is set only after the ray direction and length have been computed, so nothing is
    // drawn from their initial values.
    if (d.drawForwardHoverVectors && hasForwardHoverSamples)
        drawForward(forwardSamples, forwardRayDirection, forwardRayLength, forwardHoverStrength,
                    Color(0.6f, 0.2f, 1.0f, 1.0f));
    if (d.drawForwardHorizontalHoverVectors && hasFwdHorizSamples)
        drawForward(fwdHorizSamples, fwdHorizRayDirection, fwdHorizRayLength, forwardHorizontalHoverStrength,
                    Color(0.2f, 0.6f, 1.0f, 1.0f));
}

}  // namespace PlayerCubeBoardV12

#pragma once
// The hovering cube board: a box-shaped rigid body that floats a few centimetres above
// the course on spring rays, with the ragdoll rider fixed to it by its feet
// (PlayerCubeBoardRagdollAnchor), posed by PlayerCubeBoardRagdollPoseDriver and
// followed by PlayerCubeBoardCameraFollower. The input model and the movement are in
// CubeBoardControllerBase; this board adds:
//   - a ground check whose normal is smoothed at low speed (where a board standing on
//     an edge would flicker between normals) and a grounded clock for the ragdoll's
//     landing suppression (it is the ragdoll's ground-state provider);
//   - three hover stages after the movement: five spring rays (centre and corners),
//     two forward-down rays that lift the nose before a rise and two horizontal rays
//     that lift the board at steps. A dead board loses its hover and falls;
//   - a smoothed visual up axis and a nose pitch from the forward rays.
// The hover stages keep their last samples for the debug vectors in arrays made at
// construction, so a step allocates nothing.
#include <array>
#include <limits>

#include "ragdoll/IGroundStateProvider.h"
#include "variants/CubeBoardControllerBase.h"

namespace PlayerCubeBoardV12 {

using ::InputDirection;

class PlayerCubeBoardController : public CubeBoardControllerBase, public IGroundStateProvider {
public:
    ENGINE_COMPONENT_NAMED(PlayerCubeBoardController, "PlayerCubeBoardV12.PlayerCubeBoardController")

    // ---- settings beyond the shared ones ----
    float hoverSampleInsetRatio = 0.2f;             ///< 0..1, how far the corner rays sit in from the box edges
    bool enableForwardHover = true;                 ///< the forward-down rays that lift the nose over rises
    float forwardHoverRayAngle = 45.0f;             ///< degrees below the heading, 0..90
    float forwardHoverRayDistance = 1.5f;           ///< m, base length
    float forwardHoverLeadTime = 0.15f;             ///< s, extra length per m/s of horizontal speed
    float forwardHoverStrength = 40.0f;             ///< m/s², lift gain
    float forwardHoverDamping = 8.0f;               ///< 1/s, damping gain
    float forwardHoverRayInsetRatio = 0.1f;         ///< 0..1, inset from the box sides
    float forwardHoverWallRejectMinAngle = 80.0f;   ///< degrees; hits on surfaces this steep are ignored
    bool enableForwardHoverVisualLean = true;       ///< pitch the visual model up when the forward rays hit
    float forwardHoverVisualLeanMaxAngle = 20.0f;   ///< degrees at full hit
    float forwardHoverVisualLeanLerpSpeed = 12.0f;  ///< 1/s
    bool enableForwardHorizontalHover = true;       ///< the horizontal forward rays that lift at steps
    float forwardHorizontalRayDistance = 1.0f;      ///< m (at least 0.01)
    float forwardHorizontalRayHeightOffset = 0.0f;  ///< m, in the box's frame
    float forwardHorizontalHoverStrength = 40.0f;   ///< m/s², lift at zero distance
    float forwardHorizontalMaxRiseSpeed = 1.5f;     ///< m/s; no lift while the ray origin rises this fast
    float forwardHorizontalRayInsetRatio = 0.1f;    ///< 0..1, inset from the box sides
    float groundNormalSmoothSpeed = 15.0f;          ///< 1/s; <= 0: no smoothing
    float groundNormalSmoothMaxSpeed = 1.0f;        ///< m/s, smoothing only below; <= 0: always
    float visualNormalSmoothSpeed = 8.0f;           ///< 1/s, visual up axis; <= 0: none

    // ---- IGroundStateProvider ----
    bool IsGrounded() const override { return isGrounded; }
    /// 0 while grounded; else seconds since the last grounded step, never below 0.
    float TimeSinceGrounded() const override;
    bool WasGroundedWithin(float graceSeconds) const override;

    /// The board died (kill zone or rider death): it loses its hover.
    bool IsDead() const { return isDead; }
    /// Marks the board dead, then as Stop().
    void StopByDeath();
    /// Share 0..1 of the nose lift of the last step (pitches the visual model).
    float ForwardHoverLeanFactor() const { return forwardHoverLeanFactor; }
    /// Whether the ground normal was smoothed on the last grounded step.
    bool GroundNormalSmoothingActive() const { return groundNormalSmoothingActive; }

    /// One hover sample of the last step.
    struct HoverSample {
        engine::Vector3 origin, hitPoint, normal, force;
        float error = 0.0f;
        bool valid = false;
    };
    /// One forward ray of the last step.
    struct ForwardSample {
        engine::Vector3 origin, hitPoint, force;
        float fraction = 0.0f;
        bool valid = false;
    };
    const std::array<HoverSample, 5>& HoverSamples() const { return hoverSamples; }
    const std::array<ForwardSample, 2>& ForwardHoverSamples() const { return forwardSamples; }
    const std::array<ForwardSample, 2>& ForwardHorizontalSamples() const { return fwdHorizSamples; }

    /// Sample pattern of the hover rays: the centre and the four corners.
    static constexpr std::array<std::array<float, 2>, 5> kHoverSampleCoefficients{
        {{0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}}};
    /// Side coefficients of the two forward rays.
    static constexpr std::array<float, 2> kForwardSideCoefficients{-1.0f, 1.0f};

protected:
    engine::CollisionDetectionMode BodyCollisionDetection() const override {
        return engine::CollisionDetectionMode::ContinuousDynamic;
    }
    bool AlwaysTakeOwnBoxCollider() const override { return false; }
    bool DisablesBoardTriggers() const override { return false; }
    void CheckGround(float dt) override;
    void ApplyHoverStages(float dt) override;
    void OnKillZoneHit() override { isDead = true; }
    engine::Vector3 SmoothVisualUp(const engine::Vector3& up, float dt) override;
    float VisualPitch(float dt) override;
    void DrawExtraDebugLines(engine::DebugPanel& panel) override;
    void DrawExtraDebugVectors(const DebugApp& d, float arrowLength) override;
    const char* LogName() const override { return "PlayerCubeBoardController"; }

private:
    void ApplyHover();
    void ApplyForwardHover();
    void ApplyForwardHorizontalHover();
    /// The heading in the box's frame, flattened and normalised; false when degenerate.
    bool LocalHeading(engine::Vector3& outLocal) const;
    /// World origins of the two forward rays on the box's mid-height plane (raised by
    /// heightOffset in the box's local y).
    void ForwardOrigins(const engine::Vector3& local, float insetRatio, float heightOffset,
                        std::array<engine::Vector3, 2>& outOrigins) const;

    float lastGroundedTime = -std::numeric_limits<float>::infinity();
    bool isDead = false;
    float forwardHoverLeanFactor = 0.0f;
    float currentForwardHoverLean = 0.0f;
    engine::Vector3 visualSmoothedUpAxis = engine::Vector3::Up();
    bool groundNormalSmoothingActive = false;
    std::array<HoverSample, 5> hoverSamples{};
    bool hasHoverSamples = false;
    std::array<ForwardSample, 2> forwardSamples{};
    engine::Vector3 forwardRayDirection;
    float forwardRayLength = 0.0f;
    bool hasForwardHoverSamples = false;
    std::array<ForwardSample, 2> fwdHorizSamples{};
    engine::Vector3 fwdHorizRayDirection;
    float fwdHorizRayLength = 0.0f;
    bool hasFwdHorizSamples = false;
};

}  // namespace PlayerCubeBoardV12

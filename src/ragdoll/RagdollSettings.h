#pragma once
// Tunables of the rider's body, shared by the ragdoll, its parts, the stabiliser and the
// board connector. Impulses are in the physics engine's units (kg m/s), angles in
// degrees, times in seconds. The values below are the code defaults; the shipped asset
// "RagdollSettings" may override any of them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/AnimationCurve.h"

namespace engine {
class Material;
class Template;
}  // namespace engine
struct SoundSettings;

/// A death threshold of its own for obstacles on some layers (pillars, walls).
struct LayerImpulseDeathThresholdOverride {
    ENGINE_RECORD(LayerImpulseDeathThresholdOverride)
    uint32_t layerMask = 0;    ///< layers this entry applies to; empty matches nothing
    float threshold = 100.0f;  ///< impulse at or above which a death bone dies on those layers
};

struct RagdollSettings {
    ENGINE_RECORD(RagdollSettings)

    // ---- impact death ----
    bool impulseDeathEnabled = true;              ///< death by impulse on a death bone
    float ragdollDeathImpulseThreshold = 5.0f;    ///< kg m/s, at or above kills a death bone
    float ragdollPartBreakImpulseThreshold = 3.0f;///< kg m/s, at or above blows a part away
    float ragdollPartBreakForce = 10.0f;          ///< kg m/s of blow-away per unit force multiplier
    std::vector<std::string> ragdollDeathBones{"Hips", "Spine", "Chest", "Head"};  ///< name fragments, case-sensitive
    std::shared_ptr<const engine::Material> ragdollDeathMaterial;  ///< painted on a dead body; may be null
    bool layerDeathThresholdOverrideEnabled = false;  ///< use the per-layer thresholds below
    std::vector<LayerImpulseDeathThresholdOverride> layerDeathThresholdOverrides;  ///< first match wins

    // ---- landing suppression ----
    bool groundLandingImpulseDeathSuppressionEnabled = true;  ///< excuse near-vertical hits just after grounding
    float groundLandingMaxAngleFromVertical = 50.0f;          ///< degrees, widest angle that counts as a landing
    float groundLandingGroundedGraceSeconds = 0.2f;           ///< s, grounded within this counts

    // ---- goal ----
    float goalJointBreakForce = 100000.0f;   ///< N, joint break force once disarmed at the goal
    float goalJointBreakTorque = 100000.0f;  ///< N m, joint break torque at the same time

    // ---- part breaks ----
    bool partBreakDeathEnabled = true;                               ///< a broken joint of the bones below kills
    std::vector<std::string> ragdollPartBreakDeathBones{"Head", "Spine"};  ///< name fragments, case-sensitive
    bool bothFeetDetachDeathEnabled = false;   ///< both legs broken for the delay kills (board connector)
    float bothFeetDetachDeathDelay = 2.0f;     ///< s
    std::vector<std::string> leftLegDeathBones{"Left_Thigh", "Left_Leg", "Left_Foot"};     ///< name fragments
    std::vector<std::string> rightLegDeathBones{"Right_Thigh", "Right_Leg", "Right_Foot"}; ///< name fragments
    bool contactDeathEnabled = true;   ///< a part touching anything outside its ragdoll kills
    float contactDeathTime = 2.0f;     ///< s of unbroken contact for the hit-cube time detector
    bool detachSlowEnabled = true;     ///< slow a detached part down for a while
    float detachSlowDuration = 1.5f;   ///< s
    float detachSlowLinearDrag = 8.0f; ///< linear drag during the slowdown
    float detachSlowAngularDrag = 8.0f;///< angular drag during the slowdown
    std::vector<std::string> ragdollArmPartBreakBones{"Arm", "Hand"};  ///< name fragments, case-insensitive
    float ragdollArmPartBreakImpulseThreshold = 1.0f;  ///< kg m/s, blow-away and forced break of arm parts
    uint32_t ragdollArmPartBreakIgnoreLayerMask = 1u << 9;  ///< objects on these layers never break arms

    // ---- death effects ----
    bool ragdollExplosionEnabled = true;     ///< tear the body apart on death
    float ragdollExplosionForce = 500.0f;    ///< explosion impulse strength
    float ragdollExplosionRadius = 2.0f;     ///< m
    float ragdollExplosionUpward = 1.0f;     ///< upward modifier
    std::shared_ptr<const engine::Template> ragdollDeathSparkEffectTemplate;  ///< spawned where the body died; may be null
    float cameraShakeDuration = 0.3f;        ///< s, death shake
    float cameraShakeMagnitude = 0.2f;       ///< m, before distance scaling
    engine::AnimationCurve cameraShakeDistanceCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 30.0f, 0.0f);  ///< factor over camera distance in m
    float partBreakCameraShakeDuration = 0.15f;  ///< s
    float partBreakCameraShakeMagnitude = 0.05f; ///< m, before distance scaling

    // ---- stabiliser gains ----
    float ragdollUprightTorque = 200.0f;     ///< 1/s², spring gain of the pose torque
    float ragdollAngularDamping = 8.0f;      ///< 1/s, damping of the pose torque
    float lowerBodyTorqueMultiplier = 5.0f;  ///< legs
    float upperBodyTorqueMultiplier = 1.0f;  ///< arms and hands

    std::shared_ptr<const SoundSettings> soundSettings;  ///< death and part-break sounds; may be null

    /// The death threshold for a contact with an object on layer (taken mod 32): the first
    /// override whose mask holds the layer when overrides are enabled (hasOverride true),
    /// else ragdollDeathImpulseThreshold (hasOverride false).
    float ResolveDeathImpulseThreshold(int layer, bool& hasOverride) const;
    /// The mask holds the layer; layers wrap at 32 like the masks (a negative one lands in 0..31).
    static bool MaskHasLayer(uint32_t mask, int layer);
};

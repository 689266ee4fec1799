/*
 * Chooses the impulse that kills a death bone for the layer it hit, and registers the members of
 * both settings records under their field names. The choice walks the override list in order and
 * asks the mask test about each entry, falling back to the general threshold when overrides are
 * off or none fits. Neither function changes the settings, so a result depends only on the layer
 * and the current field values. The registration blocks pair a name with a member and leave the
 * defaults to the header.
 */
#include "ragdoll/RagdollSettings.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Template.h"
#include "engine/render/Material.h"
#include "ragdoll/SoundSettings.h"

// The remainder in C++ keeps the sign of the dividend, so a single % 32 could give a negative
// shift count, which is undefined. Adding 32 and reducing again cures that: layer 35 gives 3, and
// layer -1 gives -1, then 31.
bool RagdollSettings::MaskHasLayer(uint32_t mask, int layer) {
    // Layers wrap at 32 like the masks; a negative layer still lands in 0..31.
    const int bit = ((layer % 32) + 32) % 32;
    return (mask >> bit) & 1u;
}

// List order decides when masks overlap. With overrides enabled and entries {mask 8, threshold
// 100} and {mask 24, threshold 50}, layer 3 gets 100 although both masks hold it, layer 4 gets 50,
// and layer 5 gets the general threshold.
float RagdollSettings::ResolveDeathImpulseThreshold(int layer, bool& hasOverride) const {
    // Set before any return, so the caller's variable is defined on the fallback path too.
    hasOverride = false;
    if (layerDeathThresholdOverrideEnabled) {
        for (const LayerImpulseDeathThresholdOverride& entry : layerDeathThresholdOverrides) {
            if (entry.layerMask == 0) continue;  // an empty entry matches nothing
            if (MaskHasLayer(entry.layerMask, layer)) {
                hasOverride = true;
                // An override may equal the general threshold, so only the flag tells the two
                // cases apart.
                return entry.threshold;
            }
        }
    }
    return ragdollDeathImpulseThreshold;
}

ENGINE_REGISTER_RECORD(LayerImpulseDeathThresholdOverride) {
    t.Field("layerMask", &LayerImpulseDeathThresholdOverride::layerMask);
    t.Field("threshold", &LayerImpulseDeathThresholdOverride::threshold);
}

ENGINE_REGISTER_RECORD(RagdollSettings) {
    using S = RagdollSettings;
    t.Field("impulseDeathEnabled", &S::impulseDeathEnabled);
    t.Field("ragdollDeathImpulseThreshold", &S::ragdollDeathImpulseThreshold);
    t.Field("ragdollPartBreakImpulseThreshold", &S::ragdollPartBreakImpulseThreshold);
    t.Field("ragdollPartBreakForce", &S::ragdollPartBreakForce);
    t.Field("ragdollDeathBones", &S::ragdollDeathBones);
    t.Field("ragdollDeathMaterial", &S::ragdollDeathMaterial);
    t.Field("layerDeathThresholdOverrideEnabled", &S::layerDeathThresholdOverrideEnabled);
    t.Field("layerDeathThresholdOverrides", &S::layerDeathThresholdOverrides);
    t.Field("groundLandingImpulseDeathSuppressionEnabled", &S::groundLandingImpulseDeathSuppressionEnabled);
    t.Field("groundLandingMaxAngleFromVertical", &S::groundLandingMaxAngleFromVertical);
    t.Field("groundLandingGroundedGraceSeconds", &S::groundLandingGroundedGraceSeconds);
    t.Field("goalJointBreakForce", &S::goalJointBreakForce);
    t.Field("goalJointBreakTorque", &S::goalJointBreakTorque);
    t.Field("partBreakDeathEnabled", &S::partBreakDeathEnabled);
    t.Field("ragdollPartBreakDeathBones", &S::ragdollPartBreakDeathBones);
    t.Field("bothFeetDetachDeathEnabled", &S::bothFeetDetachDeathEnabled);
    // This field and detachSlowDuration are the only ones registered with a range; the others,
    // thresholds and drags included, are registered without one.
    t.Field("bothFeetDetachDeathDelay", &S::bothFeetDetachDeathDelay, engine::FieldRange::AtLeastZero(3600));
    t.Field("leftLegDeathBones", &S::leftLegDeathBones);
    t.Field("rightLegDeathBones", &S::rightLegDeathBones);
    t.Field("contactDeathEnabled", &S::contactDeathEnabled);
    t.Field("contactDeathTime", &S::contactDeathTime);
    t.Field("detachSlowEnabled", &S::detachSlowEnabled);
    t.Field("detachSlowDuration", &S::detachSlowDuration, engine::FieldRange::AtLeastZero(3600));
    t.Field("detachSlowLinearDrag", &S::detachSlowLinearDrag);
    t.Field("detachSlowAngularDrag", &S::detachSlowAngularDrag);
    t.Field("ragdollArmPartBreakBones", &S::ragdollArmPartBreakBones);
    t.Field("ragdollArmPartBreakImpulseThreshold", &S::ragdollArmPartBreakImpulseThreshold);
    t.Field("ragdollArmPartBreakIgnoreLayerMask", &S::ragdollArmPartBreakIgnoreLayerMask);
    t.Field("ragdollExplosionEnabled", &S::ragdollExplosionEnabled);
    t.Field("ragdollExplosionForce", &S::ragdollExplosionForce);
    t.Field("ragdollExplosionRadius", &S::ragdollExplosionRadius);
    t.Field("ragdollExplosionUpward", &S::ragdollExplosionUpward);
    t.Field("ragdollDeathSparkEffectTemplate", &S::ragdollDeathSparkEffectTemplate);
    t.Field("cameraShakeDuration", &S::cameraShakeDuration);
    t.Field("cameraShakeMagnitude", &S::cameraShakeMagnitude);
    t.Field("cameraShakeDistanceCurve", &S::cameraShakeDistanceCurve);
    t.Field("partBreakCameraShakeDuration", &S::partBreakCameraShakeDuration);
    t.Field("partBreakCameraShakeMagnitude", &S::partBreakCameraShakeMagnitude);
    t.Field("ragdollUprightTorque", &S::ragdollUprightTorque);
    t.Field("ragdollAngularDamping", &S::ragdollAngularDamping);
    t.Field("lowerBodyTorqueMultiplier", &S::lowerBodyTorqueMultiplier);
    t.Field("upperBodyTorqueMultiplier", &S::upperBodyTorqueMultiplier);
    t.Field("soundSettings", &S::soundSettings);
}

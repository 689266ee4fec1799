#include "ragdoll/RagdollSettings.h"

namespace {
bool MaskHasLayer(uint32_t mask, int layer) {
    // Layers wrap at 32 like the masks; a negative layer still lands in 0..31.
    const int bit = ((layer % 32) + 32) % 32;
    return (mask >> bit) & 1u;
}
}  // namespace

float RagdollSettings::ResolveDeathImpulseThreshold(int layer, bool& hasOverride) const {
    hasOverride = false;
    if (layerDeathThresholdOverrideEnabled) {
        for (const LayerImpulseDeathThresholdOverride& entry : layerDeathThresholdOverrides) {
            if (entry.layerMask == 0) continue;  // an empty entry matches nothing
            if (MaskHasLayer(entry.layerMask, layer)) {
                hasOverride = true;
                return entry.threshold;
            }
        }
    }
    return ragdollDeathImpulseThreshold;
}

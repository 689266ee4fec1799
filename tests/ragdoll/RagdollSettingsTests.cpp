/*
 * Checks how a settings object turns a layer into a death threshold, and what a freshly built one
 * contains. A table runs one resolver test per row: the default threshold is fixed at 5, the row
 * supplies the switch, the overrides and the layer, and both the returned threshold and the
 * override flag are compared.
 */
#include "ragdoll/RagdollSettings.h"

#include <gtest/gtest.h>

namespace {

struct ThresholdCase {
    const char* name;
    bool enabled;
    std::vector<LayerImpulseDeathThresholdOverride> overrides;
    int layer;
    float expected;
    bool expectedOverride;
};

class RagdollSettingsTests : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(RagdollSettingsTests, ResolvesTheDeathThreshold) {
    const ThresholdCase& c = GetParam();
    RagdollSettings s;
    s.ragdollDeathImpulseThreshold = 5.0f;
    s.layerDeathThresholdOverrideEnabled = c.enabled;
    s.layerDeathThresholdOverrides = c.overrides;
    // Starts as the opposite of the expected flag, so the call has to write it in either case.
    bool hasOverride = !c.expectedOverride;
    EXPECT_FLOAT_EQ(s.ResolveDeathImpulseThreshold(c.layer, hasOverride), c.expected);
    EXPECT_EQ(hasOverride, c.expectedOverride);
}

// Entries are tried in order and match when bit (layer mod 32) of their mask is set. Layer 35
// gives 35 - 32 = 3 and meets 1u << 3; a mask of 0 meets no layer, so layer 12 goes on to ~0u and
// gets 9.
INSTANTIATE_TEST_SUITE_P(
    Table, RagdollSettingsTests,
    ::testing::Values(
        ThresholdCase{"NoOverrides", true, {}, 3, 5.0f, false},
        ThresholdCase{"SwitchedOff", false, {{1u << 3, 40.0f}}, 3, 5.0f, false},
        ThresholdCase{"Matches", true, {{1u << 3, 40.0f}}, 3, 40.0f, true},
        ThresholdCase{"OtherLayer", true, {{1u << 3, 40.0f}}, 4, 5.0f, false},
        ThresholdCase{"FirstMatchWins", true, {{1u << 4, 1.0f}, {1u << 3, 40.0f}, {1u << 3, 70.0f}}, 3, 40.0f, true},
        ThresholdCase{"EmptyEntrySkipped", true, {{0u, 1.0f}, {~0u, 9.0f}}, 12, 9.0f, true},
        ThresholdCase{"LayerWrapsAt32", true, {{1u << 3, 40.0f}}, 35, 40.0f, true},
        ThresholdCase{"HighestBit", true, {{1u << 31, 12.0f}}, 31, 12.0f, true},
        // An override may well be lower than the default: walls that kill at a touch.
        ThresholdCase{"LowerThanDefault", true, {{1u << 8, 0.5f}}, 8, 0.5f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RagdollSettingsDefaults, MatchTheShippedCodeDefaults) {
    RagdollSettings s;
    EXPECT_EQ(s.ragdollArmPartBreakIgnoreLayerMask, 512u);
    EXPECT_EQ(s.ragdollDeathBones, (std::vector<std::string>{"Hips", "Spine", "Chest", "Head"}));
    // The shake scale falls evenly with distance, to 0.5 at 15 and 0 at 30; the camera checks on
    // ragdoll deaths rely on it.
    EXPECT_FLOAT_EQ(s.cameraShakeDistanceCurve.Evaluate(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(s.cameraShakeDistanceCurve.Evaluate(15.0f), 0.5f);
    EXPECT_FLOAT_EQ(s.cameraShakeDistanceCurve.Evaluate(30.0f), 0.0f);
    EXPECT_FLOAT_EQ(s.cameraShakeDistanceCurve.Evaluate(-5.0f), 1.0f);  // constant outside
    EXPECT_FLOAT_EQ(s.cameraShakeDistanceCurve.Evaluate(100.0f), 0.0f);
}

}  // namespace

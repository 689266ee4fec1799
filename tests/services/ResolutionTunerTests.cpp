// Resolution tuning: the applied screen size, density and pipeline choice, the notches,
// the scores and the controller's decision rules.
#include "services/ResolutionTuner.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

using namespace Ovelto::HyperCasual;

namespace {

// The shadow map size is the one value set here, because it is what the tuner compares when it
// chooses a pipeline.
std::shared_ptr<const engine::RenderPipelineSettings> Pipeline(int shadowResolution) {
    auto p = std::make_shared<engine::RenderPipelineSettings>();
    p->mainLightShadowmapResolution = shadowResolution;
    return p;
}

// Keeps the given order, which matters because assetIndex is a position in this list and ties go
// to the earlier entry.
ResolutionSettings WithPipelines(std::vector<int> resolutions) {
    ResolutionSettings s;
    for (int r : resolutions) s.urpAssets.push_back(Pipeline(r));
    return s;
}

class ResolutionTunerTest : public ::testing::Test {
protected:
    // The screen and the active pipeline are shared by the whole process, so without this reset a
    // test would start from what the last one applied.
    void TearDown() override {
        engine::Screen::Reset();
        engine::RenderPipelineSettings::SetActive(nullptr);
    }
};

}  // namespace

TEST_F(ResolutionTunerTest, ApplyResolutionSizesTheScreenAndReturnsTheDensityObtained) {
    // At 250 the short side is 1080 * 250 / 420 = 642.9, which ends up as 644, a multiple of 4,
    // and the long side 1428.6 becomes 1432. At 100 the short side would be 257, so the scale is
    // raised to 480 / 1080 and the long side becomes 1068. At 500 the scale stops at 1, while
    // longSide still follows the requested density and reaches 2857.
    const struct {
        float dpi;
        int width, height;
        float scale, longSide, returned;
    } cases[] = {
        {250.0f, 644, 1432, 250.0f / 420.0f, 2400.0f * 250.0f / 420.0f, 250.0f},
        {100.0f, 480, 1068, 480.0f / 1080.0f, 2400.0f * 480.0f / 1080.0f, 420.0f * 480.0f / 1080.0f},  // shorter side clamped
        {500.0f, 1080, 2400, 1.0f, 2400.0f * 500.0f / 420.0f, 420.0f},  // above the physical density: full size
        {420.0f, 1080, 2400, 1.0f, 2400.0f, 420.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        ResolutionTuner tuner(WithPipelines({1024, 2048, 4096}), 1080, 2400, 420.0f);
        engine::LogCapture log;
        const AppliedResolution a = tuner.ApplyResolution(c.dpi, 1, false, 0.0f);
        EXPECT_EQ(a.width, c.width);
        EXPECT_EQ(a.height, c.height);
        EXPECT_NEAR(a.scale, c.scale, 1e-5f);
        EXPECT_NEAR(a.longSide, c.longSide, 1e-2f);
        // The density handed back is the physical one times the scale, so a clamped request for
        // 100 returns about 186.7.
        EXPECT_NEAR(a.dpi, c.returned, 1e-3f);
        EXPECT_EQ(engine::Screen::Width(), c.width);
        EXPECT_EQ(engine::Screen::Height(), c.height);
        EXPECT_TRUE(engine::Screen::FullScreen());
        EXPECT_TRUE(log.Contains(engine::LogType::Info, "SetReso: " + std::to_string(c.width) + "x" +
                                                            std::to_string(c.height) + " physicalDpi=420"));
    }
}

TEST_F(ResolutionTunerTest, ThePipelineIsTheSmallestShadowMapAboveTheLongerSide) {
    // The map must be larger than the unrounded long side. For 1428.6 that rules out 1024 and
    // leaves 2048 as the smallest that fits, wherever it stands in the list. At full density the
    // long side is 2400, so neither 512 nor 1024 fits and the largest is used.
    const struct {
        std::vector<int> resolutions;
        float dpi;  // long side = 2400 * dpi / 420
        int expectedIndex;
        int activeResolution;
    } cases[] = {
        {{1024, 2048, 4096}, 250.0f, 1, 2048},   // m = 1428.6
        {{4096, 2048, 2048, 1024}, 250.0f, 1, 2048},  // equal resolutions: the first wins
        {{512, 1024}, 420.0f, -1, 1024},         // none above 2400: the largest, flagged -1
        {{1024, 1024}, 420.0f, -1, 1024},        // largest on a tie: the first
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto& c = cases[i];
        ResolutionTuner tuner(WithPipelines(c.resolutions), 1080, 2400, 420.0f);
        engine::LogCapture log;
        // Cascades are on and there is no distance override, which is why two cascades and a
        // distance of 256 are expected below.
        const AppliedResolution a = tuner.ApplyResolution(c.dpi, 2, true, 0.0f);
        EXPECT_EQ(a.assetIndex, c.expectedIndex);
        const auto& active = engine::RenderPipelineSettings::Active();
        EXPECT_EQ(active->mainLightShadowmapResolution, c.activeResolution);
        EXPECT_EQ(active->msaaSampleCount, 2);
        EXPECT_EQ(active->shadowCascadeCount, 2);
        EXPECT_EQ(active->shadowDistance, 256.0f);
        EXPECT_EQ(active->renderScale, 1.0f);
    }
}

TEST_F(ResolutionTunerTest, InvalidSamplesApplyAsOneAndNoPipelineIsAnError) {
    ResolutionTuner tuner(WithPipelines({2048}), 1080, 2400, 420.0f);
    engine::LogCapture log;
    // Three is not a usable sample count and falls back to 1, while 4 is taken as given further
    // down.
    tuner.ApplyResolution(250.0f, 3, false, 0.0f);
    EXPECT_EQ(engine::RenderPipelineSettings::Active()->msaaSampleCount, 1);
    EXPECT_EQ(engine::RenderPipelineSettings::Active()->shadowDistance, 64.0f);
    tuner.ApplyResolution(250.0f, 4, false, 100.0f);  // an override wins over the cascade distance
    EXPECT_EQ(engine::RenderPipelineSettings::Active()->msaaSampleCount, 4);
    EXPECT_EQ(engine::RenderPipelineSettings::Active()->shadowDistance, 100.0f);

    ResolutionTuner empty(ResolutionSettings{}, 1080, 2400, 420.0f);
    // Caught by hand because the message is checked too. It ends with the long side that no
    // pipeline could serve, 2400 at full density.
    try {
        empty.ApplyResolution(420.0f, 1, false, 0.0f);
        FAIL() << "no pipeline settings must fail";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "解像度がありえない: 2400");
    }
}

TEST_F(ResolutionTunerTest, NotchesMoveOneStepInTheirOrder) {
    ResolutionSettings allowCascades;
    allowCascades.shadowCascadeEnabled = true;
    const ResolutionTuner tuner(ResolutionSettings{}, 1080, 2400, 420.0f);
    const ResolutionTuner cascading(allowCascades, 1080, 2400, 420.0f);
    // Going up spends density first, in steps of 10 percent up to the physical 420, then doubles
    // the samples to 4, then turns cascades on if allowed. Going down undoes this in reverse, so
    // samples drop before density does: from 400 with 2 samples, up gives 420 with 2 and down
    // gives 400 with 1. At either end of the order a state stays as it is.
    const struct {
        const ResolutionTuner* t;
        ResolutionState from, up, down;
    } cases[] = {
        {&tuner, {250.0f, 1, false}, {275.0f, 1, false}, {250.0f / 1.1f, 1, false}},
        {&tuner, {400.0f, 2, false}, {420.0f, 2, false}, {400.0f, 1, false}},   // up capped at the physical density
        {&tuner, {420.0f, 2, false}, {420.0f, 4, false}, {420.0f, 1, false}},
        {&tuner, {420.0f, 4, false}, {420.0f, 4, false}, {420.0f, 2, false}},   // cascades not allowed: no up notch
        {&cascading, {420.0f, 4, false}, {420.0f, 4, true}, {420.0f, 2, false}},
        {&cascading, {420.0f, 4, true}, {420.0f, 4, true}, {420.0f, 4, false}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto& c = cases[i];
        // Both calls change their arguments in place, so each direction needs its own copy of the
        // starting state.
        ResolutionState up = c.from, down = c.from;
        c.t->UpResolution(up.dpi, up.msaa, up.cascade);
        c.t->DownResolution(down.dpi, down.msaa, down.cascade);
        EXPECT_FLOAT_EQ(up.dpi, c.up.dpi);
        EXPECT_EQ(up.msaa, c.up.msaa);
        EXPECT_EQ(up.cascade, c.up.cascade);
        EXPECT_FLOAT_EQ(down.dpi, c.down.dpi);
        EXPECT_EQ(down.msaa, c.down.msaa);
        EXPECT_EQ(down.cascade, c.down.cascade);
    }
    EXPECT_EQ(ResolutionTuner::RoundUp4(643), 644);
    EXPECT_EQ(ResolutionTuner::RoundUp4(644), 644);
    EXPECT_EQ(ResolutionTuner::RoundUp4(1), 4);
}

TEST_F(ResolutionTunerTest, ScoresWeighDensitySamplesAndCascades) {
    const ResolutionTuner t(ResolutionSettings{}, 1080, 2400, 420.0f);
    EXPECT_FLOAT_EQ(t.CalcDpiScore(250.0f, 1, false), 250.0f);
    // Samples count with the power 0.125 and cascades add 5 percent: 4 samples give a factor of
    // about 1.189, so 250 scores about 312. One sample leaves the density unchanged, and zero
    // samples make the score 0.
    EXPECT_FLOAT_EQ(t.CalcDpiScore(250.0f, 4, true), 250.0f * std::pow(4.0f, 0.125f) * 1.05f);
    EXPECT_FLOAT_EQ(t.CalcDpiScore(250.0f, 0, false), 0.0f);
    // The frame rate counts in proportion but density only by its fourth root. Halving the frame
    // rate therefore costs as much as cutting the density to a sixteenth, as the next line shows.
    EXPECT_FLOAT_EQ(t.CalcResoScore(30.0f, 420.0f, 1, false, 60.0f), 0.5f);
    EXPECT_FLOAT_EQ(t.CalcResoScore(60.0f, 420.0f / 16.0f, 1, false, 60.0f), 0.5f);  // (1/16)^0.25
}

TEST_F(ResolutionTunerTest, AtTheTopTheDecisionIsDownOnly) {
    const ResolutionTuner t(ResolutionSettings{}, 1080, 2400, 420.0f);
    ResolutionLearning learning{60.0f, 420.0f, 4, false, 0.0f};
    engine::LogCapture log;
    // The call passes false for down-only, yet the decision reports true, because this state has
    // no notch above it. The draw of 0.999 would otherwise land on the up choice.
    const ResolutionDecision d = t.Decide({420.0f, 4, false}, learning, 60.0f, 60.0f, false, 0.999f);
    EXPECT_TRUE(d.downOnly);
    EXPECT_EQ(d.pUp, 0.0);
    EXPECT_EQ(d.chosen, (ResolutionState{420.0f, 4, false}));  // never up, even with r near 1
    // There is no line for an up state here, so the summary line stands at index 3.
    ASSERT_EQ(log.Entries().size(), 4u);
    EXPECT_EQ(log.Entries()[0].message.rfind("Physical 420 MaxFps: 60 dFps/Reso=", 0), 0u);
    EXPECT_EQ(log.Entries()[2].message.rfind("\tC: 60 420  S=", 0), 0u);
    EXPECT_EQ(log.Entries()[3].message.rfind("\tH: ", 0), 0u);
    EXPECT_NE(log.Entries()[3].message.find(" P=0"), std::string::npos);
}

TEST_F(ResolutionTunerTest, TheFirstDecisionLearnsHalfTheSlopeFromFullSpeed) {
    const ResolutionTuner t(ResolutionSettings{}, 1080, 2400, 420.0f);
    ResolutionLearning learning;  // as after install: prevFps and prevMsaa 0
    engine::LogCapture log;
    // With nothing learned yet, the earlier point is taken as the full 60 fps at no density. The
    // slope is then half of (40 - 60) / 250, which is -0.04 fps per unit of density score.
    const ResolutionDecision d = t.Decide({250.0f, 1, false}, learning, 40.0f, 60.0f, false, 0.5f);
    EXPECT_EQ(learning.prevFps, 60.0f);
    EXPECT_EQ(learning.prevUrpDpi, 250.0f);
    EXPECT_FLOAT_EQ(learning.dFpsPerReso, 0.5f * (40.0f - 60.0f) / 250.0f);
    EXPECT_FLOAT_EQ(d.slope, learning.dFpsPerReso);
    // A slower state is predicted faster, a finer one slower.
    EXPECT_GT(d.fpsDown, 40.0f);
    EXPECT_LT(d.fpsUp, 40.0f);
}

TEST_F(ResolutionTunerTest, TheDrawFollowsTheProbabilities) {
    const ResolutionTuner t(ResolutionSettings{}, 1080, 2400, 420.0f);
    engine::LogCapture log;
    // No frames at all: every score and weight is 0, so L, C and U share the draw.
    const struct {
        bool downOnly;
        float r;
        int expected;  // 0 L, 1 C, 2 U
    } cases[] = {{false, 0.2f, 0}, {false, 0.5f, 1}, {false, 0.9f, 2}, {true, 0.4f, 0}, {true, 0.6f, 1}, {true, 0.99f, 1}};
    for (const auto& c : cases) {
        // Decide writes to the learning record, so each case starts with a fresh one.
        ResolutionLearning learning{60.0f, 250.0f, 1, false, 0.0f};
        const ResolutionDecision d = t.Decide({250.0f, 1, false}, learning, 0.0f, 60.0f, c.downOnly, c.r);
        // The draw walks through L, C and U in turn. With thirds, 0.2 falls in L, 0.5 in C and 0.9
        // in U. With down-only the shares are halves, so 0.4 gives L, and both 0.6 and 0.99 give
        // C.
        const double share = c.downOnly ? 0.5 : 1.0 / 3.0;
        EXPECT_DOUBLE_EQ(d.pDown, share);
        EXPECT_DOUBLE_EQ(d.pCurrent, share);
        const ResolutionState expected[] = {d.down, d.current, d.up};
        EXPECT_EQ(d.chosen, expected[c.expected]) << c.r;
    }
    // A state that runs at full speed is kept over a slower-scoring one most of the time.
    ResolutionLearning learning{60.0f, 250.0f, 1, false, 0.0f};
    // With no slope all three states are predicted at the same speed, so only the density score
    // separates them.
    const ResolutionDecision fast = t.Decide({250.0f, 1, false}, learning, 60.0f, 60.0f, false, 0.5f);
    EXPECT_GT(fast.pUp, fast.pCurrent);  // no learned slowdown: finer is better
    EXPECT_GT(fast.pCurrent, fast.pDown);
}

TEST_F(ResolutionTunerTest, ShadowDistanceFollowsTheOverrideThenTheCascadeFlag) {
    ResolutionTuner t(WithPipelines({2048}), 1080, 2400, 420.0f);
    engine::LogCapture log;
    // Makes a pipeline active for ApplyShadowDistance to change, and leaves its distance at 64.
    // Each call below then expects a value different from the one before, so a call that did
    // nothing would fail.
    t.ApplyResolution(250.0f, 1, false, 0.0f);
    t.ApplyShadowDistance(100.0f, false);
    EXPECT_EQ(engine::RenderPipelineSettings::Active()->shadowDistance, 100.0f);
    t.ApplyShadowDistance(0.0f, false);
    EXPECT_EQ(engine::RenderPipelineSettings::Active()->shadowDistance, 64.0f);
    t.ApplyShadowDistance(0.0f, true);
    EXPECT_EQ(engine::RenderPipelineSettings::Active()->shadowDistance, 256.0f);
}

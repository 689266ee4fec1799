// The curve sprays and the board trail through the real renderer, in an offscreen
// window: the shipped clearing script of Level1 replayed with the sprays shown, a frame
// in its left bend drawn twice, with and without the sprays' particles. With
// WOBBLE_SCREENSHOT_DIR set the picture is kept there (docs/ride-spray.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Overlay.h"
#include "feedback/WobblejackCurveEffect.h"
#include "rider/RenderedRideWorld.h"

namespace {

class CurveSprayScreenshot : public testsupport::RenderedRideWorld {
protected:
    std::vector<uint8_t> Draw(int& w, int& h) { return DrawAndRead(w, h); }
};

}  // namespace

TEST_F(CurveSprayScreenshot, ACarveThrowsVisibleSpraysAndTheTrailMarksTheRoad) {
    engine::Random::InitState(1);  // as the script was recorded
    BuildGame("Level1", false);
    // The shot is taken in the first bend where the board has carved for a third of a
    // second (so the spray has built up), whenever the recorded ride reaches it.
    int carving = 0;
    PlayScript("Level1-clear.jsonl", 20.0f, [&] {
        WobblejackCurveEffect* e = scene.FindObjectOfType<WobblejackCurveEffect>();
        if (!e) return false;
        e->SetAbTestVisible(true);
        carving = e->IsEmittingCurveEffect() ? carving + 1 : 0;
        return carving >= 20;
    });
    WobblejackCurveEffect* effect = scene.FindObjectOfType<WobblejackCurveEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->IsEmittingCurveEffect()) << "speed " << effect->CachedSpeed() << " steer "
                                                 << effect->CachedSteer();
    int w = 0, h = 0;
    const std::vector<uint8_t> with = Draw(w, h);
    if (const char* dir = std::getenv("WOBBLE_SCREENSHOT_DIR")) {
        EXPECT_TRUE(renderer->Screenshot(std::string(dir) + "/ride-spray.png"));
    }
    // The same frame without the sprays' particles: the spray covers a good patch of pixels.
    int particles = 0;
    for (CurveEffectPoint* p : scene.FindObjectsOfType<CurveEffectPoint>())
        if (engine::ParticleSystem* s = p->effectParticle.Get()) {
            particles += s->ParticleCount();
            s->Clear();
        }
    EXPECT_GT(particles, 20);
    int ww = 0, hh = 0;
    const std::vector<uint8_t> without = Draw(ww, hh);
    ASSERT_EQ(with.size(), without.size());
    int changed = 0;
    for (size_t i = 0; i + 3 < with.size(); i += 4) {
        const int d = std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                      std::abs(with[i + 2] - without[i + 2]);
        changed += d > 30;
    }
    EXPECT_GT(changed, 300) << "pixels the sprays change";
}

TEST_F(CurveSprayScreenshot, TheCurveEffectPanelDrawsAtTheTopLeft) {
    overlay = std::make_unique<engine::Overlay>();
    ASSERT_TRUE(overlay->Init());
    ASSERT_TRUE(overlay->AttachRenderer(renderer.get()));
    BuildGame("Level0");
    auto* effect = scene.FindObjectOfType<WobblejackCurveEffect>();
    ASSERT_NE(effect, nullptr);
    auto debug = std::make_shared<DebugApp>();
    debug->showCurveEffectDebugUI = true;
    effect->debugApp = debug;
    Ride(0.5f);
    InputFeed().BeginFrame();
    engine::TimeControl::BeginFrame(FrameSeconds);
    scene.Update();
    scene.LateUpdate();
    renderer->Render(scene);
    overlay->BeginFrame(FrameSeconds);
    scene.OnGUI();
    overlay->EndFrame(&scene);
    engine::TimeControl::EndFrame();
    int w = 0, h = 0;
    const auto px = renderer->ReadPixels(w, h);
    auto brightness = [&](int x, int yFromTop) {
        const size_t i = (static_cast<size_t>(yFromTop) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return px[i] + px[i + 1] + px[i + 2];
    };
    // A box of 15 px text: 270 px wide, 24 px lines for the 4 points and 8 more lines.
    // Its right part (clear of the text) is dark; beside it the sky is bright.
    const int boxBottom = 6 + static_cast<int>(24.0f * 12.0f + 8.0f);
    EXPECT_LT(brightness(262, 20), 3 * 120);
    EXPECT_LT(brightness(262, boxBottom - 6), 3 * 120);
    EXPECT_GT(brightness(400, 20), 3 * 150);
    if (const char* dir = std::getenv("WOBBLE_SCREENSHOT_DIR")) {
        EXPECT_TRUE(renderer->Screenshot(std::string(dir) + "/curve-effect-panel.png"));
    }
}

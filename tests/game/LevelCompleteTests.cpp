/*
 * Checks the level-complete banner through its two graphics: whether each is enabled, its local
 * scale and its colour. The fixture wires a main and a back graphic into the banner by hand. Tests
 * then move time either with whole frames or with direct ManualUpdate calls, which give exact
 * control of the step. A frame runs before Show, since the banner hides both graphics on its first
 * one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/GameFlowWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/LevelComplete.h"

using Ovelto::HyperCasual::LevelComplete;

namespace {

class LevelCompleteTest : public testsupport::GameFlowWorld {
protected:
    void SetUp() override {
        GameFlowWorld::SetUp();
        engine::GameObject* go = Create("LevelComplete");
        mainImage = Create("Main", go)->AddComponent<engine::Text>();  // lettering as the main image
        backImage = Create("Back", go)->AddComponent<engine::Image>();
        banner = go->AddComponent<LevelComplete>();
        banner->main = mainImage;
        banner->back = backImage;
    }
    static float Scale(engine::Graphic* b) { return b->transform()->LocalScale().x; }
    LevelComplete* banner = nullptr;
    engine::Text* mainImage = nullptr;
    engine::Image* backImage = nullptr;
};

}  // namespace

TEST_F(LevelCompleteTest, HidesItselfBeforeItsFirstFrame) {
    Step();
    EXPECT_FALSE(mainImage->Enabled());
    EXPECT_FALSE(backImage->Enabled());
}

TEST_F(LevelCompleteTest, AnimatedShowPopsInAndFadesTheBack) {
    // Frame updates are switched off so that only the ManualUpdate calls below advance the
    // animation and the expected values depend on dt alone.
    banner->autoUpdate = false;
    Step();
    banner->Show();
    EXPECT_TRUE(mainImage->Enabled());
    EXPECT_TRUE(backImage->Enabled());
    EXPECT_EQ(Scale(mainImage), 0.0f);
    EXPECT_EQ(Scale(backImage), 0.0f);
    EXPECT_EQ(backImage->color, engine::Color::White());
    const float dt = 0.05f;
    banner->ManualUpdate(dt);
    // With dt = 0.05 the main scale is 1 - e^-0.8, about 0.551, the back scale 1.2 * (1 - e^-0.6),
    // about 0.541, and the back alpha e^-0.2, about 0.819.
    EXPECT_NEAR(Scale(mainImage), 1.0f - std::exp(-16.0f * dt), 1e-5f);
    EXPECT_NEAR(Scale(backImage), 1.2f * (1.0f - std::exp(-12.0f * dt)), 1e-5f);
    EXPECT_NEAR(backImage->color.a, std::exp(-4.0f * dt), 1e-5f);
    for (int i = 0; i < 200; ++i) banner->ManualUpdate(dt);
    EXPECT_NEAR(Scale(mainImage), 1.0f, 1e-4f);
    EXPECT_NEAR(Scale(backImage), 1.2f, 1e-4f);
    EXPECT_NEAR(backImage->color.a, 0.0f, 1e-4f);
    EXPECT_EQ(mainImage->color, engine::Color::White());
}

TEST_F(LevelCompleteTest, WithoutAnimationShowsAtFullSizeAtOnce) {
    Step();
    banner->SetEnableAnimation(false);
    banner->Show();
    EXPECT_TRUE(mainImage->Enabled());
    EXPECT_FALSE(backImage->Enabled());
    EXPECT_EQ(Scale(mainImage), 1.0f);
    Step(10);
    EXPECT_EQ(Scale(mainImage), 1.0f);
    banner->Hide();
    EXPECT_FALSE(mainImage->Enabled());
}

TEST_F(LevelCompleteTest, AnimatesItselfEveryFrameWhileShown) {
    Step();
    banner->Show();
    Step(60);
    EXPECT_GT(Scale(mainImage), 0.99f);
    banner->Hide();
    // A scale of 0.3 is neither the start nor the end of the animation, so a single stray update
    // would change it.
    mainImage->transform()->SetLocalScale({0.3f, 0.3f, 0.3f});
    Step(10);
    EXPECT_EQ(Scale(mainImage), 0.3f);  // hidden: no animation
}

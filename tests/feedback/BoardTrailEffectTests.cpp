/*
 * Checks how BoardTrailEffect turns a speed into the width and alpha of a trail. The speed becomes
 * a share from 0 to 1, and that share blends between the minimum and maximum values in the
 * settings. Tests either call ApplySpeed directly or run a frame, in which the effect reads the
 * speed from its source by itself. The board source is resolved in Awake, so a test that changes
 * it calls Awake again before the next frame.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/SceneFixture.h"
#include "feedback/BoardTrailEffect.h"
#include "rider/SkaterInputController.h"

namespace {

/// A cube board as the trail sees it: a horizontal speed.
class TestCubeBoard : public engine::Behaviour, public IPlayerCubeBoard {
public:
    float speed = 0.0f;
    float HorizSpeed() const override { return speed; }
    void StopForGoal() override {}
};

class BoardTrailEffectTest : public SceneFixture {
protected:
    void Build(bool withTrail = true) {
        board = scene.CreateGameObject("Trail");
        if (withTrail) {
            trail = board->AddComponent<engine::TrailRenderer>();
            // This width differs from the ones the effect produces in these tests, so finding 0.7
            // afterwards shows that the effect has not written to the trail.
            trail->widthMultiplier = 0.7f;
            // The three alpha keys start with unequal values at uneven times, so a test can see
            // that the alphas are made equal while the key times and colours stay.
            trail->colorGradient = engine::Gradient({{engine::Color::White(), 0.0f}, {engine::Color::Red(), 1.0f}},
                                                    {{1.0f, 0.0f}, {0.5f, 0.6f}, {1.0f, 1.0f}});
        }
        settings = std::make_shared<WobblejackSettings>();
        cube = scene.CreateGameObject("Cube")->AddComponent<TestCubeBoard>();
        // The effect is created before it has settings or a speed source. The settings follow on
        // the next line, and a source is left to the test.
        effect = board->AddComponent<BoardTrailEffect>();
        effect->settings = settings;
    }
    engine::GameObject* board = nullptr;
    engine::TrailRenderer* trail = nullptr;
    BoardTrailEffect* effect = nullptr;
    TestCubeBoard* cube = nullptr;
    std::shared_ptr<WobblejackSettings> settings;
};

TEST_F(BoardTrailEffectTest, EffectShareRisesWithSpeedToTheFullEffect) {
    struct Case {
        // The share is speed / forMax held between 0 and 1, so 2 / 0.1 = 20 becomes 1 and a
        // negative speed becomes 0. A range of 0 or less is never divided by and gives the full
        // effect even when standing still.
        float speed, forMax, share;
    } const cases[] = {
        {0.0f, 10.0f, 0.0f}, {5.0f, 10.0f, 0.5f}, {10.0f, 10.0f, 1.0f}, {15.0f, 10.0f, 1.0f},
        {-3.0f, 10.0f, 0.0f}, {2.0f, 0.1f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 1.0f},  // no range: always full
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(BoardTrailEffect::EffectShare(c.speed, c.forMax), c.share) << c.speed << " / " << c.forMax;
}

TEST_F(BoardTrailEffectTest, WidthAndOneAlphaAlongTheTrailFollowTheSpeed) {
    Build();
    settings->trailMinWidth = 0.02f;
    settings->trailMaxWidth = 0.22f;
    settings->trailMinAlpha = 0.2f;
    settings->trailMaxAlpha = 0.8f;
    struct Case {
        // The speed for the full effect is not set here, so the rows rest on the settings' default
        // of 10. At speed 5 the share is 0.5: width 0.02 + 0.5 * 0.20 = 0.12 and alpha 0.2 + 0.5 *
        // 0.6 = 0.5.
        float speed, width, alpha;
    } const cases[] = {{0.0f, 0.02f, 0.2f}, {5.0f, 0.12f, 0.5f}, {10.0f, 0.22f, 0.8f}, {25.0f, 0.22f, 0.8f},
                       {-1.0f, 0.02f, 0.2f}};
    for (const Case& c : cases) {
        effect->ApplySpeed(c.speed);
        EXPECT_NEAR(trail->widthMultiplier, c.width, 1e-6f) << c.speed;
        const auto& keys = trail->colorGradient.AlphaKeys();
        ASSERT_EQ(keys.size(), 3u);
        const float times[] = {0.0f, 0.6f, 1.0f};
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_NEAR(keys[i].alpha, c.alpha, 1e-6f) << c.speed;
            EXPECT_EQ(keys[i].time, times[i]);
        }
        // The colours are the trail's own.
        EXPECT_EQ(trail->colorGradient.Evaluate(1.0f).r, 1.0f);
        EXPECT_EQ(trail->colorGradient.Evaluate(1.0f).g, 0.0f);
    }
    // With no speed range the share is 1, so even speed 0 gives the maximum width.
    settings->trailSpeedForMaxEffect = 0.0f;
    effect->ApplySpeed(0.0f);
    EXPECT_NEAR(trail->widthMultiplier, 0.22f, 1e-6f);
}

TEST_F(BoardTrailEffectTest, SpeedComesFromTheSkaterFirstThenTheCubeBoard) {
    Build();
    cube->speed = 5.0f;
    Frame();
    EXPECT_EQ(trail->widthMultiplier, 0.7f);  // no source set: left alone
    effect->playerCubeBoardSource = cube;
    effect->Awake();  // the source is seen through its interface at creation
    Frame();
    // These numbers rest on the default settings: speed 5 is half of 10, which gives half of the
    // default maximum width of 0.1 and half of full alpha.
    EXPECT_NEAR(trail->widthMultiplier, 0.05f, 1e-6f);
    EXPECT_NEAR(trail->colorGradient.AlphaKeys()[0].alpha, 0.5f, 1e-6f);
    // A skater controller wins: standing still, the trail is at its minimum.
    effect->skaterInputController = scene.CreateGameObject("Rider")->AddComponent<SkaterInputController>();
    // The cube still reports speed 5, so a width of 0 shows that its speed is neither used nor
    // added. The controller was set without another Awake call, so it is picked up as the frame
    // runs.
    Frame();
    EXPECT_NEAR(trail->widthMultiplier, 0.0f, 1e-6f);
    EXPECT_NEAR(trail->colorGradient.AlphaKeys()[0].alpha, 0.0f, 1e-6f);
}

TEST_F(BoardTrailEffectTest, NothingHappensWithoutATrailSettingsOrACubeBoardInterface) {
    Build();
    // A TrailRenderer can be assigned as the source but does not implement IPlayerCubeBoard, so
    // Awake finds no board and the frame has no speed to apply.
    effect->playerCubeBoardSource = scene.CreateGameObject("NotABoard")->AddComponent<engine::TrailRenderer>();
    effect->Awake();
    EXPECT_EQ(effect->PlayerCubeBoard(), nullptr);
    Frame();
    EXPECT_EQ(trail->widthMultiplier, 0.7f);
    // The source is now a real board, which leaves the missing settings as the only reason for the
    // trail to stay unchanged.
    effect->playerCubeBoardSource = cube;
    effect->Awake();
    effect->settings = nullptr;
    Frame();
    EXPECT_EQ(trail->widthMultiplier, 0.7f);
    // The direct call bypasses the speed source, so ApplySpeed has to cope with null settings
    // itself.
    effect->ApplySpeed(10.0f);
    EXPECT_EQ(trail->widthMultiplier, 0.7f);
}

TEST_F(BoardTrailEffectTest, WithoutATrailItDoesNothing) {
    Build(false);
    effect->playerCubeBoardSource = cube;
    effect->Awake();
    EXPECT_EQ(effect->Trail(), nullptr);
    Frame();
    effect->ApplySpeed(10.0f);  // no crash, nothing to set
}

}  // namespace

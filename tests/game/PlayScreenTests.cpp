// The play screen around the driver, run through the real frame loop with a level built
// in code (a straight 100 m course and a rider whose board the test moves): the HUD's
// level, progress, time and best time, the clear's figures, the death message and its
// retry, pause from the app's notifications and Escape, and the settings round trip.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Time.h"
#include "engine/platform/AppEvents.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "common/FullScreenInputHandler.h"
#include "game/DeathMessage.h"
#include "game/GameAudio.h"
#include "game/GameFlowWorld.h"
#include "game/GameHud.h"
#include "game/Main.h"
#include "game/PauseMenu.h"
#include "game/PlayerSettings.h"
#include "game/TestLevels.h"
#include "level/CourseTrack.h"
#include "services/SystemService.h"

using Ovelto::HyperCasual::SystemService;
using testsupport::TestLevelSource;

namespace {

// A level of the driver's tests on a straight road: "Course" holds a 100 m centre line
// along +z; the rider's "Board" is what the HUD follows.
Level* BuildCourseLevel(engine::Scene& scene, engine::Transform* parent, const std::string& name) {
    Level* level = testsupport::BuildTestLevel(scene, parent, name);
    engine::Scene::ConstructionScope build(scene);
    level->title = "Test Ride " + name;
    engine::GameObject* course = scene.CreateGameObject("Course", level->transform());
    auto* track = course->AddComponent<CourseTrack>();
    track->centerLine = {{0, 0, 0}, {0, 0, 50}, {0, 0, 100}};
    engine::Transform* rider = level->GetComponentInChildren<testsupport::RecordingPlayer>()->transform();
    scene.CreateGameObject("Board", rider);
    return level;
}

class PlayScreenTest : public testsupport::GameFlowWorld {
protected:
    void SetUp() override {
        GameFlowWorld::SetUp();
        engine::AppEvents::Reset();
        GameAudio::Reset();
        BuildGame();
    }
    void TearDown() override {
        engine::AppEvents::Reset();
        GameAudio::Reset();
        engine::Time::SetTimeScale(1.0f);
        engine::Screen::Reset();
        GameFlowWorld::TearDown();
    }

    engine::Text* MakeText(const std::string& name, engine::GameObject* parent) {
        return Create(name, parent)->AddComponent<engine::Text>();
    }

    void BuildGame() {
        engine::GameObject* game = Create("Game");
        hub = Create("SystemService", game)->AddComponent<SystemService>();
        hub->resolutionSettings.urpAssets = {std::make_shared<engine::RenderPipelineSettings>()};
        engine::GameObject* input = Create("Input", game);
        main = Create("Main", game)->AddComponent<Main>();
        main->systemService = hub;
        main->inputHandler = input->AddComponent<Ovelto::FullScreenInputHandler>();
        levels = std::make_shared<TestLevelSource>();
        main->SetLevelSource(levels);
        main->SetPhysicsSimulation([this](float) { ++physicsSteps; });

        // The HUD's texts and bars.
        engine::GameObject* ui = Create("Ui", game);
        hud = ui->AddComponent<GameHud>();
        hud->main = main;
        hud->levelText = MakeText("Level", ui);
        hud->titleText = MakeText("Title", ui);
        hud->timeText = MakeText("Time", ui);
        hud->bestText = MakeText("Best", ui);
        engine::GameObject* bestRoot = Create("BestRoot", ui);
        hud->bestRoot = bestRoot;
        hud->progressFill = Create("Fill", ui)->AddComponent<engine::RectTransform>();
        clearPanel = Create("Clear", ui);
        hud->clearPanel = clearPanel;
        hud->clearTimeText = MakeText("ClearTime", clearPanel);
        hud->clearBestText = MakeText("ClearBest", clearPanel);
        badge = Create("Badge", clearPanel);
        hud->newBestBadge = badge;

        // The death card.
        death = ui->AddComponent<DeathMessage>();
        death->main = main;
        card = Create("Card", ui);
        death->card = card;
        death->messageText = MakeText("Message", card);
        death->retryButton = card->AddComponent<engine::Button>();

        // The pause panel.
        pause = ui->AddComponent<PauseMenu>();
        pauseButton = Create("PauseButton", ui)->AddComponent<engine::Button>();
        pause->pauseButton = pauseButton;
        panel = Create("PausePanel", ui);
        pause->panel = panel;
        resume = Create("Resume", panel)->AddComponent<engine::Button>();
        pause->resumeButton = resume;
    }

    void Boot(std::vector<std::string> names) {
        for (const auto& n : names) levels->Add(n, BuildCourseLevel);
        main->levelNames = std::move(names);
        Step();
    }

    engine::Transform* Board() { return main->CurrentLevel()->transform()->Find("Rider/Board"); }

    Main* main = nullptr;
    SystemService* hub = nullptr;
    GameHud* hud = nullptr;
    DeathMessage* death = nullptr;
    PauseMenu* pause = nullptr;
    engine::GameObject* clearPanel = nullptr;
    engine::GameObject* badge = nullptr;
    engine::GameObject* card = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Button* pauseButton = nullptr;
    engine::Button* resume = nullptr;
    std::shared_ptr<TestLevelSource> levels;
    int physicsSteps = 0;
};

}  // namespace

// One run as the player sees it: level and name, the progress bar following the board
// along the course, the clock, and at the clear the time, a new best and the best kept.
TEST_F(PlayScreenTest, HudShowsLevelProgressTimeAndTheClear) {
    Boot({"A", "B"});
    EXPECT_EQ(hud->levelText->text, "LEVEL 1");
    EXPECT_EQ(hud->titleText->text, "Test Ride A");
    EXPECT_FALSE(hud->bestRoot->ActiveSelf());  // never cleared: no best shown
    EXPECT_FALSE(clearPanel->ActiveSelf());

    Board()->SetPosition({1.5f, 0.3f, 25.0f});  // a little off the centre line
    StepSeconds(2.0f);
    EXPECT_NEAR(hud->Progress(), 0.25f, 1e-3f);
    EXPECT_NEAR(hud->progressFill->anchorMax.x, 0.25f, 1e-3f);
    EXPECT_EQ(hud->timeText->text, GameHud::FormatTime(main->CurrentLevel()->RunSeconds()));
    EXPECT_EQ(hud->timeText->text.substr(0, 5), "0:02.");

    main->CurrentLevel()->ForceClear();
    const float clearTime = main->CurrentLevel()->RunSeconds();
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(hud->Progress(), 1.0f);
    EXPECT_TRUE(clearPanel->ActiveSelf());
    EXPECT_EQ(hud->clearTimeText->text, "TIME " + GameHud::FormatTime(clearTime));
    EXPECT_TRUE(badge->ActiveSelf());
    EXPECT_EQ(hud->clearBestText->text, "");
    // The clock holds at the clear while the banner shows.
    EXPECT_EQ(hud->timeText->text, GameHud::FormatTime(clearTime));
    EXPECT_EQ(hud->bestText->text, "BEST " + GameHud::FormatTime(clearTime));
    EXPECT_TRUE(hud->bestRoot->ActiveSelf());

    // After the wait (and the interstitial attempt) the next level: its own number, no best.
    StepSeconds(8.0f);
    ASSERT_EQ(main->CurrentLevelName(), "B");
    EXPECT_EQ(hud->levelText->text, "LEVEL 2");
    EXPECT_EQ(hud->titleText->text, "Test Ride B");
    EXPECT_FALSE(clearPanel->ActiveSelf());
    EXPECT_FALSE(hud->bestRoot->ActiveSelf());
    EXPECT_NEAR(hud->Progress(), 0.0f, 1e-3f);
}

// The best time is written at the clear itself and read back by a restarted game; a
// slower clear keeps it and is no new best.
TEST_F(PlayScreenTest, BestTimeIsSavedAtTheClearAndSurvivesARestart) {
    Boot({"A"});
    StepSeconds(1.5f);
    main->CurrentLevel()->ForceClear();
    const float best = main->CurrentLevel()->RunSeconds();
    Step();
    ASSERT_TRUE(main->LastClear());
    EXPECT_TRUE(main->LastClear()->newBest);
    // Saved before the wait after the clear: a quit now keeps it.
    OpenStore();
    SystemService* restarted = Create("Restarted")->AddComponent<SystemService>();
    restarted->ManualStart({}, nullptr, nullptr);
    EXPECT_FLOAT_EQ(restarted->LoadUserData<UserData>().BestTime("A"), best);

    // The cycle holds only A: the next run is A again, slower this time.
    StepSeconds(8.0f);
    StepSeconds(2.5f);
    main->CurrentLevel()->ForceClear();
    Step();
    EXPECT_FALSE(main->LastClear()->newBest);
    EXPECT_FLOAT_EQ(main->LastClear()->previousBest, best);
    EXPECT_FLOAT_EQ(main->GetUserData().BestTime("A"), best);
    StepSeconds(0.5f);
    EXPECT_FALSE(badge->ActiveSelf());
    EXPECT_EQ(hud->clearBestText->text, "BEST " + GameHud::FormatTime(best));
}

// A death shows what happened until the retry; a tap on the card ends the run as failed
// at once instead of after the retry delay, and the same level is played again.
TEST_F(PlayScreenTest, DeathMessageShowsUntilTheRetryAndATapRetriesAtOnce) {
    Boot({"A", "B"});
    StepSeconds(1.0f);
    Level* first = main->CurrentLevel();
    first->NotifyDeath(DeathCause::KillGround);
    Step();
    EXPECT_TRUE(card->ActiveSelf());
    EXPECT_EQ(death->messageText->text, "Fell into the lava");
    const float clock = first->RunSeconds();
    StepSeconds(1.0f);
    EXPECT_TRUE(card->ActiveSelf());
    EXPECT_EQ(hud->timeText->text, GameHud::FormatTime(clock));  // the clock stopped at the death
    EXPECT_EQ(main->CurrentLevel(), first);

    death->retryButton->onClick.Invoke();
    Step(2);
    EXPECT_NE(main->CurrentLevel(), first);
    EXPECT_EQ(main->CurrentLevelName(), "A");
    EXPECT_FALSE(card->ActiveSelf());
    std::vector<nlohmann::json> ends;
    for (const auto& e : engine::RunReport::Events())
        if (e["event"] == "levelEnd") ends.push_back(e);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["cleared"], false);
    EXPECT_LT(ends[0]["seconds"].get<double>(), 2.5);  // well before 1 s + the 3 s retry delay
}

// Losing the focus pauses through the app's notification: game time stands still (no
// physics step, no death timer), the game is muted and the panel is up; minimising
// raises the pause notification, which the hub hears too (the level's spike reads -1).
// Coming back does not resume; the panel's RESUME does.
TEST_F(PlayScreenTest, FocusLossAndMinimisePauseUntilThePlayerResumes) {
    Boot({"A"});
    StepSeconds(0.5f);
    engine::AppEvents::RaiseFocus(false);
    EXPECT_TRUE(pause->IsPaused());
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(pauseButton->gameObject()->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(GameAudio::EffectiveGain(), 0.0f);
    const int steps = physicsSteps;
    main->CurrentLevel()->NotifyDeath(DeathCause::KillZone);
    StepSeconds(5.0f);
    EXPECT_EQ(physicsSteps, steps);
    EXPECT_FALSE(main->CurrentLevel()->End);  // the retry delay waits for the game

    engine::AppEvents::RaisePause(true);
    EXPECT_FLOAT_EQ(hub->CalcFrameSpike(), -1.0f);
    engine::AppEvents::RaisePause(false);
    engine::AppEvents::RaiseFocus(true);
    StepSeconds(0.5f);
    EXPECT_TRUE(pause->IsPaused());

    resume->onClick.Invoke();
    EXPECT_FALSE(pause->IsPaused());
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(GameAudio::EffectiveGain(), 1.0f);
    StepSeconds(3.5f);
    EXPECT_GT(physicsSteps, steps);
    int ends = 0;
    for (const auto& e : engine::RunReport::Events()) ends += e["event"] == "levelEnd" ? 1 : 0;
    EXPECT_EQ(ends, 1);
}

// Escape pauses and resumes; the pause button pauses too.
TEST_F(PlayScreenTest, EscapeAndThePauseButtonPause) {
    Boot({"A"});
    InputFeed().BeginFrame();
    InputFeed().FeedKey(engine::KeyCode::Escape, true);
    Frames(1, FrameSeconds);
    EXPECT_TRUE(pause->IsPaused());
    InputFeed().BeginFrame();
    InputFeed().FeedKey(engine::KeyCode::Escape, false);
    Frames(1, FrameSeconds);
    InputFeed().BeginFrame();
    InputFeed().FeedKey(engine::KeyCode::Escape, true);
    Frames(1, FrameSeconds);
    EXPECT_FALSE(pause->IsPaused());
    pauseButton->onClick.Invoke();
    EXPECT_TRUE(pause->IsPaused());
}

// Every setting is applied at once, saved, and applied again by a restarted game.
TEST_F(PlayScreenTest, SettingsAreAppliedAtOnceAndSurviveARestart) {
    // A phone-sized screen, where half the resolution stays above the smallest allowed.
    engine::Screen::SetWindowSize(1080, 1920);
    Boot({"A"});
    const float physical = hub->PhysicalDpi();
    ASSERT_GT(physical, 0.0f);
    PlayerSettings::SetSoundEnabled(*main, false);
    EXPECT_EQ(GameAudio::EffectiveGain(), 0.0f);
    PlayerSettings::SetVolume(*main, 0.35f);
    PlayerSettings::SetSoundEnabled(*main, true);
    EXPECT_FLOAT_EQ(GameAudio::EffectiveGain(), 0.35f);
    EXPECT_FLOAT_EQ(engine::AudioDevice::Current().MasterGain(), 0.35f);
    PlayerSettings::SetVibrationEnabled(*main, false);
    PlayerSettings::SetQuality(*main, QualitySetting::Low);
    EXPECT_FALSE(hub->AutoResolution());
    EXPECT_EQ(hub->MsaaSamples(), 1);
    const float lowDpi = hub->ScreenDpi();
    EXPECT_NEAR(lowDpi, physical * 0.5f, 1.0f);
    EXPECT_EQ(PlayerSettings::RenderingText(*main), "Render scale 50%  ·  Anti-aliasing off");
    PlayerSettings::SetQuality(*main, QualitySetting::High);
    EXPECT_EQ(hub->MsaaSamples(), 4);
    EXPECT_GT(hub->ScreenDpi(), lowDpi);
    EXPECT_EQ(PlayerSettings::RenderingText(*main), "Render scale 100%  ·  Anti-aliasing 4x");

    // A restarted game: a fresh hub and driver over the same stored settings.
    GameAudio::Reset();
    OpenStore();
    SystemService* hub2 = Create("Hub2")->AddComponent<SystemService>();
    hub2->resolutionSettings.urpAssets = {std::make_shared<engine::RenderPipelineSettings>()};
    Main* main2 = Create("Main2")->AddComponent<Main>();
    main2->systemService = hub2;
    auto levels2 = std::make_shared<TestLevelSource>();
    levels2->Add("A", BuildCourseLevel);
    main2->SetLevelSource(levels2);
    main2->SetPhysicsSimulation([](float) {});
    main2->levelNames = {"A"};
    main->gameObject()->SetActive(false);
    Step();
    EXPECT_FALSE(PlayerSettings::VibrationEnabled(*main2));
    EXPECT_TRUE(PlayerSettings::SoundEnabled(*main2));
    EXPECT_FLOAT_EQ(PlayerSettings::Volume(*main2), 0.35f);
    EXPECT_FLOAT_EQ(GameAudio::EffectiveGain(), 0.35f);
    EXPECT_EQ(PlayerSettings::QualityChoice(*main2), QualitySetting::High);
    EXPECT_FALSE(hub2->AutoResolution());
    EXPECT_EQ(hub2->MsaaSamples(), 4);
    // Back to Auto: the tuning may move the resolution again.
    PlayerSettings::SetQuality(*main2, QualitySetting::Auto);
    EXPECT_TRUE(hub2->AutoResolution());
}

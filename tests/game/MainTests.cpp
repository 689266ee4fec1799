// The game driver's level cycle, run through the real frame loop with levels built in
// code: deaths, clears, move requests, saved index, variants, pause, placed levels and
// missing templates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "common/FullScreenInputHandler.h"
#include "game/GameFlowWorld.h"
#include "game/LevelComplete.h"
#include "feedback/WobblejackCurveEffect.h"
#include "game/Main.h"
#include "ragdoll/DeathImpactDebugDisplay.h"
#include "game/TestLevels.h"
#include "services/Analytics.h"
#include "services/CpiTestKit.h"
#include "services/SystemService.h"

using Ovelto::FullScreenInputHandler;
using Ovelto::HyperCasual::LevelComplete;
using Ovelto::HyperCasual::SystemService;
using testsupport::RecordingPlayer;
using testsupport::TestLevelSource;
using testsupport::TestRagdoll;

namespace {

// Runs the driver on frames of 1/60 s and judges it by what it leaves behind: the current level,
// the stored record and the events in the run report. BuildGame sets the objects up, and the first
// Step starts them, so whatever the driver reads at its start must be set before that.
class MainTest : public testsupport::GameFlowWorld {
protected:
    void SetUp() override {
        GameFlowWorld::SetUp();
        // Comes after the base SetUp, so the driver is made when the store, the input and the run
        // report are already the test's own.
        BuildGame();
    }

    // The game scene: driver, hub, pointer handler and banner, as the game scene holds them.
    void BuildGame() {
        engine::GameObject* game = Create("Game");
        hub = Create("SystemService", game)->AddComponent<SystemService>();
        handler = Create("Input", game)->AddComponent<FullScreenInputHandler>();
        engine::GameObject* banner = Create("LevelComplete", game);
        bannerMain = Create("Main", banner)->AddComponent<engine::Image>();
        bannerBack = Create("Back", banner)->AddComponent<engine::Image>();
        banner_ = banner->AddComponent<LevelComplete>();
        banner_->main = bannerMain;
        banner_->back = bannerBack;
        main = Create("Main", game)->AddComponent<Main>();
        main->systemService = hub;
        main->inputHandler = handler;
        main->levelComplete = banner_;
        levels = std::make_shared<TestLevelSource>();
        main->SetLevelSource(levels);
        // Replaces the physics by a counter that also checks the step length. Nothing moves with
        // it; a test that needs falling bodies passes nullptr instead.
        main->SetPhysicsSimulation([this](float dt) {
            ++physicsSteps;
            EXPECT_FLOAT_EQ(dt, engine::Time::FixedDeltaTime());
        });
    }

    /// Sets the level names and runs the first frame, which starts the driver and loads.
    void Boot(std::vector<std::string> names) {
        // The names must be registered before the list is moved into the driver, which leaves the
        // local list without them.
        for (const auto& n : names) levels->Add(n);
        main->levelNames = std::move(names);
        Step();
    }

    // Gives copies in the order in which they were recorded, so index 0 is the first event of that
    // name in the test.
    static std::vector<nlohmann::json> Events(const std::string& name) {
        std::vector<nlohmann::json> out;
        for (const auto& e : engine::RunReport::Events())
            if (e["event"] == name) out.push_back(e);
        return out;
    }

    /// The level index in the stored record, as a restarted app would read it; none when
    /// no user data is stored.
    std::optional<int> StoredLevelIndex() {
        // The record is JSON whose userData is a string holding JSON again, hence the two parses.
        // No record and an empty userData both give none; user data without a levelIndex reads as
        // 0.
        const std::string text = Store().GetString(SystemService::SaveDataKey);
        if (text.empty()) return std::nullopt;
        const auto record = nlohmann::json::parse(text);
        const std::string user = record.value("userData", "");
        if (user.empty()) return std::nullopt;
        return nlohmann::json::parse(user).value("levelIndex", 0);
    }

    // Writes the same nested form that StoredLevelIndex reads. Call it before Boot, whose first
    // frame loads the saved level.
    void StoreLevelIndex(int index) {
        SystemService::SaveData record(SystemService::DefaultUrpDpi, false);
        record.userData = nlohmann::json{{"levelIndex", index}}.dump();
        Store().SetString(SystemService::SaveDataKey, record.ToJson());
    }

    // Looked up anew at each call, since every load brings a new copy. A pointer kept from before
    // a load belongs to the old level, and without a level the call must not be made.
    TestRagdoll* Ragdoll() { return main->CurrentLevel()->GetComponentInChildren<TestRagdoll>(); }
    RecordingPlayer* Rider() { return main->CurrentLevel()->GetComponentInChildren<RecordingPlayer>(); }

    Main* main = nullptr;
    SystemService* hub = nullptr;
    FullScreenInputHandler* handler = nullptr;
    LevelComplete* banner_ = nullptr;
    engine::Image* bannerMain = nullptr;
    engine::Image* bannerBack = nullptr;
    // Builds the levels and counts in made how many copies of each name were asked for, which is
    // how a reload of the same level is told from no reload.
    std::shared_ptr<TestLevelSource> levels;
    int physicsSteps = 0;
};

}  // namespace

TEST_F(MainTest, FirstFrameStartsTheHubAndLoadsTheSavedLevel) {
    StoreLevelIndex(1);
    Boot({"A", "B"});
    ASSERT_NE(main->CurrentLevel(), nullptr);
    EXPECT_TRUE(hub->IsStarted());
    EXPECT_EQ(main->LevelIndex(), 1);
    EXPECT_EQ(main->CurrentLevelName(), "B");
    // Levels hang under the driver, which is also where it finds one placed by hand.
    EXPECT_EQ(main->CurrentLevel()->gameObject()->transform()->Parent(), main->transform());
    EXPECT_EQ(main->CurrentLevel()->GetMain(), main);
    EXPECT_NE(main->CurrentLevel()->Player(), nullptr);
    // The spacing is the drawn AB-test group.
    const int interval = main->AbTests().InterstitialIntervalSeconds;
    EXPECT_TRUE(interval == 30 || interval == 60) << interval;
    // For example, an interval of 30 must go with the group named InterstitialTiming_30, so the
    // value and the reported group cannot drift apart.
    EXPECT_EQ(*hub->GetAbTestValueList().GetTestGroupRawValue(1), "InterstitialTiming_" + std::to_string(interval));
    const auto starts = Events("levelStart");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["name"], "B");
    EXPECT_EQ(starts[0]["variant"], 0);
}

TEST_F(MainTest, DeathEndsTheRunAfterTheRetryDelayAndRetriesTheSameLevel) {
    Boot({"A", "B"});
    Level* first = main->CurrentLevel();
    Ragdoll()->Kill();
    // 2.9 s are 174 frames, six short of the three-second delay. The steps further down carry the
    // time past it.
    StepSeconds(2.9f);
    EXPECT_EQ(main->CurrentLevel(), first);
    EXPECT_FALSE(first->End);
    StepSeconds(0.2f);
    Step();
    EXPECT_EQ(levels->made["A"], 2);
    // The old pointer serves as an address to compare with and is not read through any more.
    EXPECT_NE(main->CurrentLevel(), first);
    EXPECT_EQ(main->CurrentLevelName(), "A");
    EXPECT_EQ(main->LevelIndex(), 0);
    const auto ends = Events("levelEnd");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["cleared"], false);
    // The 0.05 s allow for about three frames around the end of the delay.
    EXPECT_NEAR(ends[0]["seconds"].get<double>(), 3.0, 0.05);
    // The index did not change, so it was not written.
    EXPECT_TRUE(Events("levelIndexSaved").empty());
    EXPECT_EQ(StoredLevelIndex(), std::nullopt);
    EXPECT_FALSE(bannerMain->Enabled());
}

TEST_F(MainTest, ClearShowsTheBannerWaitsThreeSecondsThenAdvancesAndSaves) {
    Boot({"A", "B", "C"});
    Level* first = main->CurrentLevel();
    RecordingPlayer* rider = Rider();
    first->ForceClear();
    Step();
    EXPECT_TRUE(bannerMain->Enabled());
    EXPECT_TRUE(bannerBack->Enabled());
    // The end is reported when the level is cleared, before the wait and not after it.
    ASSERT_EQ(Events("levelEnd").size(), 1u);
    EXPECT_EQ(Events("levelEnd")[0]["cleared"], true);
    // The cleared level stays loaded and keeps running during the wait.
    const int updatesBefore = rider->updates;
    const int stepsBefore = physicsSteps;
    StepSeconds(2.9f);
    EXPECT_EQ(main->CurrentLevel(), first);
    EXPECT_GT(rider->updates, updatesBefore);
    EXPECT_GT(physicsSteps, stepsBefore);
    EXPECT_EQ(main->LevelIndex(), 0);
    StepSeconds(0.2f);
    Step();
    EXPECT_EQ(main->CurrentLevelName(), "B");
    EXPECT_EQ(main->LevelIndex(), 1);
    EXPECT_EQ(main->GetUserData().levelIndex, 1);
    // Checked in three places: the driver's own data, the stored text and the event. A value that
    // was changed but not saved would show up here.
    EXPECT_EQ(StoredLevelIndex(), 1);
    const auto saves = Events("levelIndexSaved");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]["levelIndex"], 1);
    EXPECT_EQ(saves[0]["saved"], true);
    EXPECT_FALSE(bannerMain->Enabled());  // the next load hides it
}

TEST_F(MainTest, GoalReachedDuringTheRetryDelayCountsAsAClear) {
    Boot({"A", "B"});
    Ragdoll()->Kill();
    StepSeconds(1.0f);
    main->CurrentLevel()->ForceClear();
    // Level B must be there 4.2 s after the death. A wait that began at the end of the
    // three-second retry delay would last until 6 s, so it has to run from the goal.
    StepSeconds(3.2f);
    Step();
    EXPECT_EQ(main->CurrentLevelName(), "B");
    EXPECT_EQ(StoredLevelIndex(), 1);
    ASSERT_EQ(Events("levelEnd").size(), 1u);
    EXPECT_EQ(Events("levelEnd")[0]["cleared"], true);
}

TEST_F(MainTest, RetryRequestAbandonsTheRunWithoutReportAndWritesTheIndexUnchanged) {
    Boot({"A", "B"});
    Level* first = main->CurrentLevel();
    main->RequestLevelMove(0);
    // The first frame takes the request and stores the index, the second loads the level. That is
    // why tests with a request step twice.
    Step(2);
    EXPECT_EQ(levels->made["A"], 2);
    EXPECT_NE(main->CurrentLevel(), first);
    EXPECT_TRUE(Events("levelEnd").empty());
    ASSERT_EQ(Events("levelIndexSaved").size(), 1u);
    // A retry by request writes the index although it is the same, so 0 is found here. After a
    // death nothing is written, and the record would give none.
    EXPECT_EQ(StoredLevelIndex(), 0);
    ASSERT_EQ(Events("levelMoveRequest").size(), 1u);
    EXPECT_EQ(Events("levelMoveRequest")[0]["step"], 0);
}

TEST_F(MainTest, MoveRequestWinsOverAnEndedRun) {
    Boot({"A", "B"});
    main->CurrentLevel()->ForceClear();
    // Both are set before the next frame, so the driver meets the ended run and the request
    // together and has to choose.
    main->RequestLevelMove(-1);
    Step(2);
    // Moved by the request: no banner, no clear report, no advance.
    EXPECT_FALSE(bannerMain->Enabled());
    EXPECT_TRUE(Events("levelEnd").empty());
    // One below the first level. The index is kept as it is, and the wrap over two names, (-1 + 2)
    // rem 2 = 1, picks B.
    EXPECT_EQ(main->LevelIndex(), -1);
    EXPECT_EQ(main->CurrentLevelName(), "B");
}

TEST_F(MainTest, PreviousOnTheFirstLevelSavesMinusOneAndLoadsTheLast) {
    Boot({"A", "B", "C"});
    main->RequestLevelMove(-1);
    Step();
    // The raw -1 is what gets stored; it is mapped into the list when the level is loaded, here to
    // 2, the last of three.
    EXPECT_EQ(StoredLevelIndex(), -1);
    Step();
    EXPECT_EQ(main->CurrentLevelName(), "C");
}

TEST_F(MainTest, NextDuringTheWaitAfterAClearEndsTwoHigher) {
    Boot({"A", "B", "C"});
    main->CurrentLevel()->ForceClear();
    Step();
    StepSeconds(1.0f);
    // Set one second into the wait and not acted on until the wait is over. The clear then takes
    // the index from 0 to 1, and the request from 1 to 2.
    main->RequestLevelMove(+1);
    StepSeconds(2.2f);
    Step(2);
    // The clear advanced to B; the pending request was found at once and moved on to C.
    EXPECT_EQ(levels->made["B"], 1);
    EXPECT_EQ(main->CurrentLevelName(), "C");
    EXPECT_EQ(main->LevelIndex(), 2);
    EXPECT_EQ(StoredLevelIndex(), 2);
    const auto saves = Events("levelIndexSaved");
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0]["levelIndex"], 1);
    EXPECT_EQ(saves[1]["levelIndex"], 2);
    EXPECT_FALSE(main->levelMoveRequest.has_value());
    // The request was carried out in the frame that loaded B, before any wait.
    const auto startB = Events("levelStart")[1];
    ASSERT_EQ(startB["name"], "B");
    ASSERT_EQ(Events("levelMove").size(), 1u);
    // Equal frame numbers show that B was left in the frame in which it started.
    EXPECT_EQ(Events("levelMove")[0]["frame"], startB["frame"]);
}

TEST_F(MainTest, TheRunWaitsForTheReleaseOfUnusedAssets) {
    // Without this setting one frame is enough for a request to change the index. Here it must
    // still be 0 after two frames and change in the third, so the release comes before the move.
    levels->releaseFrames = 3;
    Boot({"A", "B"});
    main->RequestLevelMove(+1);
    Step(2);
    EXPECT_EQ(main->LevelIndex(), 0);  // still releasing
    Step();
    EXPECT_EQ(main->LevelIndex(), 1);
}

TEST_F(MainTest, HubLevelButtonsSetRequests) {
    Boot({"A", "B", "C"});
    // The handlers are set by the driver. The test stops here if one is missing, as it is called
    // right below.
    ASSERT_TRUE(hub->OnNextLevelButton);
    ASSERT_TRUE(hub->OnPrevLevelButton);
    hub->OnNextLevelButton();
    EXPECT_EQ(main->levelMoveRequest, 1);
    hub->OnPrevLevelButton();
    EXPECT_EQ(main->levelMoveRequest, -1);  // the last write wins
    Step();
    // The later request replaces the earlier one. Were they added up, the index would still be 0.
    EXPECT_EQ(main->LevelIndex(), -1);
}

TEST_F(MainTest, VariantsAreAppliedClampedAndCycled) {
    levels->Add("Three", 3);
    levels->Add("Two", 2);
    int changed = 0;
    // Added before the first frame, so the first load is counted too. The final 8 is made of that
    // load, five cycles, the move to the other level and the retry.
    main->OnPlayerVariantChanged.Add([&changed] { ++changed; });
    main->levelNames = {"Three", "Two"};
    Step();
    auto activeRider = [this] { return main->CurrentLevel()->Player()->gameObject()->Name(); };
    EXPECT_EQ(main->PlayerVariantCount(), 3);
    EXPECT_EQ(main->GetPlayerVariantLabel(2), "Variant2");
    EXPECT_EQ(activeRider(), "Rider0");
    EXPECT_EQ(changed, 1);

    const struct {
        int expectedIndex;
        const char* expectedRider;
    } cycle[] = {{1, "Rider1"}, {2, "Rider2"}, {0, "Rider0"}, {1, "Rider1"}, {2, "Rider2"}};
    for (const auto& c : cycle) {
        main->CyclePlayerVariant();
        // Cycling asks for a retry of the same level; the new variant appears when the level is
        // loaded again.
        EXPECT_EQ(main->levelMoveRequest, 0);
        Step(2);
        EXPECT_EQ(main->CurrentPlayerVariantIndex(), c.expectedIndex);
        EXPECT_EQ(activeRider(), c.expectedRider);
    }
    EXPECT_EQ(Events("levelStart").back()["variant"], 2);

    // The two-variant level clamps index 2 to 1, which then stays.
    main->RequestLevelMove(+1);
    Step(2);
    EXPECT_EQ(main->CurrentLevelName(), "Two");
    EXPECT_EQ(main->CurrentPlayerVariantIndex(), 1);
    EXPECT_EQ(activeRider(), "Rider1");
    EXPECT_FALSE(main->CurrentLevel()->transform()->Find("Rider0")->gameObject()->ActiveSelf());
    // The clamped index is kept as the new choice: a retry gives 1 again and does not go back to
    // the 2 picked in the other level.
    main->RequestLevelMove(0);
    Step(2);
    EXPECT_EQ(main->CurrentPlayerVariantIndex(), 1);
    EXPECT_EQ(changed, 8);
}

TEST_F(MainTest, CyclingWithoutASwitcherDoesNothing) {
    Boot({"A"});
    EXPECT_EQ(main->PlayerVariantCount(), 0);
    EXPECT_EQ(main->GetPlayerVariantLabel(0), "");
    main->CyclePlayerVariant();
    // Without variants there is nothing to change, so the level must not be reloaded either.
    EXPECT_FALSE(main->levelMoveRequest.has_value());
    EXPECT_EQ(main->CurrentPlayerVariantIndex(), 0);
}

TEST_F(MainTest, PauseFreezesTheDeathTimerAndThePhysicsButNotTheRoutine) {
    Boot({"A"});
    Level* level = main->CurrentLevel();
    Ragdoll()->Kill();
    StepSeconds(1.0f);
    DebugGamePause::Pause();
    const float timer = level->DeathTimer();
    const int steps = physicsSteps;
    const int riderSteps = Rider()->fixedUpdates;
    const double playTime = hub->GetSaveData()->totalPlayTime;
    // One second of the three-second delay has passed, so an unpaused timer would have ended the
    // run well within these five seconds.
    StepSeconds(5.0f);
    EXPECT_FLOAT_EQ(level->DeathTimer(), timer);
    EXPECT_FALSE(level->End);
    EXPECT_EQ(physicsSteps, steps);
    EXPECT_EQ(Rider()->fixedUpdates, riderSteps);
    // The bound lies a little under the five seconds, to allow for rounding over 300 frames.
    EXPECT_GT(hub->GetSaveData()->totalPlayTime, playTime + 4.9);  // the hub keeps its frame

    // A move request is still carried out while paused.
    main->RequestLevelMove(0);
    // The level routine goes on while paused, so this takes the same two frames as in a running
    // game.
    Step(2);
    EXPECT_EQ(levels->made["A"], 2);
    DebugGamePause::Resume();
    Step();
    EXPECT_GT(physicsSteps, steps);
}

TEST_F(MainTest, TheDriverStepsTheRealPhysicsAndPauseStopsIt) {
    main->SetPhysicsSimulation(nullptr);  // the default: the scene's physics world
    // The ball is made outside the level, so loading a level does not remove it.
    auto* body = Create("Ball")->AddComponent<engine::Rigidbody>();
    Boot({"A"});
    // Half a second of free fall would be about 1.2 m at ordinary gravity, well past the bound of
    // 0.5 m.
    Step(30);
    const float falling = body->Position().y;
    EXPECT_LT(falling, -0.5f);
    DebugGamePause::Pause();
    Step(30);
    // Compared exactly: a single step during the pause would already change the height.
    EXPECT_EQ(body->Position().y, falling);
    DebugGamePause::Resume();
    Step();
    EXPECT_LT(body->Position().y, falling);
}

TEST_F(MainTest, WithoutALevelThePhysicsStandsStill) {
    main->SetPhysicsSimulation(nullptr);
    auto* body = Create("Ball")->AddComponent<engine::Rigidbody>();
    main->levelNames = {"Nope"};
    // Takes in the error about the missing level, which this test brings about on purpose.
    engine::LogCapture expectedError;
    Step(30);
    EXPECT_EQ(body->Position().y, 0.0f);
    // The physics does not run by itself. The driver steps it for a loaded level, so the ball
    // stays at exactly 0 without one.
    EXPECT_FALSE(engine::Physics::AutoSimulation());
}

TEST_F(MainTest, LevelPlacedUnderTheDriverIsPlayedOnceWithItsWarning) {
    levels->Add("A");
    Level* placed = testsupport::BuildTestLevel(scene, main->transform(), "Placed");
    // This reference turns empty when the level is destroyed, so it can be asked after the load,
    // when the plain pointer may no longer be read.
    engine::Ref<Level> placedRef(placed);
    main->levelNames = {"A"};
    {
        engine::LogCapture log;
        Step();
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, Main::PlacedLevelWarning));
    }
    EXPECT_EQ(main->CurrentLevel(), placed);
    // The placed level takes the place of the first load, so the source has not been asked for
    // anything yet.
    EXPECT_EQ(levels->made["A"], 0);
    main->RequestLevelMove(0);
    Step(2);
    EXPECT_EQ(levels->made["A"], 1);
    // The retry goes by the index, which leads to the list, so the placed level does not come
    // back.
    EXPECT_EQ(main->CurrentLevelName(), "A");
    EXPECT_FALSE(placedRef);  // destroyed by the load
}

TEST_F(MainTest, MissingLevelRaisesItsErrorAndStopsTheCycle) {
    main->levelNames = {"Nope"};
    engine::LogCapture log;
    Step(10);
    // The text says in Japanese that there is no level and gives the file name that was looked
    // for.
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "レベルがないよ!! ファイル名=Nope"));
    // One exception in ten frames: the load is not tried again each frame.
    EXPECT_EQ(log.Count(engine::LogType::Exception), 1);
    EXPECT_EQ(main->CurrentLevel(), nullptr);
    EXPECT_TRUE(main->IsLevelRoutineRunning());
    EXPECT_EQ(physicsSteps, 0);
}

TEST_F(MainTest, EmptyLevelListFailsWithAnIndexError) {
    main->levelNames.clear();
    engine::LogCapture log;
    Step(3);
    EXPECT_EQ(log.Count(engine::LogType::Exception), 1);
    // The wrap takes a remainder by the length of the list, which is undefined for 0, so an empty
    // list has to be caught before it.
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "levelNames is empty"));
    EXPECT_EQ(main->CurrentLevel(), nullptr);
}

TEST_F(MainTest, MainPointerReachesTheLevelEveryPhysicsStepAndPhysicsStepsOnce) {
    Boot({"A"});
    // The pointer is scaled by the screen size, so the size is fed in before the press.
    InputFeed().FeedScreenSize(1080, 1920);
    engine::PointerEventData press;
    press.pointerId = 7;
    press.position = {540.0f, 960.0f};
    main->OnPointerDown(press);
    StepSeconds(1.0f);
    RecordingPlayer* rider = Rider();
    EXPECT_TRUE(rider->lastDown);
    EXPECT_NEAR(rider->lastPointer.x, 0.5f, 1e-5f);
    // Both coordinates are divided by the width. The middle of this tall screen is therefore
    // 960/1080, about 0.89, and not 0.5.
    EXPECT_NEAR(rider->lastPointer.y, 960.0f / 1080.0f, 1e-5f);
    // The level gets its physics update exactly as often as the physics is stepped.
    EXPECT_EQ(physicsSteps, rider->fixedUpdates);
    EXPECT_NEAR(physicsSteps, 50, 1);  // one per 0.02 s
    main->OnPointerUp(press);
    Step();
    EXPECT_FALSE(rider->lastDown);
}

TEST_F(MainTest, OnScreenButtonsRequestRetryNextAndPrevious) {
    auto* retry = Create("Retry")->AddComponent<engine::Button>();
    auto* next = Create("Next")->AddComponent<engine::Button>();
    auto* prev = Create("Prev")->AddComponent<engine::Button>();
    // The buttons are set before Boot, so they are in place when the first frame starts the
    // driver.
    main->retryButton = retry;
    main->nextStageButton = next;
    main->prevStageButton = prev;
    Boot({"A", "B", "C"});
    const struct {
        engine::Button* button;
        int step;
    } cases[] = {{next, 1}, {retry, 0}, {prev, -1}};
    // No frame runs inside the loop, so each press leaves a request to be read and the next press
    // overwrites it.
    for (const auto& c : cases) {
        c.button->onClick.Invoke();
        EXPECT_EQ(main->levelMoveRequest, c.step);
    }
    next->onClick.Invoke();
    Step(2);
    EXPECT_EQ(main->CurrentLevelName(), "B");
    EXPECT_EQ(StoredLevelIndex(), 1);
}

TEST_F(MainTest, AutoPlayOfTheHubIsCopiedIntoAutoTap) {
    Boot({"A"});
    EXPECT_FALSE(handler->AutoTap);
    hub->SetIsAutoPlay(true);
    // The flag is copied in a frame, not when it is set.
    Step();
    EXPECT_TRUE(handler->AutoTap);
}

TEST_F(MainTest, TargetFrameRateRoundsTheRefreshRateToNearestEven) {
    const struct {
        uint32_t numerator, denominator;
        int expected;
    } cases[] = {{60000, 1001, 60}, {120000, 1001, 120}, {121, 2, 60}, {123, 2, 62}, {60, 1, 60}, {90, 1, 90}};
    for (const auto& c : cases)
        EXPECT_EQ(Main::TargetFrameRateFor(c.numerator, c.denominator), c.expected)
            << c.numerator << "/" << c.denominator;
    // Set before Boot because the driver applies the rate when it starts.
    engine::DeviceInfo::SetDisplayRefreshRate({60000, 1001});
    Boot({"A"});
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
}

// Index wrap-around: the saved index picks levelNames[((i rem n) + n) rem n].
class MainIndexWrapTest : public MainTest, public ::testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(MainIndexWrapTest, SavedIndexMapsIntoTheList) {
    StoreLevelIndex(GetParam().first);
    Boot({"A", "B", "C"});
    EXPECT_EQ(main->CurrentLevelName(), GetParam().second);
    // The index stays as stored; the wrap is used just to pick the name.
    EXPECT_EQ(main->LevelIndex(), GetParam().first);
}

// With three names, -4 rem 3 is -1 in C++, adding 3 gives 2, and 2 rem 3 is 2, so C. The values -3
// and 3 both come to 0, so A.
INSTANTIATE_TEST_SUITE_P(Indices, MainIndexWrapTest,
                         ::testing::Values(std::pair{0, "A"}, std::pair{-1, "C"}, std::pair{4, "B"},
                                           std::pair{-4, "C"}, std::pair{3, "A"}, std::pair{-3, "A"}));

TEST_F(MainTest, EachLoadCopiesTheCurveEffectsAbVisibilityIntoTheLevel) {
    // The level's curve effect sits on an inactive object and starts with the opposite of
    // the drawn AB value, so only the driver's write can make them agree.
    levels->Add("Fx", [this](engine::Scene& s, engine::Transform* parent, const std::string& name) {
        Level* level = testsupport::BuildTestLevel(s, parent, name, 0);
        engine::GameObject* rider = s.CreateGameObject("Rider", level->transform());
        rider->SetActive(false);
        rider->AddComponent<WobblejackCurveEffect>()->abTestVisible = !main->AbTests().IsCurveEffectVisible;
        return level;
    });
    main->levelNames = {"Fx"};
    Step();
    // The argument true includes inactive objects; without it the effect on the switched-off rider
    // would not be found.
    auto* effect = main->CurrentLevel()->GetComponentInChildren<WobblejackCurveEffect>(true);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->IsAbTestVisible(), main->AbTests().IsCurveEffectVisible);
    // The next load (a retry) writes it again into the new copy.
    main->RequestLevelMove(0);
    // The retry runs the builder again, so the new copy starts with the opposite value once more
    // and has to be written again.
    Step(2);
    effect = main->CurrentLevel()->GetComponentInChildren<WobblejackCurveEffect>(true);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->IsAbTestVisible(), main->AbTests().IsCurveEffectVisible);
}

TEST_F(MainTest, EachLevelStartClearsTheDeathImpactDisplay) {
    auto* display = Create("RagdollDebug")->AddComponent<DeathImpactDebugDisplay>();
    main->deathImpactDebugDisplay = display;
    Boot({"A"});
    display->OnDeathBoneImpact(nullptr, 50.0f, 10.0f);
    // One entry must be there first, or the empty list after the retry would prove nothing.
    ASSERT_EQ(display->Entries().size(), 1u);
    main->RequestLevelMove(0);
    Step(2);
    EXPECT_TRUE(display->Entries().empty());
    // The display itself outlives the level change; just its entries go.
    EXPECT_EQ(main->GetDeathImpactDebugDisplay(), display);
}


// ---- the driver made from a template ----

namespace {

// Loads the driver from a template in the test data, so the references between its parts come from
// the file and not from code as in MainTest.
class MainTemplateTest : public testsupport::GameFlowWorld {
protected:
    void SetUp() override {
        GameFlowWorld::SetUp();
        engine::Resources::ResetRoots();
        // The macro is a string literal joined with the text after it by the compiler. The old
        // roots are dropped first, so the template can come from this folder alone.
        engine::Resources::AddRoot(WOBBLE_TEST_DATA "/resources");
    }
    void TearDown() override {
        GameFlowWorld::TearDown();
        // The cache is emptied as well as the roots, or a later test could be given a template
        // loaded from this folder.
        engine::Resources::ClearCache();
        engine::Resources::ResetRoots();
    }
};

}  // namespace

TEST_F(MainTemplateTest, TheCpiTestKitNamedByTheTemplateIsHandedToTheHub) {
    const auto tpl = engine::Resources::LoadTemplate("GameFlowTest/DriverWithCpiKit");
    ASSERT_NE(tpl, nullptr);
    engine::GameObject* root = engine::Instantiate(*tpl, nullptr);
    ASSERT_NE(root, nullptr);
    Main* main = root->GetComponentInChildren<Main>();
    // The search includes inactive objects, so the kit is found even if the template has it
    // switched off.
    auto* kit = root->GetComponentInChildren<Ovelto::HyperCasual::CpiTestKit>(true);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(kit, nullptr);
    // The reference must lead to the kit of this very copy of the template.
    EXPECT_EQ(main->cpiTestKit.Get(), kit);

    // The hub is not part of the template. It is made and assigned before the first frame, in
    // which the driver starts the hub and hands the kit on.
    SystemService* hub = Create("SystemService")->AddComponent<SystemService>();
    main->systemService = hub;
    Step();
    ASSERT_NE(hub->GetAnalytics(), nullptr);
    EXPECT_EQ(hub->GetAnalytics()->CpiKit(), kit);
}

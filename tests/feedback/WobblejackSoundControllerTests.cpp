// The rider's sound controller: its conditions, fed readings frame by frame, heard
// through a real sound manager playing the shipped clips on the null device.
#include "feedback/WobblejackSoundController.h"

#include <gtest/gtest.h>

#include "feedback/SoundTestWorld.h"
#include "ragdoll/BoardCollisionReporter.h"
#include "rider/RideWorld.h"
#include "common/DebugGamePause.h"
#include "level/GoalArea.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollPart.h"

using Ovelto::SoundManager;
using Readings = WobblejackSoundController::RiderReadings;

namespace {

// The default frame of Ride. It also sets the size of a deceleration: losing 1 m/s within one such
// frame is 60 m/s².
constexpr float Frame60 = 1.0f / 60.0f;

// Sets the raw and the smoothed speed to the same value, so a test gives one number and need not
// wait for a filter to settle. Fields not set here keep their defaults.
Readings OnFloor(float speed) {
    Readings r;
    r.grounded = r.floorDetected = true;
    r.horizSpeed = r.smoothedSpeed = speed;
    return r;
}

// Grounded and floorDetected stay at their defaults, which is what the controller takes as being
// off the floor.
Readings InAir(float speed) {
    Readings r;
    r.horizSpeed = r.smoothedSpeed = speed;
    return r;
}

// Feeds one controller made-up readings through Step and then looks at the manager's channels and
// the controller's diagnostics. After SetUp the scene's own frame loop stands still unless a test
// calls Frame, so time passes for the sounds through Ride.
class WobblejackSoundControllerTest : public soundtest::SoundWorld {
protected:
    void SetUp() override {
        SoundWorld::SetUp();
        // The channel count must be set in this callback, because Start runs it just before
        // ManualStart.
        Start([](SoundManager& m) { m.seChannelCount = 8; });
        settings = std::make_shared<WobblejackSeSettings>();
        std::vector<std::string> names;
        for (const auto& e : settings->GetAll()) names.push_back(e.Def->clipName);
        // The rider is made after this, so the two frames that finish the loads pass without a
        // controller in the scene.
        Preloaded(names);  // the shipped clips, under assets/Sounds
        // A clip that did not load ends SetUp here by its name, before a test can mistake the
        // silence for a decision of the controller.
        for (const auto& n : names) ASSERT_NE(manager->GetClipManager()->Find(n)->AudioClip, nullptr) << n;
        engine::GameObject* rider = scene.CreateGameObject("Rider");
        ragdoll = rider->AddComponent<Ragdoll>();
        sound = rider->AddComponent<WobblejackSoundController>();
        sound->ragdoll = ragdoll;
        sound->seSettings = settings;
    }
    // The pause is a static switch that outlives the fixture. Left on, it would hold the timers of
    // the next test, so it is released even when a test ends early.
    void TearDown() override {
        DebugGamePause::Resume();
        SoundWorld::TearDown();
    }
    /// A frame: the controller decides, then the manager updates (as the hub does after it).
    void Ride(const Readings& r, float dt = Frame60) {
        sound->Step(r, dt);
        manager->ManualUpdate(dt);
    }
    // The type of the second argument picks the overload: Ride(r, 2) runs two frames, Ride(r,
    // 0.1f) one frame of 0.1 s. A double literal such as 0.1 fits both equally and does not
    // compile.
    void Ride(const Readings& r, int frames) {
        for (int i = 0; i < frames; ++i) Ride(r);
    }
    /// Channels holding the clip (playing or about to).
    int Holding(const std::string& clip) const {
        int n = 0;
        // Each match adds 1. Busy is part of the test so that a clip name on an idle channel does
        // not count.
        for (const auto& c : manager->SeChannels()) n += c->Busy() && c->ClipName() == clip;
        return n;
    }
    // Gives the first channel that holds the clip, or null when none does, so a test must be sure
    // that the clip is held before it reads the level or pitch. The channel stays the manager's.
    const Ovelto::Channel* ChannelOf(const std::string& clip) const {
        for (const auto& c : manager->SeChannels())
            if (c->Busy() && c->ClipName() == clip) return c.get();
        return nullptr;
    }
    // The controller shares this object, so a change made here in a test reaches it too; a test
    // that wants other settings gives the controller a copy.
    std::shared_ptr<WobblejackSeSettings> settings;
    Ragdoll* ragdoll = nullptr;
    WobblejackSoundController* sound = nullptr;
};

TEST(WobblejackSoundControllerRulesTest, SpeedFactorIsClampedAndZeroForAnEmptySpan) {
    struct Case {
        float speed, min, max, t;
    };
    // The factor is (speed - min) / (max - min), held to 0..1: 7 in 2..12 gives 5/10 = 0.5. The
    // sixth row has a span of 0.00005, which counts as empty: the result is 0, where clamping
    // alone would give 1.
    const Case cases[] = {{7, 2, 12, 0.5f}, {1, 2, 12, 0}, {20, 2, 12, 1}, {6, 0, 12, 0.5f},
                          {5, 3, 3, 0},     {5, 3, 3.00005f, 0}, {-4, 0, 12, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(WobblejackSoundController::SpeedT01(c.speed, c.min, c.max), c.t) << c.speed << " " << c.min;
}

TEST_F(WobblejackSoundControllerTest, SlideLoopFollowsTheSpeedOnTheFloor) {
    struct Case {
        float speed;
        bool playing;
        float db, pitch;
    };
    // With t = (speed - 2) / 10, clamped, the level is -12 + 12t dB and the pitch 0.9 + 0.4t. For
    // 9.5 that is t = 0.75, so -3 dB and 1.2. The row at 1.9 lies just under the minimum and stops
    // the running loop; the row after it must start the loop again.
    const Case cases[] = {{7.0f, true, -6.0f, 1.1f},  {2.0f, true, -12.0f, 0.9f}, {12.0f, true, 0.0f, 1.3f},
                          {30.0f, true, 0.0f, 1.3f},  {1.9f, false, 0, 0},         {9.5f, true, -3.0f, 1.2f}};
    for (const Case& c : cases) {
        Ride(OnFloor(c.speed), 2);
        EXPECT_EQ(manager->IsSePlaying("SE_GAME_SLIDE_00"), c.playing) << c.speed;
        EXPECT_EQ(sound->IsSlidePlaying(), c.playing);
        if (!c.playing) {
            // -1 stands for no channel. The case ends here because the value is used as an index
            // below.
            EXPECT_EQ(sound->SlideChannel(), -1);
            continue;
        }
        const Ovelto::Channel& ch = *manager->SeChannels()[static_cast<size_t>(sound->SlideChannel())];
        EXPECT_EQ(ch.ClipName(), "SE_GAME_SLIDE_00");
        EXPECT_TRUE(ch.Looping());
        EXPECT_NEAR(ch.Volume, c.db, 1e-4f) << c.speed;
        EXPECT_NEAR(ch.source->pitch, c.pitch, 1e-5f) << c.speed;
        EXPECT_NEAR(sound->CurrentDiagnostics().slideVolDb, c.db, 1e-4f);
        EXPECT_EQ(Holding("SE_GAME_SLIDE_00"), 1);  // one loop, however long it runs
    }
}

TEST_F(WobblejackSoundControllerTest, FirstFrameFiresNoEdgeSoundsButStartsLoops) {
    ragdoll->OnDeathByKillGround(nullptr);  // dead already: no death edge on the first frame
    Ride(InAir(8.0f));
    EXPECT_EQ(Holding("SE_GAME_DEATH_00"), 0);
    EXPECT_EQ(Holding("SE_GAME_TAKEOFF_00"), 0);

    // A fresh controller on a living rider in the air: the air loop may start at once.
    engine::GameObject* other = scene.CreateGameObject("Other");
    auto* fresh = other->AddComponent<WobblejackSoundController>();
    fresh->seSettings = settings;
    // No manager update follows: the loop counts as playing as soon as Step has asked for it. This
    // controller has no ragdoll set and must run without one.
    fresh->Step(InAir(8.0f), Frame60);
    EXPECT_TRUE(manager->IsSePlaying("SE_GAME_AIR_00"));
    EXPECT_EQ(Holding("SE_GAME_LANDING_00") + Holding("SE_GAME_TAKEOFF_00") + Holding("SE_GAME_STUMBLE_00"), 0);
}

TEST_F(WobblejackSoundControllerTest, LeavingAndTouchingTheFloorPlayTakeoffAndLandingAndSwapTheLoops) {
    Ride(OnFloor(6.0f), 3);
    EXPECT_TRUE(manager->IsSePlaying("SE_GAME_SLIDE_00"));
    Ride(InAir(6.0f));
    ASSERT_NE(ChannelOf("SE_GAME_TAKEOFF_00"), nullptr);
    // Take-off level and pitch by the speed: t = 6/12.
    EXPECT_NEAR(ChannelOf("SE_GAME_TAKEOFF_00")->Volume, -6.0f, 1e-4f);
    EXPECT_NEAR(ChannelOf("SE_GAME_TAKEOFF_00")->source->pitch, 1.1f, 1e-5f);
    EXPECT_FALSE(manager->IsSePlaying("SE_GAME_SLIDE_00"));
    EXPECT_TRUE(manager->IsSePlaying("SE_GAME_AIR_00"));
    // Air level by the 3D speed: -20 + 6/20 x 20.
    EXPECT_NEAR(ChannelOf("SE_GAME_AIR_00")->Volume, -14.0f, 1e-4f);
    // Ten more frames in the air must add nothing, since the take-off belongs to the change from
    // floor to air and not to being in the air.
    Ride(InAir(6.0f), 10);
    EXPECT_EQ(Holding("SE_GAME_TAKEOFF_00"), 1);
    EXPECT_EQ(Holding("SE_GAME_LANDING_00"), 0);
    Ride(OnFloor(6.0f));
    EXPECT_EQ(Holding("SE_GAME_LANDING_00"), 1);
    // Unlike the take-off, the landing is expected at the plain level from its settings, with no
    // share for the speed.
    EXPECT_NEAR(ChannelOf("SE_GAME_LANDING_00")->Volume, settings->land.volumeDb, 1e-4f);
    EXPECT_FALSE(manager->IsSePlaying("SE_GAME_AIR_00"));
    EXPECT_TRUE(manager->IsSePlaying("SE_GAME_SLIDE_00"));
}

TEST_F(WobblejackSoundControllerTest, SnagFiresOnceForASuddenDropAndWaitsItsCooldown) {
    Ride(OnFloor(10.0f), 3);
    // The level expected below comes from the speed before the drop: 10 m/s gives -2 dB, while the
    // new speed of 9 would give -3.
    Ride(OnFloor(9.0f));  // 60 m/s² in one frame
    const auto d = sound->CurrentDiagnostics();
    EXPECT_TRUE(d.snagCondRaw);
    EXPECT_NEAR(d.decel, 60.0f, 1e-3f);
    EXPECT_EQ(d.snagFireCount, 1);
    ASSERT_NE(ChannelOf("SE_GAME_STUMBLE_00"), nullptr);
    EXPECT_NEAR(ChannelOf("SE_GAME_STUMBLE_00")->Volume, -2.0f, 1e-3f);  // -12 + 10/12 x 12
    EXPECT_NEAR(d.lastSnagFireDecel, 60.0f, 1e-3f);

    // Gaining speed again is no snag. The next drop comes six frames, 0.1 s, after the first.
    Ride(OnFloor(10.0f), 5);
    Ride(OnFloor(9.0f));  // within 0.5 s: silent
    EXPECT_EQ(sound->CurrentDiagnostics().snagFireCount, 1);
    // With the two frames below this makes 32 frames, about 0.53 s, so the 0.5 s cooldown has run
    // out even if it were counted from the silent drop.
    Ride(OnFloor(9.0f), 30);
    Ride(OnFloor(10.0f));
    Ride(OnFloor(9.0f));
    EXPECT_EQ(sound->CurrentDiagnostics().snagFireCount, 2);

    // Too slow before, or not on the floor: no snag.
    Ride(OnFloor(2.9f), 40);
    // A loss of 1.9 m/s in a frame is 114 m/s², but it starts below the speed a snag needs. The
    // fall from 9 to 2.9 came one frame after a snag and was held back by the cooldown, which the
    // 40 frames then let run out.
    Ride(OnFloor(1.0f));
    Ride(InAir(10.0f));
    Ride(InAir(5.0f));
    EXPECT_EQ(sound->CurrentDiagnostics().snagFireCount, 2);
}

TEST_F(WobblejackSoundControllerTest, HitsNeedAWallEnoughSpeedAndTheCooldown) {
    struct Case {
        const char* name;
        float normalY, speed;
        int32_t layer;
        bool plays;
        float db;
    };
    // Speed 3 gives -12 dB and 9 gives -6, so a straight ramp reaches 0 dB at 15 and the hit at 20
    // is clamped. The slow row at 2.9 lies just under the least speed that sounds.
    const Case cases[] = {
        {"floor", 0.9f, 9.0f, 0, false, 0},         {"wall", 0.0f, 9.0f, 0, true, -6.0f},
        {"slow", 0.0f, 2.9f, 0, false, 0},          {"hard", 0.2f, 20.0f, 0, true, 0.0f},
        {"own layer", 0.0f, 9.0f, 9, false, 0},     {"obstacle", 0.0f, 3.0f, 6, true, -12.0f},
    };
    // Bit n stands for layer n, so layers 0 and 6 count as obstacles and layer 9 does not.
    sound->hitObstacleLayers = (1 << 0) | (1 << 6);
    for (const Case& c : cases) {
        // The hit of an earlier case could otherwise still hold a channel and be counted again.
        manager->StopAllSe();
        Ride(OnFloor(0.0f), 30);  // past any cooldown
        // The fire count runs on through the cases, so each case compares the difference.
        const int before = sound->CurrentDiagnostics().hitFireCount;
        RagdollPart::CollisionInfo info;
        info.normal = {0.0f, c.normalY, 1.0f};
        info.relativeSpeed = c.speed;
        info.otherLayer = c.layer;
        sound->OnObstacleHit(info);
        // The hit is played inside OnObstacleHit, without waiting for the next Step.
        EXPECT_EQ(Holding("SE_GAME_HIT_00"), c.plays ? 1 : 0) << c.name;
        Ride(OnFloor(0.0f));
        EXPECT_EQ(sound->CurrentDiagnostics().hitFireCount - before, c.plays ? 1 : 0) << c.name;
        if (c.plays) {
            EXPECT_NEAR(ChannelOf("SE_GAME_HIT_00")->Volume, c.db, 1e-3f) << c.name;
            sound->OnObstacleHit(info);  // within 0.3 s: nothing
            EXPECT_EQ(Holding("SE_GAME_HIT_00"), 1) << c.name;
        }
    }
}

TEST_F(WobblejackSoundControllerTest, DeathStopsTheLoopsAndPlaysOnceAlsoInTheAir) {
    for (bool air : {false, true}) {
        SCOPED_TRACE(air ? "in the air" : "on the floor");
        engine::GameObject* go = scene.CreateGameObject("Rider2");
        auto* body = go->AddComponent<Ragdoll>();
        auto* c = go->AddComponent<WobblejackSoundController>();
        c->ragdoll = body;
        c->seSettings = settings;
        const Readings r = air ? InAir(8.0f) : OnFloor(8.0f);
        // Ride drives the fixture's own controller, so this one is stepped by hand, in the same
        // order: controller first, then manager.
        for (int i = 0; i < 3; ++i) c->Step(r, Frame60), manager->ManualUpdate(Frame60);
        EXPECT_TRUE(manager->IsSePlaying(air ? "SE_GAME_AIR_00" : "SE_GAME_SLIDE_00"));
        body->OnDeathByKillGround(nullptr);
        // The readings still report 8 m/s after the death, so it is the death that keeps the loops
        // silent. Thirty frames with one sound show that it is not fired again.
        for (int i = 0; i < 30; ++i) c->Step(r, Frame60), manager->ManualUpdate(Frame60);
        EXPECT_EQ(Holding("SE_GAME_DEATH_00"), 1);
        EXPECT_FALSE(manager->IsSePlaying("SE_GAME_AIR_00"));
        EXPECT_FALSE(manager->IsSePlaying("SE_GAME_SLIDE_00"));
        EXPECT_TRUE(c->CurrentDiagnostics().dead);
        // Channels and rider are cleared so that the second pass counts its own sounds alone.
        manager->StopAllSe();
        engine::GameObject::Destroy(go);
        Frame();
    }
}

TEST_F(WobblejackSoundControllerTest, GoalStopsTheLoopsPlaysTheJingleAndSilencesTheRest) {
    Ride(OnFloor(8.0f), 3);
    GoalArea::OnGoal.Invoke();
    // The jingle starts inside the event itself; the loops are checked after the frames that
    // follow.
    EXPECT_EQ(Holding("SE_GAME_CLEAR_00"), 1);
    Ride(OnFloor(8.0f), 2);
    EXPECT_FALSE(manager->IsSePlaying("SE_GAME_SLIDE_00"));
    Ride(InAir(8.0f));  // no take-off after the goal
    EXPECT_EQ(Holding("SE_GAME_TAKEOFF_00"), 0);
    RagdollPart::CollisionInfo wall;
    wall.relativeSpeed = 10.0f;
    // A collision with the same values does sound in BrokenPartSoundsOnlyForTheRidersOwnBody, so
    // here it is the goal that silences it.
    sound->OnObstacleHit(wall);
    EXPECT_EQ(Holding("SE_GAME_HIT_00"), 0);
    EXPECT_TRUE(sound->CurrentDiagnostics().goaled);
    // Enabled again (a new run), the goal flag is cleared.
    sound->SetEnabled(false);
    sound->SetEnabled(true);
    Ride(OnFloor(8.0f));
    EXPECT_FALSE(sound->CurrentDiagnostics().goaled);
    EXPECT_TRUE(manager->IsSePlaying("SE_GAME_SLIDE_00"));
}

TEST_F(WobblejackSoundControllerTest, AbTestOffSilencesEverythingButKeepsTheDiagnostics) {
    Ride(OnFloor(8.0f), 3);
    sound->SetAbTestEnabled(false);
    EXPECT_FALSE(sound->IsAbTestSeEnabled());
    Ride(OnFloor(8.0f));
    EXPECT_FALSE(manager->IsSePlaying("SE_GAME_SLIDE_00"));
    // From here the ride passes through a take-off, a landing, a sudden drop, a goal and a death,
    // each of which would sound with the switch on.
    Ride(InAir(6.0f), 3);
    Ride(OnFloor(10.0f), 3);
    Ride(OnFloor(9.0f));
    GoalArea::OnGoal.Invoke();
    ragdoll->OnDeathByKillGround(nullptr);
    Ride(OnFloor(9.0f));
    for (const auto& c : manager->SeChannels()) EXPECT_FALSE(c->Busy()) << c->ClipName();
    const auto d = sound->CurrentDiagnostics();
    EXPECT_FALSE(d.abSeEnabled);
    EXPECT_TRUE(d.dead);
    EXPECT_NEAR(d.horizSpeed, 9.0f, 1e-5f);
    // The count covers snags that were fired, so the drop from 10 to 9 does not raise it while the
    // sounds are off.
    EXPECT_EQ(d.snagFireCount, 0);
}

TEST_F(WobblejackSoundControllerTest, DebugPauseStopsTheLoopsOnceAndHoldsTheTimers) {
    Ride(OnFloor(10.0f), 3);
    Ride(OnFloor(9.0f));
    // The rest depends on a running cooldown, so the test stops here if no snag started one.
    ASSERT_EQ(sound->CurrentDiagnostics().snagFireCount, 1);
    DebugGamePause::Pause();
    Ride(OnFloor(9.0f), 120);  // two seconds paused
    EXPECT_FALSE(manager->IsSePlaying("SE_GAME_SLIDE_00"));
    // A loop started by hand during the pause is not stopped again: the stop is done once.
    const int32_t ch = manager->PlaySe("SE_GAME_SLIDE_00", 0, true);
    Ride(OnFloor(9.0f));
    EXPECT_TRUE(manager->SeChannels()[static_cast<size_t>(ch)]->Playing);
    // Removes the loop started by hand, so the slide loop found at the end is the controller's
    // own.
    manager->StopAllSe();
    DebugGamePause::Resume();
    Ride(OnFloor(10.0f));
    Ride(OnFloor(9.0f));  // the cooldown did not run while paused
    EXPECT_EQ(sound->CurrentDiagnostics().snagFireCount, 1);
    EXPECT_TRUE(manager->IsSePlaying("SE_GAME_SLIDE_00"));
}

TEST_F(WobblejackSoundControllerTest, BrokenPartSoundsOnlyForTheRidersOwnBody) {
    // Both arms bear the same name, so they can be told apart just by the body they hang under.
    // The events are static and reach this controller for both.
    engine::GameObject* arm = scene.CreateGameObject("Left_Arm", sound->transform());
    auto* own = arm->AddComponent<RagdollPart>();
    engine::GameObject* strangerRoot = scene.CreateGameObject("Stranger");
    strangerRoot->AddComponent<Ragdoll>();
    auto* foreign = scene.CreateGameObject("Left_Arm", strangerRoot->transform())->AddComponent<RagdollPart>();
    RagdollPart::OnPartBroken.Invoke(foreign);
    EXPECT_EQ(Holding("SE_GAME_BREAK_00"), 0);
    RagdollPart::OnPartBroken.Invoke(own);
    EXPECT_EQ(Holding("SE_GAME_BREAK_00"), 1);
    // A non-lethal knock of a stranger makes no hit sound either.
    RagdollPart::CollisionInfo wall;
    wall.relativeSpeed = 10.0f;
    RagdollPart::OnNonLethalCollision.Invoke(foreign, wall);
    EXPECT_EQ(Holding("SE_GAME_HIT_00"), 0);
    RagdollPart::OnNonLethalCollision.Invoke(own, wall);
    EXPECT_EQ(Holding("SE_GAME_HIT_00"), 1);
}

TEST_F(WobblejackSoundControllerTest, DisabledDefinitionOrMissingSettingsPlayNothing) {
    // A copy, so the fixture's settings stay whole. The two edits are two ways to silence a sound:
    // a definition switched off, and one with an empty clip name.
    auto quiet = std::make_shared<WobblejackSeSettings>(*settings);
    quiet->slide.enabled = false;
    quiet->land.clipName.clear();
    sound->seSettings = quiet;
    Ride(InAir(8.0f), 2);
    Ride(OnFloor(8.0f), 2);
    EXPECT_FALSE(manager->IsSePlaying("SE_GAME_SLIDE_00"));
    EXPECT_EQ(Holding("SE_GAME_LANDING_00"), 0);
    // Both paths must bear the missing settings: the frames through Step and the goal through its
    // event.
    sound->seSettings = nullptr;
    Ride(InAir(8.0f), 2);
    GoalArea::OnGoal.Invoke();
    for (const auto& c : manager->SeChannels()) EXPECT_NE(c->ClipName(), "SE_GAME_CLEAR_00");
}

}  // namespace

// ---- on the shipped rider ---------------------------------------------------------------


namespace {

// Here the whole game runs from its shipped data, so this checks the wiring that the tests above
// do by hand.
class WobblejackSoundControllerRideTest : public testsupport::RideWorld {};

TEST_F(WobblejackSoundControllerRideTest, ShippedRiderIsWiredAndRollsWithTheSlideLoop) {
    BuildGame("Level0");
    auto* sound = scene.FindObjectOfType<WobblejackSoundController>();
    ASSERT_NE(sound, nullptr);
    sound->SetAbTestEnabled(true);  // an installation in the sound test's "on" group
    EXPECT_EQ(sound->controller.Get(), Rider());
    EXPECT_EQ(sound->ragdoll.Get(), Body());
    ASSERT_NE(sound->SeSettings(), nullptr);
    EXPECT_EQ(sound->SeSettings()->slide.clipName, "SE_GAME_SLIDE_00");
    auto* reporter = Board()->GetComponent<BoardCollisionReporter>();
    ASSERT_NE(reporter, nullptr);
    // Knocks of the board reach a listener through this callback, so it must be set once the level
    // is built.
    EXPECT_TRUE(static_cast<bool>(reporter->OnCollision));
    SoundManager* manager = SoundManager::Instance();
    ASSERT_NE(manager, nullptr);  // started by the hub
    EXPECT_EQ(manager->GetClipManager()->RootPath(), "Sounds/");

    bool rolled = false;
    float fastest = 0.0f;
    // Speed and loop are gathered on the way, because either may be over by the time the script
    // ends.
    PlayScript("Level0-clear.jsonl", 8.0f, [&] {
        fastest = std::max(fastest, sound->CurrentDiagnostics().horizSpeed);
        rolled = rolled || manager->IsSePlaying("SE_GAME_SLIDE_00");
        return false;
    });
    EXPECT_GT(fastest, sound->slideMinSpeed);
    EXPECT_TRUE(rolled);
    EXPECT_TRUE(sound->CurrentDiagnostics().valid);
}

}  // namespace

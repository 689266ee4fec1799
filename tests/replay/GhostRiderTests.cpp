// The ghost on a real course: a clearing ride recorded as the program records it becomes
// the level's best clear, and in the next run the ghost rides it on the live run's steps,
// within a centimetre of the recorded path (the written track's half millimetre); none
// without a best clear or with the setting off.
#include "replay/GhostRider.h"

#include <gtest/gtest.h>

#include "engine/TempFolder.h"
#include "engine/core/Random.h"
#include "engine/input/InputScript.h"
#include "engine/platform/FrameLoop.h"
#include "replay/LevelBodies.h"
#include "replay/RunRecorder.h"
#include "replay/RunsFolder.h"
#include "rider/RideWorld.h"

namespace {

class GhostRiderTest : public testsupport::RideWorld {
protected:
    void SetUp() override {
        RideWorld::SetUp();
        engine::Random::InitState(1);
        BuildGame("Level0", false);
        recorder = scene.CreateGameObject("Recorder")->AddComponent<RunRecorder>();
        ghost = scene.FindObjectOfType<GhostRider>();
        ASSERT_NE(ghost, nullptr) << "the game scene holds the ghost";
        folder = std::make_shared<RunsFolder>(data / "runs");
        ghost->SetBestSource([f = folder](const std::string& level, int variant) { return f->Best(level, variant); });
        // The best clears come from the recordings, as in the program.
        recorder->OnRunFinished.Add([f = folder](const RunRecording& run) { (void)f->OfferBest(run); });
    }
    /// Frames as the program runs them, telling the recorder; each frame calls check.
    void Play(engine::InputScript* script, float seconds, const std::function<void()>& check = {}) {
        engine::FrameLoop loop;
        loop.Stages().input = [&] {
            InputFeed().BeginFrame();
            if (script) script->ApplyUntil(engine::Time::UnscaledTime(), InputFeed());
            recorder->RecordInput(InputFeed());
        };
        for (int i = 0; i < static_cast<int>(seconds / FrameSeconds + 0.5f); ++i) {
            recorder->BeginFrame(FrameSeconds, InputFeed());
            loop.Step(FrameSeconds);
            recorder->EndFrame();
            if (check) check();
        }
    }

    testsupport::TempFolder data;
    std::shared_ptr<RunsFolder> folder;
    RunRecorder* recorder = nullptr;
    GhostRider* ghost = nullptr;
};

}  // namespace

TEST_F(GhostRiderTest, TheNextRunRidesBesideTheBestClearWithinACentimetre) {
    engine::InputScript script = engine::InputScript::Load(std::string(WOBBLE_TEST_DATA) + "/Level0-clear.jsonl");
    // The first run clears Level0 and becomes its best; no ghost rides in it.
    bool ghostInFirstRun = false;
    Play(&script, 12.0f, [&] { ghostInFirstRun = ghostInFirstRun || ghost->Showing(); });
    ASSERT_TRUE(CurrentLevel()->Cleared);
    EXPECT_FALSE(ghostInFirstRun);
    // The wait after the clear, until the level loads again and the run is finished.
    for (int i = 0; i < 60 && !recorder->LastFinished(); ++i) Play(nullptr, 0.1f);
    const RunRecording* first = recorder->LastFinished();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->end.outcome, RunOutcome::Cleared);
    ASSERT_TRUE(first->track);
    const std::shared_ptr<const RunRecording> best = folder->Best("Level0", 0);
    ASSERT_NE(best, nullptr);
    ASSERT_TRUE(ghost->Showing());
    ASSERT_EQ(ghost->Track(), &*best->track);

    // Each frame of the second run the ghost's bodies are where the first run's were at
    // the same point of its ride (the live run's step, blended as live bodies are).
    const PoseTrack& path = *first->track;  // as recorded, before it was written
    float worst = 0.0f;
    int frames = 0;
    int64_t lastShown = -1;
    Play(nullptr, 9.0f, [&] {
        if (!ghost->Showing() || CurrentLevel()->End) return;  // the ghost stops with the live run
        ++frames;
        EXPECT_EQ(static_cast<int64_t>(ghost->ShownStep()) + 1, std::max<int64_t>(recorder->RunSteps(), 1));
        EXPECT_GE(static_cast<int64_t>(ghost->ShownStep()), lastShown);  // never backwards
        lastShown = static_cast<int64_t>(ghost->ShownStep());
        for (int i = 0; i < path.BodyCount(); ++i)
            worst = std::max(worst, engine::Vector3::Distance(ghost->Body(i)->Position(),
                                                              path.Between(ghost->ShownStep(), i).position));
    });
    EXPECT_GT(frames, 400);
    EXPECT_LT(worst, 0.01f) << "the ghost strays from the recorded path";
    EXPECT_LT(worst, 0.001f);  // in fact within the written track's half millimetre (three axes)
}

TEST_F(GhostRiderTest, NoGhostWithoutABestClearOrWithTheSettingOff) {
    Play(nullptr, 1.0f);
    EXPECT_FALSE(ghost->Showing());  // nothing cleared yet
    // A best clear of Level0: the rider standing where it stands now, for two seconds.
    LevelBodies bodies;
    bodies.Capture(*CurrentLevel());
    RunRecording clear;
    clear.start.level = "Level0";
    clear.end.outcome = RunOutcome::Cleared;
    clear.end.seconds = 2.0;
    clear.track = PoseTrack(bodies.Paths());
    for (int i = 0; i < 100; ++i) clear.track->Append(bodies.Poses());
    ASSERT_TRUE(folder->OfferBest(clear));
    auto off = std::make_shared<ReplaySettings>();
    off->showGhost = false;
    ghost->settings = off;
    main->RequestLevelMove(0);
    Play(nullptr, 1.0f);
    EXPECT_FALSE(ghost->Showing());
    ghost->settings = std::make_shared<ReplaySettings>();
    main->RequestLevelMove(0);
    Play(nullptr, 1.0f);
    EXPECT_TRUE(ghost->Showing());
    Play(nullptr, 2.5f);  // past the end of its ride and the moment after
    EXPECT_FALSE(ghost->Showing());
}

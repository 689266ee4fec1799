// The crash and its instant replay through the real renderer, offscreen: the replay's
// camera shows the rider's copy from the side, in the middle of the picture, and the
// pictures of the README come from here (tools/courses/make_crash_gif.sh): with
// WOBBLE_CRASH_FRAMES_DIR set, the frames of Level7's crash ride and its replay are kept,
// with WOBBLE_SCREENSHOT_DIR the ghost riding beside the live run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Random.h"
#include "engine/input/InputScript.h"
#include "engine/platform/FrameLoop.h"
#include "engine/render/Camera.h"
#include "replay/GhostRider.h"
#include "replay/InstantReplay.h"
#include "replay/RunRecorder.h"
#include "replay/RunRecording.h"
#include "replay/RunsFolder.h"
#include "engine/TempFolder.h"
#include "rider/RenderedRideWorld.h"

namespace {

class InstantReplayCapture : public testsupport::RenderedRideWorld {
protected:
    /// Plays a script (none for "") as the program does, drawing (with the overlay) the
    /// frames draw() picks.
    void Play(const std::string& file, float seconds, const std::function<bool(int frame)>& draw,
              const std::function<bool()>& stop) {
        engine::InputScript script;  // none for an empty name
        if (!file.empty()) script = engine::InputScript::Load(std::string(WOBBLE_TEST_DATA) + "/" + file);
        engine::FrameLoop loop;
        bool drawing = false;
        loop.Stages().input = [&] {
            InputFeed().BeginFrame();
            script.ApplyUntil(engine::Time::UnscaledTime(), InputFeed());
            if (recorder) recorder->RecordInput(InputFeed());
        };
        loop.Stages().render = [&] {
            if (drawing) renderer->Render(scene);
        };
        loop.Stages().beginOverlay = [&] {
            if (drawing && overlay) overlay->BeginFrame(FrameSeconds);
        };
        loop.Stages().endOverlay = [&] {
            if (drawing && overlay) overlay->EndFrame(&scene);
        };
        for (int i = 0; i < static_cast<int>(seconds / FrameSeconds + 0.5f); ++i) {
            drawing = draw(i);
            if (recorder) recorder->BeginFrame(FrameSeconds, InputFeed());
            loop.Step(FrameSeconds);
            if (recorder) recorder->EndFrame();
            if (drawing) afterDraw(i);
            if (stop()) return;
        }
    }
    std::function<void(int)> afterDraw = [](int) {};
    RunRecorder* recorder = nullptr;  ///< told of every frame when set
    testsupport::TempFolder data;
};

}  // namespace

TEST_F(InstantReplayCapture, TheReplayShowsTheRidersCopyFromTheSide) {
    engine::Random::InitState(1);
    BuildGame("Level7", false);
    auto* replay = scene.FindObjectOfType<InstantReplay>();
    ASSERT_NE(replay, nullptr);
    bool looked = false;
    afterDraw = [&](int) {
        if (!replay->IsPlaying() || looked || replay->ShownStep() < replay->CrashStep() - 20) return;
        looked = true;
        engine::Camera* cam = replay->ReplayCamera();
        ASSERT_NE(cam, nullptr);
        const int hips = replay->Puppet().IndexOf("Hips");
        const engine::Vector3 sp = cam->WorldToScreenPoint(replay->Puppet().Body(hips)->Position());
        EXPECT_GT(sp.z, 0.0f);
        EXPECT_NEAR(sp.x, ScreenWidth * 0.5f, ScreenWidth * 0.15f);
        EXPECT_NEAR(sp.y, ScreenHeight * 0.5f, ScreenHeight * 0.2f);
        // The copy is drawn there: the picture changes where it stands when it is hidden.
        int w = 0, h = 0;
        const auto with = renderer->ReadPixels(w, h);
        const_cast<PosePuppet&>(replay->Puppet()).SetVisible(false);
        renderer->Render(scene);
        const auto without = renderer->ReadPixels(w, h);
        const_cast<PosePuppet&>(replay->Puppet()).SetVisible(true);
        int changed = 0;
        for (int dy = -30; dy <= 30; dy += 3)
            for (int dx = -20; dx <= 20; dx += 3) {
                const int x = std::clamp(static_cast<int>(sp.x) + dx, 0, w - 1);
                const int y = std::clamp(h - 1 - static_cast<int>(sp.y) + dy, 0, h - 1);
                const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
                changed += std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) > 30;
            }
        EXPECT_GT(changed, 20) << "the rider's copy is not drawn where the camera looks";
    };
    Play("Level7-crash.jsonl", 30.0f,
         [&](int) { return replay->IsPlaying() && !looked && replay->ShownStep() >= replay->CrashStep() - 20; },
         [&] { return looked; });
    EXPECT_TRUE(looked) << "the replay never reached its crash";
}

TEST_F(InstantReplayCapture, CrashFrames) {
    // Frames for the animated picture of docs/: only when asked for, they take a while.
    const char* dir = std::getenv("WOBBLE_CRASH_FRAMES_DIR");
    if (!dir) GTEST_SKIP() << "set WOBBLE_CRASH_FRAMES_DIR to capture the crash's frames";
    overlay = std::make_unique<engine::Overlay>();
    ASSERT_TRUE(overlay->Init());
    ASSERT_TRUE(overlay->AttachRenderer(renderer.get()));
    engine::Random::InitState(1);  // as the script was recorded (wobble --seed 1)
    BuildGame("Level7", false);
    auto* replay = scene.FindObjectOfType<InstantReplay>();
    Level* level = nullptr;
    int shot = 0;
    bool replayed = false;
    afterDraw = [&](int) {
        char name[64];
        std::snprintf(name, sizeof name, "/frame%04d.png", shot++);
        EXPECT_TRUE(renderer->Screenshot(std::string(dir) + name));
    };
    Play(
        "Level7-crash.jsonl", 40.0f,
        [&](int frame) {
            if (!level) level = CurrentLevel();
            // From a second before the crash, every fifth frame; the replay every eighth.
            if (replay->IsPlaying()) return frame % 8 == 0;
            return engine::Time::TimeSinceStart() > 4.6f && !replayed && frame % 5 == 0;
        },
        [&] {
            replayed = replayed || replay->IsPlaying();
            return replayed && !replay->IsPlaying();
        });
    EXPECT_GT(shot, 50);
}

TEST_F(InstantReplayCapture, GhostPicture) {
    const char* dir = std::getenv("WOBBLE_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "set WOBBLE_SCREENSHOT_DIR to take the ghost's picture";
    // Level0 cleared with its script becomes the best clear; the next run leans left all the
    // way, and the ghost rides its best line beside it.
    engine::Random::InitState(1);
    BuildGame("Level0", false);
    recorder = scene.CreateGameObject("Recorder")->AddComponent<RunRecorder>();
    auto folder = std::make_shared<RunsFolder>(data / "runs");
    recorder->OnRunFinished.Add([folder](const RunRecording& run) { (void)folder->OfferBest(run); });
    auto* ghost = scene.FindObjectOfType<GhostRider>();
    ASSERT_NE(ghost, nullptr);
    ghost->SetBestSource([folder](const std::string& level, int variant) { return folder->Best(level, variant); });
    Play("Level0-clear.jsonl", 15.5f, [](int) { return false; }, [] { return false; });
    ASSERT_NE(folder->Best("Level0", 0), nullptr);
    InputFeed().FeedTouchDown(0, {270, 480});
    bool taken = false;
    int inRun = 0;
    afterDraw = [&](int) {
        EXPECT_TRUE(ghost->Showing());
        EXPECT_TRUE(renderer->Screenshot(std::string(dir) + "/ghost.png"));
        taken = true;
    };
    Play("", 8.0f,
         [&](int) {
             if (++inRun == 2) InputFeed().FeedTouchMove(0, {250, 470});  // a little left and down
             return inRun == 60 * 4;
         },
         [&] { return taken; });
    EXPECT_TRUE(taken);
}

// The courses through the real renderer, in an offscreen window: each level's start
// as the player first sees it (the road ahead, the rider, its own sky above), and a
// ride captured frame by frame. With WOBBLE_SCREENSHOT_DIR set the pictures are kept
// there (docs/ holds the ones the README shows; tools/courses/make_gif.sh joins the
// ride's frames into docs/ride.gif).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/ui/Overlay.h"
#include "engine/platform/Screen.h"
#include "engine/core/Random.h"
#include "rider/RenderedRideWorld.h"
#include "thumb/ThumbLevelList.h"

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class RideCapture : public testsupport::RenderedRideWorld {
protected:
    /// Renders the scene as it is now.
    void Draw() { renderer->Render(scene); }
    Rgb PixelAt(const std::vector<uint8_t>& px, int w, int h, int x, int yFromBottom) const {
        const size_t i = (static_cast<size_t>(h - 1 - yFromBottom) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    /// Keeps a picture under WOBBLE_SCREENSHOT_DIR when it is set.
    void Keep(const std::string& name) {
        if (const char* dir = std::getenv("WOBBLE_SCREENSHOT_DIR")) {
            EXPECT_TRUE(renderer->Screenshot(std::string(dir) + "/" + name));
        }
    }
};

}  // namespace

TEST_F(RideCapture, EveryCourseShowsRoadAheadAndSkyAbove) {
    // Every level of the game (levelNames of the game scene).
    const std::vector<std::string> levels = ThumbLevelList::Read();
    ASSERT_FALSE(levels.empty());
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        if (main) engine::GameObject::DestroyImmediate(main->gameObject()->transform()->Root()->gameObject());
        BuildGame(level);
        Ride(1.0f);  // the start camera settles
        Draw();
        int w = 0, h = 0;
        const auto px = renderer->ReadPixels(w, h);
        ASSERT_EQ(w, ScreenWidth);
        // The light road just ahead of the board and beside the rider (straight ahead the
        // rider's own body covers it); at the top, the blue sky.
        engine::Camera* camera = engine::Camera::Main();
        ASSERT_NE(camera, nullptr);
        const engine::Vector3 ahead = Board()->Position() + engine::Vector3(1.5f, 0, 4.0f);
        const engine::Vector3 sp = camera->WorldToScreenPoint(ahead);
        ASSERT_GE(sp.z, 0.0f);
        const Rgb road = PixelAt(px, w, h, std::clamp(static_cast<int>(sp.x), 0, w - 1),
                                 std::clamp(static_cast<int>(sp.y), 0, h - 1));
        EXPECT_GT(road.r + road.g + road.b, 3 * 150) << "road " << road.r << " " << road.g << " " << road.b << " at " << sp.x << "," << sp.y;
        // At the top, the course's own sky: between its zenith and horizon colours (the
        // start camera looks down, so the top is near the horizon, with some sun glow).
        const Rgb sky = PixelAt(px, w, h, w / 2, h - 4);
        const auto* env = scene.FindObjectOfType<engine::RenderEnvironment>();
        ASSERT_NE(env, nullptr) << "every course sets its sky";
        const engine::Color zen = env->skyZenithColor, hor = env->skyHorizonColor;
        const int got[3] = {sky.r, sky.g, sky.b};
        const float lo[3] = {std::min(zen.r, hor.r), std::min(zen.g, hor.g), std::min(zen.b, hor.b)};
        const float hi[3] = {std::max(zen.r, hor.r), std::max(zen.g, hor.g), std::max(zen.b, hor.b)};
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(got[c], 255.0f * lo[c] - 40.0f) << "sky " << sky.r << " " << sky.g << " " << sky.b;
            EXPECT_LE(got[c], 255.0f * hi[c] + 40.0f) << "sky " << sky.r << " " << sky.g << " " << sky.b;
        }
        Keep("course-" + level + ".png");
    }
}

TEST_F(RideCapture, TheDebugPanelsDrawOverTheRide) {
    overlay = std::make_unique<engine::Overlay>();
    ASSERT_TRUE(overlay->Init());
    ASSERT_TRUE(overlay->AttachRenderer(renderer.get()));
    BuildGame("Level0");
    auto debug = std::make_shared<DebugApp>();
    debug->showSkaterInputDebugUI = true;
    debug->showCameraDebugUI = true;
    Rider()->debugApp = debug;
    CameraFollower()->debugApp = debug;
    Press(0.5f, 0.5f);
    DragTo(0.5f, 0.4f, 0.2f);
    Ride(0.5f);
    // One frame drawn with the overlay: the panels are dark boxes at the top left.
    InputFeed().BeginFrame();
    engine::TimeControl::BeginFrame(FrameSeconds);
    scene.Update();
    scene.LateUpdate();
    Draw();
    overlay->BeginFrame(FrameSeconds);
    scene.OnGUI();
    overlay->EndFrame(&scene);
    engine::TimeControl::EndFrame();
    int w = 0, h = 0;
    const auto px = renderer->ReadPixels(w, h);
    const Rgb inPanel = PixelAt(px, w, h, 330, h - 300);  // inside "Input Debug", right of the text
    const Rgb inCamera = PixelAt(px, w, h, 330, 100);      // inside "Camera Debug" at the bottom
    EXPECT_LT(inPanel.r + inPanel.g + inPanel.b, 3 * 120) << inPanel.r << " " << inPanel.g << " " << inPanel.b;
    EXPECT_LT(inCamera.r + inCamera.g + inCamera.b, 3 * 120);
    Keep("debug-panels.png");
}

TEST_F(RideCapture, RideFrames) {
    // Frames for the animated picture of docs/: only when asked for, they take a while.
    // WOBBLE_RIDE_LEVEL picks another course (Level0 unless set), WOBBLE_RIDE_SCRIPT
    // another of its scripts (its clearing ride unless set).
    const char* dir = std::getenv("WOBBLE_RIDE_FRAMES_DIR");
    if (!dir) GTEST_SKIP() << "set WOBBLE_RIDE_FRAMES_DIR to capture the ride's frames";
    const std::string level = std::getenv("WOBBLE_RIDE_LEVEL") ? std::getenv("WOBBLE_RIDE_LEVEL") : "Level0";
    const std::string script =
        std::getenv("WOBBLE_RIDE_SCRIPT") ? std::getenv("WOBBLE_RIDE_SCRIPT") : level + "-clear.jsonl";
    engine::Random::InitState(1);  // as the script was recorded (wobble --seed 1)
    BuildGame(level, false);
    int frame = 0, shot = 0, afterClear = 0;
    PlayScript(script, 45.0f, [&] {
        if (frame++ % 6 == 0) {
            Draw();
            char name[64];
            std::snprintf(name, sizeof name, "/frame%04d.png", shot++);
            EXPECT_TRUE(renderer->Screenshot(std::string(dir) + name));
        }
        // A second past the goal (three past a death), then stop.
        Level* l = CurrentLevel();
        if (l && l->Cleared) return ++afterClear > 60;
        return Body() && Body()->IsDead() && ++afterClear > 180;
    });
    EXPECT_GT(shot, 30);
}

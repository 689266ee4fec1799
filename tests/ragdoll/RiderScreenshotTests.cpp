// The rider as the player sees it: the test scene rendered through SDL's offscreen
// driver, standing, crouched and just after death. The pixels where the body is must
// show the body's colours, and the dead body the death material. With
// WOBBLE_SCREENSHOT_DIR set, the frames are written there (docs/rider-*.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/MeshRenderer.h"
#include "ragdoll/RiderPoser.h"
#include "ragdoll/RiderWorld.h"
#include "ragdoll/WobblejackSettings.h"

namespace {

using engine::Vector3;

// Writes the pose's targets again at every fixed step. Each target is built from the parent bone's
// current world rotation, so a single write would go stale as soon as the body moved. While pose
// is null, Apply writes nothing.
class PoseEveryStep : public engine::Behaviour {
public:
    std::unique_ptr<testsupport::RiderPoser> poser;
    const RagdollPoseData::Pose* pose = nullptr;
    int ExecutionOrder() const override { return -100; }
    void FixedUpdate() override { poser->Apply(pose); }
};

class RiderScreenshotTests : public testsupport::RiderWorld {
protected:
    void SetUp() override {
        RiderWorld::SetUp();
        // The last argument, 0, keeps a driver already chosen in the environment. The variable has
        // to be set before the window opens, because SDL reads it when its video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::Screen::Reset();
        engine::RenderPipelineSettings::SetActive(nullptr);
        engine::WindowSettings ws;
        ws.width = 540;
        ws.height = 960;
        ws.hidden = true;
        ws.vsync = false;
        // A skip here leaves renderer, root and camera null and the drivers empty, and TearDown
        // still runs, so it must cope with that state.
        if (!window.Open(ws)) GTEST_SKIP() << "no GL context can be created here: " << window.LastError();
        std::string error;
        renderer = engine::GLRenderer::Create(window, &error);
        ASSERT_NE(renderer, nullptr) << error;
        settings = engine::Resources::Load<WobblejackSettings>("WobblejackSettings");
        auto tpl = engine::Resources::LoadTemplate("RagdollTestScene");
        ASSERT_TRUE(tpl);
        root = engine::Instantiate(*tpl, nullptr, scene.get());
        // Each of Rider0, Rider1 and Rider2 gets its own poser, since a poser caches bones by name
        // under one root and the three riders share those names.
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* r = root->transform()->Find("Rider" + std::to_string(i))->gameObject();
            auto* d = r->AddComponent<PoseEveryStep>();
            d->poser = std::make_unique<testsupport::RiderPoser>(*r);
            drivers.push_back(d);
        }
        // Comes after the loop because Pose reaches only the drivers already in the list.
        Pose(settings->standPoseName);
        camera = engine::Camera::Main();
        ASSERT_NE(camera, nullptr);
    }
    // The renderer goes before the window it was created on, and the scene goes last, in the base
    // class. The drivers are borrowed from their game objects, so the list is only cleared.
    void TearDown() override {
        drivers.clear();
        renderer.reset();
        window.Close();
        engine::Screen::Reset();
        RiderWorld::TearDown();
    }
    void Pose(const std::string& name) {
        for (auto* d : drivers) d->pose = settings->poseData->FindPose(name);
    }
    /// Steps, renders and returns the frame's pixels (RGBA rows from the top).
    std::vector<uint8_t> Shoot(float seconds, const char* file) {
        StepSeconds(seconds);
        renderer->Render(*scene);
        if (const char* dir = std::getenv("WOBBLE_SCREENSHOT_DIR")) {
            EXPECT_TRUE(renderer->Screenshot(std::string(dir) + "/" + file));
        }
        // Fills width and height, which At needs for its clamping and indexing, so a Shoot must
        // come before the first At.
        return renderer->ReadPixels(width, height);
    }
    /// Colour under a world point (red, green, blue 0..255).
    std::array<int, 3> At(const std::vector<uint8_t>& px, const Vector3& world) const {
        // Screen y counts up from the bottom while the pixel rows run from the top, hence the
        // flip: in a frame 960 high, y = 0 reads row 959. Points outside the frame are clamped to
        // its edge.
        const Vector3 s = camera->WorldToScreenPoint(world);
        const int x = std::clamp(static_cast<int>(s.x), 0, width - 1);
        const int y = height - 1 - std::clamp(static_cast<int>(s.y), 0, height - 1);
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    engine::Transform* MiddleBone(const std::string& name) const {
        return root->transform()->Find("Rider1")->FindDeep(name);
    }

    engine::Window window;
    std::unique_ptr<engine::GLRenderer> renderer;
    std::shared_ptr<const WobblejackSettings> settings;
    engine::GameObject* root = nullptr;
    std::vector<PoseEveryStep*> drivers;
    engine::Camera* camera = nullptr;
    int width = 0, height = 0;
};

TEST_F(RiderScreenshotTests, StandingCrouchedAndDead) {
    // Standing: the chest shows the orange shirt.
    auto stand = Shoot(2.0f, "rider-stand.png");
    ASSERT_FALSE(stand.empty());
    // The offset, 0.08 up and 0.1 forward in the bone's own axes, moves the sample from the bone's
    // origin toward the front of the chest.
    const auto shirt = At(stand, MiddleBone("Spine_3")->TransformPoint({0, 0.08f, 0.1f}));
    EXPECT_GT(shirt[0], shirt[2] + 40) << "orange expected at the chest";
    const float standingHead = MiddleBone("Head")->Position().y;

    // This changes only the targets. The 1.5 s of stepping that follow give the joints time to
    // bring the head down.
    Pose(settings->crouchPoseName);
    auto crouch = Shoot(1.5f, "rider-crouch.png");
    EXPECT_LT(MiddleBone("Head")->Position().y, standingHead - 0.15f);

    // Dead: the body takes the grey death material.
    engine::GameObject* rider = root->transform()->Find("Rider1")->gameObject();
    rider->GetComponent<Ragdoll>()->OnDeath(MiddleBone("Spine_3")->gameObject()->GetComponent<RagdollPart>(),
                                            DeathCause::ForceKill);
    auto dead = Shoot(0.35f, "rider-dead.png");
    const auto grey = At(dead, MiddleBone("Spine_3")->Position());
    // Compares red with blue only, so it tests for a neutral tint and not for brightness: 120
    // against 100 passes, 200 against 100 fails.
    EXPECT_LT(std::abs(grey[0] - grey[2]), 60) << "the dead body is grey";
}

}  // namespace

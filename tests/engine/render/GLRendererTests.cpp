// Renders real frames through SDL's offscreen driver (or a display, when there is one)
// and looks at the pixels. Skips only when no GL context can be made at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/RenderShowcase.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
    int Sum() const { return r + g + b; }
};

class GLRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        TimeControl::Reset();
        Screen::Reset();
        RenderPipelineSettings::SetActive(nullptr);
        WindowSettings ws;
        ws.width = 270;
        ws.height = 480;
        ws.hidden = true;
        ws.vsync = false;
        if (!window.Open(ws)) GTEST_SKIP() << "no GL context can be created here: " << window.LastError();
        std::string error;
        renderer = GLRenderer::Create(window, &error);
        ASSERT_NE(renderer, nullptr) << error;
    }
    void TearDown() override {
        scene.reset();
        renderer.reset();
        window.Close();
        Screen::Reset();
    }

    // A ground slab, a tower and a low box, a sun from the upper left, a camera behind.
    void BuildBoxes() {
        scene = std::make_unique<Scene>("Boxes");
        auto shape = [&](const char* name, Vector3 pos, Vector3 scale, Color color) {
            GameObject* go = scene->CreateGameObject(name);
            go->transform()->SetPosition(pos);
            go->transform()->SetLocalScale(scale);
            go->AddComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Box);
            go->AddComponent<MeshRenderer>()->SetColor(color);
            return go;
        };
        shape("Ground", {0, -0.5f, 5}, {40, 1, 40}, Color(0.8f, 0.8f, 0.8f));
        shape("Tower", {0, 2, 6}, {1, 4, 1}, Color(0.9f, 0.4f, 0.3f));
        shape("Low", {-2.5f, 0.5f, 4}, {1, 1, 1}, Color(0.3f, 0.6f, 0.9f));
        GameObject* sun = scene->CreateGameObject("Sun");
        // Light travels to +X, +Z and down: faces turned to -X or -Z are lit, +X faces are in shade.
        sun->transform()->SetRotation(Quaternion::LookRotation(Vector3{1.0f, -1.0f, 1.0f}.Normalized()));
        sun->AddComponent<Light>()->shadowStrength = 1.0f;
        GameObject* cam = scene->CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({3, 4, -6});
        cam->transform()->LookAt({0, 1, 5});
        camera = cam->AddComponent<Camera>();
    }

    Rgb PixelAt(const std::vector<uint8_t>& px, int w, int h, int x, int yFromBottom) const {
        const int y = h - 1 - yFromBottom;
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    Rgb PixelOfWorld(const std::vector<uint8_t>& px, int w, int h, const Vector3& world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return PixelAt(px, w, h, std::clamp(static_cast<int>(s.x), 0, w - 1), std::clamp(static_cast<int>(s.y), 0, h - 1));
    }

    Window window;
    std::unique_ptr<GLRenderer> renderer;
    std::unique_ptr<Scene> scene;
    Camera* camera = nullptr;
};

TEST_F(GLRendererTest, SkyLitAndShadowedSurfacesDiffer) {
    BuildBoxes();
    renderer->Render(*scene);
    int w = 0, h = 0;
    const auto px = renderer->ReadPixels(w, h);
    ASSERT_EQ(w, 270);
    ASSERT_EQ(h, 480);
    // Sky at the top: blue above the horizon, brighter blue than red.
    const Rgb sky = PixelAt(px, w, h, w / 2, h - 2);
    EXPECT_GT(sky.b, sky.r + 40) << "sky " << sky.r << "," << sky.g << "," << sky.b;
    // The tower's sunlit -Z face against its shaded +X face (both seen from the camera).
    const Rgb lit = PixelOfWorld(px, w, h, {0.0f, 2.5f, 5.5f});
    const Rgb shade = PixelOfWorld(px, w, h, {0.5f, 2.5f, 6.0f});
    EXPECT_GT(lit.Sum(), shade.Sum() + 90) << "lit " << lit.Sum() << " shade " << shade.Sum();
    // Ground in the tower's shadow (it falls towards +X) against open ground.
    const Rgb inShadow = PixelOfWorld(px, w, h, {1.2f, 0.0f, 7.2f});
    const Rgb open = PixelOfWorld(px, w, h, {-2.0f, 0.0f, 2.0f});
    EXPECT_GT(open.Sum(), inShadow.Sum() + 90) << "open " << open.Sum() << " shadow " << inShadow.Sum();
    EXPECT_GE(renderer->Stats().drawCalls, 2);
    if (const char* dir = std::getenv("WOBBLE_SCREENSHOT_DIR")) {
        EXPECT_TRUE(renderer->Screenshot(std::string(dir) + "/boxes.png"));
    }
}

TEST_F(GLRendererTest, ShowcaseScreenshot) {
    scene = std::make_unique<Scene>("Showcase");
    RenderShowcase::Build(*scene, 500);
    for (int i = 0; i < 30; ++i) {
        TimeControl::BeginFrame(1.0f / 60.0f);
        scene->StepFrameNoPhysics();
        TimeControl::EndFrame();
    }
    renderer->Render(*scene);
    const std::string path = (std::filesystem::temp_directory_path() / "wobble_showcase.png").string();
    ASSERT_TRUE(renderer->Screenshot(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    if (const char* dir = std::getenv("WOBBLE_SCREENSHOT_DIR")) std::filesystem::copy_file(path, std::string(dir) + "/showcase.png", std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

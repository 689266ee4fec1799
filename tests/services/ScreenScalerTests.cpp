// The off-screen scaler: the texture size for a screen and a density, and a real frame
// drawn through it (SDL's offscreen driver): the main camera's picture in a texture of
// the scaled size, shown over the whole screen by the raw image.
#include "services/ScreenScaler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

using Ovelto::ScreenScaler;
using Size = ScreenScaler::Size;

TEST(ScreenScalerSizeTest, TheDensityScalesTheScreenAndTheShorterSideKeepsItsMinimum) {
    const struct {
        int requestDpi, minVMin;
        float screenDpi;
        int width, height;
        Size expected;
    } cases[] = {
        {100, 240, 200.0f, 540, 960, {270, 480}},     // half the density, half the size
        {100, 240, 420.0f, 1080, 2400, {258, 572}},   // 257.14 x 571.43, rounded up
        {100, 480, 420.0f, 1080, 2400, {480, 1067}},  // the shorter side held at 480
        {100, 240, 400.0f, 960, 540, {427, 240}},     // landscape: the height is the shorter side
        {100, 240, 96.0f, 540, 960, {563, 1000}},     // above the screen's density: larger than it
        {100, 240, 0.0f, 540, 960, {540, 960}},       // no density reported: the screen's size
        {0, 0, 400.0f, 540, 960, {1, 1}},             // nothing asked: still one pixel
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenScaler::ScaledSize(c.requestDpi, c.minVMin, c.screenDpi, c.width, c.height), c.expected)
            << c.requestDpi << " dpi of " << c.screenDpi << " on " << c.width << "x" << c.height;
}

TEST(ScreenScalerSizeTest, NothingIsMadeBeforeTheStartAndMissingReferencesAreLogged) {
    engine::Scene scene("Scaler");
    auto* scaler = scene.CreateGameObject("Scaler")->AddComponent<ScreenScaler>();
    EXPECT_EQ(scaler->ScaledWidth(), 0);
    EXPECT_EQ(scaler->ScaledHeight(), 0);
    EXPECT_EQ(scaler->Texture(), nullptr);
    engine::Screen::Reset();  // 540 x 960
    engine::DeviceInfo::ResetToDefaults();
    engine::DeviceInfo::SetScreenDpi(200.0f);
    engine::LogCapture log;
    scaler->ManualStart();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "[ScreenScaler] mainCamera"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "[ScreenScaler] blitDestination"));
    EXPECT_EQ(scaler->ScaledWidth(), 270);
    EXPECT_EQ(scaler->ScaledHeight(), 480);
    engine::DeviceInfo::ResetToDefaults();
}

namespace {

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const std::vector<uint8_t>& px, int w, int h, int x, int yFromBottom) {
    const size_t i = (static_cast<size_t>(h - 1 - yFromBottom) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return {px[i], px[i + 1], px[i + 2]};
}

class ScreenScalerRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::TimeControl::Reset();
        engine::Screen::Reset();
        engine::DeviceInfo::ResetToDefaults();
        engine::RenderPipelineSettings::SetActive(nullptr);
        engine::WindowSettings ws;
        ws.width = 270;
        ws.height = 480;
        ws.hidden = true;
        ws.vsync = false;
        if (!window.Open(ws)) GTEST_SKIP() << "no GL context can be created here: " << window.LastError();
        std::string error;
        renderer = engine::GLRenderer::Create(window, &error);
        ASSERT_NE(renderer, nullptr) << error;
        overlay = std::make_unique<engine::Overlay>();
        ASSERT_TRUE(overlay->Init());
        ASSERT_TRUE(overlay->AttachRenderer(renderer.get()));
    }
    void TearDown() override {
        overlay.reset();
        scene.reset();
        renderer.reset();
        window.Close();
        engine::Screen::Reset();
        engine::DeviceInfo::ResetToDefaults();
    }
    void Frame() {
        engine::TimeControl::BeginFrame(1.0f / 60.0f);
        scene->StepFrameNoPhysics();
        renderer->Render(*scene);
        overlay->BeginFrame(1.0f / 60.0f);
        overlay->EndFrame(scene.get());
        engine::TimeControl::EndFrame();
    }

    engine::Window window;
    std::unique_ptr<engine::GLRenderer> renderer;
    std::unique_ptr<engine::Overlay> overlay;
    std::unique_ptr<engine::Scene> scene;
};

}  // namespace

TEST_F(ScreenScalerRenderTest, TheMainCameraDrawsAtTheLowerDensityAndTheRawImageShowsItOverTheScreen) {
    // A 270 x 480 screen at 400 dpi, drawn at 100 dpi: a quarter of the size, but the
    // shorter side is held at 120 pixels, so the texture is 120 x 214 (213.3 rounded up).
    engine::DeviceInfo::SetScreenDpi(400.0f);
    scene = std::make_unique<engine::Scene>("Scaled");
    // A white box in the middle, in front of a blue background.
    engine::GameObject* box = scene->CreateGameObject("Box");
    box->transform()->SetPosition({0.0f, 0.0f, 5.0f});
    box->AddComponent<engine::MeshFilter>()->SetPrimitive(engine::PrimitiveType::Box);
    box->AddComponent<engine::MeshRenderer>()->SetColor(engine::Color(1.0f, 1.0f, 1.0f));
    scene->CreateGameObject("Sun")->AddComponent<engine::Light>();  // shines along +Z, on the box's front
    engine::GameObject* cam = scene->CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    engine::Camera* mainCamera = cam->AddComponent<engine::Camera>();
    mainCamera->clearFlags = engine::CameraClearFlags::SolidColor;
    mainCamera->backgroundColor = engine::Color(0.0f, 0.0f, 1.0f, 1.0f);
    // The blit camera draws nothing but the black screen under the user interface.
    engine::Camera* blitCamera = scene->CreateGameObject("Blit Camera")->AddComponent<engine::Camera>();
    blitCamera->clearFlags = engine::CameraClearFlags::SolidColor;
    blitCamera->backgroundColor = engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
    blitCamera->cullingMask = 0;
    blitCamera->depth = 1.0f;
    engine::GameObject* canvas = scene->CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>()->scaleWithScreenSize = false;
    engine::GameObject* view = scene->CreateGameObject("View", canvas->transform());
    view->AddComponent<engine::RectTransform>()->StretchToParent();
    auto* image = view->AddComponent<engine::RawImage>();

    auto* scaler = scene->CreateGameObject("ScreenScaler")->AddComponent<ScreenScaler>();
    scaler->minVMin = 120;
    scaler->mainCamera = mainCamera;
    scaler->blitCamera = blitCamera;
    scaler->blitDestination = image;
    scaler->ManualStart();
    EXPECT_EQ(scaler->ScaledWidth(), 120);
    EXPECT_EQ(scaler->ScaledHeight(), 214);
    ASSERT_NE(scaler->Texture(), nullptr);
    EXPECT_EQ(scaler->Texture()->Name(), "RT_120x214");
    EXPECT_EQ(scaler->Texture()->DepthBits(), 24);
    EXPECT_EQ(mainCamera->targetTexture, scaler->Texture());
    EXPECT_EQ(image->texture, scaler->Texture());
    EXPECT_EQ(blitCamera->targetTexture, nullptr);

    Frame();
    Frame();
    // The texture as drawn: 120 x 214, the box in the middle, the background at a corner.
    int tw = 0, th = 0;
    const auto texel = renderer->ReadTexturePixels(*scaler->Texture(), tw, th);
    ASSERT_EQ(tw, 120);
    ASSERT_EQ(th, 214);
    const Rgb boxTexel = PixelAt(texel, tw, th, tw / 2, th / 2);
    const Rgb backTexel = PixelAt(texel, tw, th, 2, 2);
    EXPECT_GT(boxTexel.r + boxTexel.g, 200) << "the box: " << boxTexel.r << " " << boxTexel.g << " " << boxTexel.b;
    EXPECT_LT(backTexel.r + backTexel.g, 20);
    EXPECT_GT(backTexel.b, 240);

    // The screen: the same picture over the whole 270 x 480, scaled up by the raw image.
    int w = 0, h = 0;
    const auto px = renderer->ReadPixels(w, h);
    ASSERT_EQ(w, 270);
    ASSERT_EQ(h, 480);
    const Rgb boxPixel = PixelAt(px, w, h, w / 2, h / 2);
    const Rgb backPixel = PixelAt(px, w, h, 3, 3);
    const Rgb topRight = PixelAt(px, w, h, w - 3, h - 3);
    EXPECT_NEAR(boxPixel.r, boxTexel.r, 12);
    EXPECT_NEAR(boxPixel.g, boxTexel.g, 12);
    EXPECT_NEAR(boxPixel.b, boxTexel.b, 12);
    EXPECT_GT(backPixel.b, 240) << "the raw image covers the screen";
    EXPECT_GT(topRight.b, 240);
    EXPECT_EQ(renderer->Stats().cameras, 2);
}

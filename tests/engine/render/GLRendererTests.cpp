// Renders real frames through SDL's offscreen driver (or a display, when there is one)
// and looks at the pixels. Skips only when no GL context can be made at all.
// With WOBBLE_SCREENSHOT_DIR set, the screenshots are also written there (docs/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>

#include "engine/TempFolder.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/RenderShowcase.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DebugPanel.h"
#include "engine/ui/Image.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Channels are ints, so differences and margins such as r + 40 do not wrap as bytes would. Sum()
// serves as a rough brightness from 0 to 765.
struct Rgb {
    int r, g, b;
    int Sum() const { return r + g + b; }
};

// Everything that holds GL objects depends on the window's context: the window opens first, then
// the renderer, then a scene and perhaps an overlay, and TearDown goes back the other way.
class GLRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Time, screen size and pipeline settings are global, and a test that stopped early may
        // have left its own values in them.
        TimeControl::Reset();
        Screen::Reset();
        RenderPipelineSettings::SetActive(nullptr);
        WindowSettings ws;
        ws.width = 270;
        ws.height = 480;
        ws.hidden = true;
        ws.vsync = false;
        // A machine without GL skips the test; a renderer that fails although a context exists is
        // a failure.
        if (!window.Open(ws)) GTEST_SKIP() << "no GL context can be created here: " << window.LastError();
        std::string error;
        renderer = GLRenderer::Create(window, &error);
        ASSERT_NE(renderer, nullptr) << error;
    }
    void TearDown() override {
        // The overlay is attached to the renderer, so it goes first, and the renderer must go
        // while the context still exists. Some tests call TearDown themselves to open another
        // window and it then runs a second time, so each step has to accept being already done.
        overlay.reset();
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
        // The slab is 1 high and centred at y = -0.5, so its top is y = 0. The tower is 4 high and
        // centred at y = 2, so it stands on it, with its sides at x = -0.5 and 0.5 and z = 5.5 and
        // 6.5. The sampled points below rely on these numbers.
        shape("Ground", {0, -0.5f, 5}, {40, 1, 40}, Color(0.8f, 0.8f, 0.8f));
        shape("Tower", {0, 2, 6}, {1, 4, 1}, Color(0.9f, 0.4f, 0.3f));
        shape("Low", {-2.5f, 0.5f, 4}, {1, 1, 1}, Color(0.3f, 0.6f, 0.9f));
        GameObject* sun = scene->CreateGameObject("Sun");
        // Light travels to +X, +Z and down: faces turned to -X or -Z are lit, +X faces are in shade.
        sun->transform()->SetRotation(Quaternion::LookRotation(Vector3{1.0f, -1.0f, 1.0f}.Normalized()));
        // Full strength gives the largest difference between shadow and open ground, which the
        // brightness margin needs.
        sun->AddComponent<Light>()->shadowStrength = 1.0f;
        GameObject* cam = scene->CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        // From this side the camera sees the tower's lit -Z face and its shaded +X face at once.
        cam->transform()->SetPosition({3, 4, -6});
        cam->transform()->LookAt({0, 1, 5});
        camera = cam->AddComponent<Camera>();
    }

    // The pixels are four bytes each with the top row first, while the tests count y from the
    // bottom. For h = 480, yFromBottom = 478 is row 1, and with w = 270 and x = 135 the index is
    // (270 + 135) x 4 = 1620. There is no bounds check; callers must stay inside the image.
    Rgb PixelAt(const std::vector<uint8_t>& px, int w, int h, int x, int yFromBottom) const {
        const int y = h - 1 - yFromBottom;
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    // Projects a world point to the pixel that shows it. A point outside the view is clamped to
    // the image's edge, so it reads an unrelated pixel instead of going out of bounds. Needs
    // BuildBoxes() first, which sets camera.
    Rgb PixelOfWorld(const std::vector<uint8_t>& px, int w, int h, const Vector3& world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return PixelAt(px, w, h, std::clamp(static_cast<int>(s.x), 0, w - 1), std::clamp(static_cast<int>(s.y), 0, h - 1));
    }

    // A failed ASSERT leaves this helper alone and marks the test as failed; the calling test goes
    // on.
    void OpenOverlay() {
        overlay = std::make_unique<Overlay>();
        ASSERT_TRUE(overlay->Init());
        ASSERT_TRUE(overlay->AttachRenderer(renderer.get()));
    }
    // Runs one frame in the engine's order: advance the clock, step the scene, draw it, then put
    // the overlay on top. The gui callback runs between the overlay's BeginFrame and EndFrame,
    // where panels may be drawn; without an overlay it is ignored.
    void Frame(float dt = 1.0f / 60.0f, const std::function<void()>& gui = {}) {
        TimeControl::BeginFrame(dt);
        scene->StepFrameNoPhysics();
        renderer->Render(*scene);
        if (overlay) {
            overlay->BeginFrame(dt);
            if (gui) gui();
            overlay->EndFrame(scene.get());
        }
        TimeControl::EndFrame();
    }

    Window window;
    std::unique_ptr<GLRenderer> renderer;
    std::unique_ptr<Overlay> overlay;
    std::unique_ptr<Scene> scene;
    // Owned by the scene and set by BuildBoxes() alone; tests that build the showcase leave it
    // null and cannot use PixelOfWorld().
    Camera* camera = nullptr;
};

// Compares pairs of pixels from one image instead of fixed colours, since exact values may vary
// between GL drivers. The margin of 90 is spread over three channels, about 30 each.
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
    // Going back towards the sun from here leads to smaller x and z, away from both boxes, so
    // nothing blocks the light.
    const Rgb open = PixelOfWorld(px, w, h, {-2.0f, 0.0f, 2.0f});
    EXPECT_GT(open.Sum(), inShadow.Sum() + 90) << "open " << open.Sum() << " shadow " << inShadow.Sum();
    EXPECT_GE(renderer->Stats().drawCalls, 2);
    // The picture is written just on request; the checks do not depend on it.
    if (const char* dir = std::getenv("WOBBLE_SCREENSHOT_DIR")) {
        EXPECT_TRUE(renderer->Screenshot(std::string(dir) + "/boxes.png"));
    }
}

TEST_F(GLRendererTest, OverlayPanelIsDrawnWhereItWasPlaced) {
    BuildBoxes();
    OpenOverlay();
    // Covers x from 20 to 170 and y from 30 to 120. The inside sample at (160, 112) is 10 pixels
    // from the right edge and 8 from the bottom one.
    const Rect box{20, 30, 150, 90};  // pixels from the top-left
    Frame(1.0f / 60.0f, [&] {
        DebugPanel panel(box, "Camera Debug", 12, 15);
        panel.Line("State: Gameplay", DebugPanel::Green);
        panel.Line("接地: NO", DebugPanel::Red);
    });
    int w = 0, h = 0;
    const auto px = renderer->ReadPixels(w, h);
    // Inside the box's lower half (below the text) the dark panel covers the sky.
    const Rgb inside = PixelAt(px, w, h, 160, h - 1 - 112);
    const Rgb outside = PixelAt(px, w, h, 200, h - 1 - 60);
    // Makes sure the comparison pixel really is bright sky; against a dark one, the
    // half-brightness check would say little about the panel.
    EXPECT_GT(outside.Sum(), 450);
    EXPECT_LT(inside.Sum(), outside.Sum() / 2) << inside.r << "," << inside.g << "," << inside.b;
    EXPECT_TRUE(overlay->HasJapaneseFont()) << "fonts-noto-cjk is missing: " << overlay->FontPath();
}

// The scene is drawn at half size, 270 x 0.5 = 135 by 480 x 0.5 = 240, and then enlarged, so
// ReadPixels must still return the window's size.
TEST_F(GLRendererTest, RenderScaleAndMsaaKeepTheWindowImage) {
    BuildBoxes();
    auto settings = std::make_shared<RenderPipelineSettings>();
    settings->renderScale = 0.5f;
    settings->msaaSampleCount = 4;
    settings->shadowCascadeCount = 2;
    RenderPipelineSettings::SetActive(settings);
    Frame();
    EXPECT_EQ(renderer->Stats().sceneWidth, 135);
    EXPECT_EQ(renderer->Stats().sceneHeight, 240);
    EXPECT_EQ(renderer->LastQueue().cascades.count, 2);
    int w = 0, h = 0;
    const auto px = renderer->ReadPixels(w, h);
    EXPECT_EQ(w, 270);
    const Rgb sky = PixelAt(px, w, h, w / 2, h - 2);
    EXPECT_GT(sky.b, sky.r + 40);
    // The active settings are global; null returns to the state SetUp starts from.
    RenderPipelineSettings::SetActive(nullptr);
}

TEST_F(GLRendererTest, CameraIntoRenderTextureShownByRawImage) {
    BuildBoxes();
    OpenOverlay();
    // A second camera sees only a solid red background into a texture.
    auto rt = std::make_shared<RenderTexture>(64, 64);
    GameObject* cam2 = scene->CreateGameObject("RT Camera");
    Camera* c2 = cam2->AddComponent<Camera>();
    c2->targetTexture = rt;
    c2->clearFlags = CameraClearFlags::SolidColor;
    c2->backgroundColor = Color(1, 0, 0, 1);
    // With no layer to draw, the texture receives the clear colour alone, so red in the window can
    // come from nowhere else in this scene.
    c2->cullingMask = 0;
    c2->depth = -1;
    GameObject* canvasGo = scene->CreateGameObject("Canvas");
    // With scaling off, a canvas unit is a window pixel, so the 80 x 80 view and the sample at
    // (50, 50) use the same units.
    canvasGo->AddComponent<Canvas>()->scaleWithScreenSize = false;
    GameObject* view = scene->CreateGameObject("View", canvasGo->transform());
    view->AddComponent<RectTransform>()->AnchorAt({0, 0}, {10, 10}, {80, 80});
    view->AddComponent<RawImage>()->texture = rt;
    Frame();
    // The second frame means the texture was already filled once, whichever camera is drawn first.
    Frame();
    int w = 0, h = 0;
    const auto px = renderer->ReadPixels(w, h);
    const Rgb shown = PixelAt(px, w, h, 50, 50);
    // Leaves room for rounding and colour conversion but rules out the sky and the ground, which
    // have plenty of green and blue.
    EXPECT_GT(shown.r, 200);
    EXPECT_LT(shown.g + shown.b, 60);
    EXPECT_EQ(renderer->Stats().cameras, 2);
}

TEST_F(GLRendererTest, DesktopCoreContextRendersTheSame) {
    // SetUp has already opened a window with the default API. Its renderer and context have to go
    // before the same members take the desktop ones.
    TearDown();
    WindowSettings ws;
    ws.width = 270;
    ws.height = 480;
    ws.hidden = true;
    ws.api = GraphicsApi::GL33Core;
    if (!window.Open(ws)) GTEST_SKIP() << "no desktop GL 3.3 context here: " << window.LastError();
    std::string error;
    renderer = GLRenderer::Create(window, &error);
    ASSERT_NE(renderer, nullptr) << error;
    // Confirms that the requested kind of context was really made; otherwise the rest would repeat
    // the ES tests.
    EXPECT_FALSE(renderer->IsES());
    BuildBoxes();
    OpenOverlay();
    Frame(1.0f / 60.0f, [] { DebugPanel({20, 30, 150, 90}, "Core", 12, 15).Line("ok"); });
    int w = 0, h = 0;
    const auto px = renderer->ReadPixels(w, h);
    const Rgb sky = PixelAt(px, w, h, w / 2, h - 2);
    EXPECT_GT(sky.b, sky.r + 40);
    // Samples the same point as the overlay test, since the panel has the same rectangle, and
    // compares it with the sky.
    EXPECT_LT(PixelAt(px, w, h, 160, h - 1 - 112).Sum(), sky.Sum() / 2);
}

TEST_F(GLRendererTest, ShowcaseScreenshot) {
    // The README picture: the showcase course, a debug panel and a canvas banner.
    TearDown();
    // Larger than the fixture's window, for a more readable picture.
    WindowSettings ws;
    ws.width = 540;
    ws.height = 960;
    ws.hidden = true;
    // ASSERT and not a skip: SetUp already made a context here, or this body would not run.
    ASSERT_TRUE(window.Open(ws)) << window.LastError();
    renderer = GLRenderer::Create(window);
    ASSERT_NE(renderer, nullptr);
    scene = std::make_unique<Scene>("Showcase");
    const RenderShowcase::Result built = RenderShowcase::Build(*scene, 500);
    EXPECT_EQ(built.boxes, 500);
    OpenOverlay();
    GameObject* canvasGo = scene->CreateGameObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    GameObject* banner = scene->CreateGameObject("Banner", canvasGo->transform());
    // This canvas keeps its scaling, so sizes are canvas units and not pixels: 820 is wider than
    // the 540 pixel window and still fits. The anchor is the middle of the top edge, so a negative
    // y moves the banner down.
    banner->AddComponent<RectTransform>()->AnchorAt({0.5f, 1.0f}, {0, -150}, {820, 150});
    banner->AddComponent<Image>()->color = Color(0.1f, 0.12f, 0.2f, 0.55f);
    banner->GetComponent<Image>()->cornerRadius = 30;
    GameObject* label = scene->CreateGameObject("Label", banner->transform());
    label->AddComponent<RectTransform>()->StretchToParent();
    Text* text = label->AddComponent<Text>();
    text->text = "ステージ 3  クリア！";
    text->fontSize = 72;
    text->bold = true;
    text->alignment = TextAnchor::MiddleCenter;
    auto gui = [] {
        // Panels are placed in window pixels from the top-left, unlike the canvas: 760 + 190 = 950
        // ends just above the 960 bottom.
        DebugPanel panel({10, 760, 300, 190}, "Input Debug", 15, 22);
        panel.Line("Drag: (0.12, -0.30)");
        panel.Line("Lean: 14.2°  crouch", DebugPanel::Green);
        panel.Line("Grounded: True", DebugPanel::Green);
        panel.Line("接地猶予が経過 → 抑制OFF", DebugPanel::Red);
        panel.Line("Speed: 7.85 m/s  (min:5)", DebugPanel::Green);
        panel.Line("Board ☠ broken: False");
    };
    // Ride forward a little so the board leaves its trail.
    for (int i = 0; i < 12; ++i) {
        // Moves before drawing, so each frame gives the trail a new position: 12 x 0.12 = 1.44
        // forward in all, sinking slightly with the course.
        built.rider->transform()->Translate({0.0f, -0.004f, 0.12f});
        Frame(1.0f / 60.0f, gui);
    }
    testsupport::TempFolder folder;
    const std::string path = (folder / "showcase.png").string();
    ASSERT_TRUE(renderer->Screenshot(path));
    // An image of one flat colour would compress to far less, so the size is a cheap sign that
    // something was drawn.
    EXPECT_GT(std::filesystem::file_size(path), 10000u);
    EXPECT_GT(renderer->Stats().visible, 100);
    // Over 100 visible objects in at most 16 draw calls shows that boxes are drawn in groups, not
    // one by one.
    EXPECT_LE(renderer->Stats().drawCalls, 16);
    // copy_file throws when the target exists unless told to overwrite, and a second run finds the
    // picture of the first.
    if (const char* dir = std::getenv("WOBBLE_SCREENSHOT_DIR"))
        std::filesystem::copy_file(path, std::string(dir) + "/render-scene.png", std::filesystem::copy_options::overwrite_existing);
}

TEST_F(GLRendererTest, EffectsScreenshot) {
    // The second README picture: a carving rider close up with a spray, its board trail,
    // debug rays, on-screen buttons and a debug panel.
    TearDown();
    WindowSettings ws;
    ws.width = 540;
    ws.height = 960;
    ws.hidden = true;
    ASSERT_TRUE(window.Open(ws)) << window.LastError();
    renderer = GLRenderer::Create(window);
    ASSERT_NE(renderer, nullptr);
    scene = std::make_unique<Scene>("Effects");
    const RenderShowcase::Result built = RenderShowcase::Build(*scene, 400);
    Transform* cam = built.camera->transform();
    const Vector3 riderStart = RenderShowcase::CoursePoint(14.0f);
    built.rider->transform()->SetPosition(riderStart);
    built.rider->transform()->SetRotation(Quaternion::Euler(0.0f, 10.0f, -8.0f));
    // The ride below ends at 14 + 0.06 x 39 = 16.34, so placing the camera by the point at 16.4
    // has the rider close up in the last frame.
    const Vector3 riderEnd = RenderShowcase::CoursePoint(16.4f);
    cam->SetPosition(riderEnd + Vector3{2.2f, 2.0f, 4.2f});
    cam->LookAt(riderEnd + Vector3{-0.3f, 0.6f, -0.6f});
    built.camera->fieldOfView = 50.0f;
    // Both emitters become children of the board, so they follow it as the rider moves. Without
    // the board there is nothing to attach them to, hence the ASSERT.
    Transform* board = built.rider->transform()->Find("Board");
    ASSERT_NE(board, nullptr);
    GameObject* sprayGo = scene->CreateGameObject("Spray", board);
    sprayGo->transform()->SetLocalPosition({-2.0f, -1.0f, -0.35f});
    sprayGo->transform()->SetLocalRotation(Quaternion::Euler(-40.0f, -110.0f, 0.0f));
    ParticleSystem* spray = sprayGo->AddComponent<ParticleSystem>();
    spray->rateOverTime = 160.0f;
    spray->startColor = Color::FromBytes(255, 255, 255, 230);
    spray->startColor2 = Color::FromBytes(200, 225, 255, 200);
    spray->startSpeedMin = 2.5f;
    spray->startSpeedMax = 4.5f;
    spray->startSizeMin = 0.06f;
    spray->startSizeMax = 0.16f;
    spray->shapeAngle = 20.0f;
    GameObject* sparksGo = scene->CreateGameObject("Sparks", board);
    sparksGo->transform()->SetLocalPosition({1.8f, -1.0f, -0.45f});
    sparksGo->transform()->SetLocalRotation(Quaternion::Euler(-30.0f, 160.0f, 0.0f));
    ParticleSystem* sparks = sparksGo->AddComponent<ParticleSystem>();
    sparks->rateOverTime = 70.0f;
    sparks->stretched = true;
    sparks->additive = true;
    sparks->startColor = Color::FromBytes(255, 200, 90);
    sparks->startColor2 = Color::FromBytes(255, 130, 40);
    // Equal limits give sparks of one fixed size, while the spray varies between its two.
    sparks->startSizeMin = sparks->startSizeMax = 0.03f;
    sparks->startSpeedMin = 4.0f;
    sparks->startSpeedMax = 7.0f;

    OpenOverlay();
    GameObject* canvasGo = scene->CreateGameObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    // Builds one button from an image and a text child that fills it; the label serves as both
    // object name and caption. With centres at x = -230 and 230 and a width of 420, the two
    // buttons leave a gap of 460 - 420 = 40.
    auto button = [&](const char* label, Vector2 pos, Color color) {
        GameObject* b = scene->CreateGameObject(label, canvasGo->transform());
        b->AddComponent<RectTransform>()->AnchorAt({0.5f, 0.0f}, pos, {420, 150});
        Image* img = b->AddComponent<Image>();
        img->color = color;
        img->cornerRadius = 40;
        b->AddComponent<Button>();
        GameObject* t = scene->CreateGameObject("Text", b->transform());
        t->AddComponent<RectTransform>()->StretchToParent();
        Text* text = t->AddComponent<Text>();
        text->text = label;
        text->fontSize = 58;
        text->bold = true;
        text->alignment = TextAnchor::MiddleCenter;
    };
    button("リトライ", {-230, 120}, Color::FromBytes(242, 109, 91, 235));
    button("次のステージ", {230, 120}, Color::FromBytes(96, 190, 158, 235));
    auto gui = [] {
        // The height allows six rows of 22, the title and five lines, plus 26 for the margins:
        // 158.
        DebugPanel panel({10, 10, 520, 22 * 6 + 26}, "Ground Landing Suppress", 15, 22);
        panel.Line("接地: NO（0.42s 前に離地）");
        panel.Line("抑制: ARMED（猶予残り 0.18s）", DebugPanel::Cyan, true);
        panel.Line("── history ──");
        panel.Line("t=12.40s Left_Foot imp=18.2 ang=12° → SAVED(死亡回避)", DebugPanel::Cyan);
        panel.Line("t=9.85s 接地猶予が経過 → 抑制OFF(以降は着地でも死亡しうる)", DebugPanel::Yellow);
    };
    for (int i = 0; i < 40; ++i) {
        // Takes the position from the course for each step instead of moving in a straight line,
        // so the rider stays on the track.
        const Vector3 p = RenderShowcase::CoursePoint(14.0f + 0.06f * static_cast<float>(i));
        built.rider->transform()->SetPosition(p);
        // Starts 0.3 above the rider's position and reaches 0.3 below it. The rays are issued
        // again before each Frame, so the last frame, the one in the picture, has its own.
        DebugDraw::DrawRay(p + Vector3{0, 0.3f, 0}, Vector3{0, -0.6f, 0}, Color(1.0f, 0.3f, 0.3f, 1.0f));
        DebugDraw::DrawRay(p + Vector3{0, 0.2f, 0}, Quaternion::Euler(0, 25, 0) * Vector3{0, 0, 1.2f}, Color(0.3f, 1.0f, 0.4f, 1.0f));
        Frame(1.0f / 60.0f, gui);
    }
    // 40 frames of 1/60 s are about 0.67 s, in which rates of 160 and 70 emit roughly 107 + 47 =
    // 154 particles. The limit of 50 leaves room for those that have already died.
    EXPECT_GT(renderer->Stats().particles, 50);
    testsupport::TempFolder folder;
    const std::string path = (folder / "effects.png").string();
    ASSERT_TRUE(renderer->Screenshot(path));
    if (const char* dir = std::getenv("WOBBLE_SCREENSHOT_DIR"))
        std::filesystem::copy_file(path, std::string(dir) + "/render-effects.png", std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

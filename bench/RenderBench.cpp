// CPU cost of submitting one frame: the showcase course (500 boxes, a rider, trees, a
// trail) with shadows, plus an overlay with a debug panel and a canvas banner.
//   BM_SubmitFrameGL    Render + overlay through the GL renderer (GPU work excluded:
//                       the GPU is waited for outside the timed region each iteration)
//   BM_BuildQueueNull   the same scene through the null renderer: culling, batching,
//                       shadow fitting alone
// Runs under SDL_VIDEODRIVER=offscreen when no display is set. On llvmpipe the GL
// figure includes the software GPU's vertex work, which runs on the submitting thread;
// GALLIUM_NOOP=1 measures the submission alone.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdlib>

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/RenderShowcase.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DebugPanel.h"
#include "engine/ui/Image.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

void AddBanner(Scene& scene) {
    GameObject* canvasGo = scene.CreateGameObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    GameObject* banner = scene.CreateGameObject("Banner", canvasGo->transform());
    banner->AddComponent<RectTransform>()->AnchorAt({0.5f, 1.0f}, {0, -150}, {820, 150});
    banner->AddComponent<Image>()->color = Color(0.1f, 0.12f, 0.2f, 0.55f);
    GameObject* label = scene.CreateGameObject("Label", banner->transform());
    label->AddComponent<RectTransform>()->StretchToParent();
    Text* text = label->AddComponent<Text>();
    text->text = "ステージ 3  クリア！";
    text->fontSize = 72;
    text->alignment = TextAnchor::MiddleCenter;
}

void Panel() {
    DebugPanel panel({10, 760, 300, 190}, "Input Debug", 15, 22);
    panel.Line("Drag: (0.12, -0.30)");
    panel.Line("Lean: 14.2°  crouch", DebugPanel::Green);
    panel.Line("Grounded: True", DebugPanel::Green);
    panel.Line("接地猶予が経過 → 抑制OFF", DebugPanel::Red);
    panel.Line("Speed: 7.85 m/s  (min:5)", DebugPanel::Green);
    panel.Line("Board broken: False");
}

void BM_SubmitFrameGL(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TimeControl::Reset();
    Window window;
    WindowSettings ws;
    ws.hidden = true;
    ws.vsync = false;
    if (!window.Open(ws)) {
        state.SkipWithError(("no GL context: " + window.LastError()).c_str());
        return;
    }
    auto renderer = GLRenderer::Create(window);
    Overlay overlay;
    overlay.Init();
    // Mesa's no-op driver (GALLIUM_NOOP=1) isolates the CPU cost of issuing GL calls from
    // llvmpipe's software vertex and pixel work; its buffer path crashes in ImGui's GL
    // backend, so there the overlay builds its draw lists without drawing them.
    const bool noop = std::getenv("GALLIUM_NOOP") != nullptr;
    if (!noop) overlay.AttachRenderer(renderer.get());
    Scene scene("Bench");
    RenderShowcase::Build(scene, static_cast<int>(state.range(0)));
    AddBanner(scene);
    for (auto _ : state) {
        renderer->Render(scene);
        overlay.BeginFrame(1.0f / 60.0f);
        Panel();
        overlay.EndFrame(&scene);
        state.PauseTiming();
        glFinish();
        TimeControl::EndFrame();
        state.ResumeTiming();
    }
    state.counters["drawCalls"] = renderer->Stats().drawCalls;
    state.counters["instances"] = renderer->Stats().instances;
    state.counters["visible"] = renderer->Stats().visible;
}
BENCHMARK(BM_SubmitFrameGL)->Arg(500)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Whole frames on this machine's GL (llvmpipe here: a software GPU), GPU work included,
// at MSAA 1 and 4 with one shadow cascade. Real time per frame.
void BM_FrameWallGL(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TimeControl::Reset();
    Window window;
    WindowSettings ws;
    ws.hidden = true;
    ws.vsync = false;
    if (!window.Open(ws)) {
        state.SkipWithError(("no GL context: " + window.LastError()).c_str());
        return;
    }
    auto renderer = GLRenderer::Create(window);
    auto settings = std::make_shared<RenderPipelineSettings>();
    settings->msaaSampleCount = static_cast<int>(state.range(0));
    RenderPipelineSettings::SetActive(settings);
    Scene scene("Bench");
    RenderShowcase::Build(scene, 500);
    for (auto _ : state) {
        renderer->Render(scene);
        glFinish();
        TimeControl::EndFrame();
    }
    RenderPipelineSettings::SetActive(nullptr);
}
BENCHMARK(BM_FrameWallGL)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);

void BM_BuildQueueNull(benchmark::State& state) {
    TimeControl::Reset();
    Screen::Reset();
    NullRenderer renderer;
    Scene scene("Bench");
    RenderShowcase::Build(scene, static_cast<int>(state.range(0)));
    for (auto _ : state) renderer.Render(scene);
    state.counters["visible"] = renderer.Stats().visible;
    state.counters["casters"] = renderer.Stats().shadowCasters;
}
BENCHMARK(BM_BuildQueueNull)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

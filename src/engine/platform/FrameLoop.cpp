#include "engine/platform/FrameLoop.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// A stage that throws is logged; the frame goes on with the next stage.
void RunStage(const std::function<void()>& stage, const char* name) {
    if (!stage) return;
    try {
        stage();
    } catch (const std::exception& e) {
        Log::Error(std::string("frame stage '") + name + "' failed: " + e.what());
    }
}
}  // namespace

int FrameLoop::Step(float frameSeconds) {
    TimeControl::BeginFrame(frameSeconds);
    RunStage(_stages.input, "input");
    RunStage(_stages.uiEvents, "ui events");

    int steps = 0;
    Scene* scene = Scene::Active();
    if (scene) {
        // Fixed steps while the physics clock lags game time; the frame time was already
        // capped, so a stall can never run away with steps.
        while (TimeControl::FixedStepDue()) {
            scene->FixedStep();
            ++steps;
        }
        scene->Update();
        scene->LateUpdate();
    }
    RunStage(_stages.render, "render");
    RunStage(_stages.beginOverlay, "overlay");
    if (scene) scene->OnGUI();
    RunStage(_stages.endOverlay, "overlay");
    if (scene) scene->EndFrame();
    TimeControl::EndFrame();
    ++_frames;
    _physicsSteps += steps;
    return steps;
}

}  // namespace engine

#pragma once
// A small self-running scene used when no game scene is packaged: objects that
// spin and bob, so the loop, the hooks and the report have something to run.
namespace engine {
class Scene;
}

void BuildDemoScene(engine::Scene& scene);

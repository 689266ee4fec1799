#include "app/DemoScene.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"

namespace {

class DemoSpinner : public engine::Behaviour {
public:
    float degreesPerSecond = 90.0f;
    float bobHeight = 0.25f;
    void FixedUpdate() override {
        transform()->Rotate({0.0f, degreesPerSecond * engine::Time::DeltaTime(), 0.0f});
    }
    void Update() override {
        const engine::Vector3 p = transform()->LocalPosition();
        transform()->SetLocalPosition({p.x, bobHeight * std::sin(engine::Time::TimeSinceStart() * 2.0f), p.z});
    }
};

}  // namespace

void BuildDemoScene(engine::Scene& scene) {
    engine::GameObject* root = scene.CreateGameObject("Demo");
    for (int i = 0; i < 8; ++i) {
        engine::GameObject* go = scene.CreateGameObject("Spinner" + std::to_string(i), root->transform());
        go->transform()->SetLocalPosition({static_cast<float>(i) - 3.5f, 0.0f, 4.0f});
        go->AddComponent<DemoSpinner>()->degreesPerSecond = 30.0f * static_cast<float>(i + 1);
    }
    engine::Log::Info("no game scene packaged: running the demo scene");
}

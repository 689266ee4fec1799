#include "app/DemoScene.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderShowcase.h"
#include "engine/scene/Scene.h"

namespace {

// Flies the camera slowly down the showcase course so the demo has motion.
class DemoFlyover : public engine::Behaviour {
public:
    float speed = 4.0f;  ///< m/s along the course
    void LateUpdate() override {
        const float z = engine::Time::TimeSinceStart() * speed;
        const engine::Vector3 target = engine::RenderShowcase::CoursePoint(z + 6.0f);
        transform()->SetPosition(engine::RenderShowcase::CoursePoint(z) + engine::Vector3{0.0f, 3.5f, -6.0f});
        transform()->LookAt(target);
    }
};

}  // namespace

void BuildDemoScene(engine::Scene& scene) {
    const auto result = engine::RenderShowcase::Build(scene);
    if (result.camera) result.camera->gameObject()->AddComponent<DemoFlyover>();
    engine::Log::Info("no game scene packaged: running the demo scene");
}

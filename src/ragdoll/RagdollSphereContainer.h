#pragma once
// The balance-support sphere: a volume around the rider that meets only the course and
// so keeps the body from toppling. It can be off, on and hidden, or on and shown; the
// start mode comes from the app settings, the balance button and the G key cycle it.
// At creation it switches off collisions between its layer and the rider's, the
// board's, the spine's and the hit cubes' layers.
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine
class Ragdoll;

class RagdollSphereContainer : public engine::Behaviour {
public:
    ENGINE_COMPONENT(RagdollSphereContainer)

    enum class SphereMode : int { Disabled = 0, ActiveInvisible = 1, ActiveVisible = 2 };

    engine::Ref<engine::GameObject> sphereGuard;  ///< the sphere object; none: modes do nothing
    engine::Ref<::Ragdoll> ragdoll;               ///< the rider it supports (scene data)

    /// The mode last stored.
    SphereMode CurrentMode() const { return currentMode; }
    /// Stores mode and applies it.
    void SetMode(SphereMode mode);
    /// The next mode: Disabled -> ActiveInvisible -> ActiveVisible -> Disabled.
    static SphereMode NextMode(SphereMode mode);
    /// The sphere's mesh renderer found at creation; may be null.
    engine::MeshRenderer* SphereMeshRenderer() const { return sphereMeshRenderer.Get(); }

    /// Switches the layer pairs off, finds the renderer and hides the sphere.
    void Awake() override;
    /// Applies the start mode of the "AppSettings" asset when there is one.
    void Start() override;
    /// G cycles the mode (development keyboard).
    void Update() override;

    /// Switches collisions between "SphereGuard" and the rider's layers off (both ways,
    /// process-wide). Unknown layers are skipped; without a "SphereGuard" layer nothing
    /// is switched and a warning is logged.
    static void ApplyLayerRule();

private:
    void ApplyMode(SphereMode mode);

    engine::Ref<engine::MeshRenderer> sphereMeshRenderer;
    SphereMode currentMode = SphereMode::Disabled;
};

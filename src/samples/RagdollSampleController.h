#pragma once
// Drives the ragdoll test scene: collects the ragdolls in it (the children of an object
// named "TargetRagdoll" first, else every ragdoll), lets the tester step through them,
// frames the main camera on the selected one, and offers buttons that fire a weak or a
// strong projectile at its chest, kill it outright, drop a kill zone on it, switch its
// stabiliser off and on, and reload the scene. Every part of the selected ragdoll gets
// a RagdollSettings asset when it has none.
//
// Reloading: the controller sits outside the scene's template (on its own root object)
// and loads it by name: every other root object goes at the end of the frame, and once
// they are gone the template named sceneTemplate is made again.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace engine {
class GameObject;
class Template;
}  // namespace engine
class Ragdoll;
class RagdollStabilizer;

class RagdollSampleController : public engine::Behaviour {
public:
    ENGINE_COMPONENT(RagdollSampleController)

    static constexpr float ButtonW = 230.0f, ButtonH = 44.0f, NavH = 36.0f, Margin = 8.0f;
    /// Height of the panel's title band (the title at 15 px, 4 px below the box's top).
    static constexpr float TitleH = 20.0f;

    float projectileSpeedWeak = 12.0f;     ///< m/s
    float projectileSpeedStrong = 35.0f;   ///< m/s
    float projectileRadius = 0.2f;         ///< m
    float cameraDistance = 6.0f;           ///< m, least distance in front of the ragdoll
    float cameraHeightOffset = 0.5f;       ///< m above the ragdoll's centre
    /// Template of the scene the reset button loads again.
    std::string sceneTemplate = "RagdollTestScene";

    /// Collects the candidates (see above) and keeps the selection in range.
    void CollectRagdolls();
    /// Selects a candidate (index clamped): its stabiliser, settings, the camera; the
    /// previous test kill zone goes.
    void Select(int index);
    int Count() const { return static_cast<int>(_ragdolls.size()); }
    int CurrentIndex() const { return _currentIndex; }
    ::Ragdoll* Current() const { return _ragdoll.Get(); }
    RagdollStabilizer* CurrentStabilizer() const { return _stabilizer.Get(); }
    engine::GameObject* TestKillZone() const { return _killZone.Get(); }

    /// Fires a projectile at the selected ragdoll's chest; the projectile (null without a ragdoll).
    engine::GameObject* Shoot(float speed);
    /// Kills the selected ragdoll when it lives.
    void ForceKill();
    /// Creates the test kill zone once and moves it onto the selected ragdoll.
    void DropKillZone();
    /// Switches the selected ragdoll's stabiliser off or on.
    void ToggleStabilizer();
    /// Reloads the scene from sceneTemplate (see above).
    void ResetScene();
    /// Places the main camera in front of the selected ragdoll (not when it follows a skater).
    void FrameCamera();
    /// The chest bone the projectiles aim at (the ragdoll's own transform without one).
    engine::Transform* AimTarget() const;

    /// The panel's selection line: "[i/n] name", or "Ragdoll なし".
    std::string SelectionText() const;
    /// The panel's status line: "状態: Dead|Alive  Stabilizer: ON|OFF".
    std::string StatusText() const;

    void Start() override;
    void OnGUI() override;

private:
    void EnsureSettings();
    engine::Routine CoReload(std::shared_ptr<const engine::Template> tpl, std::vector<engine::Ref<engine::GameObject>> old);
    bool StabilizerOn() const;

    std::vector<engine::Ref<::Ragdoll>> _ragdolls;
    int _currentIndex = 0;
    engine::Ref<::Ragdoll> _ragdoll;
    engine::Ref<RagdollStabilizer> _stabilizer;
    engine::Ref<engine::GameObject> _killZone;
};

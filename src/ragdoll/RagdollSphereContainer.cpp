/*
 * Switches a sphere object between off, active but hidden, and active and shown. Creation sets the
 * layer rule and deactivates the sphere, the start step applies the configured mode if the
 * settings load, and each press of G advances it. Mode changes go through SetMode, which keeps the
 * stored mode and the sphere in step.
 */
#include "ragdoll/RagdollSphereContainer.h"

#include "engine/assets/FieldCodec.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "common/AppSettings.h"
#include "ragdoll/Ragdoll.h"

ENGINE_REGISTER_COMPONENT(RagdollSphereContainer) {
    t.Field("sphereGuard", &RagdollSphereContainer::sphereGuard);
    t.Field("ragdoll", &RagdollSphereContainer::ragdoll);
}

void RagdollSphereContainer::ApplyLayerRule() {
    const int guard = engine::LayerMask::NameToLayer("SphereGuard");
    if (guard < 0) {
        engine::Log::Warning("[RagdollSphereContainer] 'SphereGuard' レイヤーが見つかりません。");
        return;
    }
    for (const char* name : {"Wobblejack", "WobblejackBoard", "WobblejackSpine", "CollisionHitCube"}) {
        const int layer = engine::LayerMask::NameToLayer(name);
        // A missing layer is passed over alone, so the remaining names still get their rule.
        if (layer >= 0) engine::Physics::IgnoreLayerCollision(guard, layer, true);
    }
}

// The 3 is the number of modes and must grow with the enum: ActiveVisible is 2, and (2 + 1) % 3
// returns to Disabled.
RagdollSphereContainer::SphereMode RagdollSphereContainer::NextMode(SphereMode mode) {
    return static_cast<SphereMode>((static_cast<int>(mode) + 1) % 3);
}

void RagdollSphereContainer::Awake() {
    ApplyLayerRule();
    if (engine::GameObject* sphere = sphereGuard.Get()) {
        sphereMeshRenderer = sphere->GetComponentInChildren<engine::MeshRenderer>(true);
        sphere->SetActive(false);
    }
}

void RagdollSphereContainer::Start() {
    if (auto app = engine::Resources::Load<AppSettings>("AppSettings"))
        SetMode(static_cast<SphereMode>(app->defaultBalanceSupportMode));
}

void RagdollSphereContainer::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::G)) SetMode(NextMode(currentMode));
}

// The mode is stored even when there is no sphere to apply it to.
void RagdollSphereContainer::SetMode(SphereMode mode) {
    currentMode = mode;
    ApplyMode(mode);
}

void RagdollSphereContainer::ApplyMode(SphereMode mode) {
    engine::GameObject* sphere = sphereGuard.Get();
    if (!sphere) return;
    engine::MeshRenderer* renderer = sphereMeshRenderer.Get();
    switch (mode) {
        case SphereMode::Disabled:
            sphere->SetActive(false);
            break;
        case SphereMode::ActiveInvisible:
            sphere->SetActive(true);
            // Only drawing stops here; the object stays active.
            if (renderer) renderer->SetEnabled(false);
            break;
        case SphereMode::ActiveVisible:
            sphere->SetActive(true);
            if (renderer) renderer->SetEnabled(true);
            break;
        default:
            break;  // a value from bad data: leave the sphere as it is
    }
}

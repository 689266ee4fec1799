#include "level/GoalArea.h"

#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "common/IPlayerBoardController.h"
#include "common/IPlayerCubeBoard.h"
#include "common/IPlayerCubeBoardRagdollAnchor.h"
#include "level/Level.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollSphereContainer.h"
#include "common/ISkaterInputController.h"

using engine::Rigidbody;
using engine::Vector3;

ENGINE_REGISTER_COMPONENT(GoalArea) {
    t.Field("appSettings", &GoalArea::appSettings);
    t.Field("playerLayerMask", &GoalArea::playerLayerMask);
    t.Field("triggered", &GoalArea::triggered);
}

void GoalArea::Awake() { ragdollBoardLayer = engine::LayerMask::NameToLayer("WobblejackBoard"); }

void GoalArea::OnCollisionEnter(const engine::Collision& collision) { TryGoal(collision.collider); }

void GoalArea::OnTriggerEnter(engine::Collider* other) { TryGoal(other); }

void GoalArea::TryGoal(engine::Collider* enteredCollider) {
    // 1-3. Once, for a collider on a player layer that belongs to this goal's level.
    if (triggered || !enteredCollider) return;
    engine::GameObject* entered = enteredCollider->gameObject();
    const int layer = entered->Layer();
    if (layer < 0 || layer > 31 || (playerLayerMask & (1u << layer)) == 0) return;
    Level* riderLevel = entered->GetComponentInParent<Level>();
    if (!riderLevel) return;
    Level* ownLevel = GetComponentInParent<Level>();
    if (ownLevel && ownLevel != riderLevel) return;  // a goal only takes riders of its own level
    engine::GameObject* riderRoot = entered->transform()->Root()->gameObject();

    // 4. A flat board stops at the goal; no event and no deceleration.
    if (auto* flatBoard = riderRoot->GetComponentInChildren<IPlayerBoardController>()) {
        triggered = true;
        if (ownLevel) ownLevel->ForceClear();
        flatBoard->Stop();
        return;
    }
    // 5. Only the board itself counts: the cube board's own collider, else the skateboard layer.
    IPlayerCubeBoard* cubeBoard = riderRoot->GetComponentInChildren<IPlayerCubeBoard>();
    if (cubeBoard) {
        if (!entered->GetComponent<IPlayerCubeBoard>()) return;
    } else if (ragdollBoardLayer >= 0 && entered->Layer() != ragdollBoardLayer) {
        return;
    }
    // 6. A dead rider sliding in does not clear the level.
    ::Ragdoll* ragdoll = riderRoot->GetComponentInChildren<::Ragdoll>();
    if (ragdoll && ragdoll->IsDead()) return;

    // 7-8. Accept.
    triggered = true;
    OnGoal.Invoke();
    if (ownLevel) ownLevel->ForceClear();
    // 9-13. Nothing after the goal kills or steers the rider.
    if (ragdoll) ragdoll->DeactivateDeathDetection();
    if (auto* anchor = riderRoot->GetComponentInChildren<IPlayerCubeBoardRagdollAnchor>()) anchor->NotifyGoal();
    if (cubeBoard) cubeBoard->StopForGoal();
    if (auto* skater = riderRoot->GetComponentInChildren<ISkaterInputController>()) skater->StopForGoal();
    if (auto* spheres = riderRoot->GetComponentInChildren<RagdollSphereContainer>())
        spheres->SetMode(RagdollSphereContainer::SphereMode::Disabled);
    // 14. Bring the body to rest.
    const float duration = appSettings ? appSettings->goalDecelerationTime : 1.5f;
    StartRoutine(DecelerateAll(ragdoll, duration));
}

engine::Routine GoalArea::DecelerateAll(engine::Ref<::Ragdoll> ragdoll, float duration) {
    // The bodies keep the velocity they had one frame after the goal...
    co_await engine::NextFrame{};
    struct Body {
        engine::Ref<Rigidbody> rb;
        Vector3 velocity, angularVelocity;
    };
    std::vector<Body> bodies;
    if (::Ragdoll* r = ragdoll.Get())
        for (Rigidbody* rb : r->GetComponentsInChildren<Rigidbody>())
            bodies.push_back({rb, rb->Velocity(), rb->AngularVelocity()});
    // ...and then slow linearly to rest, on frames, with the physics stepping in between.
    float elapsed = 0.0f;
    while (true) {
        if (elapsed >= duration) {
            for (const Body& b : bodies) {
                if (!b.rb) continue;  // destroyed meanwhile
                b.rb->SetVelocity(Vector3::Zero());
                b.rb->SetAngularVelocity(Vector3::Zero());
            }
            co_return;
        }
        elapsed += engine::Time::DeltaTime();
        const float t = engine::Mathf::Clamp01(elapsed / duration);
        for (const Body& b : bodies) {
            if (!b.rb) continue;
            b.rb->SetVelocity(b.velocity * (1.0f - t));
            b.rb->SetAngularVelocity(b.angularVelocity * (1.0f - t));
        }
        co_await engine::NextFrame{};
    }
}

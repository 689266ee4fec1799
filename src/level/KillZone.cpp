#include "level/KillZone.h"

#include "engine/assets/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/GameObject.h"
#include "common/IPlayerBoardController.h"
#include "level/Level.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollPart.h"

ENGINE_REGISTER_COMPONENT(KillZone) { t.Field("killZoneBones", &KillZone::killZoneBones); }

void KillZone::OnCollisionEnter(const engine::Collision& collision) { TryKill(collision.gameObject); }

void KillZone::OnTriggerEnter(engine::Collider* other) {
    if (other) TryKill(other->gameObject());
}

bool KillZone::IsKillZoneBone(const std::string& boneName) const {
    for (const std::string& fragment : killZoneBones)
        if (boneName.find(fragment) != std::string::npos) return true;
    return false;
}

void KillZone::TryKill(engine::GameObject* target) {
    if (!target) return;
    // 1. A flat board stops and reports its death to the level.
    if (auto* flatBoard = target->GetComponentInParent<IPlayerBoardController>()) {
        if (Level* level = GetComponentInParent<Level>()) level->NotifyDeath(DeathCause::KillZone);
        flatBoard->Stop();
        return;
    }
    // 2. Only bones with a part whose names hold a kill-zone fragment (spine, head by default).
    RagdollPart* part = target->GetComponent<RagdollPart>();
    if (!part || !IsKillZoneBone(target->Name())) return;
    IRagdoll* body = part->Ragdoll();
    if (!body) return;
    // 3. Lethal ground records its own cause; 4. any other zone records KillZone.
    if (gameObject()->Layer() == engine::LayerMask::NameToLayer("KillGround")) {
        if (auto* ragdoll = dynamic_cast<::Ragdoll*>(body)) {
            ragdoll->OnDeathByKillGround(part);
            return;
        }
    }
    body->OnDeath(part, DeathCause::KillZone);
}

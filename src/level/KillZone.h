#pragma once
// A kill volume (trigger or solid collider). A rider bone whose name holds one of
// killZoneBones dies on entering it: on a zone on the "KillGround" layer as a
// kill-ground death, elsewhere with cause KillZone. A flat board that touches it
// stops and reports the death to its level.
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class Collider;
class Collision;
class GameObject;
}

class KillZone : public engine::Behaviour {
public:
    ENGINE_COMPONENT(KillZone)

    /// Name fragments (case-sensitive) of the bone objects this zone kills.
    std::vector<std::string> killZoneBones{"Spine", "Head"};

    /// Kills what target stands for, when it is a killable bone or a flat board (null: nothing).
    void TryKill(engine::GameObject* target);
    /// Whether boneName contains any entry of killZoneBones; false for an empty list.
    bool IsKillZoneBone(const std::string& boneName) const;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
};

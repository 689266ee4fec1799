#pragma once
// Reports the board's contacts to one handler (the rider's sound controller adds this
// component to the board at run time and sets the handler).
#include <functional>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "ragdoll/RagdollPart.h"

class BoardCollisionReporter : public engine::Behaviour {
public:
    ENGINE_COMPONENT(BoardCollisionReporter)

    /// Called on every contact begin of the board; may be empty (nothing is reported).
    std::function<void(const RagdollPart::CollisionInfo&)> OnCollision;

    /// Contact begin of the board: hands OnCollision what it was like (when set).
    void OnCollisionEnter(const engine::Collision& collision) override;
};

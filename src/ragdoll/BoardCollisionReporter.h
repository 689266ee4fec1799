#pragma once
// Reports the board's contacts to whoever listens (the rider's sound controller adds
// this component to the board at run time and joins; others may join beside it).
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "ragdoll/RagdollPart.h"

class BoardCollisionReporter : public engine::Behaviour {
public:
    ENGINE_COMPONENT(BoardCollisionReporter)

    /// Raised on every contact begin of the board, to every listener in the order they
    /// joined (Add returns the token for Remove; a listener leaves before it goes away).
    engine::Event<const RagdollPart::CollisionInfo&> OnCollision;

    /// Contact begin of the board: tells the listeners what it was like (when there are any).
    void OnCollisionEnter(const engine::Collision& collision) override;
};

#pragma once
// Steps the physics in ball-board demo scenes that have no game driver (next to the
// driver the physics would be stepped twice).
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"

class PlayerBallBoardDemoSimulator : public engine::Behaviour {
public:
    ENGINE_COMPONENT(PlayerBallBoardDemoSimulator)

    bool enableSimulate = true;  ///< step the physics while it waits for script steps

    void FixedUpdate() override;
};

/*
 * Advances the physics by one fixed step per FixedUpdate, and stays idle while the engine
 * simulates by itself.
 */
#include "variants/PlayerBallBoardDemoSimulator.h"

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

ENGINE_REGISTER_COMPONENT(PlayerBallBoardDemoSimulator) {
    t.Field("enableSimulate", &PlayerBallBoardDemoSimulator::enableSimulate);
}

void PlayerBallBoardDemoSimulator::FixedUpdate() {
    if (enableSimulate && !engine::Physics::AutoSimulation()) engine::Physics::Simulate(engine::Time::FixedDeltaTime());
}

/*
 * Lets a scene run the cube board on its own: it advances physics once per fixed step and turns a
 * button click into a goal followed by the end of control. The click subscription lasts from Start
 * to OnDestroy.
 */
#include "variants/PlayerCubeBoardDemoSimulator.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "variants/PlayerCubeBoardController.h"

ENGINE_REGISTER_COMPONENT(PlayerCubeBoardDemoSimulator) {
    t.Field("enableSimulate", &PlayerCubeBoardDemoSimulator::enableSimulate);
    t.Field("goalButton", &PlayerCubeBoardDemoSimulator::goalButton);
    t.Field("playerCubeBoardController", &PlayerCubeBoardDemoSimulator::playerCubeBoardController);
}

void PlayerCubeBoardDemoSimulator::Start() {
    if (engine::Button* b = goalButton.Get()) {
        // The callback tests this handle before using it, so a click after the component is gone
        // does nothing.
        const engine::Ref<PlayerCubeBoardDemoSimulator> self(this);
        _clickToken = b->onClick.Add([self] {
            if (self) self->OnGoalButton();
        });
    }
}

void PlayerCubeBoardDemoSimulator::OnDestroy() {
    // A token of -1 means nothing was subscribed.
    if (engine::Button* b = goalButton.Get(); b && _clickToken >= 0) b->onClick.Remove(_clickToken);
    _clickToken = -1;
}

void PlayerCubeBoardDemoSimulator::OnGoalButton() {
    PlayerCubeBoardController* c = playerCubeBoardController.Get();
    if (!c) {
        engine::Log::Warning("[PlayerCubeBoardDemoSimulator] playerCubeBoardController が未設定です。", this);
        return;
    }
    c->SetGoal();
    c->Stop();  // ends control and raises Stopped, only while control is on
}

// When the engine steps physics by itself, a second step here would make the simulation run at
// double speed.
void PlayerCubeBoardDemoSimulator::FixedUpdate() {
    // Stands in for the game driver's stepping in scenes without one.
    if (enableSimulate && !engine::Physics::AutoSimulation()) engine::Physics::Simulate(engine::Time::FixedDeltaTime());
}

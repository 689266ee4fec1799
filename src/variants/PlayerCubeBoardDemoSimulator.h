#pragma once
// Steps the physics in demo scenes of the earlier cube board that have no game driver,
// and offers a goal button that ends the board's control as a goal would.
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

class PlayerCubeBoardController;

class PlayerCubeBoardDemoSimulator : public engine::Behaviour {
public:
    ENGINE_COMPONENT(PlayerCubeBoardDemoSimulator)

    bool enableSimulate = true;                             ///< step the physics while it waits for script steps
    engine::Ref<engine::Button> goalButton;                 ///< optional
    engine::Ref<PlayerCubeBoardController> playerCubeBoardController;

    /// The goal button: marks the goal and ends control (warns without a controller).
    void OnGoalButton();

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    int _clickToken = -1;
};

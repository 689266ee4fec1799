#pragma once
// For sample scenes without the game driver: the physics steps itself at the fixed
// rate while this component exists, and goes back to being stepped by the game when
// it is destroyed.
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"

class SampleSceneBootstrap : public engine::Behaviour {
public:
    ENGINE_COMPONENT(SampleSceneBootstrap)

    /// Switches the physics to automatic stepping.
    void Awake() override;
    /// Switches the physics back to stepping by the game.
    void OnDestroy() override;
};

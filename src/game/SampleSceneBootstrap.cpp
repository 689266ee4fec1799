/*
 * Sets the global automatic-simulation switch in Awake and clears it in OnDestroy, without
 * remembering the earlier value.
 */
#include "game/SampleSceneBootstrap.h"

#include "engine/physics/Physics.h"

void SampleSceneBootstrap::Awake() { engine::Physics::SetAutoSimulation(true); }

void SampleSceneBootstrap::OnDestroy() { engine::Physics::SetAutoSimulation(false); }

ENGINE_REGISTER_COMPONENT(SampleSceneBootstrap) {}

#pragma once
// Marks the rider inside a level. The level finds it at its start and hands it the
// per-step pointer and the frame; the riders read their input themselves, so the
// hooks do nothing here.
#include "engine/assets/Reflect.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"

class Player : public engine::Behaviour {
public:
    ENGINE_COMPONENT(Player)

    /// Called once when the level starts (currently nothing to do).
    virtual void ManualStart() {}
    /// Every physics step while the level runs; pointer is the main pointer's normalised position.
    virtual void ManualFixedUpdate(float /*deltaTime*/, bool /*pointerDown*/, engine::Vector2 /*pointer*/) {}
    /// Every frame while the level runs (game seconds).
    virtual void ManualUpdate(float /*deltaTime*/) {}
};

#pragma once
// Where the scene is heard from: put one on the camera object. The most recently
// enabled listener of the scene is used; without any, the main camera is.
#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class AudioListener : public Behaviour {
public:
    ENGINE_COMPONENT(AudioListener)
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine

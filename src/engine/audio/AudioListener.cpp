/*
 * Registers the component with its scene's AudioSystem while it is enabled; enabling it again
 * makes it the newest listener.
 */
#include "engine/audio/AudioListener.h"

#include "engine/assets/FieldCodec.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Scene.h"

namespace engine {

void AudioListener::OnEnable() { scene()->GetSystem<AudioSystem>().Add(this); }

void AudioListener::OnDisable() { scene()->GetSystem<AudioSystem>().Remove(this); }

}  // namespace engine

using engine::AudioListener;
ENGINE_REGISTER_COMPONENT(AudioListener) {}

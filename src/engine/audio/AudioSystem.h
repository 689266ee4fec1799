#pragma once
// The audio side of one scene: after all LateUpdates (cameras have moved) it pushes
// every enabled AudioSource's settings and position to its voice, places the listener
// (the newest AudioListener, else the main camera) and runs the current device's
// per-frame update with the unscaled frame time (sound ignores the time scale).
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {

class AudioSource;
class AudioListener;

class AudioSystem : public SceneSystem {
public:
    explicit AudioSystem(Scene&) {}

    void Add(AudioSource* s);
    void Remove(AudioSource* s);
    void Add(AudioListener* l);
    void Remove(AudioListener* l);
    const std::vector<AudioSource*>& Sources() const { return _sources; }
    /// The listener in use, or null (the main camera is used then).
    AudioListener* Listener() const { return _listeners.empty() ? nullptr : _listeners.back(); }

    void AfterLateUpdate(Scene& scene) override;

private:
    std::vector<AudioSource*> _sources;
    std::vector<AudioListener*> _listeners;
};

}  // namespace engine

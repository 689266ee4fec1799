/*
 * Tracks a scene's sources and listeners and, after LateUpdate, moves the device's listener, syncs
 * the sources and then updates the device, so voices advance with this frame's settings.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace engine {

void AudioSystem::Add(AudioSource* s) {
    if (std::find(_sources.begin(), _sources.end(), s) == _sources.end()) _sources.push_back(s);
}
void AudioSystem::Remove(AudioSource* s) { std::erase(_sources, s); }
void AudioSystem::Add(AudioListener* l) {
    // Erasing first moves a known listener to the end, where Listener() looks.
    std::erase(_listeners, l);
    _listeners.push_back(l);
}
void AudioSystem::Remove(AudioListener* l) { std::erase(_listeners, l); }

void AudioSystem::AfterLateUpdate(Scene&) {
    AudioDevice& device = AudioDevice::Current();
    const Transform* ear = nullptr;
    if (AudioListener* l = Listener()) ear = l->transform();
    else if (Camera* cam = Camera::Main()) ear = cam->transform();
    // With neither listener nor camera, the last position stays in force.
    if (ear) device.SetListener(ear->Position(), ear->Rotation());
    for (AudioSource* s : _sources) s->Sync();
    // The device ignores a repeated frame number, so several scenes can each make this call.
    device.Update(Time::UnscaledDeltaTime(), Time::FrameCount());
}

}  // namespace engine

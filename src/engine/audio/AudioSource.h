#pragma once
// A voice on a game object: plays its clip with loop, volume (0..1 linear), pitch and a
// play position. With spatialBlend of 0.5 or more it is heard from the object's
// position (followed every frame); below that it plays centred. The settings fields
// take effect at Play and after every frame's LateUpdate.
#include <memory>

#include "engine/assets/FieldCodec.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class AudioClip;

class AudioSource : public Behaviour {
public:
    ENGINE_COMPONENT(AudioSource)
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;          ///< linear, 0..1
    float pitch = 1.0f;           ///< playback rate
    bool mute = false;
    bool playOnAwake = false;     ///< plays when enabled
    float spatialBlend = 0.0f;    ///< 0 centred, 1 positional (0.5 and up counts as positional)
    float minDistance = 1.0f;     ///< m, full volume within
    float maxDistance = 500.0f;   ///< m, attenuation stops here

    /// Plays clip from the start (or from the time set while stopped).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    /// Playing now (false when paused, finished or without a clip).
    bool IsPlaying() const;
    /// Playback position in seconds.
    float Time() const;
    void SetTime(float seconds);
    /// Plays another clip once over this source's position and volume.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShotClip, float volumeScale = 1.0f);
    /// Plays clip once at a world position (a voice of its own, freed when done).
    static void PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume = 1.0f);

    /// Pushes the fields and the position to the voice (the audio system calls it each frame).
    void Sync();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    VoiceId Voice();
    void ReleaseVoice();

    uint64_t _deviceSerial = 0;  ///< the device _voice lives on
    VoiceId _voice = 0;
    const AudioClip* _voiceClip = nullptr;
};

/// Clip fields in templates: a packaged WAV by name ("Sounds/SE_GAME_JUMP_00"), loaded
/// when the template is read; null for none.
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
    static std::string Name() { return "audio clip"; }
    static void Read(const nlohmann::json& j, std::shared_ptr<AudioClip>& out, ReadContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<AudioClip>& v);
};

}  // namespace engine

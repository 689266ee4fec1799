#pragma once
// The audio output and its voices. A voice plays one clip at a time with a loop flag,
// a linear gain (0..1), a pitch (playback-rate factor) and, when spatial, a world
// position heard from the listener with distance attenuation and panning. The device
// keeps every voice's settings, so an output reset can rebuild them.
//
// Three devices share this interface:
//   OpenDefault()   OpenAL Soft on the system's output (falls back to Null with a warning)
//   OpenNull()      no sound; voices still play, end and loop in real (unscaled) time
//   OpenLoopback()  OpenAL Soft rendering into memory on request (tests; no sound card)
// The device made current (MakeCurrent, or the first one opened) is what AudioSource
// uses; without one, a process-wide null device stands in. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class AudioClip;

using VoiceId = uint32_t;  ///< 0 is never a voice

class AudioDevice {
public:
    enum class Kind { Null, OpenAL, Loopback };

    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// OpenAL Soft on the default output; when it cannot open, logs a warning and
    /// returns a null device, so the game runs silent rather than not at all.
    static std::unique_ptr<AudioDevice> OpenDefault();
    static std::unique_ptr<AudioDevice> OpenNull();
    /// Renders only when RenderSamples is called: stereo 16-bit at sampleRate. Null
    /// with *error set when OpenAL Soft lacks the loopback extension.
    static std::unique_ptr<AudioDevice> OpenLoopback(int sampleRate = 44100, std::string* error = nullptr);

    /// The current device (never null: a shared null device when none is open).
    static AudioDevice& Current();
    /// Makes this the device AudioSources use.
    void MakeCurrent();

    Kind GetKind() const { return _kind; }
    /// Process-unique number of this device.
    uint64_t Serial() const { return _serial; }
    /// The live device with that serial, or null once it is destroyed.
    static AudioDevice* FindBySerial(uint64_t serial);
    const char* KindName() const;

    // ---- voices ----
    VoiceId CreateVoice();
    /// Stops and frees a voice; unknown ids are ignored.
    void DestroyVoice(VoiceId id);
    /// Sets the clip (stopping the voice); null clears it.
    void SetClip(VoiceId id, std::shared_ptr<AudioClip> clip);
    /// Starts from the beginning (or from the time set while stopped); a voice without
    /// a clip, or with an unloaded one, does not start.
    void Play(VoiceId id);
    void Stop(VoiceId id);
    void Pause(VoiceId id);
    /// Continues a paused voice.
    void UnPause(VoiceId id);
    /// Playing now (paused and finished voices are not).
    bool IsPlaying(VoiceId id) const;
    /// Playback position in seconds.
    float GetTime(VoiceId id) const;
    void SetTime(VoiceId id, float seconds);
    void SetLoop(VoiceId id, bool loop);
    /// Linear gain, clamped to 0..1.
    void SetGain(VoiceId id, float gain);
    /// Playback rate, clamped to 0.01..10 (2 plays an octave up, in half the time).
    void SetPitch(VoiceId id, float pitch);
    /// Spatial voices are heard from their position; others play centred, unattenuated.
    /// Distances in m: full gain within minDistance, then falling as minDistance / d.
    void SetSpatial(VoiceId id, bool spatial, float minDistance = 1.0f, float maxDistance = 500.0f);
    void SetPosition(VoiceId id, const Vector3& position);
    /// Plays clip once, positioned at position when spatial, and frees the voice when it
    /// ends. Returns the voice (0 when the clip cannot play).
    VoiceId PlayOneShot(std::shared_ptr<AudioClip> clip, float gain, bool spatial, const Vector3& position,
                        float pitch = 1.0f);
    int VoiceCount() const { return static_cast<int>(_voices.size()); }

    // ---- listener and output ----
    /// Where the sound is heard from (the camera, usually): position and rotation.
    void SetListener(const Vector3& position, const Quaternion& rotation);
    Vector3 ListenerPosition() const { return _listenerPosition; }
    /// Gain on everything, 0..1.
    void SetMasterGain(float gain);
    float MasterGain() const { return _masterGain; }
    /// Per-frame housekeeping: finished one-shots are freed; the null device advances
    /// its voices by dt seconds. Runs once per frame however often it is called.
    void Update(float dt, int frame);
    /// Reopens the output (after the system's output changed). Every voice is stopped
    /// and keeps its settings. Returns false, with a warning, when the output cannot be
    /// reopened (the device then runs silent like the null device).
    bool Reset();
    /// Loopback only: renders frames stereo frames into out (2 x frames values). False
    /// on other devices.
    bool RenderSamples(int16_t* out, int frames);
    int SampleRate() const { return _sampleRate; }

protected:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        bool loop = false;
        float gain = 1.0f;
        float pitch = 1.0f;
        bool spatial = false;
        float minDistance = 1.0f, maxDistance = 500.0f;
        Vector3 position;
        bool oneShot = false;
        // Simulated playback (null device, and the OpenAL device's fallback when silent).
        enum class State { Stopped, Playing, Paused } state = State::Stopped;
        float time = 0.0f;
        unsigned source = 0;  ///< OpenAL source
    };

    AudioDevice(Kind kind, int sampleRate);
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;

    // Backend hooks; the null device uses the simulated state in Voice.
    virtual void BackendCreate(Voice&) {}
    virtual void BackendDestroy(Voice&) {}
    virtual void BackendApply(Voice&) {}            ///< loop, gain, pitch, spatial, position
    virtual void BackendSetClip(Voice&) {}
    virtual void BackendPlay(Voice&) {}
    virtual void BackendStop(Voice&) {}
    virtual void BackendPause(Voice&) {}
    virtual void BackendResume(Voice&) {}
    virtual bool BackendIsPlaying(const Voice& v) const { return v.state == Voice::State::Playing; }
    virtual float BackendGetTime(const Voice& v) const { return v.time; }
    virtual void BackendSetTime(Voice&) {}
    virtual void BackendListener() {}
    virtual void BackendUpdate(float dt);
    virtual bool BackendReset() { return true; }
    virtual bool BackendRender(int16_t*, int) { return false; }

    Kind _kind;
    int _sampleRate;
    std::unordered_map<VoiceId, Voice> _voices;
    Vector3 _listenerPosition;
    Quaternion _listenerRotation;
    float _masterGain = 1.0f;

private:
    uint64_t _serial;
    VoiceId _nextId = 1;
    int _lastUpdateFrame = -1;
};

}  // namespace engine

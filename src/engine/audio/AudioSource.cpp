/*
 * Connects a component's plain fields to a voice on the current device. Voice() creates that voice
 * on first use and records the device's serial; calls on the voice compare the serial first,
 * because ids repeat from one device to another. Sync copies the fields over, before Play and
 * SetTime and whenever the AudioSystem asks. The codec at the end turns clip names in templates
 * into loaded clips and back.
 */
#include "engine/audio/AudioSource.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Scene.h"

namespace engine {

// ReleaseVoice clears the id, so running it here after OnDestroy does nothing more.
AudioSource::~AudioSource() { ReleaseVoice(); }

VoiceId AudioSource::Voice() {
    AudioDevice& d = AudioDevice::Current();
    if (_voice && _deviceSerial == d.Serial()) return _voice;
    // First use, or the current device changed: start over on the current one.
    ReleaseVoice();
    _voice = d.CreateVoice();
    _deviceSerial = d.Serial();
    _voiceClip = nullptr;
    return _voice;
}

// The old device is looked up by serial instead of by pointer, since it may have been destroyed,
// taking the voice with it.
void AudioSource::ReleaseVoice() {
    if (!_voice) return;
    if (AudioDevice* old = AudioDevice::FindBySerial(_deviceSerial)) old->DestroyVoice(_voice);
    _voice = 0;
    _voiceClip = nullptr;
}

void AudioSource::Sync() {
    const VoiceId v = Voice();
    AudioDevice& d = AudioDevice::Current();
    // SetClip stops and rewinds the voice, so it may run only when the clip changed; calling it on
    // every Sync would cut playback off each frame. The raw pointer is only compared, and the
    // voice's own reference keeps that address from being reused.
    if (clip.get() != _voiceClip) {
        d.SetClip(v, clip);
        _voiceClip = clip.get();
    }
    d.SetLoop(v, loop);
    // Muting only zeroes the gain, so the clip keeps running and is further along when unmuted.
    d.SetGain(v, mute ? 0.0f : volume);
    d.SetPitch(v, pitch);
    const bool spatial = spatialBlend >= 0.5f;
    d.SetSpatial(v, spatial, minDistance, maxDistance);
    if (spatial && gameObject()) d.SetPosition(v, transform()->Position());
}

void AudioSource::Play() {
    Sync();
    AudioDevice::Current().Play(_voice);
}

// Does not go through Voice(), so stopping a source that never played creates no voice.
void AudioSource::Stop() {
    if (_voice && _deviceSerial == AudioDevice::Current().Serial()) AudioDevice::Current().Stop(_voice);
}

void AudioSource::Pause() {
    if (_voice && _deviceSerial == AudioDevice::Current().Serial()) AudioDevice::Current().Pause(_voice);
}

void AudioSource::UnPause() {
    if (_voice && _deviceSerial == AudioDevice::Current().Serial()) AudioDevice::Current().UnPause(_voice);
}

bool AudioSource::IsPlaying() const {
    return _voice && _deviceSerial == AudioDevice::Current().Serial() && AudioDevice::Current().IsPlaying(_voice);
}

float AudioSource::Time() const {
    if (!_voice || _deviceSerial != AudioDevice::Current().Serial()) return 0.0f;
    return AudioDevice::Current().GetTime(_voice);
}

// Sync comes first so that the time is clamped to the length of the clip now in the field, not the
// previous one.
void AudioSource::SetTime(float seconds) {
    Sync();
    AudioDevice::Current().SetTime(_voice, seconds);
}

// Uses a separate voice that this source does not track: Stop and Pause do not reach it, and
// position, volume and pitch stay as they were at the call.
void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShotClip, float volumeScale) {
    const bool spatial = spatialBlend >= 0.5f;
    AudioDevice::Current().PlayOneShot(std::move(oneShotClip), mute ? 0.0f : volume * volumeScale, spatial,
                                       gameObject() ? transform()->Position() : Vector3::Zero(), pitch);
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume) {
    AudioDevice::Current().PlayOneShot(std::move(clip), volume, true, position);
}

void AudioSource::OnEnable() {
    scene()->GetSystem<AudioSystem>().Add(this);
    if (playOnAwake && clip) Play();
}

// Stops the voice but keeps it for the next enable. One-shots started from this source play on.
void AudioSource::OnDisable() {
    scene()->GetSystem<AudioSystem>().Remove(this);
    Stop();
}

void AudioSource::OnDestroy() { ReleaseVoice(); }

void FieldCodec<std::shared_ptr<AudioClip>>::Read(const nlohmann::json& j, std::shared_ptr<AudioClip>& out,
                                                    ReadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string()) ctx.WrongType("an audio clip name", j);
    const std::string name = j.get<std::string>();
    // The name is looked up without its extension, and that same name, not the path found, is
    // given to the loader; Write relies on it to put the name back.
    const auto path = Resources::FindPath(name, {".wav"});
    if (!path) ctx.Fail("no audio clip '" + name + "' (looked for " + name + ".wav in " + Resources::SearchedRootsText() + ")");
    std::string error;
    out = AudioClip::LoadWav(path->string(), name, &error);
    if (!out) ctx.Fail(error);
}

nlohmann::json FieldCodec<std::shared_ptr<AudioClip>>::Write(const std::shared_ptr<AudioClip>& v) {
    return v ? nlohmann::json(v->Name()) : nlohmann::json();
}

}  // namespace engine

using engine::AudioSource;
ENGINE_REGISTER_COMPONENT(AudioSource) {
    t.Field("clip", &AudioSource::clip);
    t.Field("loop", &AudioSource::loop);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("mute", &AudioSource::mute);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("spatialBlend", &AudioSource::spatialBlend);
    t.Field("minDistance", &AudioSource::minDistance);
    t.Field("maxDistance", &AudioSource::maxDistance);
}

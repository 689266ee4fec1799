/*
 * Keeps the voice table and the rules of playback, and leaves the sound itself to the Backend
 * hooks, whose base versions simulate playback with a clock. A call looks up its voice by id,
 * changes the stored settings or state and then runs a hook, so an output can be rebuilt from the
 * stored voices. Live devices are registered by serial, and at most one of them is marked current.
 * Update has to run every frame, or silent voices stand still and finished one-shots keep their
 * voices.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OpenALAudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
AudioDevice* currentDevice = nullptr;
// Serials count up and are not reused, so a serial kept after its device died finds nothing rather
// than a newer device at the same address.
uint64_t nextSerial = 1;
std::unordered_map<uint64_t, AudioDevice*>& Registry() {
    static std::unordered_map<uint64_t, AudioDevice*> devices;
    return devices;
}
}  // namespace

AudioDevice::AudioDevice(Kind kind, int sampleRate) : _kind(kind), _sampleRate(sampleRate), _serial(nextSerial++) {
    Registry()[_serial] = this;
}

// The derived part is already gone here, so the hooks would resolve to the base versions: a
// backend must release its own voice resources in its own destructor.
AudioDevice::~AudioDevice() {
    Registry().erase(_serial);
    if (currentDevice == this) currentDevice = nullptr;
}

AudioDevice* AudioDevice::FindBySerial(uint64_t serial) {
    auto it = Registry().find(serial);
    return it == Registry().end() ? nullptr : it->second;
}

std::unique_ptr<AudioDevice> AudioDevice::OpenNull() {
    std::unique_ptr<AudioDevice> d(new AudioDevice(Kind::Null, 44100));
    if (!currentDevice) currentDevice = d.get();
    return d;
}

std::unique_ptr<AudioDevice> AudioDevice::OpenDefault() {
    std::string error;
    if (auto d = OpenALAudioDevice::Open(false, 44100, error)) {
        if (!currentDevice) currentDevice = d.get();
        return d;
    }
    Log::Warning("audio: no output device (" + error + "); playing silently");
    return OpenNull();
}

std::unique_ptr<AudioDevice> AudioDevice::OpenLoopback(int sampleRate, std::string* error) {
    std::string e;
    auto d = OpenALAudioDevice::Open(true, sampleRate, e);
    if (!d && error) *error = e;
    if (d && !currentDevice) currentDevice = d.get();
    return d;
}

// The fallback is not stored in currentDevice, so the first device opened later still becomes
// current by itself.
AudioDevice& AudioDevice::Current() {
    if (currentDevice) return *currentDevice;
    // Components may play before the app opened a device (tests, tools): they get a
    // silent device that still keeps time.
    static std::unique_ptr<AudioDevice> fallback(new AudioDevice(Kind::Null, 44100));
    return *fallback;
}

void AudioDevice::MakeCurrent() { currentDevice = this; }

const char* AudioDevice::KindName() const {
    switch (_kind) {
        case Kind::Null: return "null";
        case Kind::OpenAL: return "OpenAL";
        case Kind::Loopback: return "OpenAL loopback";
    }
    return "?";
}

AudioDevice::Voice* AudioDevice::Find(VoiceId id) {
    auto it = _voices.find(id);
    return it == _voices.end() ? nullptr : &it->second;
}

const AudioDevice::Voice* AudioDevice::Find(VoiceId id) const {
    auto it = _voices.find(id);
    return it == _voices.end() ? nullptr : &it->second;
}

// Ids start at 1, which leaves 0 free to mean "no voice". The apply step pushes the default
// settings, so backend and Voice agree from the start.
VoiceId AudioDevice::CreateVoice() {
    const VoiceId id = _nextId++;
    Voice& v = _voices[id];
    BackendCreate(v);
    BackendApply(v);
    return id;
}

void AudioDevice::DestroyVoice(VoiceId id) {
    Voice* v = Find(id);
    if (!v) return;
    BackendStop(*v);
    BackendDestroy(*v);
    _voices.erase(id);
}

// Setting a clip discards the play position, even when it is the same clip again, so a start time
// must be set after the clip and before Play.
void AudioDevice::SetClip(VoiceId id, std::shared_ptr<AudioClip> clip) {
    Voice* v = Find(id);
    if (!v) return;
    BackendStop(*v);
    v->state = Voice::State::Stopped;
    v->time = 0.0f;
    v->clip = std::move(clip);
    BackendSetClip(*v);
}

void AudioDevice::Play(VoiceId id) {
    Voice* v = Find(id);
    if (!v) return;
    if (!v->clip || !v->clip->IsLoaded() || v->clip->Samples() == 0) {
        v->state = Voice::State::Stopped;
        return;
    }
    // Only a stopped voice keeps the time set on it. A clip that ran out on a hardware backend
    // still has state Playing here, so it too restarts from 0.
    if (v->state == Voice::State::Playing || v->state == Voice::State::Paused) {
        BackendStop(*v);
        v->time = 0.0f;
    }
    // SetTime accepts the exact end of the clip: 2.0 s on a 2 s clip is stored as is, and Play
    // then starts from 0 instead of ending at once.
    if (v->time >= v->clip->Length()) v->time = 0.0f;
    v->state = Voice::State::Playing;
    BackendPlay(*v);
}

void AudioDevice::Stop(VoiceId id) {
    Voice* v = Find(id);
    if (!v) return;
    BackendStop(*v);
    v->state = Voice::State::Stopped;
    v->time = 0.0f;
}

// IsPlaying also asks the backend, so a clip that has already run out does not become Paused. The
// position is read before the pause and kept in the voice.
void AudioDevice::Pause(VoiceId id) {
    Voice* v = Find(id);
    if (!v || !IsPlaying(id)) return;
    v->time = BackendGetTime(*v);
    BackendPause(*v);
    v->state = Voice::State::Paused;
}

void AudioDevice::UnPause(VoiceId id) {
    Voice* v = Find(id);
    if (!v || v->state != Voice::State::Paused) return;
    v->state = Voice::State::Playing;
    BackendResume(*v);
}

// Both parts are needed: state says what was asked for, the backend says whether the clip has
// since ended.
bool AudioDevice::IsPlaying(VoiceId id) const {
    const Voice* v = Find(id);
    return v && v->state == Voice::State::Playing && BackendIsPlaying(*v);
}

// While stopped, the stored time is the truth, because a backend may not be told about it until
// Play.
float AudioDevice::GetTime(VoiceId id) const {
    const Voice* v = Find(id);
    if (!v) return 0.0f;
    return v->state == Voice::State::Stopped ? v->time : BackendGetTime(*v);
}

void AudioDevice::SetTime(VoiceId id, float seconds) {
    Voice* v = Find(id);
    if (!v) return;
    const float length = v->clip ? v->clip->Length() : 0.0f;
    // NaN and infinity become 0, since clamp cannot order a NaN. Without a clip the length is 0,
    // so the position is forced to 0.
    v->time = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, std::max(0.0f, length));
    BackendSetTime(*v);
}

void AudioDevice::SetLoop(VoiceId id, bool loop) {
    if (Voice* v = Find(id); v && v->loop != loop) {
        v->loop = loop;
        BackendApply(*v);
    }
}

void AudioDevice::SetGain(VoiceId id, float gain) {
    // A NaN must not get through: it differs from everything, itself included, so the change test
    // below would succeed on every call.
    gain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
    if (Voice* v = Find(id); v && v->gain != gain) {
        v->gain = gain;
        BackendApply(*v);
    }
}

void AudioDevice::SetPitch(VoiceId id, float pitch) {
    pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.01f, 10.0f) : 1.0f;
    if (Voice* v = Find(id); v && v->pitch != pitch) {
        v->pitch = pitch;
        BackendApply(*v);
    }
}

void AudioDevice::SetSpatial(VoiceId id, bool spatial, float minDistance, float maxDistance) {
    Voice* v = Find(id);
    if (!v) return;
    // Minimum first, then the maximum against it: 0 and 0 become 0.01 and 0.01, so the range is
    // never inverted and the reference distance never 0.
    minDistance = std::max(0.01f, minDistance);
    maxDistance = std::max(minDistance, maxDistance);
    if (v->spatial == spatial && v->minDistance == minDistance && v->maxDistance == maxDistance) return;
    v->spatial = spatial;
    v->minDistance = minDistance;
    v->maxDistance = maxDistance;
    BackendApply(*v);
}

void AudioDevice::SetPosition(VoiceId id, const Vector3& position) {
    if (Voice* v = Find(id); v && !(v->position == position)) {
        v->position = position;
        BackendApply(*v);
    }
}

VoiceId AudioDevice::PlayOneShot(std::shared_ptr<AudioClip> clip, float gain, bool spatial, const Vector3& position,
                                 float pitch) {
    // Checked before a voice exists, so a clip that cannot play costs nothing and returns 0.
    if (!clip || !clip->IsLoaded() || clip->Samples() == 0) return 0;
    const VoiceId id = CreateVoice();
    Voice& v = *Find(id);
    // Marks the voice for Update to free. Its loop flag stays at the default false; a looping
    // one-shot would not end by itself.
    v.oneShot = true;
    v.gain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
    v.pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.01f, 10.0f) : 1.0f;
    v.spatial = spatial;
    v.position = position;
    BackendApply(v);
    SetClip(id, std::move(clip));
    Play(id);
    return id;
}

void AudioDevice::SetListener(const Vector3& position, const Quaternion& rotation) {
    _listenerPosition = position;
    _listenerRotation = rotation;
    BackendListener();
}

void AudioDevice::SetMasterGain(float gain) {
    _masterGain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
    BackendListener();
}

// The frame check makes repeated calls in one frame harmless to timing: without it, two callers
// would advance silent voices twice as fast.
void AudioDevice::Update(float dt, int frame) {
    if (frame == _lastUpdateFrame) return;
    _lastUpdateFrame = frame;
    BackendUpdate(std::max(0.0f, dt));
    // Finished one-shots give their voice back.
    std::vector<VoiceId> done;
    // Ids are gathered first because DestroyVoice erases from the map being walked. A paused
    // one-shot is kept so that it can be resumed.
    for (const auto& [id, v] : _voices)
        if (v.oneShot && !IsPlaying(id) && v.state != Voice::State::Paused) done.push_back(id);
    for (VoiceId id : done) DestroyVoice(id);
}

void AudioDevice::BackendUpdate(float dt) {
    // The null device plays in real time without producing sound.
    for (auto& [id, v] : _voices) {
        if (v.state != Voice::State::Playing || !v.clip) continue;
        const float length = v.clip->Length();
        // Pitch scales the clock: 0.1 s at pitch 3 moves the position by 0.3 s.
        v.time += dt * v.pitch;
        if (v.time >= length) {
            if (v.loop && length > 0.0f) {
                // The overshoot is carried over, so loops do not drift: on a 2 s clip, 2.2 wraps
                // to about 0.2. The length test above keeps fmod from dividing by 0.
                v.time = std::fmod(v.time, length);
            } else {
                v.state = Voice::State::Stopped;
                v.time = 0.0f;
            }
        }
    }
}

// States are cleared before the backend is rebuilt, so nothing counts as playing on a source that
// no longer exists. One-shots cut off here are freed by the next Update.
bool AudioDevice::Reset() {
    for (auto& [id, v] : _voices) {
        v.state = Voice::State::Stopped;
        v.time = 0.0f;
    }
    const bool ok = BackendReset();
    if (!ok) Log::Warning(std::string("audio: the ") + KindName() + " output could not be reopened; playing silently");
    return ok;
}

bool AudioDevice::RenderSamples(int16_t* out, int frames) {
    if (frames <= 0 || !out) return false;
    return BackendRender(out, frames);
}

}  // namespace engine

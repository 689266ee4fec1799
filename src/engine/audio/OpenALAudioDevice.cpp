/*
 * Plays the base class's voices through OpenAL: each voice gets a source, and clips are uploaded
 * on first play into buffers that voices share. OpenOutput and CloseOutput own the device and
 * context, and BackendReset runs both to rebuild the output from the settings kept in the voices.
 * OpenAL calls act on the current context, so the hooks call Bind first. With no context the hooks
 * do nothing, and the state, time and update hooks fall back to the base class's simulated
 * playback.
 */
#include "engine/audio/OpenALAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
// The loopback (rendering into memory) is OpenAL Soft's extension; the browser's OpenAL
// has no such thing, so the web build leaves that path out.
#if !defined(__EMSCRIPTEN__)
#include <AL/alext.h>
#define ENGINE_OPENAL_LOOPBACK 1
#else
#define ENGINE_OPENAL_LOOPBACK 0
#endif

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Left-handed world to OpenAL's right-handed space.
void ToAL(const Vector3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    // Only z flips: (1, 2, 3) becomes (1, 2, -3).
    out[2] = -v.z;
}
}  // namespace

OpenALAudioDevice::OpenALAudioDevice(bool loopback, int sampleRate)
    : AudioDevice(loopback ? Kind::Loopback : Kind::OpenAL, sampleRate), _loopback(loopback) {}

// Sources go before CloseOutput because OpenAL refuses to delete a buffer that is still attached
// to one. This has to happen here, since the base destructor can no longer reach these overrides.
OpenALAudioDevice::~OpenALAudioDevice() {
    for (auto& [id, v] : _voices) BackendDestroy(v);
    CloseOutput();
}

std::unique_ptr<AudioDevice> OpenALAudioDevice::Open(bool loopback, int sampleRate, std::string& error) {
    std::unique_ptr<OpenALAudioDevice> d(new OpenALAudioDevice(loopback, sampleRate > 0 ? sampleRate : 44100));
    // On failure the destructor runs on the half-opened object, so CloseOutput has to cope with a
    // null device or context.
    if (!d->OpenOutput(error)) return nullptr;
    return d;
}

bool OpenALAudioDevice::OpenOutput(std::string& error) {
    if (_loopback) {
#if !ENGINE_OPENAL_LOOPBACK
        error = "this build's OpenAL cannot render into memory (no loopback device in the browser)";
        return false;
#else
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            error = "OpenAL has no ALC_SOFT_loopback extension";
            return false;
        }
        // Extension functions are looked up at run time; a null pointer ends in the error below.
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        _device = openLoopback ? openLoopback(nullptr) : nullptr;
        if (!_device) {
            error = "the OpenAL loopback device could not be opened";
            return false;
        }
        // Key and value pairs ended by 0. Stereo shorts fix the layout BackendRender writes: two
        // int16_t per frame.
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                ALC_FREQUENCY, _sampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
        _context = alcCreateContext(_device, attrs);
#endif
    } else {
        _device = alcOpenDevice(nullptr);
        if (!_device) {
            error = "alcOpenDevice found no output";
            return false;
        }
        const ALCint attrs[] = {ALC_FREQUENCY, _sampleRate, 0};
        _context = alcCreateContext(_device, attrs);
    }
    if (!_context) {
        // The error is read while the device is still open. Nulling _device afterwards keeps
        // CloseOutput from closing it twice.
        error = "the OpenAL context could not be created (error " + std::to_string(alcGetError(_device)) + ")";
        alcCloseDevice(_device);
        _device = nullptr;
        return false;
    }
    Bind();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // A new context starts with default listener values, so the stored position, rotation and
    // master gain are sent again, which matters after a reset.
    BackendListener();
    return true;
}

// Tears down in dependency order: buffers, context, device. Callers delete the sources first. Both
// pointers end up null, which switches the hooks to their silent paths and makes a second call
// harmless.
void OpenALAudioDevice::CloseOutput() {
    for (auto& [key, b] : _buffers)
        if (_context && b.id) {
            Bind();
            alDeleteBuffers(1, &b.id);
        }
    _buffers.clear();
    if (_context) {
        // A context must not be current when it is destroyed.
        if (alcGetCurrentContext() == _context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
    }
    if (_device) alcCloseDevice(_device);
    _context = nullptr;
    _device = nullptr;
}

void OpenALAudioDevice::Bind() const {
    // Several devices may exist (a test's loopback beside the app's output).
    if (_context && alcGetCurrentContext() != _context) alcMakeContextCurrent(_context);
}

// Returns the clip's buffer, uploading the samples if there is none yet or the version has moved
// on. A result of 0 means there is nothing to play: no clip, an unloaded one or an empty one.
unsigned OpenALAudioDevice::BufferFor(const std::shared_ptr<AudioClip>& clip, bool mono) {
    if (!clip || !clip->IsLoaded() || clip->Samples() == 0) return 0;
    mono = mono && clip->Channels() > 1;
    // A clip can have two buffers, as it is and mixed down: id 7 uses keys 14 and 15. A clip that
    // is already mono uses the even key either way, so it is uploaded once.
    Buffer& b = _buffers[clip->Id() * 2 + (mono ? 1 : 0)];
    if (b.id && b.version == clip->Version()) return b.id;
    if (!b.id) alGenBuffers(1, &b.id);
    b.version = clip->Version();
    b.clip = clip;
    const auto& data = clip->Data();
    if (mono) {
        // Positional sounds must be mono to be panned: average the channels.
        const int ch = clip->Channels();
        std::vector<int16_t> down(static_cast<size_t>(clip->Samples()));
        for (size_t f = 0; f < down.size(); ++f) {
            // Summed as int because two samples can exceed 16 bits: 30000 and 20000 make 50000,
            // stored as 25000.
            int sum = 0;
            for (int c = 0; c < ch; ++c) sum += data[f * ch + c];
            down[f] = static_cast<int16_t>(sum / ch);
        }
        alBufferData(b.id, AL_FORMAT_MONO16, down.data(), static_cast<ALsizei>(down.size() * 2), clip->Frequency());
    } else {
        alBufferData(b.id, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.data(),
                     static_cast<ALsizei>(data.size() * 2), clip->Frequency());
    }
    return b.id;
}

void OpenALAudioDevice::BackendCreate(Voice& v) {
    if (!_context) return;
    Bind();
    // Without a context the source stays 0, which the other hooks take as nothing to drive.
    alGenSources(1, &v.source);
}

void OpenALAudioDevice::BackendDestroy(Voice& v) {
    if (!_context || !v.source) return;
    Bind();
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
    v.source = 0;
}

// Sends all settings at once, so it also restores a freshly created source. Both branches set the
// relative flag, position and rolloff, because a voice may switch between spatial and centred.
void OpenALAudioDevice::BackendApply(Voice& v) {
    if (!_context || !v.source) return;
    Bind();
    alSourcei(v.source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    alSourcef(v.source, AL_GAIN, v.gain);
    alSourcef(v.source, AL_PITCH, v.pitch);
    if (v.spatial) {
        float p[3];
        ToAL(v.position, p);
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcefv(v.source, AL_POSITION, p);
        alSourcef(v.source, AL_REFERENCE_DISTANCE, v.minDistance);
        alSourcef(v.source, AL_MAX_DISTANCE, v.maxDistance);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        // Centred on the listener and never attenuated.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

void OpenALAudioDevice::BackendSetClip(Voice& v) {
    if (!_context || !v.source) return;
    Bind();
    alSourceStop(v.source);
    // Detaching lets BackendUpdate free the old buffer. The new clip is attached only in
    // BackendPlay, when it is known whether a mono version is needed.
    alSourcei(v.source, AL_BUFFER, 0);
}

void OpenALAudioDevice::BackendPlay(Voice& v) {
    if (!_context || !v.source) return;
    Bind();
    // OpenAL rejects a buffer change on a playing or paused source, so it is stopped first.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(BufferFor(v.clip, v.spatial)));
    BackendApply(v);
    // Set after the buffer, because an offset has no meaning without one; it takes effect when the
    // source starts.
    if (v.time > 0.0f) alSourcef(v.source, AL_SEC_OFFSET, v.time);
    alSourcePlay(v.source);
}

void OpenALAudioDevice::BackendStop(Voice& v) {
    if (!_context || !v.source) return;
    Bind();
    alSourceStop(v.source);
    alSourceRewind(v.source);
}

void OpenALAudioDevice::BackendPause(Voice& v) {
    if (!_context || !v.source) return;
    Bind();
    alSourcePause(v.source);
}

void OpenALAudioDevice::BackendResume(Voice& v) {
    if (!_context || !v.source) return;
    Bind();
    alSourcePlay(v.source);
}

bool OpenALAudioDevice::BackendIsPlaying(const Voice& v) const {
    if (!_context || !v.source) return AudioDevice::BackendIsPlaying(v);
    Bind();
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float OpenALAudioDevice::BackendGetTime(const Voice& v) const {
    if (!_context || !v.source) return AudioDevice::BackendGetTime(v);
    Bind();
    ALfloat t = 0.0f;
    alGetSourcef(v.source, AL_SEC_OFFSET, &t);
    return t;
}

void OpenALAudioDevice::BackendSetTime(Voice& v) {
    // A stopped voice only keeps the time in v.time, and BackendPlay applies it at the next start.
    if (!_context || !v.source || v.state == Voice::State::Stopped) return;
    Bind();
    alSourcef(v.source, AL_SEC_OFFSET, v.time);
}

void OpenALAudioDevice::BackendListener() {
    if (!_context) return;
    Bind();
    float p[3], at[6];
    ToAL(_listenerPosition, p);
    // AL_ORIENTATION takes six floats: the forward vector, then the up vector.
    ToAL(_listenerRotation * Vector3::Forward(), at);
    ToAL(_listenerRotation * Vector3::Up(), at + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, at);
    alListenerf(AL_GAIN, _masterGain);
}

void OpenALAudioDevice::BackendUpdate(float dt) {
    if (!_context) {
        AudioDevice::BackendUpdate(dt);
        return;
    }
    // Now and then, free the buffers of clips that are gone or were unloaded.
    if (++_updates % 120 != 0) return;
    Bind();
    for (auto it = _buffers.begin(); it != _buffers.end();) {
        auto clip = it->second.clip.lock();
        if (!clip || !clip->IsLoaded()) {
            // A voice can still have the buffer attached after its clip is unloaded. Such a buffer
            // is kept and tried again on a later pass.
            bool inUse = false;
            for (const auto& [id, v] : _voices) {
                ALint buf = 0;
                if (v.source) alGetSourcei(v.source, AL_BUFFER, &buf);
                inUse = inUse || static_cast<unsigned>(buf) == it->second.id;
            }
            if (!inUse) {
                alDeleteBuffers(1, &it->second.id);
                // erase returns the next entry, so the increment below must be skipped.
                it = _buffers.erase(it);
                continue;
            }
        }
        ++it;
    }
}

// Sources belong to the old context, so they are deleted before it closes and created anew
// afterwards. Buffers are not restored here; BufferFor uploads them again at the next play. If
// reopening fails, the context stays null and the device runs silent.
bool OpenALAudioDevice::BackendReset() {
    for (auto& [id, v] : _voices) BackendDestroy(v);
    CloseOutput();
    std::string error;
    if (!OpenOutput(error)) {
        Log::Warning("audio: " + error);
        return false;
    }
    for (auto& [id, v] : _voices) {
        BackendCreate(v);
        BackendApply(v);
    }
    return true;
}

bool OpenALAudioDevice::BackendRender(int16_t* out, int frames) {
#if !ENGINE_OPENAL_LOOPBACK
    (void)out;
    (void)frames;
    return false;
#else
    if (!_loopback || !_context) return false;
    Bind();
    // Looked up once and kept for later calls, whichever device makes them.
    static auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!render) return false;
    render(_device, out, frames);
    return true;
#endif
}

}  // namespace engine

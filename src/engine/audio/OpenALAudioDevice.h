#pragma once
// The OpenAL Soft device: the system's default output, or a loopback device that
// renders into memory when asked (ALC_SOFT_loopback: no sound card, faster than real
// time, the same samples every run). One AL source per voice; one AL buffer per clip
// (and a mono copy for stereo clips played positionally, since only mono is panned).
// World coordinates are left-handed and OpenAL's right-handed: z is mirrored.
// When the output is lost (a failed reset) it keeps time like the null device.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioDevice.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace engine {

class OpenALAudioDevice : public AudioDevice {
public:
    /// Opens the default output or a loopback device; null with error set when it cannot.
    static std::unique_ptr<AudioDevice> Open(bool loopback, int sampleRate, std::string& error);
    ~OpenALAudioDevice() override;

private:
    OpenALAudioDevice(bool loopback, int sampleRate);
    bool OpenOutput(std::string& error);
    void CloseOutput();
    void Bind() const;
    unsigned BufferFor(const std::shared_ptr<AudioClip>& clip, bool mono);

    void BackendCreate(Voice& v) override;
    void BackendDestroy(Voice& v) override;
    void BackendApply(Voice& v) override;
    void BackendSetClip(Voice& v) override;
    void BackendPlay(Voice& v) override;
    void BackendStop(Voice& v) override;
    void BackendPause(Voice& v) override;
    void BackendResume(Voice& v) override;
    bool BackendIsPlaying(const Voice& v) const override;
    float BackendGetTime(const Voice& v) const override;
    void BackendSetTime(Voice& v) override;
    void BackendListener() override;
    void BackendUpdate(float dt) override;
    bool BackendReset() override;
    bool BackendRender(int16_t* out, int frames) override;

    struct Buffer {
        unsigned id = 0;
        uint64_t version = 0;
        std::weak_ptr<AudioClip> clip;
    };
    ALCdevice_struct* _device = nullptr;
    ALCcontext_struct* _context = nullptr;
    bool _loopback;
    std::unordered_map<uint64_t, Buffer> _buffers;  ///< key: clip id * 2 + mono
    int _updates = 0;
};

}  // namespace engine

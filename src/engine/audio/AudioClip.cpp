/*
 * Builds clips of 16-bit samples from WAV files, writes them back out and can drop their samples
 * early. LoadWav reads and converts through SDL, then hands the finished samples to the
 * constructor, which gives the clip its id. That id and the version counter let the audio device
 * recognise a clip and notice that its samples changed, without comparing them.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/core/FileAccess.h"

namespace engine {

namespace {
// Atomic because clips are also constructed on worker threads: AudioClipRequest runs LoadWav in
// the background.
uint64_t NextClipId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> samples)
    : _name(std::move(name)),
      _frequency(frequency > 0 ? frequency : 44100),
      _channels(channels > 0 ? channels : 1),
      _data(std::move(samples)),
      _id(NextClipId()) {}

void AudioClip::UnloadAudioData() {
    if (!_loaded) return;
    _data.clear();
    // clear() alone keeps the vector's capacity, so the memory would stay allocated.
    _data.shrink_to_fit();
    _loaded = false;
    ++_version;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string name, std::string* error) {
    SDL_AudioSpec format;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &format, &buf, &len)) {
        if (error) *error = "cannot load WAV '" + path + "': " + SDL_GetError();
        return nullptr;
    }
    if (format.channels < 1 || format.channels > 2) {
        SDL_FreeWAV(buf);
        if (error) *error = "WAV '" + path + "' has " + std::to_string(format.channels) + " channels (1 or 2 are played)";
        return nullptr;
    }
    // Convert whatever the file holds to 16-bit samples at its own rate.
    SDL_AudioCVT cvt;
    // Channels and rate are the same on both sides, so only the sample format changes. A result of
    // 0 means no conversion is needed, which cvt.needed also records.
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, format.channels, format.freq) < 0) {
        SDL_FreeWAV(buf);
        if (error) *error = "WAV '" + path + "' has a sample format that cannot be converted: " + SDL_GetError();
        return nullptr;
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size, len times
    // len_mult.
    std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        if (error) *error = "WAV '" + path + "' could not be converted: " + SDL_GetError();
        return nullptr;
    }
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
    // 1000 bytes of 8-bit input convert to 2000 bytes, giving 1000 samples; an odd trailing byte
    // is dropped by the division.
    std::vector<int16_t> samples(bytes / sizeof(int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
    if (name.empty()) name = path;
    return std::make_shared<AudioClip>(std::move(name), format.freq, format.channels, std::move(samples));
}

bool AudioClip::WriteWav(const std::string& path, std::string* error) const {
    const uint32_t dataBytes = static_cast<uint32_t>(_data.size() * sizeof(int16_t));
    std::string wav;
    wav.reserve(44 + dataBytes);
    auto u32 = [&wav](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&wav](uint16_t v) {
        wav.push_back(static_cast<char>(v & 0xFF));
        wav.push_back(static_cast<char>(v >> 8));
    };
    wav += "RIFF";
    // The RIFF size counts what follows this field: 100 samples make 200 data bytes, 236 here and
    // a 244-byte file.
    u32(36 + dataBytes);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(static_cast<uint16_t>(_channels));
    u32(static_cast<uint32_t>(_frequency));
    u32(static_cast<uint32_t>(_frequency * _channels * 2));
    u16(static_cast<uint16_t>(_channels * 2));
    u16(16);
    wav += "data";
    u32(dataBytes);
    for (int16_t s : _data) u16(static_cast<uint16_t>(s));
    // Like every output file: atomically over a regular file, in place into a device.
    std::string why;
    if (FileAccess::WriteFile(path, wav, why)) return true;
    if (error) *error = why;
    return false;
}

}  // namespace engine

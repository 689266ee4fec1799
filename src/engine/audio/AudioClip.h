#pragma once
// Sound data: 16-bit PCM samples, interleaved when there is more than one channel.
// Clips are shared (std::shared_ptr) by the sources that play them; the audio device
// keeps its own copy of the samples per clip and frees it once the clip is gone.
// UnloadAudioData drops the samples early (an unloaded clip plays as silence).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    /// A clip of the given samples (frames x channels values, interleaved).
    AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> samples);

    /// Loads a WAV file (8/16/32-bit integer or float PCM, any rate, mono or stereo) and
    /// converts it to 16-bit at its own rate. Null with *error set when it cannot.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string name = {},
                                              std::string* error = nullptr);
    /// Writes the clip as a 16-bit PCM WAV file (FileAccess::WriteFile: a regular file
    /// atomically, a device or pipe in place); false with *error set when it cannot.
    bool WriteWav(const std::string& path, std::string* error = nullptr) const;

    const std::string& Name() const { return _name; }
    int Frequency() const { return _frequency; }
    int Channels() const { return _channels; }
    /// Frames (samples per channel).
    int Samples() const { return _channels > 0 ? static_cast<int>(_data.size()) / _channels : 0; }
    /// Seconds.
    float Length() const { return _frequency > 0 ? static_cast<float>(Samples()) / static_cast<float>(_frequency) : 0.0f; }
    const std::vector<int16_t>& Data() const { return _data; }
    bool IsLoaded() const { return _loaded; }
    /// Frees the samples; the clip keeps its name and length.
    void UnloadAudioData();
    /// Process-unique id (the device keys its buffers by it).
    uint64_t Id() const { return _id; }
    /// Increments when the samples change (unloading included).
    uint64_t Version() const { return _version; }

private:
    std::string _name;
    int _frequency;
    int _channels;
    std::vector<int16_t> _data;
    bool _loaded = true;
    uint64_t _id;
    uint64_t _version = 1;
};

}  // namespace engine

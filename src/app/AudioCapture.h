#pragma once
// Records what the game plays: each frame it renders that frame's share of audio from
// a loopback device (frame time x sample rate, carrying the fractions over, so the
// recording keeps pace with game time) and at the end writes it as a 16-bit stereo
// WAV file (wobble --audio-out FILE).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class AudioDevice;
}

class AudioCapture {
public:
    /// Renders seconds of audio from device (a loopback device; others render nothing).
    void Render(engine::AudioDevice& device, double seconds);
    /// Writes what was rendered; false with a message on stderr when it cannot.
    bool Write(const std::string& path, int sampleRate) const;
    /// Seconds rendered so far.
    double Seconds(int sampleRate) const {
        return sampleRate > 0 ? static_cast<double>(_samples.size() / 2) / sampleRate : 0.0;
    }

private:
    std::vector<int16_t> _samples;  ///< interleaved stereo
    double _pendingFrames = 0.0;    ///< fraction of a sample frame carried to the next call
};

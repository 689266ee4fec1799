#pragma once
// Test signals and measurements shared by the audio tests.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audiotest {

/// A mono sine clip: amplitude 0..1 of full scale.
inline std::shared_ptr<engine::AudioClip> Sine(float hz, float seconds, float amplitude = 0.5f, int rate = 44100) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * static_cast<float>(rate)));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate)));
    return std::make_shared<engine::AudioClip>("sine", rate, 1, std::move(s));
}

/// RMS of one channel (0 left, 1 right) of interleaved stereo, in full-scale units.
inline double Rms(const std::vector<int16_t>& stereo, int channel) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2, ++n) {
        const double v = stereo[i] / 32768.0;
        sum += v * v;
    }
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

/// Frequency from the rising zero crossings of one channel.
inline double Frequency(const std::vector<int16_t>& stereo, int channel, int rate) {
    int crossings = 0;
    int first = -1, last = -1;
    const size_t frames = stereo.size() / 2;
    for (size_t f = 1; f < frames; ++f) {
        const int16_t a = stereo[(f - 1) * 2 + channel], b = stereo[f * 2 + channel];
        if (a < 0 && b >= 0) {
            if (first < 0) first = static_cast<int>(f);
            last = static_cast<int>(f);
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) * static_cast<double>(rate) / (last - first);
}

}  // namespace audiotest

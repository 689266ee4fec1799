/*
 * Turns elapsed seconds into whole sample frames, appends them to one growing stereo buffer, and
 * writes that buffer out as a WAV clip.
 */
#include "app/AudioCapture.h"

#include <cstdio>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

void AudioCapture::Render(engine::AudioDevice& device, double seconds) {
    // Written as a negation so that NaN is refused along with zero and negative times.
    if (!(seconds > 0.0)) return;
    _pendingFrames += seconds * device.SampleRate();
    const int frames = static_cast<int>(_pendingFrames);
    if (frames <= 0) return;
    // At 44100 Hz, 0.001 s asks for 44.1 frames: 44 are rendered and 0.1 waits for the next call.
    _pendingFrames -= frames;
    const size_t at = _samples.size();
    _samples.resize(at + static_cast<size_t>(frames) * 2);
    if (!device.RenderSamples(_samples.data() + at, frames)) _samples.resize(at);
}

bool AudioCapture::Write(const std::string& path, int sampleRate) const {
    engine::AudioClip clip("capture", sampleRate, 2, _samples);
    std::string error;
    if (clip.WriteWav(path, &error)) return true;
    std::fprintf(stderr, "wobble: cannot write the audio: %s\n", error.c_str());
    return false;
}

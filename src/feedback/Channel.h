#pragma once
// One voice of the sound manager: an audio source on a child object of the manager and
// the clip it holds (one reference). Levels are decibels; the source gets the linear
// gain 10^((fadedVolume + group modifier) / 20). A channel goes idle -> requested
// (waiting for its delay, its clip's load or the end of a pause) -> playing -> idle,
// through a one-shot's end, a finished fade-out, StopImmediately or a new request.
#include <chrono>
#include <memory>
#include <string>

#include "engine/scene/Ref.h"
#include "feedback/Clip.h"

namespace engine {
class AudioSource;
}

namespace Ovelto {

class Channel {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    /// A channel playing through source (which the manager owns).
    explicit Channel(engine::AudioSource* source);

    bool Playing = false;                       ///< told to play, not ended or stopped
    std::shared_ptr<Ovelto::Clip> Clip;         ///< held clip (one reference), may be null
    float BaseVolume = 0.0f;                    ///< dB, requested level capped at 0
    float Volume = 0.0f;                        ///< dB, level last applied to the source
    TimePoint EstimatedEndTime = TimePoint::max();  ///< wall clock; the largest for loops
    engine::Ref<engine::AudioSource> source;    ///< the platform voice
    bool playRequested = false;                 ///< waiting for the delay or the clip's load
    bool actuallyStarted = false;               ///< the source was seen past position 0
    float delay = 0.0f;                         ///< s left before the sound starts
    float fadeSpeed = 0.0f;                     ///< dB/s; 0 none, negative fading out
    float fadedVolume = 0.0f;                   ///< dB before the group modifier
    bool paused = false;                        ///< updates ignored (a reserved BGM)
    float lastTime = 0.0f;                      ///< s, position last seen while playing

    bool Busy() const { return playRequested || Playing; }
    /// The held clip's name; empty for none.
    std::string ClipName() const;
    /// Playback position of the source (s).
    float Time() const;
    /// The source's loop flag.
    bool Looping() const;

    /// Plays clip from silence-or-level after delay s. A failed clip changes nothing. With
    /// fadeDuration > 0 the level rises from silenceDb to baseVolume over that time. Runs one
    /// update of 0 s, so a loaded clip without delay starts in this call. now is the wall
    /// clock used for EstimatedEndTime.
    void RequestPlay(std::shared_ptr<Ovelto::Clip> clip, float baseVolume, float volumeModifier, bool loop, float pitch,
                     float delay, float fadeDuration, bool startWithPaused, float silenceDb, bool useNativeAudio,
                     TimePoint now);
    /// Advances delay, start, fade and end detection by deltaTime s; volumeModifier is the
    /// group level (dB) added to fadedVolume.
    void ManualUpdate(float deltaTime, float volumeModifier, float silenceDb);
    /// Starts a fade-out to silenceDb over fadeDuration s; 0 s stops at the next update.
    void Stop(float fadeDuration, float silenceDb);
    /// Stops the source, lets go of the clip, clears the play state.
    void StopImmediately();
    /// Sets fadedVolume (dB); applied with the group level at the next update.
    void SetVolume(float volume) { fadedVolume = volume; }
    /// Sets the source's pitch (playback-rate factor).
    void SetPitch(float pitch);
    /// Lets a paused (reserved) channel run.
    void EndPause() { paused = false; }
    /// Lets go of the clip (the manager destroys the source's object).
    void Dispose();

    /// The fade-out rate from level to silenceDb over duration s: -infinity (stop at the
    /// next update) for a duration of 0 or less, or when the level is already at or under
    /// silence.
    static float FadeOutSpeed(float level, float silenceDb, float duration);

private:
    void ApplySourceVolume(float db);
};

}  // namespace Ovelto

/*
 * Drives one audio source through a request, an optional delay and fade, and the end of the sound.
 * RequestPlay stores the request and ManualUpdate does the rest, so it has to be called regularly
 * for delays, loads, fades and end detection to progress. Each clip taken with Refer is given back
 * by one Release, in StopImmediately or Dispose.
 */
#include "feedback/Channel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.h"

namespace Ovelto {

Channel::Channel(engine::AudioSource* s) : source(s) {}

std::string Channel::ClipName() const { return Clip ? Clip->Name() : std::string(); }

float Channel::Time() const { return source ? source->Time() : 0.0f; }

bool Channel::Looping() const { return source && source->loop; }

void Channel::ApplySourceVolume(float db) {
    // 0 dB gives a gain of 1, and -20 dB gives 0.1.
    if (source) source->volume = std::pow(10.0f, db / 20.0f);
}

float Channel::FadeOutSpeed(float level, float silenceDb, float duration) {
    // (silence - level) / duration, except where that would never end the fade: a zero
    // duration (0/0 at silence) or a level already under silence (a positive rate).
    const float rate = duration > 0.0f ? (silenceDb - level) / duration : -std::numeric_limits<float>::infinity();
    // From 0 to -80 dB in 2 s the rate is -40 dB/s. A rate of exactly 0 must also become
    // -infinity, since a fadeSpeed of 0 means no fade.
    return rate < 0.0f ? rate : -std::numeric_limits<float>::infinity();
}

void Channel::RequestPlay(std::shared_ptr<Ovelto::Clip> clip, float baseVolume, float volumeModifier, bool loop,
                          float pitch, float requestDelay, float fadeDuration, bool startWithPaused, float silenceDb,
                          bool /*useNativeAudio*/, TimePoint now) {
    if (!clip || clip->Exception()) return;  // a failed clip leaves the channel as it was
    // Releases the previous clip before the new one is referred to. The clip parameter keeps the
    // object alive even when both are the same.
    StopImmediately();
    BaseVolume = Volume = std::min(baseVolume, 0.0f);
    if (source) {
        source->loop = loop;
        source->pitch = pitch;
    }
    Clip = std::move(clip);
    Clip->Refer();
    playRequested = true;
    if (fadeDuration == 0.0f) {
        fadeSpeed = 0.0f;
        fadedVolume = baseVolume;  // not capped: only the fades clamp
    } else {
        // From -80 dB to -20 dB in 2 s this is 30 dB/s.
        fadeSpeed = (baseVolume - silenceDb) / fadeDuration;
        fadedVolume = silenceDb;
    }
    ApplySourceVolume(fadedVolume + volumeModifier);
    delay = requestDelay;
    paused = startWithPaused;
    // Runs after delay and paused are set, because it reads both; a channel that starts paused
    // returns from it at once.
    ManualUpdate(0.0f, volumeModifier, silenceDb);
    if (loop) {
        EstimatedEndTime = TimePoint::max();
    } else {
        // The update above can already have stopped the channel and dropped the clip, hence the
        // null check.
        const auto length = std::chrono::duration<double>(static_cast<double>(Clip ? Clip->Length() : 0.0f));
        EstimatedEndTime = now + std::chrono::duration_cast<TimePoint::duration>(length);
    }
}

void Channel::ManualUpdate(float deltaTime, float volumeModifier, float silenceDb) {
    if (paused) return;
    if (playRequested) {
        const float d = delay;
        delay -= deltaTime;
        // Tests the delay as it was before this step: with 0.5 s left and steps of 0.3 s, the
        // values seen are 0.5, 0.2 and -0.1, so the sound starts on the third update.
        if (!(d > 0.0f) && !(Clip && Clip->Loading())) {
            playRequested = false;
            if (Clip && Clip->AudioClip && source) {
                source->clip = Clip->AudioClip;
                source->Play();
                Playing = true;
            }
        }
    }
    // Fades advance only once the source has been told to play, so waiting for a delay or a load
    // uses up none of a fade-in.
    if (!Playing) return;

    if (fadeSpeed != 0.0f) {
        // An infinite rate (a fade of 0 s) lands on silence whatever the time step.
        if (std::isinf(fadeSpeed) && fadeSpeed < 0.0f) fadedVolume = silenceDb;
        else fadedVolume += fadeSpeed * deltaTime;
        fadedVolume = std::min(std::max(fadedVolume, silenceDb), 0.0f);
        // fadeSpeed stays positive after a fade-in completes; this cap is what holds the level at
        // BaseVolume from then on.
        if (fadeSpeed > 0.0f) fadedVolume = std::min(fadedVolume, BaseVolume);
        if (fadeSpeed < 0.0f && fadedVolume <= silenceDb) {
            StopImmediately();
            return;
        }
    }

    if (!source) return;
    if (source->IsPlaying()) {
        lastTime = source->Time();
        const float target = fadedVolume + volumeModifier;
        if (Volume != target) {
            Volume = target;
            ApplySourceVolume(Volume);
        }
        // A source that is not playing counts as ended only after it has been seen past position
        // 0, so one that is slow to start is not stopped by mistake.
        if (!actuallyStarted && lastTime != 0.0f) actuallyStarted = true;
    } else if (actuallyStarted) {
        if (source->loop) {
            // The platform stopped a loop (an output reset): carry on where it was.
            source->SetTime(lastTime);
            source->Play();
        } else {
            StopImmediately();  // the one-shot has ended
        }
    }
}

void Channel::Stop(float fadeDuration, float silenceDb) { fadeSpeed = FadeOutSpeed(BaseVolume, silenceDb, fadeDuration); }

void Channel::StopImmediately() {
    if (source) {
        source->Stop();
        source->clip.reset();
    }
    if (Clip) {
        Clip->Release();
        Clip.reset();
    }
    playRequested = false;
    actuallyStarted = false;
    Playing = false;
}

void Channel::SetPitch(float pitch) {
    if (source) source->pitch = pitch;
}

void Channel::Dispose() {
    if (Clip) {
        Clip->Release();
        Clip.reset();
    }
    Playing = false;
    playRequested = false;
}

}  // namespace Ovelto

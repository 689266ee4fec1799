#pragma once
// The game's sound component: a fixed pool of sound-effect (SE) channels, two
// background-music (BGM) channels for cross-fades and a cache of clips loaded
// asynchronously by name (assetRootPath/name, a WAV) and reference-counted by the
// channels that play them. Every level is in decibels: 0 dB is full level, silenceDb
// (-80) is silence, gain = 10^(dB/20). SE calls return the channel index used, or
// NoChannel (-2147483647) when none could be used.
//
// The service hub owns the one manager: it calls ManualStart once and ManualUpdate
// every frame with the unscaled frame time; the manager does nothing by itself apart
// from its clean-up when destroyed. Gameplay reaches it through Instance(). Fades and
// delays run on the time handed to ManualUpdate; a one-shot's estimated end (used to
// pick the channel to cut when all are busy) is on the wall clock.
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "feedback/Channel.h"
#include "feedback/ClipManager.h"

namespace Ovelto {

class SoundManager : public engine::Behaviour {
public:
    ENGINE_COMPONENT(SoundManager)
    using TimePoint = std::chrono::system_clock::time_point;

    /// Returned by the SE calls when no channel could be used (-2^31 + 1).
    static constexpr int32_t NoChannel = -2147483647;
    /// Overlap that turns a BGM request into a reservation (starts when the current BGM ends).
    static constexpr float OverlapDurationUntilEnd = -std::numeric_limits<float>::infinity();

    // ---- settings (scene data; code defaults) ----
    int32_t seChannelCount = 4;  ///< SE channels made at start
    float masterVolume = 0.0f;   ///< dB added to every channel; moved by the master fade
    float bgmVolume = 0.0f;      ///< dB added to the BGM channels
    float seVolume = 0.0f;       ///< dB added to the SE channels
    std::string assetRootPath;   ///< resources folder the clip names are looked up in
    float silenceDb = -80.0f;    ///< dB treated as silence: fades start or end here
    int32_t clipCacheSize = 32;  ///< clips kept before unreferenced ones are evicted

    /// Wall clock of the estimated one-shot ends (tests replace it).
    std::function<TimePoint()> wallClock = [] { return std::chrono::system_clock::now(); };

    /// The started manager, or null (before ManualStart, after destruction).
    static SoundManager* Instance();

    // ---- levels ----
    float MasterVolume() const { return masterVolume; }
    /// Sets the master level (dB) and ends a running master fade.
    void SetMasterVolume(float db);
    float SeVolume() const { return seVolume; }
    void SetSeVolume(float db) { seVolume = db; }
    float BgmVolume() const { return bgmVolume; }
    void SetBgmVolume(float db) { bgmVolume = db; }
    float SilenceThresholdDb() const { return silenceDb; }
    /// Fades the master level from where it is to targetVolume (dB) over duration s of
    /// update time, then holds it until the level is written or another fade starts.
    void FadeMasterVolume(float targetVolume, float duration);

    // ---- life ----
    /// Makes the channels ("BgmChannel0", "BgmChannel1", "SeChannel0"...) as children of
    /// this object and the clip cache, and becomes Instance(). Once only.
    void ManualStart();
    /// Once per frame with the unscaled frame time (s): loads, cache trim, master fade,
    /// channel updates (SE, then BGM), then a waiting BGM reservation.
    void ManualUpdate(float deltaTime);
    /// Releases channels and clips (also done when the component is destroyed).
    void Dispose();
    bool IsStarted() const { return _started; }

    // ---- BGM ----
    /// Either BGM channel is playing.
    bool BgmPlaying() const;
    /// The current BGM channel plays and loops.
    bool BgmLooping() const;
    /// Clip name of the current BGM channel; empty for none.
    std::string BgmName() const;
    /// Switches the BGM: the current one fades out over fadeOutDuration s, the new one starts
    /// after fadeOutDuration - overlapDuration s, fading in over fadeInDuration s. With
    /// ignoreSame, asking for the BGM already current does nothing. An empty name only fades out.
    void PlayBgm(const std::string& name, float volume = 0.0f, bool loop = true, float fadeOutDuration = 0.5f,
                 float fadeInDuration = 0.0f, float overlapDuration = 0.0f, bool ignoreSame = true);
    /// Queues a BGM that starts once the current one has ended (a loop: once it is stopped).
    void ReserveBgm(const std::string& name, float volume = 0.0f, bool loop = true, float fadeInDuration = 0.0f,
                    bool ignoreSame = true);
    /// Fades the current BGM out over fadeDuration s.
    void StopBgm(float fadeDuration = 0.5f);

    // ---- SE ----
    /// Plays name on an SE channel: a free one, or with stopSame the one already playing
    /// name, else the one-shot that should end first (cut). Returns the index, or NoChannel
    /// when every channel holds a loop. A clip still loading starts when it has loaded.
    int32_t PlaySe(const std::string& name, float volume = 0.0f, bool loop = false, bool stopSame = true,
                   float pitch = 1.0f, float delay = 0.0f, bool useNativeAudio = false);
    /// Plays name on a free channel, or instead of the quietest channel playing name when the
    /// new level is higher; otherwise nothing (NoChannel). Other clips are never cut.
    int32_t PlaySeIfLouder(const std::string& name, float volume = 0.0f, float pitch = 1.0f,
                           bool useNativeAudio = false);
    /// Pitch of an SE channel; out-of-range indexes are ignored.
    void SetSePitch(int32_t channelIndex, float pitch);
    /// Level (dB, before the group levels) of an SE channel; out-of-range indexes are ignored.
    void SetSeVolume(int32_t channelIndex, float volume);
    /// Fades one SE channel out over fadeDuration s (0: at the next update).
    void StopSe(int32_t channelIndex, float fadeDuration = 0.0f);
    /// Fades out every SE channel holding a clip of that name.
    void StopSe(const std::string& name, float fadeDuration = 0.0f);
    /// An SE channel is playing a clip of that name (false for an empty name).
    bool IsSePlaying(const std::string& name) const;
    /// Stops at once every SE channel whose source loops.
    void StopAllLoopSe();
    /// Stops every SE channel at once.
    void StopAllSe();
    /// StopBgm (0 s when immediately, else 0.5 s), then StopAllSe.
    void StopAll(bool immediately = false);

    // ---- clips ----
    bool IsClipLoading(const std::string& name) const;
    bool IsAnyClipLoading(const std::vector<std::string>& names) const;
    /// Starts loading without playing.
    void Preload(const std::vector<std::string>& names, bool useNativeAudio);
    void Preload(const std::string& name, bool useNativeAudio);
    /// Unloads every unreferenced clip that is not loading.
    void UnloadUnused();

    // ---- decibels ----
    /// 20 log10(value) for value > 0, else the lowest finite float.
    static float ToDecibel(float value);
    /// 10^(decibel / 20).
    static float FromDecibel(float decibel);

    // ---- inspection (tests, debug views) ----
    const std::vector<std::unique_ptr<Channel>>& SeChannels() const { return _seChannels; }
    const std::vector<std::unique_ptr<Channel>>& BgmChannels() const { return _bgmChannels; }
    int NextBgmChannelIndex() const { return _nextBgmChannelIndex; }
    bool BgmReserved() const { return _bgmReserved; }
    /// Null before ManualStart.
    ClipManager* GetClipManager() const { return _clipManager.get(); }

    void OnDestroy() override;

private:
    std::unique_ptr<Channel> MakeChannel(const std::string& name);
    void ChangeBgm(const std::string& clipName, float volume, bool loop, float fadeOutDuration, float fadeInDuration,
                   float overlapDuration, bool ignoreSame);
    Channel* CurrentBgm() const;
    Channel* SeAt(int32_t index) const;

    std::vector<std::unique_ptr<Channel>> _seChannels;
    std::vector<std::unique_ptr<Channel>> _bgmChannels;
    std::vector<engine::Ref<engine::GameObject>> _channelObjects;
    int _nextBgmChannelIndex = 0;
    std::unique_ptr<ClipManager> _clipManager;
    bool _bgmReserved = false;
    float _masterVolumeFadeStart = 0.0f;
    float _masterVolumeFadeTarget = 0.0f;
    float _masterVolumeFadeDuration = 0.0f;
    float _masterVolumeFadeTimer = 0.0f;
    bool _started = false;

    static inline engine::Ref<SoundManager> _instance;
};

}  // namespace Ovelto

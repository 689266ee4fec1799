/*
 * Routes play, stop and level requests to a fixed set of channels that share one clip cache.
 * ManualStart has to come first, since it makes both. A play request picks a channel, loads the
 * clip by name and hands it over with RequestPlay; ManualUpdate then carries loads, fades and
 * channels forward. The two BGM channels take turns: _nextBgmChannelIndex names the one the next
 * request will use, and the other is the current one. SE requests scan the pool instead and return
 * the index of the channel they took.
 */
#include "feedback/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Ovelto {

SoundManager* SoundManager::Instance() { return _instance.Get(); }

// ---- life ------------------------------------------------------------------------

std::unique_ptr<Channel> SoundManager::MakeChannel(const std::string& name) {
    engine::GameObject* go = scene()->CreateGameObject(name);
    go->transform()->SetParent(transform(), false);
    // Kept as a weak list beside the channels so that Dispose can destroy the objects that still
    // exist.
    _channelObjects.emplace_back(go);
    return std::make_unique<Channel>(go->AddComponent<engine::AudioSource>());
}

void SoundManager::ManualStart() {
    if (_started) {
        engine::Log::Error("[SoundManager] ManualStart called again; the call is ignored", this);
        return;
    }
    _started = true;
    for (int i = 0; i < 2; ++i) _bgmChannels.push_back(MakeChannel("BgmChannel" + std::to_string(i)));
    // A count of 0 or less makes no SE channels, and PlaySe then returns NoChannel.
    for (int i = 0; i < seChannelCount; ++i) _seChannels.push_back(MakeChannel("SeChannel" + std::to_string(i)));
    _clipManager = std::make_unique<ClipManager>(assetRootPath, clipCacheSize);
    // Set last, so this manager is not reachable through Instance() before its channels and cache
    // exist.
    _instance = this;
}

void SoundManager::ManualUpdate(float deltaTime) {
    if (!_started) return;
    // Loads are taken up before the channels run, so a channel waiting for its clip can see it in
    // the same frame. The master fade also comes before them, so they get this frame's level.
    _clipManager->Update();

    if (_masterVolumeFadeDuration > 0.0f) {
        _masterVolumeFadeTimer += deltaTime;
        // The fade is linear in decibels: from -20 to 0 over 2 s, after 0.5 s t is 0.25 and the
        // level -15. At the end t stays 1 and each update writes the target again, which is why
        // SetMasterVolume zeroes the duration.
        const float t = std::clamp(_masterVolumeFadeTimer / _masterVolumeFadeDuration, 0.0f, 1.0f);
        masterVolume = _masterVolumeFadeStart + (_masterVolumeFadeTarget - _masterVolumeFadeStart) * t;
    }

    for (auto& c : _seChannels) c->ManualUpdate(deltaTime, masterVolume + seVolume, silenceDb);
    for (auto& c : _bgmChannels) c->ManualUpdate(deltaTime, masterVolume + bgmVolume, silenceDb);

    // The reserved BGM waits, paused, on the other channel until this one is free.
    if (_bgmReserved && !_bgmChannels[static_cast<size_t>(_nextBgmChannelIndex)]->Busy()) {
        // ChangeBgm has already swapped the index, so the next channel is the one playing out and
        // the other holds the waiting BGM. This runs after the channel updates and so sees the
        // busy state they leave.
        _bgmChannels[static_cast<size_t>(1 - _nextBgmChannelIndex)]->EndPause();
        _bgmReserved = false;
    }
}

void SoundManager::Dispose() {
    // Channels are released first, then the objects carrying their audio sources, then the cache
    // their clips came from. A repeated call, as from OnDestroy, finds empty lists and no cache.
    for (auto* list : {&_bgmChannels, &_seChannels})
        for (auto& c : *list) c->Dispose();
    for (auto& go : _channelObjects)
        if (go) engine::GameObject::Destroy(go.Get());
    _channelObjects.clear();
    _bgmChannels.clear();
    _seChannels.clear();
    if (_clipManager) _clipManager->Dispose();
    _clipManager.reset();
}

void SoundManager::OnDestroy() {
    Dispose();
    // Another manager may have become the instance since; its registration is left alone.
    if (_instance == this) _instance.Reset();
}

// ---- levels ----------------------------------------------------------------------

void SoundManager::SetMasterVolume(float db) {
    masterVolume = db;
    _masterVolumeFadeDuration = 0.0f;
}

void SoundManager::FadeMasterVolume(float targetVolume, float duration) {
    _masterVolumeFadeStart = masterVolume;
    _masterVolumeFadeTarget = targetVolume;
    _masterVolumeFadeDuration = duration;
    _masterVolumeFadeTimer = 0.0f;
}

float SoundManager::ToDecibel(float value) {
    // The logarithm of 0 would be minus infinity; the lowest float keeps the result finite. A
    // value of 0.5 gives about -6 dB.
    return value > 0.0f ? 20.0f * std::log10(value) : std::numeric_limits<float>::lowest();
}

float SoundManager::FromDecibel(float decibel) { return std::pow(10.0f, decibel / 20.0f); }

// ---- BGM -------------------------------------------------------------------------

Channel* SoundManager::CurrentBgm() const {
    // The channel of the latest BGM request, even while the older one is still fading out or a
    // reserved one waits. Null until the channels are made.
    return _bgmChannels.empty() ? nullptr : _bgmChannels[static_cast<size_t>(1 - _nextBgmChannelIndex)].get();
}

bool SoundManager::BgmPlaying() const {
    // Looks at both channels, because the outgoing BGM can still sound after the current one has
    // changed.
    return std::any_of(_bgmChannels.begin(), _bgmChannels.end(), [](const auto& c) { return c->Playing; });
}

bool SoundManager::BgmLooping() const {
    const Channel* c = CurrentBgm();
    return c && c->Playing && c->Looping();
}

std::string SoundManager::BgmName() const {
    const Channel* c = CurrentBgm();
    return c ? c->ClipName() : std::string();
}

void SoundManager::ChangeBgm(const std::string& clipName, float volume, bool loop, float fadeOutDuration,
                             float fadeInDuration, float overlapDuration, bool ignoreSame) {
    if (!_started) return;
    // During a reservation BgmName is the waiting clip, so reserving the same one twice has no
    // further effect.
    if (ignoreSame && clipName == BgmName()) return;
    if (overlapDuration <= OverlapDurationUntilEnd) {
        // A reservation: the current BGM plays on and the new one waits, paused.
        _bgmReserved = true;
        // The infinite overlap has to go before the subtraction below, or the start delay would be
        // infinite too.
        overlapDuration = 0.0f;
        fadeOutDuration = 0.0f;
    } else {
        _bgmReserved = false;
        Channel* current = CurrentBgm();
        if (current->Busy()) {
            // Only the fade speed is set here; the channel's own updates carry the fade out.
            current->fadeSpeed = Channel::FadeOutSpeed(current->BaseVolume, silenceDb, fadeOutDuration);
        } else {
            fadeOutDuration = 0.0f;
            if (overlapDuration > 0.0f) overlapDuration = 0.0f;  // a negative overlap keeps its gap
        }
    }
    if (!clipName.empty()) {
        std::shared_ptr<Clip> clip = _clipManager->Load(clipName, false);
        // The delay is fade-out minus overlap: 0.5 s and 0.2 s start the new BGM after 0.3 s. With
        // nothing playing it is 0, while an overlap of -1 still leaves a gap of 1 s.
        _bgmChannels[static_cast<size_t>(_nextBgmChannelIndex)]->RequestPlay(
            std::move(clip), volume, bgmVolume + masterVolume, loop, 1.0f, fadeOutDuration - overlapDuration,
            fadeInDuration, _bgmReserved, silenceDb, false, wallClock());
    }
    // Swapped for an empty name too, so after StopBgm the current channel is the other one.
    _nextBgmChannelIndex = 1 - _nextBgmChannelIndex;
}

void SoundManager::PlayBgm(const std::string& name, float volume, bool loop, float fadeOutDuration,
                           float fadeInDuration, float overlapDuration, bool ignoreSame) {
    ChangeBgm(name, volume, loop, fadeOutDuration, fadeInDuration, overlapDuration, ignoreSame);
}

void SoundManager::ReserveBgm(const std::string& name, float volume, bool loop, float fadeInDuration,
                              bool ignoreSame) {
    ChangeBgm(name, volume, loop, 0.0f, fadeInDuration, OverlapDurationUntilEnd, ignoreSame);
}

// ignoreSame has to be false: the empty name would match a current channel without a clip and end
// the call early.
void SoundManager::StopBgm(float fadeDuration) { ChangeBgm({}, 0.0f, false, fadeDuration, 0.0f, 0.0f, false); }

// ---- SE --------------------------------------------------------------------------

Channel* SoundManager::SeAt(int32_t index) const {
    // An index names a channel, not a sound: once the channel is reused, the same index acts on
    // the new clip. NoChannel is negative and falls out here, so callers can pass it on unchecked.
    if (index < 0 || index >= static_cast<int32_t>(_seChannels.size())) return nullptr;
    return _seChannels[static_cast<size_t>(index)].get();
}

int32_t SoundManager::PlaySe(const std::string& name, float volume, bool loop, bool stopSame, float pitch,
                             float delay, bool useNativeAudio) {
    if (!_started) return NoChannel;
    int32_t chosen = -1;
    int32_t earliest = -1;
    TimePoint earliestEnd = TimePoint::max();
    for (int32_t i = 0; i < static_cast<int32_t>(_seChannels.size()); ++i) {
        Channel& c = *_seChannels[static_cast<size_t>(i)];
        if (!c.Busy()) {
            // The scan goes on after the first free channel, because with stopSame a later one
            // playing the same clip takes precedence. If channel 1 is free and channel 2 plays
            // name, 2 is used.
            if (chosen < 0) chosen = i;
            continue;
        }
        if (stopSame && c.ClipName() == name) {
            c.StopImmediately();
            chosen = i;
            break;
        }
        if (c.EstimatedEndTime < earliestEnd) {  // strictly earlier: a loop never qualifies
            earliestEnd = c.EstimatedEndTime;
            earliest = i;
        }
    }
    // A busy channel is cut only when none was chosen; of equal end times the lower index wins.
    const int32_t used = chosen >= 0 ? chosen : earliest;
    if (used < 0) return NoChannel;
    std::shared_ptr<Clip> clip = _clipManager->Load(name, useNativeAudio);
    _seChannels[static_cast<size_t>(used)]->RequestPlay(std::move(clip), volume, seVolume + masterVolume, loop, pitch,
                                                        delay, 0.0f, false, silenceDb, useNativeAudio, wallClock());
    return used;
}

int32_t SoundManager::PlaySeIfLouder(const std::string& name, float volume, float pitch, bool useNativeAudio) {
    if (!_started) return NoChannel;
    bool freeFound = false;
    Channel* quietest = nullptr;
    for (auto& c : _seChannels) {
        if (!c->Busy()) {
            freeFound = true;
            break;
        }
        if (c->ClipName() == name && (!quietest || c->Volume < quietest->Volume)) quietest = c.get();
    }
    // The group levels are added so that the request is compared as a full level: master -3, SE -2
    // and volume 0 give -5 dB.
    const float level = masterVolume + seVolume + volume;
    if (freeFound || (quietest && level > quietest->Volume)) {
        if (quietest) quietest->StopImmediately();  // the same clip, quieter: it makes way
        // stopSame is off, so further channels playing the same clip go on.
        return PlaySe(name, volume, false, false, pitch, 0.0f, useNativeAudio);
    }
    return NoChannel;
}

void SoundManager::SetSePitch(int32_t channelIndex, float pitch) {
    if (Channel* c = SeAt(channelIndex)) c->SetPitch(pitch);
}

void SoundManager::SetSeVolume(int32_t channelIndex, float volume) {
    if (Channel* c = SeAt(channelIndex)) c->SetVolume(volume);
}

void SoundManager::StopSe(int32_t channelIndex, float fadeDuration) {
    if (Channel* c = SeAt(channelIndex)) c->Stop(fadeDuration, silenceDb);
}

void SoundManager::StopSe(const std::string& name, float fadeDuration) {
    // Testing Clip first leaves out channels that hold none, even when the name is empty.
    for (auto& c : _seChannels)
        if (c->Clip && c->ClipName() == name) c->Stop(fadeDuration, silenceDb);
}

bool SoundManager::IsSePlaying(const std::string& name) const {
    if (name.empty()) return false;
    return std::any_of(_seChannels.begin(), _seChannels.end(),
                       [&](const auto& c) { return c->Playing && c->ClipName() == name; });
}

void SoundManager::StopAllLoopSe() {
    for (auto& c : _seChannels)
        if (c->Looping()) c->StopImmediately();
}

void SoundManager::StopAllSe() {
    for (auto& c : _seChannels) c->StopImmediately();
}

void SoundManager::StopAll(bool immediately) {
    // Goes through ChangeBgm, so a pending reservation is dropped as well.
    StopBgm(immediately ? 0.0f : 0.5f);
    StopAllSe();
}

// ---- clips -----------------------------------------------------------------------

bool SoundManager::IsClipLoading(const std::string& name) const { return _clipManager && _clipManager->IsLoading(name); }

bool SoundManager::IsAnyClipLoading(const std::vector<std::string>& names) const {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return IsClipLoading(n); });
}

void SoundManager::Preload(const std::vector<std::string>& names, bool useNativeAudio) {
    for (const std::string& n : names) Preload(n, useNativeAudio);
}

void SoundManager::Preload(const std::string& name, bool useNativeAudio) {
    // The returned clip is dropped and no channel refers to it, so once loaded it can be trimmed
    // again: 40 preloaded clips with a cache size of 32 may lose 8.
    if (_clipManager) _clipManager->Load(name, useNativeAudio);
}

void SoundManager::UnloadUnused() {
    if (_clipManager) _clipManager->UnloadUnused();
}

}  // namespace Ovelto

using Ovelto::SoundManager;

// The channel count, root path and cache size are read once, in ManualStart, so later changes to
// them have no effect here; the levels and silenceDb are read at each use.
ENGINE_REGISTER_COMPONENT(SoundManager) {
    t.Field("seChannelCount", &SoundManager::seChannelCount);
    t.Field("masterVolume", &SoundManager::masterVolume);
    t.Field("bgmVolume", &SoundManager::bgmVolume);
    t.Field("seVolume", &SoundManager::seVolume);
    t.Field("assetRootPath", &SoundManager::assetRootPath);
    t.Field("silenceDb", &SoundManager::silenceDb);
    t.Field("clipCacheSize", &SoundManager::clipCacheSize);
}

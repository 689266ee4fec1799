/*
 * Sends the sound manager one request per Play call, made of a clip index and a volume, pitch and
 * delay that are each drawn afresh. Enabling the component makes that call itself unless manual is
 * set, so re-enabling plays again with new draws.
 */
#include "feedback/SoundPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "feedback/SoundManager.h"

namespace Ovelto::HyperCasual {

void SoundPlayer::OnEnable() {
    if (!manual) Play();
}

int32_t SoundPlayer::Play() {
    SoundManager* manager = SoundManager::Instance();
    if (!manager) return SoundManager::NoChannel;
    if (clipNames.empty()) {
        engine::Log::Warning("[SoundPlayer] clipNames is empty: nothing to play", this);
        return SoundManager::NoChannel;
    }
    // The index goes into clipNames unchecked, so the draw has to stay below size(). The empty
    // list has already returned, so there is at least index 0 to draw.
    const int index = engine::Random::Range(0, static_cast<int>(clipNames.size()));
    const float volume = engine::Random::Range(volumeMin, volumeMax);
    const float pitch = engine::Random::Range(pitchMin, pitchMax);
    const float delay = engine::Random::Range(delayMin, delayMax);
    return manager->PlaySe(clipNames[static_cast<size_t>(index)], volume, false, true, pitch, delay, false);
}

}  // namespace Ovelto::HyperCasual

using Ovelto::HyperCasual::SoundPlayer;

ENGINE_REGISTER_COMPONENT(SoundPlayer) {
    t.Field("clipNames", &SoundPlayer::clipNames);
    t.Field("volumeMin", &SoundPlayer::volumeMin);
    t.Field("volumeMax", &SoundPlayer::volumeMax);
    t.Field("pitchMin", &SoundPlayer::pitchMin);
    t.Field("pitchMax", &SoundPlayer::pitchMax);
    t.Field("delayMin", &SoundPlayer::delayMin);
    t.Field("delayMax", &SoundPlayer::delayMax);
    t.Field("manual", &SoundPlayer::manual);
}

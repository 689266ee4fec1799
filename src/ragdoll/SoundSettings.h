#pragma once
// The rider's one-shot sound entries: played at a world position through the audio
// platform's positional one-shot, not through the sound manager.
#include <memory>
#include <vector>

#include "engine/assets/Reflect.h"

namespace engine {
class AudioClip;
}

/// One clip with a switch and a linear volume.
struct SeEntry {
    ENGINE_RECORD(SeEntry)
    bool enabled = true;                            ///< off: never played
    std::shared_ptr<engine::AudioClip> clip;  ///< may be null (nothing plays)
    float volume = 1.0f;                            ///< linear 0..1
};

/// A set of clips of which one, picked at random, plays each time.
struct SeArrayEntry {
    ENGINE_RECORD(SeArrayEntry)
    bool enabled = true;                                          ///< off: never played
    std::vector<std::shared_ptr<engine::AudioClip>> clips;  ///< slots may be null
    float volume = 1.0f;                                          ///< linear 0..1
};

/// Settings asset referenced by the ragdoll settings.
struct SoundSettings {
    ENGINE_RECORD(SoundSettings)
    SeEntry seDrawStart;              ///< scene data only; the game does not play it
    SeArrayEntry seRagdollBreak;      ///< played when the rider dies
    SeArrayEntry seRagdollPartBreak;  ///< played when a body part's joint breaks
    SeEntry seClear;                  ///< scene data only; the game does not play it
};

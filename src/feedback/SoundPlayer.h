#pragma once
// Plays one of several clips through the sound manager, with the level, pitch and
// delay drawn at random between their bounds (bounds included). It plays when
// enabled unless manual is set; Play may also be called from elsewhere.
#include <string>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/scene/Behaviour.h"

namespace Ovelto::HyperCasual {

class SoundPlayer : public engine::Behaviour {
public:
    ENGINE_COMPONENT(SoundPlayer)

    std::vector<std::string> clipNames;  ///< at least one expected
    float volumeMin = 0.0f;              ///< dB
    float volumeMax = 0.0f;              ///< dB
    float pitchMin = 1.0f;
    float pitchMax = 1.0f;
    float delayMin = 0.0f;               ///< s
    float delayMax = 0.0f;               ///< s
    bool manual = false;                 ///< true: only Play() plays

    /// Plays a clip picked uniformly from clipNames; nothing without a sound manager or
    /// without names. Returns the channel index, or the manager's NoChannel.
    int32_t Play();

    void OnEnable() override;
};

}  // namespace Ovelto::HyperCasual

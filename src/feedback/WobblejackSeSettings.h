#pragma once
// Which clip and base level each of the rider's ten sounds uses (a settings asset,
// "WobblejackSeSettings"). Clip names are the sound manager's (under its root path).
#include <array>
#include <string>

#include "engine/assets/Reflect.h"

/// One sound: a clip of the sound manager with its level and pitch.
struct SeDef {
    ENGINE_RECORD(SeDef)
    bool enabled = true;   ///< off: never played
    std::string clipName;  ///< sound manager clip; empty: never played
    float volumeDb = 0.0f; ///< dB
    float pitch = 1.0f;    ///< playback-rate factor
};

struct WobblejackSeSettings {
    ENGINE_RECORD(WobblejackSeSettings)

    /// A definition with the label lists and the overlay show it under.
    struct Entry {
        const char* Label;
        const SeDef* Def;
    };

    SeDef slide{true, "SE_GAME_SLIDE_00"};       ///< loop while rolling on the floor
    SeDef air{true, "SE_GAME_AIR_00"};           ///< loop while in the air
    SeDef curve{true, "SE_GAME_CURVE_00"};       ///< loop while the curve spray shows
    SeDef land{true, "SE_GAME_LANDING_00"};      ///< back on the floor
    SeDef takeoff{true, "SE_GAME_TAKEOFF_00"};   ///< leaving the floor
    SeDef snag{true, "SE_GAME_STUMBLE_00"};      ///< a sudden loss of speed on the floor
    SeDef goal{true, "SE_GAME_CLEAR_00"};        ///< the goal is reached
    SeDef partBreak{true, "SE_GAME_BREAK_00"};   ///< a limb broke off
    SeDef hit{true, "SE_GAME_HIT_00"};           ///< hitting an obstacle
    SeDef death{true, "SE_GAME_DEATH_00"};       ///< the rider died

    /// The ten definitions in the order above, with their labels.
    std::array<Entry, 10> GetAll() const;
};

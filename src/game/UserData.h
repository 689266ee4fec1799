#pragma once
// The game's own saved record: the level the player is on. The service hub keeps
// its JSON text inside its saved data; the driver reads it once at start and writes
// it back each time the level index changes.
#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Reflect.h"

struct UserData {
    ENGINE_RECORD(UserData)

    int levelIndex = 0;  ///< index into the level cycle; not bounded, may be negative

    int LevelIndex() const { return levelIndex; }
    void SetLevelIndex(int value) { levelIndex = value; }
};

/// JSON object of the public fields: {"levelIndex": n}.
void to_json(nlohmann::json& j, const UserData& data);
/// Reads the fields that are present; a missing key keeps its default. A field of the
/// wrong type or beyond an int's range throws std::invalid_argument (the caller treats
/// the text as unreadable).
void from_json(const nlohmann::json& j, UserData& data);

/*
 * Converts UserData to and from a JSON object and registers its field for reflection.
 */
#include "game/UserData.h"

#include <nlohmann/json.hpp>

void to_json(nlohmann::json& j, const UserData& data) { j = nlohmann::json{{"levelIndex", data.levelIndex}}; }

void from_json(const nlohmann::json& j, UserData& data) {
    if (auto it = j.find("levelIndex"); it != j.end()) {
        // Checked first because get<int> would quietly turn a number such as 2.7 into 2.
        if (!it->is_number_integer()) throw std::invalid_argument("UserData.levelIndex is not an integer: " + it->dump());
        data.levelIndex = it->get<int>();
    }
}

ENGINE_REGISTER_RECORD(UserData) { t.Field("levelIndex", &UserData::levelIndex); }

#include "game/UserData.h"

#include <climits>
#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

void to_json(nlohmann::json& j, const UserData& data) { j = nlohmann::json{{"levelIndex", data.levelIndex}}; }

void from_json(const nlohmann::json& j, UserData& data) {
    if (auto it = j.find("levelIndex"); it != j.end()) {
        if (!it->is_number_integer()) throw std::invalid_argument("UserData.levelIndex is not an integer: " + it->dump());
        // Read wide and checked: a narrowing read wrapped 3000000000 to a negative index.
        if (it->is_number_unsigned() ? it->get<uint64_t>() > static_cast<uint64_t>(INT_MAX)
                                     : (it->get<int64_t>() < INT_MIN || it->get<int64_t>() > INT_MAX))
            throw std::invalid_argument("UserData.levelIndex is out of range: " + it->dump());
        data.levelIndex = static_cast<int>(it->get<int64_t>());
    }
}

ENGINE_REGISTER_RECORD(UserData) { t.Field("levelIndex", &UserData::levelIndex); }

#pragma once
// The game's own record rides inside the hub's saved data as JSON text (SaveUserData /
// LoadUserData). Reading it back starts here: the text must be one JSON object.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Ovelto::HyperCasual {

class UserDataText {
public:
    /// The JSON object the text holds; nullopt with the reason in outReason when it holds
    /// none (not JSON, a number too large for a double, a NUL byte, another kind of value).
    static std::optional<nlohmann::json> ParseObject(const std::string& text, std::string& outReason);
};

}  // namespace Ovelto::HyperCasual

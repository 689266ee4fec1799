#include "services/UserDataText.h"

namespace Ovelto::HyperCasual {

std::optional<nlohmann::json> UserDataText::ParseObject(const std::string& text, std::string& outReason) {
    // A JSON parser stops at a NUL byte; what followed it would be lost unseen.
    if (text.find('\0') != std::string::npos) {
        outReason = "it holds a NUL byte";
        return std::nullopt;
    }
    try {
        nlohmann::json j = nlohmann::json::parse(text);
        if (j.is_object()) return j;
        outReason = std::string("it is ") + j.type_name() + ", not a JSON object";
    } catch (const nlohmann::json::exception& e) {
        outReason = e.what();
    }
    return std::nullopt;
}

}  // namespace Ovelto::HyperCasual

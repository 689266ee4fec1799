/*
 * Formats a time point as UTC text and a JSON value as one compact line.
 */
#include "services/ServiceText.h"

#include <ctime>

namespace Ovelto::HyperCasual {

std::string UtcText(std::chrono::system_clock::time_point t, const char* format) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    // The finished text and its closing zero must fit here.
    char buf[40];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

std::string JsonLine(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Ovelto::HyperCasual

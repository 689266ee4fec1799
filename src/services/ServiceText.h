#pragma once
// Texts of the services' log lines, reports and files: the shortest decimal text that
// reads back to the same float or double ("0.1", "250"), fixed two-decimal text, UTC time
// stamps and JSON lines. Text that came from outside may hold invalid UTF-8; a JSON line
// is written with replacement characters rather than failing the whole line.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/FloatText.h"

namespace Ovelto::HyperCasual {

inline std::string FloatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return engine::ShortestText(value);
}

inline std::string DoubleText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return engine::ShortestText(value);
}

/// Two decimals, rounded ("59.94").
inline std::string F2(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

/// t in UTC by the strftime pattern (default "YYYY-MM-DDTHH:MM:SSZ").
std::string UtcText(std::chrono::system_clock::time_point t, const char* format = "%Y-%m-%dT%H:%M:%SZ");
/// Now in UTC as "YYYY-MM-DDTHH:MM:SSZ".
inline std::string UtcNow() { return UtcText(std::chrono::system_clock::now()); }
/// One line of compact JSON, invalid UTF-8 replaced.
std::string JsonLine(const nlohmann::ordered_json& j);

}  // namespace Ovelto::HyperCasual

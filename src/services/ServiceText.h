#pragma once
// Number texts of the services' log lines and reports: the shortest decimal text that
// reads back to the same float or double ("0.1", "250"), and fixed two-decimal text.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace Ovelto::HyperCasual {

inline std::string FloatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

inline std::string DoubleText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

/// Two decimals, rounded ("59.94").
inline std::string F2(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

}  // namespace Ovelto::HyperCasual

#pragma once
// Text of a double as the statistics code prints it: the shortest decimal form that
// reads back to the same value ("0.1", "1e-05"), and "NaN", "Infinity", "-Infinity".
#include <charconv>
#include <cmath>
#include <string>

namespace Ovelto::Statistics {

inline std::string NumberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace Ovelto::Statistics

#pragma once
// Text of a double as the statistics code prints it: the shortest decimal form that
// reads back to the same value ("0.1", "1e-05"), and "NaN", "Infinity", "-Infinity".
#include <cmath>
#include <string>

#include "engine/core/FloatText.h"

namespace Ovelto::Statistics {

inline std::string NumberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return engine::ShortestText(value);
}

}  // namespace Ovelto::Statistics

/*
 * Formats numbers for display: values that are not finite get fixed words first, and the rest go
 * through printf-style rounding or the engine's shortest-text routine.
 */
#include "ui/UiText.h"

#include <cmath>
#include <cstdio>

#include "engine/core/FloatText.h"

namespace Ovelto {

namespace {
const char* NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return nullptr;
}
}  // namespace

std::string UiText::Fixed(double value, int decimals) {
    if (const char* text = NonFinite(value)) return text;
    if (decimals < 0) decimals = 0;
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    // snprintf returns the length it needed, so 64 or more means the buffer was too short and
    // std::to_string takes over.
    std::string out = n > 0 && n < static_cast<int>(sizeof buffer) ? std::string(buffer, static_cast<size_t>(n))
                                                                    : std::to_string(value);
    // -0.004 at two decimals gives "-0.00", which becomes "0.00"; "-0.01" contains another digit
    // and keeps its sign.
    if (out == "-0" || out.find_first_not_of("-0.") == std::string::npos) {
        // A negative value that rounds to zero prints without its sign.
        if (!out.empty() && out[0] == '-') out.erase(0, 1);
    }
    return out;
}

std::string UiText::General(float value) {
    if (const char* text = NonFinite(value)) return text;
    return engine::ShortestText(value);
}

}  // namespace Ovelto

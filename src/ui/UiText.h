#pragma once
// Number texts of the debug tools: fixed decimals ("{0:F2}") and the shortest text that
// reads back to the same single-precision value ("250", "187.5").
#include <string>

namespace Ovelto {

class UiText {
public:
    /// value with exactly decimals digits after the point (0: none); "NaN", "Infinity",
    /// "-Infinity" for values that are not finite.
    static std::string Fixed(double value, int decimals);
    /// The shortest decimal text of a float.
    static std::string General(float value);
};

}  // namespace Ovelto

#pragma once
// The shortest decimal text that reads back to the same float or double, and the strict
// reading of such text, with the same results on every standard library the game builds
// with. Where the library has floating-point std::to_chars / std::from_chars (libstdc++),
// they are used as they are, so saved files and reports keep their exact text. Where it
// has not (libc++ 13 of the web build), the portable forms below give the same text:
// the fewest significant digits that read back, and to_chars' choice between fixed and
// scientific notation (the shorter, fixed when both are as long).
//
//   ShortestText(0.1f) == "0.1", ShortestText(1e-5) == "1e-05", ShortestText(250.0f) == "250"
//   ParseFloatText("2.5", f) -> true; ParseFloatText(" 2.5", f), ("+1"), ("0x1p3") -> false
#include <string>
#include <string_view>

namespace engine {

/// Shortest round-trip text of value; "nan", "inf", "-inf" as to_chars writes them.
std::string ShortestText(float value);
std::string ShortestText(double value);

/// Reads the whole of text as a decimal number in the form from_chars accepts (an optional
/// '-', digits with an optional '.', an optional exponent; "inf", "infinity", "nan" in any
/// case). No spaces, no '+', no hexadecimal, independent of the locale. Returns false, and
/// leaves value unchanged, when text is not such a number or is out of the type's range.
bool ParseFloatText(std::string_view text, float& value);
bool ParseFloatText(std::string_view text, double& value);

namespace float_text_detail {
// The portable forms, always built so that tests can hold them against the library.
std::string PortableShortestText(float value);
std::string PortableShortestText(double value);
bool PortableParse(std::string_view text, float& value);
bool PortableParse(std::string_view text, double& value);
}  // namespace float_text_detail

}  // namespace engine

#include "engine/core/FloatText.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

// libstdc++ announces floating-point to_chars/from_chars with this macro; libc++ 13 has
// the integer overloads only, and deletes the floating-point ones.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define ENGINE_HAS_FLOAT_CHARCONV 1
#else
#define ENGINE_HAS_FLOAT_CHARCONV 0
#endif

namespace engine {

namespace float_text_detail {

namespace {

template <typename T>
T ReadBack(const char* text) {
    if constexpr (std::is_same_v<T, float>) return std::strtof(text, nullptr);
    else return std::strtod(text, nullptr);
}

// Significant digits (no point, no trailing zeros) and decimal exponent of the shortest
// text that reads back to value: value ~ d.ddd x 10^exponent. printf's %.Ne rounds
// correctly, so the first precision that reads back gives the closest shortest digits.
template <typename T>
void ShortestDigits(T value, std::string& digits, int& exponent) {
    constexpr int kMaxDigits = std::numeric_limits<T>::max_digits10;
    char buf[64];
    for (int n = 1; n <= kMaxDigits; ++n) {
        std::snprintf(buf, sizeof buf, "%.*e", n - 1, static_cast<double>(value));
        if (n == kMaxDigits || ReadBack<T>(buf) == value) break;
    }
    // buf: [-]d[.ddd]e(+|-)xx
    const char* p = buf;
    if (*p == '-') ++p;
    digits.clear();
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

template <typename T>
std::string Shortest(T value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    const bool negative = std::signbit(value);
    if (value == 0) return negative ? "-0" : "0";
    std::string digits;
    int exponent = 0;
    ShortestDigits(value, digits, exponent);
    const int n = static_cast<int>(digits.size());

    // Scientific: d[.ddd]e(+|-)XX with at least two exponent digits.
    std::string sci(1, digits[0]);
    if (n > 1) {
        sci += '.';
        sci.append(digits, 1, std::string::npos);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    sci += exp;

    // Fixed: as printf's %f would write the digits. A whole number is written exactly,
    // digit for digit of the value, as to_chars does ("397605984", not "397605980").
    std::string fixed;
    if (exponent >= n - 1) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", std::fabs(static_cast<double>(value)));
        fixed = buf;
    } else if (exponent >= 0) {
        fixed.append(digits, 0, static_cast<size_t>(exponent) + 1);
        fixed += '.';
        fixed.append(digits, static_cast<size_t>(exponent) + 1, std::string::npos);
    } else {
        fixed = "0.";
        fixed.append(static_cast<size_t>(-exponent - 1), '0');
        fixed += digits;
    }
    std::string text = negative ? "-" : "";
    text += fixed.size() <= sci.size() ? fixed : sci;
    return text;
}

// Length of the longest prefix of s in from_chars' general format, 0 when none.
size_t MatchDecimal(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    const size_t start = i;
    size_t mantissa = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++mantissa;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++mantissa;
    }
    if (mantissa == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const size_t digitsStart = j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        if (j > digitsStart) i = j;  // an exponent without digits is not part of the number
    }
    return i > start ? i : 0;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

template <typename T>
bool Parse(std::string_view text, T& value) {
    std::string_view body = text;
    const bool negative = !body.empty() && body[0] == '-';
    if (negative) body.remove_prefix(1);
    if (EqualsNoCase(body, "inf") || EqualsNoCase(body, "infinity")) {
        value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return true;
    }
    if (EqualsNoCase(body, "nan")) {
        value = negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
        return true;
    }
    if (text.empty() || MatchDecimal(text) != text.size()) return false;
    // strtod reads the decimal point of the current locale; the game never changes it
    // from "C", but say so rather than trust it.
    std::string copy(text);
    if (const lconv* lc = std::localeconv(); lc && lc->decimal_point && std::strcmp(lc->decimal_point, ".") != 0)
        if (size_t dot = copy.find('.'); dot != std::string::npos) copy.replace(dot, 1, lc->decimal_point);
    errno = 0;
    char* end = nullptr;
    T parsed;
    if constexpr (std::is_same_v<T, float>) parsed = std::strtof(copy.c_str(), &end);
    else parsed = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    // Out of range: from_chars refuses overflow and underflow to zero alike.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return false;
    value = parsed;
    return true;
}

}  // namespace

std::string PortableShortestText(float value) { return Shortest(value); }
std::string PortableShortestText(double value) { return Shortest(value); }
bool PortableParse(std::string_view text, float& value) { return Parse(text, value); }
bool PortableParse(std::string_view text, double& value) { return Parse(text, value); }

}  // namespace float_text_detail

#if ENGINE_HAS_FLOAT_CHARCONV

namespace {
template <typename T>
std::string LibraryShortest(T value) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : float_text_detail::PortableShortestText(value);
}
template <typename T>
bool LibraryParse(std::string_view text, T& value) {
    T parsed{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    value = parsed;
    return true;
}
}  // namespace

std::string ShortestText(float value) { return LibraryShortest(value); }
std::string ShortestText(double value) { return LibraryShortest(value); }
bool ParseFloatText(std::string_view text, float& value) { return LibraryParse(text, value); }
bool ParseFloatText(std::string_view text, double& value) { return LibraryParse(text, value); }

#else

std::string ShortestText(float value) { return float_text_detail::PortableShortestText(value); }
std::string ShortestText(double value) { return float_text_detail::PortableShortestText(value); }
bool ParseFloatText(std::string_view text, float& value) { return float_text_detail::PortableParse(text, value); }
bool ParseFloatText(std::string_view text, double& value) { return float_text_detail::PortableParse(text, value); }

#endif

}  // namespace engine

/*
 * Colour arithmetic works on all four channels, alpha included, and leaves results unclamped, so
 * sums and differences can leave 0..1.
 */
#pragma once
// Linear RGBA colour, components 0..1.
#include "engine/core/Mathf.h"

namespace engine {

struct Color {
    // Alpha starts at 1, so a default colour is opaque black, not Clear().
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    /// From 0..255 sRGB-style bytes, as written in content files.
    static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
        // Values are not clamped: 51 gives 0.2, and 510 would give 2.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Channels may differ by less than 1e-5, which absorbs rounding; a NaN channel makes a colour
    // unequal even to itself.
    bool operator==(const Color& o) const {
        return std::fabs(r - o.r) < 1e-5f && std::fabs(g - o.g) < 1e-5f && std::fabs(b - o.b) < 1e-5f &&
               std::fabs(a - o.a) < 1e-5f;
    }
    // Only t is clamped: Black to Clear at 0.25 gives alpha 1 + (0 - 1) * 0.25 = 0.75, and t = 2
    // stops at Clear.
    static Color Lerp(const Color& x, const Color& y, float t) { return x + (y - x) * Mathf::Clamp01(t); }
};

}  // namespace engine

/*
 * Pairs two floats with inline arithmetic, where compound operators change the object in place and
 * the others return a new value. SqrMagnitude is the base: equality, Magnitude and, through them,
 * Normalized, Distance and MoveTowards build on it. SmoothDamp is the one method defined
 * elsewhere, and it carries its state between calls in the caller's currentVelocity.
 */
#pragma once
// 2D vector value type (screen and UI coordinates: origin bottom-left).
#include "engine/core/Mathf.h"

namespace engine {

struct Vector2 {
    float x = 0.0f, y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
    static constexpr Vector2 Up() { return {0, 1}; }
    static constexpr Vector2 Down() { return {0, -1}; }
    static constexpr Vector2 Right() { return {1, 0}; }
    static constexpr Vector2 Left() { return {-1, 0}; }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
    // A distance test: points less than 1e-5 apart count as equal, so equality does not chain from
    // a to b to c. A NaN component makes the result false.
    bool operator==(const Vector2& o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector2 Normalized() const {
        const float m = Magnitude();
        // A very short vector has no reliable direction, so it gives zero instead of a division by
        // almost nothing. A NaN length fails the comparison and also gives zero.
        return m > 1e-5f ? *this / m : Zero();
    }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y); }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).Magnitude(); }
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        const float sq = v.SqrMagnitude();
        // Comparing squares spares short vectors the square root. For (3, 4) and maxLength 2, 25 >
        // 4, so the factor 2 / 5 gives (1.2, 1.6).
        if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
        return v;
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDelta) {
        const Vector2 d = target - current;
        const float m = d.Magnitude();
        // The zero test matters when maxDelta is negative: it prevents 0 / 0 for coinciding
        // points. Otherwise a negative maxDelta moves away from target.
        if (m <= maxDelta || m == 0.0f) return target;
        return current + d / m * maxDelta;
    }
    /// Unsigned angle in degrees, 0..180.
    static float Angle(const Vector2& from, const Vector2& to) {
        // atan2 of |cross| and dot: precise for small angles; 0 when either vector is zero.
        return std::atan2(std::fabs(from.x * to.y - from.y * to.x), Dot(from, to)) * Mathf::Rad2Deg;
    }
    /// Counter-clockwise positive angle in degrees, -180..180.
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        // Angle has no sign, so the cross product supplies it: (1, 0) to (0, 1) has cross 1 and
        // gives +90, the reverse gives -90. Opposite vectors have cross 0 and give +180.
        const float a = Angle(from, to);
        return (from.x * to.y - from.y * to.x) < 0.0f ? -a : a;
    }
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);
};

inline constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }

}  // namespace engine

#pragma once
// 3D vector value type. Left-handed: +X right, +Y up, +Z forward.
#include "engine/core/Mathf.h"

namespace engine {

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }

    /// Component by index: 0 x, 1 y, 2 z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    /// Approximate equality (squared distance under 1e-10), as game code compares positions.
    bool operator==(const Vector3& o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
    bool operator!=(const Vector3& o) const { return !(*this == o); }

    /// Squared length (cheaper than Magnitude for comparisons).
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    /// Length.
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    /// Unit vector, or zero when the length is under 1e-5.
    Vector3 Normalized() const {
        const float m = Magnitude();
        return m > 1e-5f ? *this / m : Zero();
    }
    /// Makes this Normalized().
    void Normalize() { *this = Normalized(); }
    /// True when no component is NaN or infinite.
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    /// Dot product.
    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    /// Cross product by the usual component formula: Up x Forward = Right, Forward x Right = Up.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    /// Component-wise product.
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    /// Distance between two points.
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
    /// a + (b - a) t with t clamped to 0..1.
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    /// a + (b - a) t for any t.
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    /// Component-wise minimum.
    static Vector3 Min(const Vector3& a, const Vector3& b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    }
    /// Component-wise maximum.
    static Vector3 Max(const Vector3& a, const Vector3& b) {
        return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    }
    /// v shortened to at most maxLength, direction kept.
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        const float sq = v.SqrMagnitude();
        if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
        return v;
    }
    /// current moved straight towards target by at most maxDelta (target once within reach).
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
        const Vector3 d = target - current;
        const float m = d.Magnitude();
        if (m <= maxDelta || m == 0.0f) return target;
        return current + d / m * maxDelta;
    }
    /// Component of v along onNormal; onNormal's length does not matter, zero gives zero.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        const float sq = Dot(onNormal, onNormal);
        // Only a zero (or denormal) normal has no direction; a short one still does.
        if (!(sq >= std::numeric_limits<float>::min())) return Zero();
        return onNormal * (Dot(v, onNormal) / sq);
    }
    /// v with its component along planeNormal removed.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
        return v - Project(v, planeNormal);
    }
    /// dir mirrored in the plane of a unit normal.
    static Vector3 Reflect(const Vector3& dir, const Vector3& normal) { return dir - normal * (2.0f * Dot(normal, dir)); }
    /// Unsigned angle in degrees, 0..180; 0 when either vector is zero.
    static float Angle(const Vector3& from, const Vector3& to) {
        // atan2(|a x b|, a.b) stays precise for small angles, where acos of a dot near 1 does not.
        return std::atan2(Cross(from, to).Magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
    }
    /// Angle from -> to in degrees, -180..180, positive when the turn is positive about axis
    /// (forward to right about up is +90); opposite vectors give +180.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        const float a = Angle(from, to);
        return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
    }
    /// Mathf::SmoothDamp for vectors: the speed cap applies to the velocity's length and the
    /// result stops on the target instead of passing it.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                              float smoothTime, float deltaTime) {  // no speed cap
        return SmoothDamp(current, target, currentVelocity, smoothTime, Mathf::Infinity, deltaTime);
    }
    /// Rotates current towards target by at most maxRadians in angle and maxMagnitude in length.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadians, float maxMagnitude);
    /// Direction along the great circle, length linearly, t clamped to 0..1; opposite
    /// directions turn through some perpendicular direction.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
};

inline constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

}  // namespace engine

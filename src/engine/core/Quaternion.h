#pragma once
// Unit quaternion rotation. Conventions: left-handed axes, angles in degrees,
// Euler angles rotate about Z, then X, then Y; a * b applies b first.
#include "engine/core/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    /// No rotation.
    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    /// Rotation of angleDeg about axis (the axis need not be unit length; zero gives identity).
    static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
    /// Rotation about Z by z, then X by x, then Y by y (degrees).
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    /// Euler(x, y, z) from a vector of degrees.
    static Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }
    /// Rotation whose forward (+Z) is forward and whose up is as close to up as possible.
    /// A zero forward gives identity; forward parallel to up (or a zero up) gives the smallest
    /// turn of +Z onto forward (looking straight up is then a pitch of -90).
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
    /// Shortest rotation taking direction from onto direction to (lengths do not matter); a zero
    /// vector gives identity, opposite vectors a half turn about an axis perpendicular to from.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    /// The opposite rotation (conjugate over squared length, so q * Inverse(q) is identity for any
    /// non-zero q); identity for a zero quaternion.
    static Quaternion Inverse(const Quaternion& q) {
        const float n = Dot(q, q);
        if (!(n > 0.0f)) return Identity();
        return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
    }
    /// Four-component dot product (cosine of half the angle between unit rotations, up to sign).
    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    /// Angle in degrees (0..180) of the turn from a to b, the shorter way round.
    static float Angle(const Quaternion& a, const Quaternion& b);
    /// Constant-speed blend along the shorter arc; t is clamped to 0..1.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    /// Slerp with t not clamped (t outside 0..1 extrapolates along the same arc).
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    /// Normalised linear blend along the shorter way.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    /// from turned towards to by at most maxDegrees (to itself once it is that close).
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
    /// Unit-length copy; identity for a (near) zero quaternion.
    static Quaternion Normalize(const Quaternion& q);

    /// Unit-length copy; identity for a (near) zero quaternion.
    Quaternion Normalized() const { return Normalize(*this); }
    /// Euler angles (degrees, each in 0..360) that Euler() turns back into this rotation. x comes
    /// out in 0..90 or 270..360; at the lock (x = +-90) z is 0 and the whole vertical turn is in y.
    Vector3 EulerAngles() const;
    /// Angle in degrees (0..360) and unit axis. The sign of w is kept, so AngleAxis(270, up) gives
    /// 270 about up and AngleAxis(-90, up) gives 90 about down; identity gives 0 about +X.
    void ToAngleAxis(float& angleDeg, Vector3& axis) const;
    /// True when no component is NaN or infinite.
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }

    /// Composition: (a * b) * v == a * (b * v), so b is applied first.
    Quaternion operator*(const Quaternion& r) const {
        return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
                w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
    }
    /// *this = *this * r (r applied first).
    Quaternion& operator*=(const Quaternion& r) { return *this = *this * r; }
    /// v rotated; for a q that is not unit length the result is also scaled by |q|^2.
    Vector3 operator*(const Vector3& v) const {
        // v' = v + 2w(u x v) + 2u x (u x v), u = (x, y, z)
        const Vector3 u{x, y, z};
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    /// Equal as rotations to within about 0.16 degrees (q and -q are the same rotation).
    bool operator==(const Quaternion& o) const { return std::fabs(Dot(*this, o)) > 1.0f - 1e-6f; }
    bool operator!=(const Quaternion& o) const { return !(*this == o); }
};

}  // namespace engine

#include "engine/core/Quaternion.h"

namespace engine {

namespace {

// Rotation matrix rows from three orthonormal basis columns (right, up, forward).
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    // Matrix m[row][col] with columns r, u, f (Shepperd's method).
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

}  // namespace

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
    const float m = axis.Magnitude();
    if (m < 1e-9f) return Identity();
    const float half = angleDeg * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half) / m;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) * AngleAxis(zDeg, Vector3::Forward());
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() < 0.5f) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    const float rr = r.SqrMagnitude(), upSq = up.SqrMagnitude();
    if (!(rr > 1e-12f * upSq)) {
        // Forward is parallel to up (or up is zero): the smallest turn from +Z onto forward
        // keeps the rotation valid.
        return FromToRotation(Vector3::Forward(), f);
    }
    // Divide explicitly: Normalized() returns zero below a length of 1e-5, and right may be
    // shorter than that here.
    r = r / std::sqrt(rr);
    Vector3 u = Vector3::Cross(f, r);
    if (rr < 1e-4f * upSq) {
        // Nearly parallel: the short cross product's rounding leaves right slightly out of the
        // plane normal to forward; rebuilding right from the new up makes the basis
        // orthonormal again, so that forward comes out exactly.
        u = u / u.Magnitude();
        r = Vector3::Cross(u, f);
    }
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.Normalized(), b = to.Normalized();
    if (a.SqrMagnitude() < 0.5f || b.SqrMagnitude() < 0.5f) return Identity();
    // The turn is (a x b, 1 + a.b) normalised. For unit vectors 1 + a.b = |a + b|^2 / 2, which
    // keeps its precision when a and b are nearly opposite (1 + a.b would cancel).
    const Vector3 sum = a + b;
    const float w = 0.5f * sum.SqrMagnitude();
    if (w < 1e-12f) {
        // Opposite (closer than about 1e-6 rad to it): half a turn about an axis perpendicular to from.
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    return Normalize({c.x, c.y, c.z, w});
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The angle of the relative turn conj(a) * b, from atan2 rather than acos(dot) so that
    // small angles keep their precision; |w| takes the shorter way round.
    const Quaternion r = Quaternion(-a.x, -a.y, -a.z, a.w) * b;
    const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(s, std::fabs(r.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    const float m = std::sqrt(Dot(q, q));
    if (m < 1e-9f) return Identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    // Take the shorter arc; fall back to a normalised lerp when the rotations nearly coincide.
    Quaternion b = bIn;
    float cosTheta = Dot(a, b);
    if (cosTheta < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    if (cosTheta > 0.9995f) {
        return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
    }
    const float theta = std::acos(cosTheta);
    const float s = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Normalize({a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                      a.w + (b.w * sign - a.w) * t});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const {
    // The matrix of Ry * Rx * Rz has m12 = -sin x, m02 = sin y cos x, m22 = cos y cos x,
    // m10 = cos x sin z, m11 = cos x cos z. Near the lock (x = +-90) y and z are badly
    // conditioned, so the matrix is built in double and x comes from atan2 (asin loses
    // half its digits near 1); the float result then round-trips through Euler().
    const double qx = x, qy = y, qz = z, qw = w;
    const double n2 = qx * qx + qy * qy + qz * qz + qw * qw;
    if (!(n2 > 0.0)) return Vector3::Zero();
    const double k = 2.0 / n2;  // normalises on the fly
    const double m12 = k * (qy * qz - qw * qx);
    const double m02 = k * (qx * qz + qw * qy);
    const double m22 = 1.0 - k * (qx * qx + qy * qy);
    const double m10 = k * (qx * qy + qw * qz);
    const double m11 = 1.0 - k * (qx * qx + qz * qz);
    const double cx = std::sqrt(m02 * m02 + m22 * m22);
    double ex = std::atan2(-m12, cx), ey, ez;
    // Below 5e-7 the float input cannot tell the lock apart from its neighbourhood; treating it
    // as the lock moves the rotation by at most that much.
    if (cx > 5e-7) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: the roll and the yaw turn about the same axis; put it all into y.
        const double m00 = 1.0 - k * (qy * qy + qz * qz);
        const double m20 = k * (qx * qz - qw * qy);
        ey = std::atan2(-m20, m00);
        ez = 0.0;
    }
    auto wrap = [](double rad) {
        double d = std::fmod(rad * (180.0 / 3.14159265358979323846), 360.0);
        if (d < 0.0) d += 360.0;
        const float f = static_cast<float>(d);
        return f >= 360.0f ? 0.0f : f;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    // angle = 2 atan2(|xyz|, w): precise for small turns (acos(w) is not) and 0..360, since
    // the sign of w is kept: AngleAxis(270, up) reads back as 270 about up.
    const float s = std::sqrt(x * x + y * y + z * z);
    if (s < 1e-20f || !std::isfinite(s)) {
        angleDeg = 0.0f;
        axis = Vector3::Right();
        return;
    }
    angleDeg = 2.0f * std::atan2(s, w) * Mathf::Rad2Deg;
    axis = Vector3{x / s, y / s, z / s};
}

}  // namespace engine

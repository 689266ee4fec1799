#pragma once
// Tolerance checks and printers for the core value types, shared by the core tests.
// Rotations are compared by what they do to the three axes, so that the check does
// not lean on the quaternion code under test (and q and -q compare equal).
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

}  // namespace engine

namespace coretest {

inline std::string Str(const engine::Vector3& v) { return ::testing::PrintToString(v); }
inline std::string Str(const engine::Quaternion& q) { return ::testing::PrintToString(q); }

/// Every component of a within tol of b.
inline ::testing::AssertionResult VecNear(const engine::Vector3& a, const engine::Vector3& b, float tol) {
    const float d = std::fmax(std::fabs(a.x - b.x), std::fmax(std::fabs(a.y - b.y), std::fabs(a.z - b.z)));
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(a) << " is not within " << tol << " of " << Str(b) << " (off by " << d
                                         << ")";
}

/// The rotations take right, up and forward to within tol of the same vectors.
inline ::testing::AssertionResult SameRotation(const engine::Quaternion& a, const engine::Quaternion& b, float tol) {
    using engine::Vector3;
    float worst = 0.0f;
    for (const Vector3& axis : {Vector3::Right(), Vector3::Up(), Vector3::Forward()}) {
        const Vector3 d = a * axis - b * axis;
        worst = std::fmax(worst, std::fmax(std::fabs(d.x), std::fmax(std::fabs(d.y), std::fabs(d.z))));
    }
    if (worst <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(a) << " and " << Str(b) << " differ as rotations by " << worst
                                         << " (tolerance " << tol << ")";
}

/// Unit length to within tol.
inline ::testing::AssertionResult IsUnit(const engine::Quaternion& q, float tol = 1e-5f) {
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (std::fabs(n - 1.0f) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(q) << " has length " << n;
}

/// Angles in degrees equal modulo 360 to within tol.
inline ::testing::AssertionResult AngleNear(float a, float b, float tol) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    d = std::fmin(d, 360.0f - d);
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " deg is not within " << tol << " deg of " << b << " (mod 360)";
}

inline ::testing::AssertionResult EulerNear(const engine::Vector3& a, const engine::Vector3& b, float tol) {
    for (int i = 0; i < 3; ++i) {
        auto r = AngleNear(a[i], b[i], tol);
        if (!r) return r << " in component " << i << " of " << Str(a) << " vs " << Str(b);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace coretest

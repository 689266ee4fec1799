#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

namespace {

// Shared body of the vector springs: the same critically damped spring as
// Mathf::SmoothDamp, with the speed cap applied to the vector's length.
template <class V>
V SmoothDampVector(const V& current, V target, V& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    V change = current - target;
    const V originalTo = target;

    const float maxChange = maxSpeed * smoothTime;
    const float sqrMag = change.SqrMagnitude();
    if (sqrMag > maxChange * maxChange) change = change / std::sqrt(sqrMag) * maxChange;
    target = current - change;

    const V temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * exp;
    V output = target + (change + temp) * exp;

    // Never overshoot the original target.
    if (V::Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = V::Zero();
    }
    return output;
}

}  // namespace

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    return SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    return SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    // Interpolates direction on the great circle and length linearly.
    t = Mathf::Clamp01(t);
    const float la = a.Magnitude(), lb = b.Magnitude();
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    const Vector3 na = a / la, nb = b / lb;
    const float dot = Dot(na, nb);
    // atan2 keeps small angles, which acos of a dot that rounds to 1 would lose.
    const float angle = std::atan2(Cross(na, nb).Magnitude(), dot);
    Vector3 rel = nb - na * dot;  // towards nb, perpendicular to na
    float relLen = rel.Magnitude();
    if (relLen < 1e-7f) {
        // Parallel or opposite: pick any perpendicular axis for the opposite case.
        if (dot > 0.0f) return LerpUnclamped(a, b, t);
        rel = std::fabs(na.x) < 0.9f ? Cross(na, Right()) : Cross(na, Up());
        relLen = rel.Magnitude();
    }
    rel = rel / relLen;
    const float theta = angle * t;
    const float len = la + (lb - la) * t;
    return (na * std::cos(theta) + rel * std::sin(theta)) * len;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadians, float maxMagnitude) {
    const float lc = current.Magnitude(), lt = target.Magnitude();
    const float len = Mathf::MoveTowards(lc, lt, maxMagnitude);
    if (lc < 1e-6f || lt < 1e-6f) return MoveTowards(current, target, maxMagnitude);
    const Vector3 nc = current / lc, nt = target / lt;
    const float angle = std::atan2(Cross(nc, nt).Magnitude(), Dot(nc, nt));
    if (angle <= maxRadians || angle < 1e-6f) return nt * len;
    const Vector3 dir = Slerp(nc, nt, maxRadians / angle).Normalized();
    return dir * len;
}

}  // namespace engine

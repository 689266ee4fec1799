#pragma once
// Column-major 4x4 matrix (m[col][row] storage, as GL expects) for transforms and cameras.
#include "engine/core/Quaternion.h"
#include "engine/core/Vector4.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  ///< column-major

    static Matrix4x4 Identity() { return {}; }
    /// Translation * rotation * scale: scales along the local axes, then rotates (r is
    /// normalised first), then translates.
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    /// Pure translation.
    static Matrix4x4 Translate(const Vector3& t) { return TRS(t, Quaternion::Identity(), Vector3::One()); }
    /// Pure scale along the axes.
    static Matrix4x4 Scale(const Vector3& s) { return TRS(Vector3::Zero(), Quaternion::Identity(), s); }
    /// Pure rotation, the same turn as q * v.
    static Matrix4x4 Rotate(const Quaternion& q) { return TRS(Vector3::Zero(), q, Vector3::One()); }
    /// Left-handed perspective projection to GL clip space (-1..1 depth), fovY in degrees.
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    /// Left-handed orthographic projection to GL clip space.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    /// World-to-view matrix of a camera at eye looking along forward (+Z in view space).
    static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up);

    /// Element at row, col (0..3 each).
    float Get(int row, int col) const { return m[col * 4 + row]; }
    /// Sets the element at row, col (0..3 each).
    void Set(int row, int col, float v) { m[col * 4 + row] = v; }
    /// Matrix product: (A * B) applied to a point applies B first.
    Matrix4x4 operator*(const Matrix4x4& o) const;
    /// Matrix times column vector.
    Vector4 operator*(const Vector4& v) const;
    Vector3 MultiplyPoint(const Vector3& p) const;        ///< with perspective divide (none when w is 0)
    Vector3 MultiplyPoint3x4(const Vector3& p) const;     ///< affine only
    Vector3 MultiplyVector(const Vector3& v) const;       ///< ignores translation
    /// General inverse; identity for a singular matrix (|determinant| under 1e-20).
    Matrix4x4 Inverse() const;
    /// Rows and columns swapped.
    Matrix4x4 Transpose() const;
};

}  // namespace engine

/*
 * Builds and applies 4x4 transforms for column vectors, so translation sits in column 3. The
 * builders start from the identity that a default Matrix4x4 holds and overwrite only the elements
 * they need, except that Perspective clears it first. LookAt chains TRS and Inverse, and the point
 * and vector helpers all go through the Vector4 product, differing in the w they feed in and in
 * whether they divide by the resulting w.
 */
#include "engine/core/Matrix4x4.h"

namespace engine {

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    // The products below form a pure rotation only for a unit quaternion; a near-zero r becomes
    // identity here.
    const Quaternion q = r.Normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 M;
    // Each column is a rotated axis times one scale component, which is why scale acts before
    // rotation. For 90 degrees about Z, zz and wz are both 0.5, so column 0 is (0, 1, 0) * s.x:
    // local X lands on Y.
    M.Set(0, 0, (1 - 2 * (yy + zz)) * s.x);
    M.Set(1, 0, (2 * (xy + wz)) * s.x);
    M.Set(2, 0, (2 * (xz - wy)) * s.x);
    M.Set(0, 1, (2 * (xy - wz)) * s.y);
    M.Set(1, 1, (1 - 2 * (xx + zz)) * s.y);
    M.Set(2, 1, (2 * (yz + wx)) * s.y);
    M.Set(0, 2, (2 * (xz + wy)) * s.z);
    M.Set(1, 2, (2 * (yz - wx)) * s.z);
    M.Set(2, 2, (1 - 2 * (xx + yy)) * s.z);
    M.Set(0, 3, t.x);
    M.Set(1, 3, t.y);
    M.Set(2, 3, t.z);
    return M;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    // View space looks down +Z; clip w = +z.
    const float f = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 M;
    // The identity's 1 at (3, 3) would otherwise add to clip w, which must equal view z alone.
    for (float& v : M.m) v = 0.0f;
    M.Set(0, 0, f / aspect);
    M.Set(1, 1, f);
    // Together with (2, 3) this maps zNear to -1 and zFar to 1 after the divide. With planes 1 and
    // 3 the terms are 2 and -3: z = 1 gives -1 / 1, z = 3 gives 3 / 3. The planes must differ.
    M.Set(2, 2, (zFar + zNear) / (zFar - zNear));
    M.Set(2, 3, -2.0f * zFar * zNear / (zFar - zNear));
    M.Set(3, 2, 1.0f);
    return M;
}

Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
    Matrix4x4 M;
    // Opposite bounds must differ. For l = 0 and r = 800 the scale is 0.0025 and the offset -1, so
    // x = 800 lands on 1.
    M.Set(0, 0, 2.0f / (r - l));
    M.Set(1, 1, 2.0f / (t - b));
    M.Set(2, 2, 2.0f / (f - n));
    M.Set(0, 3, -(r + l) / (r - l));
    M.Set(1, 3, -(t + b) / (t - b));
    M.Set(2, 3, -(f + n) / (f - n));
    return M;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
    const Quaternion rot = Quaternion::LookRotation(target - eye, up);
    // The unit-scale pose maps view to world, so its inverse moves eye to the origin. If target
    // equals eye, the rotation is identity and only the translation remains.
    return TRS(eye, rot, Vector3::One()).Inverse();
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 R;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += Get(r, k) * o.Get(k, c);
            R.Set(r, c, s);
        }
    return R;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
    Vector4 o;
    for (int r = 0; r < 4; ++r) o[r] = Get(r, 0) * v.x + Get(r, 1) * v.y + Get(r, 2) * v.z + Get(r, 3) * v.w;
    return o;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Vector4 o = *this * Vector4(p, 1.0f);
    // Under Perspective a point behind the eye has negative w, so this division flips the signs of
    // x and y.
    return o.w != 0.0f ? o.XYZ() / o.w : o.XYZ();
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const { return (*this * Vector4(p, 1.0f)).XYZ(); }

// A w of 0 cancels column 3.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const { return (*this * Vector4(v, 0.0f)).XYZ(); }

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 R;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) R.Set(r, c, Get(c, r));
    return R;
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Cofactor expansion (general 4x4, after the MESA gluInvertMatrix layout).
    const float* a = m;
    float inv[16];
    // inv collects the adjugate in the same layout as m. The index formulas would hold for
    // row-major storage too, because transposing a matrix transposes its inverse.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Row 0 of the adjugate times column 0 of the matrix gives the determinant, reusing cofactors
    // already computed.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 R;
    // The limit is absolute, and the determinant grows with the cube of a uniform scale: a scale
    // of 1e-7 gives about 1e-21 and returns identity. A NaN determinant fails the test and spreads
    // into the result.
    if (std::fabs(det) < 1e-20f) return R;  // singular: identity
    det = 1.0f / det;
    for (int i = 0; i < 16; ++i) R.m[i] = inv[i] * det;
    return R;
}

}  // namespace engine

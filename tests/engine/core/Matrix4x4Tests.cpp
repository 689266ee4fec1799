// Matrix4x4: column-major storage, TRS against the quaternion, inverse and the GL-style
// left-handed projections (view space looks down +Z, clip depth -1..1).
#include "engine/core/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/CoreTestUtil.h"

using coretest::VecNear;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;

namespace {

::testing::AssertionResult MatrixNear(const Matrix4x4& a, const Matrix4x4& b, float tol) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a.Get(r, c) - b.Get(r, c)) > tol)
                return ::testing::AssertionFailure()
                       << "element (" << r << ", " << c << ") is " << a.Get(r, c) << ", expected " << b.Get(r, c);
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Matrix4x4, StorageIsColumnMajor) {
    const Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    // The translation is the fourth column: elements 12, 13, 14 of the array.
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t.Get(0, 3), 1.0f);
    Matrix4x4 m;
    m.Set(2, 1, 7.0f);
    EXPECT_EQ(m.m[1 * 4 + 2], 7.0f);
    EXPECT_EQ(m.Transpose().Get(1, 2), 7.0f);
    EXPECT_TRUE(MatrixNear(Matrix4x4::Identity(), Matrix4x4(), 0.0f));
}

TEST(Matrix4x4, RotationMatchesTheQuaternion) {
    const Quaternion rotations[] = {
        Quaternion::Identity(),        Quaternion::AngleAxis(90, Vector3::Up()), Quaternion::Euler(10, 20, 30),
        Quaternion::Euler(90, 90, 0),  Quaternion::AngleAxis(-135, Vector3(1, -2, 0.5f)),
        Quaternion(0, 2, 0, 2),  // not unit length: rotates as its normalised self
    };
    const Vector3 v(0.3f, -1.2f, 2.5f);
    for (const Quaternion& q : rotations) {
        SCOPED_TRACE(::testing::PrintToString(q));
        const Matrix4x4 r = Matrix4x4::Rotate(q);
        EXPECT_TRUE(VecNear(r.MultiplyVector(v), q.Normalized() * v, 1e-5f));
        EXPECT_TRUE(VecNear(r.MultiplyPoint3x4(v), q.Normalized() * v, 1e-5f));
    }
}

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
    // (1,0,0) scaled by 2 is (2,0,0); a yaw of 90 takes right to back: (0,0,-2); plus (1,2,3).
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::AngleAxis(90, Vector3::Up()), {2, 2, 2});
    EXPECT_TRUE(VecNear(m.MultiplyPoint3x4({1, 0, 0}), {1, 2, 1}, 1e-6f));
    EXPECT_TRUE(VecNear(m.MultiplyPoint({1, 0, 0}), {1, 2, 1}, 1e-6f));
    EXPECT_TRUE(VecNear(m.MultiplyVector({1, 0, 0}), {0, 0, -2}, 1e-6f));
    // Non-uniform scale applies along the local axes before the turn: (0,0,1) * 3 -> forward 3 -> right 3.
    const Matrix4x4 n = Matrix4x4::TRS({}, Quaternion::AngleAxis(90, Vector3::Up()), {1, 1, 3});
    EXPECT_TRUE(VecNear(n.MultiplyVector({0, 0, 1}), {3, 0, 0}, 1e-6f));
    // The same as composing the three matrices, rightmost first.
    const Matrix4x4 composed = Matrix4x4::Translate({1, 2, 3}) * Matrix4x4::Rotate(Quaternion::Euler(10, 20, 30)) *
                               Matrix4x4::Scale({2, 3, 4});
    EXPECT_TRUE(MatrixNear(Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4}), composed, 1e-5f));
    const Vector3 p(1, 1, 1);
    EXPECT_TRUE(VecNear((Matrix4x4::Translate({5, 0, 0}) * Matrix4x4::Scale({2, 2, 2})).MultiplyPoint(p), {7, 2, 2},
                        1e-6f));
    EXPECT_TRUE(VecNear((Matrix4x4::Scale({2, 2, 2}) * Matrix4x4::Translate({5, 0, 0})).MultiplyPoint(p), {12, 2, 2},
                        1e-6f));
}

TEST(Matrix4x4, InverseUndoesTheTransform) {
    const Matrix4x4 m = Matrix4x4::TRS({1, -2, 3}, Quaternion::Euler(30, -45, 60), {2, 0.5f, 3});
    const Matrix4x4 inv = m.Inverse();
    EXPECT_TRUE(MatrixNear(m * inv, Matrix4x4::Identity(), 1e-5f));
    EXPECT_TRUE(MatrixNear(inv * m, Matrix4x4::Identity(), 1e-5f));
    const Vector3 p(4, 5, 6);
    EXPECT_TRUE(VecNear(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-5f));
    // A projection inverts too (it is not affine).
    const Matrix4x4 proj = Matrix4x4::Perspective(60, 1.5f, 0.1f, 100);
    EXPECT_TRUE(MatrixNear(proj * proj.Inverse(), Matrix4x4::Identity(), 1e-4f));
    // A singular matrix has no inverse: identity comes back rather than infinities.
    EXPECT_TRUE(MatrixNear(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Identity(), 0.0f));
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarToMinusOneAndOne) {
    // fovY 90: f = 1 / tan 45 = 1; aspect 2 halves x. A point at the top-right of the near
    // plane, (n tan45 * 2, n tan45, n) = (0.2, 0.1, 0.1), lands on the clip corner (1, 1, -1).
    const float n = 0.1f, f = 100.0f;
    const Matrix4x4 p = Matrix4x4::Perspective(90, 2, n, f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, n}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, f}).z, 1.0f, 1e-5f);
    EXPECT_TRUE(VecNear(p.MultiplyPoint({0.2f, 0.1f, n}), {1, 1, -1}, 1e-5f));
    EXPECT_TRUE(VecNear(p.MultiplyPoint({-200, -100, f}), {-1, -1, 1}, 1e-4f));
    // Clip w is the view depth, so things behind the camera get w < 0.
    EXPECT_NEAR((p * Vector4(0, 0, 5, 1)).w, 5.0f, 1e-6f);
    EXPECT_LT((p * Vector4(0, 0, -5, 1)).w, 0.0f);
    // Depth grows with distance.
    EXPECT_LT(p.MultiplyPoint({0, 0, 1}).z, p.MultiplyPoint({0, 0, 2}).z);
}

TEST(Matrix4x4, OrthoMapsTheBoxToTheClipCube) {
    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 1, 11);
    EXPECT_TRUE(VecNear(o.MultiplyPoint({-4, -2, 1}), {-1, -1, -1}, 1e-6f));
    EXPECT_TRUE(VecNear(o.MultiplyPoint({4, 2, 11}), {1, 1, 1}, 1e-6f));
    EXPECT_TRUE(VecNear(o.MultiplyPoint({0, 0, 6}), {0, 0, 0}, 1e-6f));
}

TEST(Matrix4x4, LookAtPutsTheTargetStraightAhead) {
    // Camera at (10,0,0) looking at the origin looks along left; its right is Up x Left = forward (+Z).
    const Matrix4x4 view = Matrix4x4::LookAt({10, 0, 0}, Vector3::Zero(), Vector3::Up());
    EXPECT_TRUE(VecNear(view.MultiplyPoint3x4(Vector3::Zero()), {0, 0, 10}, 1e-5f));
    EXPECT_TRUE(VecNear(view.MultiplyPoint3x4({10, 0, 1}), {1, 0, 0}, 1e-5f));
    EXPECT_TRUE(VecNear(view.MultiplyPoint3x4({10, 1, 0}), {0, 1, 0}, 1e-5f));
    const Matrix4x4 behind = Matrix4x4::LookAt({0, 0, -10}, Vector3::Zero(), Vector3::Up());
    EXPECT_TRUE(VecNear(behind.MultiplyPoint3x4({1, 2, 0}), {1, 2, 10}, 1e-5f));
}

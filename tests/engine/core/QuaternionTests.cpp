// Quaternion against hand-computed rotations. Axes: +X right, +Y up, +Z forward,
// left-handed, so a positive turn about up takes forward to right (seen from above,
// clockwise), a positive turn about right takes forward to down (pitch nose down) and
// a positive turn about forward takes right to up.
#include "engine/core/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/CoreTestUtil.h"

using coretest::AngleNear;
using coretest::EulerNear;
using coretest::IsUnit;
using coretest::SameRotation;
using coretest::VecNear;
using engine::Quaternion;
using engine::Vector3;

namespace {

const Vector3 kRight = Vector3::Right(), kLeft = Vector3::Left(), kUp = Vector3::Up(), kDown = Vector3::Down(),
              kForward = Vector3::Forward(), kBack = Vector3::Back();
constexpr float kHalfSqrt2 = 0.70710678f;

struct RotateCase {
    const char* name;
    Quaternion q;
    Vector3 in, out;
};

}  // namespace

TEST(Quaternion, AngleAxisTurnsTheAxesTheLeftHandedWay) {
    const RotateCase cases[] = {
        {"yaw +90 takes forward to right", Quaternion::AngleAxis(90, kUp), kForward, kRight},
        {"yaw +90 takes right to back", Quaternion::AngleAxis(90, kUp), kRight, kBack},
        {"yaw -90 takes forward to left", Quaternion::AngleAxis(-90, kUp), kForward, kLeft},
        {"pitch +90 takes forward to down", Quaternion::AngleAxis(90, kRight), kForward, kDown},
        {"pitch +90 takes up to forward", Quaternion::AngleAxis(90, kRight), kUp, kForward},
        {"roll +90 takes right to up", Quaternion::AngleAxis(90, kForward), kRight, kUp},
        {"roll +90 takes up to left", Quaternion::AngleAxis(90, kForward), kUp, kLeft},
        {"axis length does not matter", Quaternion::AngleAxis(90, Vector3(0, 5, 0)), kForward, kRight},
        {"half turn about up", Quaternion::AngleAxis(180, kUp), Vector3(1, 2, 3), Vector3(-1, 2, -3)},
        // 120 degrees about (1,1,1) cycles the axes: x -> y -> z -> x.
        {"third turn about the diagonal", Quaternion::AngleAxis(120, Vector3(1, 1, 1)), kRight, kUp},
        {"zero axis is identity", Quaternion::AngleAxis(90, Vector3::Zero()), Vector3(1, 2, 3), Vector3(1, 2, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(IsUnit(c.q));
        EXPECT_TRUE(VecNear(c.q * c.in, c.out, 1e-6f));
    }
    // Components: (axis * sin(a/2), cos(a/2)).
    const Quaternion q = Quaternion::AngleAxis(90, kUp);
    EXPECT_NEAR(q.x, 0.0f, 1e-7f);
    EXPECT_NEAR(q.y, kHalfSqrt2, 1e-7f);
    EXPECT_NEAR(q.z, 0.0f, 1e-7f);
    EXPECT_NEAR(q.w, kHalfSqrt2, 1e-7f);
}

TEST(Quaternion, ProductAppliesTheRightOperandFirst) {
    const Quaternion yaw = Quaternion::AngleAxis(90, kUp), pitch = Quaternion::AngleAxis(90, kRight);
    // pitch first: forward -> down, then yaw leaves down alone.
    EXPECT_TRUE(VecNear((yaw * pitch) * kForward, kDown, 1e-6f));
    // yaw first: forward -> right, then pitch leaves right alone.
    EXPECT_TRUE(VecNear((pitch * yaw) * kForward, kRight, 1e-6f));
    const Vector3 v(0.3f, -2.0f, 1.5f);
    EXPECT_TRUE(VecNear((yaw * pitch) * v, yaw * (pitch * v), 1e-5f));
    Quaternion q = yaw;
    q *= pitch;
    EXPECT_TRUE(SameRotation(q, yaw * pitch, 1e-6f));
}

TEST(Quaternion, EulerRotatesAboutZThenXThenY) {
    // Worked by hand, one axis at a time in the order Z, X, Y:
    // Euler(90, 90, 0): forward -(X 90)-> down -(Y 90)-> down; up -> forward -> right; right -> right -> back.
    // Euler(0, 90, 90): right -(Z 90)-> up -> up; up -> left -(Y 90)-> forward; forward -> forward -> right.
    // Euler(90, 0, 90): right -> up -(X 90)-> forward; up -> left -> left; forward -> forward -> down.
    // Euler(90, 90, 90): right -> up -> forward -> right; up -> left -> left -> forward; forward -> forward -> down -> down.
    struct Case {
        Vector3 euler;
        Vector3 right, up, forward;  // images of the three axes
    };
    const Case cases[] = {
        {{0, 90, 0}, kBack, kUp, kRight},
        {{90, 0, 0}, kRight, kForward, kDown},
        {{0, 0, 90}, kUp, kLeft, kForward},
        {{90, 90, 0}, kBack, kRight, kDown},
        {{0, 90, 90}, kUp, kForward, kRight},
        {{90, 0, 90}, kForward, kLeft, kDown},
        {{90, 90, 90}, kRight, kForward, kDown},
        {{0, 0, 0}, kRight, kUp, kForward},
        {{0, 450, 0}, kBack, kUp, kRight},
        {{-90, 0, 0}, kRight, kBack, kUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.euler));
        const Quaternion q = Quaternion::Euler(c.euler);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(VecNear(q * kRight, c.right, 1e-6f));
        EXPECT_TRUE(VecNear(q * kUp, c.up, 1e-6f));
        EXPECT_TRUE(VecNear(q * kForward, c.forward, 1e-6f));
        EXPECT_TRUE(SameRotation(Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z), q, 0.0f));
    }
    // The same composition written out.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(20, 30, 40),
                             Quaternion::AngleAxis(30, kUp) * Quaternion::AngleAxis(20, kRight) *
                                 Quaternion::AngleAxis(40, kForward),
                             1e-6f));
}

TEST(Quaternion, EulerAnglesGivesTheAnglesBackInZeroTo360) {
    struct Case {
        Vector3 in, expected;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, 45, 60}, {330, 45, 60}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{45, 180, 90}, {45, 180, 90}},
        {{80, 200, 300}, {80, 200, 300}},
        // Pitch past the vertical is the same as pitch 80 seen from behind and upside down:
        // Ry(180) Rx(80) Rz(180) forward = Ry(180) (0, -sin 80, cos 80) = (0, -sin 80, -cos 80) = Rx(100) forward.
        {{100, 0, 0}, {80, 180, 180}},
        // At pitch +90 a roll z turns about the vertical like a yaw of -z: Rx(90) Rz(z) = Ry(-z) Rx(90),
        // so the whole turn goes into y: y - z.
        {{90, 30, 20}, {90, 10, 0}},
        // At pitch -90 the roll adds to the yaw: Rx(-90) Rz(z) = Ry(z) Rx(-90).
        {{-90, 30, 20}, {270, 50, 0}},
        // Just short of the lock the three angles are still there.
        {{89.9f, 30, 20}, {89.9f, 30, 20}},
        {{-89.9f, 30, 20}, {270.1f, 30, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.in));
        const Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        EXPECT_TRUE(EulerNear(e, c.expected, 0.01f));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
    }
}

TEST(Quaternion, EulerAnglesRoundTripsAsARotationEvenAtTheLock) {
    const Vector3 cases[] = {
        {10, 20, 30},     {-30, 45, 60},    {89.0f, 30, 20},  {89.9f, 30, 20},    {89.99f, 30, 20},
        {89.999f, 30, 20}, {90, 30, 20},    {-89.99f, 150, 80}, {-90, 150, 80},  {270, 10, 350},
        {179, 359, 1},    {45, 45, 45},     {0.001f, 0, 0},   {90.001f, -40, 75}, {-89.9999f, 12, 34},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(::testing::PrintToString(e));
        const Quaternion q = Quaternion::Euler(e);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(q.EulerAngles()), q, 2e-6f));
    }
    // Also for rotations that were not built from Euler angles, including a sign-flipped one.
    const Quaternion r = Quaternion::AngleAxis(73, Vector3(0.2f, -1, 0.7f));
    EXPECT_TRUE(SameRotation(Quaternion::Euler(r.EulerAngles()), r, 2e-6f));
    const Quaternion neg{-r.x, -r.y, -r.z, -r.w};
    EXPECT_TRUE(EulerNear(neg.EulerAngles(), r.EulerAngles(), 1e-4f));
}

TEST(Quaternion, LookRotationPointsForwardAndKeepsUpInTheVerticalPlane) {
    // Cross(up, f) is the new right and Cross(f, right) the new up:
    // f = right: right' = Up x Right = back, up' = up.
    // f = forward with up = right (roll of -90): right' = Right x Forward = down, up' = Forward x Down = right.
    // f = (1,1,0)/sqrt2: right' = Up x (1,1,0) = (0,0,-1), up' = (1,1,0)/sqrt2 x (0,0,-1) = (-1,1,0)/sqrt2.
    struct Case {
        const char* name;
        Vector3 forward, up;
        Vector3 right, newUp;  // expected images of right and up
    };
    const Vector3 diag = Vector3(1, 1, 0).Normalized();
    const Case cases[] = {
        {"straight ahead is identity", kForward, kUp, kRight, kUp},
        {"look right", kRight, kUp, kBack, kUp},
        {"look back", kBack, kUp, kLeft, kUp},
        {"look left", kLeft, kUp, kForward, kUp},
        {"rolled by up = right", kForward, kRight, kDown, kRight},
        {"up need not be perpendicular", diag, kUp, kBack, Vector3(-1, 1, 0).Normalized()},
        {"lengths do not matter", Vector3(0, 0, 7), Vector3(0, 3, 3), kRight, kUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(VecNear(q * kForward, c.forward.Normalized(), 1e-6f));
        EXPECT_TRUE(VecNear(q * kRight, c.right, 1e-6f));
        EXPECT_TRUE(VecNear(q * kUp, c.newUp, 1e-6f));
    }
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(kRight), Quaternion::AngleAxis(90, kUp), 1e-6f));
}

TEST(Quaternion, LookRotationHandlesDegenerateInput) {
    // Zero forward: nothing to look at, identity.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity(), 0.0f));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3(0, 0, 1e-8f)), Quaternion::Identity(), 0.0f));
    // Forward parallel to up: the smallest turn of +Z onto forward, so straight up is a pitch of -90
    // (up' = back) and straight down a pitch of +90 (up' = forward).
    struct Case {
        Vector3 forward, up, newUp;
    };
    const Case cases[] = {
        {kUp, kUp, kBack},
        {Vector3(0, 5, 0), Vector3(0, 2, 0), kBack},
        {kDown, kUp, kForward},
        {kRight, kRight, kUp},     // FromTo(forward, right) is a yaw of 90: up stays up
        {kRight, Vector3::Zero(), kUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.forward) + " up " + ::testing::PrintToString(c.up));
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(q.IsFinite());
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(VecNear(q * kForward, c.forward.Normalized(), 1e-6f));
        EXPECT_TRUE(VecNear(q * kUp, c.newUp, 1e-6f));
    }
}

TEST(Quaternion, LookRotationStaysExactWhenForwardIsNearlyParallelToAnObliqueUp) {
    // A barely tilted forward must still come out as the forward of the rotation and the
    // basis must stay orthonormal.
    const Vector3 up = Vector3(1, 2, 3).Normalized();
    const Vector3 side = Vector3::Cross(up, kRight).Normalized();
    for (float tilt : {1e-2f, 1e-4f, 1e-5f, 3e-6f, 1.5e-6f}) {
        SCOPED_TRACE(tilt);
        const Vector3 f = (up + side * tilt).Normalized();
        const Quaternion q = Quaternion::LookRotation(f, up);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(VecNear(q * kForward, f, 2e-6f));
        // up' stays on the side of up.
        EXPECT_GT(Vector3::Dot(q * kUp, up), 0.0f);
    }
}

TEST(Quaternion, FromToRotationIsTheShortestTurn) {
    struct Case {
        const char* name;
        Vector3 from, to;
        Quaternion expected;
    };
    const Case cases[] = {
        {"forward to right is a yaw of 90", kForward, kRight, Quaternion::AngleAxis(90, kUp)},
        {"up to forward is a pitch of 90", kUp, kForward, Quaternion::AngleAxis(90, kRight)},
        {"right to up is a roll of 90", kRight, kUp, Quaternion::AngleAxis(90, kForward)},
        {"lengths do not matter", Vector3(0, 0, 5), Vector3(3, 0, 0), Quaternion::AngleAxis(90, kUp)},
        {"same direction is identity", Vector3(1, 2, 3), Vector3(2, 4, 6), Quaternion::Identity()},
        {"zero from is identity", Vector3::Zero(), kUp, Quaternion::Identity()},
        {"zero to is identity", kUp, Vector3::Zero(), Quaternion::Identity()},
        // (1,0,0) -> (1,1,0): 45 degrees about Right x Up = forward.
        {"45 degrees", kRight, Vector3(1, 1, 0), Quaternion::AngleAxis(45, kForward)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(SameRotation(q, c.expected, 1e-6f));
    }
}

TEST(Quaternion, FromToRotationOfOppositeAndNearlyOppositeVectors) {
    for (const Vector3& from : {kForward, kRight, kUp, Vector3(1, 2, 3), Vector3(-0.3f, 0.1f, 5)}) {
        SCOPED_TRACE(::testing::PrintToString(from));
        const Vector3 a = from.Normalized();
        const Quaternion q = Quaternion::FromToRotation(from, -from);
        EXPECT_TRUE(q.IsFinite());
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(VecNear(q * a, -a, 1e-6f));
        EXPECT_NEAR(std::fabs(q.w), 0.0f, 1e-6f);  // a half turn
    }
    // 179.95 degrees apart: the turn must still take from onto to, about the axis between them.
    for (float deg : {179.0f, 179.9f, 179.95f, 179.99f, 179.999f}) {
        SCOPED_TRACE(deg);
        const Vector3 to = Quaternion::AngleAxis(deg, kRight) * kForward;
        const Quaternion q = Quaternion::FromToRotation(kForward, to);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(VecNear(q * kForward, to, 1e-5f));
        EXPECT_TRUE(VecNear(q * kRight, kRight, 1e-4f));  // the axis between them is right
    }
}

TEST(Quaternion, ToAngleAxisGivesAnAngleIn0To360) {
    // The angle is 2 atan2(|xyz|, w): it is not folded to 0..180, so a turn of 270 about up
    // reads back as 270 about up; a turn of -90 about up has w > 0 and reads back as 90 about down.
    struct Case {
        const char* name;
        Quaternion q;
        float angle;
        Vector3 axis;
    };
    const Case cases[] = {
        {"90 about up", Quaternion::AngleAxis(90, kUp), 90, kUp},
        {"270 about up", Quaternion::AngleAxis(270, kUp), 270, kUp},
        {"-90 about up", Quaternion::AngleAxis(-90, kUp), 90, kDown},
        {"180 about right", Quaternion::AngleAxis(180, kRight), 180, kRight},
        {"350 about a diagonal", Quaternion::AngleAxis(350, Vector3(1, 1, 1)), 350, Vector3(1, 1, 1).Normalized()},
        {"a hundredth of a degree", Quaternion::AngleAxis(0.01f, kForward), 0.01f, kForward},
        {"a thousandth of a degree", Quaternion::AngleAxis(0.001f, kUp), 0.001f, kUp},
        {"identity reads 0 about right", Quaternion::Identity(), 0, kRight},
        {"a scaled quaternion", Quaternion(0, 2, 0, 2), 90, kUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float angle = -1.0f;
        Vector3 axis;
        c.q.ToAngleAxis(angle, axis);
        EXPECT_NEAR(angle, c.angle, 1e-4f);
        EXPECT_TRUE(VecNear(axis, c.axis, 1e-5f));
        EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(angle, axis), c.q.Normalized(), 1e-6f));
    }
}

TEST(Quaternion, SlerpTakesTheShorterArcAndClampsT) {
    const Quaternion id = Quaternion::Identity(), yaw90 = Quaternion::AngleAxis(90, kUp);
    struct Case {
        const char* name;
        Quaternion a, b;
        float t;
        Quaternion expected;
    };
    const Case cases[] = {
        {"t = 0", id, yaw90, 0.0f, id},
        {"t = 0.5", id, yaw90, 0.5f, Quaternion::AngleAxis(45, kUp)},
        {"t = 0.25", id, yaw90, 0.25f, Quaternion::AngleAxis(22.5f, kUp)},
        {"t = 1", id, yaw90, 1.0f, yaw90},
        {"t below 0 clamps", id, yaw90, -1.0f, id},
        {"t above 1 clamps", id, yaw90, 2.0f, yaw90},
        // 270 about up is -90 about up the short way: the midpoint is -45.
        {"shorter arc", id, Quaternion::AngleAxis(270, kUp), 0.5f, Quaternion::AngleAxis(-45, kUp)},
        {"negated end", id, Quaternion(-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w), 0.5f, Quaternion::AngleAxis(45, kUp)},
        {"nearly equal ends", id, Quaternion::AngleAxis(0.01f, kUp), 0.5f, Quaternion::AngleAxis(0.005f, kUp)},
        {"equal ends", yaw90, yaw90, 0.3f, yaw90},
        {"between two yaws", Quaternion::AngleAxis(30, kUp), Quaternion::AngleAxis(150, kUp), 0.75f,
         Quaternion::AngleAxis(120, kUp)},
        {"nearly a half turn", id, Quaternion::AngleAxis(179, kRight), 0.5f, Quaternion::AngleAxis(89.5f, kRight)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Quaternion q = Quaternion::Slerp(c.a, c.b, c.t);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(SameRotation(q, c.expected, 1e-6f));
    }
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(id, yaw90, 2.0f), Quaternion::AngleAxis(180, kUp), 1e-6f));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(id, yaw90, -0.5f), Quaternion::AngleAxis(-45, kUp), 1e-6f));
    // Lerp normalises the blend; at 0.5 the blend of two yaws is exactly the middle yaw.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(id, yaw90, 0.5f), Quaternion::AngleAxis(45, kUp), 1e-6f));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(id, Quaternion::AngleAxis(270, kUp), 0.5f),
                             Quaternion::AngleAxis(-45, kUp), 1e-6f));
    EXPECT_TRUE(IsUnit(Quaternion::Lerp(id, yaw90, 0.3f)));
}

TEST(Quaternion, AngleBetweenRotations) {
    struct Case {
        const char* name;
        Quaternion a, b;
        float angle;
    };
    const Quaternion id = Quaternion::Identity();
    const Quaternion r = Quaternion::AngleAxis(40, Vector3(1, 2, 3));
    const Case cases[] = {
        {"identity to itself", id, id, 0},
        {"yaw 90", id, Quaternion::AngleAxis(90, kUp), 90},
        {"30 and -30", Quaternion::AngleAxis(30, kUp), Quaternion::AngleAxis(-30, kUp), 60},
        {"270 is 90 the short way", id, Quaternion::AngleAxis(270, kUp), 90},
        {"half turn", id, Quaternion::AngleAxis(180, kForward), 180},
        {"q and -q", r, Quaternion(-r.x, -r.y, -r.z, -r.w), 0},
        {"a tenth of a degree", id, Quaternion::AngleAxis(0.1f, kRight), 0.1f},
        {"a hundredth of a degree", r, r * Quaternion::AngleAxis(0.01f, kUp), 0.01f},
        {"relative, not absolute", r, r * Quaternion::AngleAxis(25, kRight), 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Quaternion::Angle(c.a, c.b), c.angle, 2e-3f);
        EXPECT_NEAR(Quaternion::Angle(c.b, c.a), c.angle, 2e-3f);
    }
}

TEST(Quaternion, InverseUndoesTheRotation) {
    const Quaternion yaw90 = Quaternion::AngleAxis(90, kUp);
    EXPECT_TRUE(VecNear(Quaternion::Inverse(yaw90) * kRight, kForward, 1e-6f));
    const Quaternion a = Quaternion::Euler(10, 20, 30), b = Quaternion::AngleAxis(77, Vector3(-1, 0.5f, 2));
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(a) * a, Quaternion::Identity(), 1e-6f));
    EXPECT_TRUE(SameRotation(a * Quaternion::Inverse(a), Quaternion::Identity(), 1e-6f));
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(a * b), Quaternion::Inverse(b) * Quaternion::Inverse(a), 1e-6f));
    // A quaternion that is not unit length still has a true inverse.
    const Quaternion scaled(0, 2, 0, 2);
    const Quaternion p = scaled * Quaternion::Inverse(scaled);
    EXPECT_NEAR(p.w, 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z), 0.0f, 1e-6f);
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheGivenAngle) {
    const Quaternion id = Quaternion::Identity(), yaw90 = Quaternion::AngleAxis(90, kUp);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(id, yaw90, 30), Quaternion::AngleAxis(30, kUp), 1e-6f));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(id, yaw90, 120), yaw90, 1e-6f));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(yaw90, yaw90, 5), yaw90, 0.0f));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(id, Quaternion::AngleAxis(270, kUp), 30),
                             Quaternion::AngleAxis(-30, kUp), 1e-6f));
}

TEST(Quaternion, EqualityTreatsQAndMinusQAsTheSameRotation) {
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
    EXPECT_TRUE(q != Quaternion::Euler(10, 20, 31));
    EXPECT_TRUE(SameRotation(Quaternion(0, 3, 0, 3).Normalized(), Quaternion::AngleAxis(90, kUp), 1e-6f));
    EXPECT_TRUE(SameRotation(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity(), 0.0f));
}

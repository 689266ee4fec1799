// CharacterJoint: the shared anchor, twist and swing limits measured from the rest
// pose (changed at run time too), breaking by force and torque, removal, and the
// collision switch between joined bodies.
#include <cmath>
#include <vector>

#include "PhysicsTestFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine::test {
namespace {

class CharacterJointTest : public PhysicsFixture {
protected:
    /// A 1 kg rod 1 m long along X hanging from a static anchor body at the origin by a joint
    /// at its left end; twist about X, swing axis Y.
    CharacterJoint* Rod(Rigidbody** outRod = nullptr, bool toWorld = false) {
        Rigidbody* anchor = nullptr;
        if (!toWorld) {
            anchor = AddBody(Make("Anchor", {0, 0, 0}), 1.0f);
            anchor->SetKinematic(true);
        }
        GameObject* rod = CreateBox("Rod", {0.5f, 0, 0}, {1, 0.1f, 0.1f}, 1.0f);
        auto* j = rod->AddComponent<CharacterJoint>();
        j->SetConnectedBody(anchor);
        j->SetAnchor({-0.5f, 0, 0});
        j->SetAxis({1, 0, 0});
        j->SetSwingAxis({0, 1, 0});
        if (outRod) *outRod = rod->GetComponent<Rigidbody>();
        return j;
    }
    /// A 1 kg rod 1 m long hanging straight down from a static anchor body at the origin.
    CharacterJoint* HangingRod(Rigidbody** outRod) {
        Rigidbody* anchor = AddBody(Make("Anchor", {0, 0, 0}), 1.0f);
        anchor->SetKinematic(true);
        GameObject* rod = CreateBox("Rod", {0, -0.5f, 0}, {0.1f, 1, 0.1f}, 1.0f);
        auto* j = rod->AddComponent<CharacterJoint>();
        j->SetConnectedBody(anchor);
        j->SetAnchor({0, 0.5f, 0});
        j->SetAxis({0, 1, 0});
        j->SetSwingAxis({1, 0, 0});
        *outRod = rod->GetComponent<Rigidbody>();
        return j;
    }
    /// Angle (degrees) of the rod's rotation about one world axis relative to the rest pose.
    static float AngleAbout(const Rigidbody* rb, const Vector3& axis) {
        float angle;
        Vector3 a;
        rb->Rotation().ToAngleAxis(angle, a);
        if (angle > 180.0f) angle -= 360.0f;
        return angle * Vector3::Dot(a, axis);
    }
};

TEST_F(CharacterJointTest, KeepsTheAnchorsTogetherUnderGravity) {
    Physics::SetGravity({0, -9.81f, 0});
    Rigidbody* rod = nullptr;
    CharacterJoint* j = Rod(&rod);
    j->SetSwing2Limit(120);
    // The rod swings down about the anchor; its left end stays at the origin.
    float worst = 0.0f;
    for (int i = 0; i < 100; ++i) {
        StepFixed(1);
        worst = std::max(worst, rod->transform()->TransformPoint({-0.5f, 0, 0}).Magnitude());
    }
    EXPECT_LT(worst, 0.02f);
    EXPECT_LT(rod->Position().y, -0.3f);
    EXPECT_TRUE(j->IsSimulated());
    EXPECT_NEAR(j->ConnectedAnchor().Magnitude(), 0.0f, 1e-5f);  // auto-configured at the anchor's spot
}

// Joints can take fewer solver passes than contacts (the project's jointSolverIterations).
// A chain holding a heavy weight shows it: with one pass its joints stretch.
TEST_F(CharacterJointTest, JointsTakeTheProjectsJointSolverPasses) {
    Physics::SetGravity({0, -9.81f, 0});
    const PhysicsSettings original = PhysicsSettings::Project();
    auto worstGap = [&](int jointPasses) {
        PhysicsSettings s = original;
        s.jointSolverIterations = jointPasses;
        PhysicsSettings::SetProject(s);
        Rigidbody* above = AddBody(Make("Top", {0, 0, 0}), 1.0f);
        above->SetKinematic(true);
        std::vector<Rigidbody*> links;
        for (int i = 0; i < 6; ++i) {
            const float mass = i == 5 ? 2.0f : 0.2f;  // the weight at the end
            GameObject* link = CreateBox("Link", {0, -0.25f - 0.5f * i, 0}, {0.1f, 0.5f, 0.1f}, mass);
            auto* j = link->AddComponent<CharacterJoint>();
            j->SetConnectedBody(above);
            j->SetAnchor({0, 0.25f, 0});
            above = link->GetComponent<Rigidbody>();
            links.push_back(above);
        }
        float worst = 0.0f;
        for (int step = 0; step < 50; ++step) {
            StepFixed(1);
            for (size_t i = 1; i < links.size(); ++i) {
                const Vector3 top = links[i]->transform()->TransformPoint({0, 0.25f, 0});
                const Vector3 bottom = links[i - 1]->transform()->TransformPoint({0, -0.25f, 0});
                worst = std::max(worst, (top - bottom).Magnitude());
            }
        }
        for (Rigidbody* rb : links) GameObject::DestroyImmediate(rb->gameObject());
        return worst;
    };
    const float many = worstGap(0);  // as many passes as contacts
    const float one = worstGap(1);
    PhysicsSettings::SetProject(original);
    EXPECT_LT(many, 0.01f);
    EXPECT_GT(one, 4.0f * many) << "one pass: " << one << " m, all passes: " << many << " m";
}

struct TwistCase {
    float low, high;
    float push;           // angular velocity given about the twist axis (rad/s)
    float swing = 40.0f;  // both swing limits (the narrowest locks them: a hinge)
};

class CharacterJointTwist : public CharacterJointTest, public ::testing::WithParamInterface<TwistCase> {};

TEST_P(CharacterJointTwist, StopsAtTheLowAndHighLimits) {
    const TwistCase c = GetParam();
    Physics::SetGravity(Vector3::Zero());
    Rigidbody* rod = nullptr;
    CharacterJoint* j = Rod(&rod);
    j->SetLowTwistLimit(c.low);
    j->SetHighTwistLimit(c.high);
    j->SetSwing1Limit(c.swing);
    j->SetSwing2Limit(c.swing);
    StepFixed(1);
    for (int i = 0; i < 60; ++i) {
        rod->AddTorque({c.push * 10, 0, 0}, ForceMode::Acceleration);
        StepFixed(1);
    }
    const float want = c.push > 0 ? c.high : c.low;
    EXPECT_NEAR(AngleAbout(rod, {1, 0, 0}), want, 4.0f) << "twist limits [" << c.low << ", " << c.high << "]";
}

INSTANTIATE_TEST_SUITE_P(Ranges, CharacterJointTwist,
                         ::testing::Values(TwistCase{-20, 70, 3}, TwistCase{-20, 70, -3}, TwistCase{-60, 10, 3},
                                           TwistCase{-60, 10, -3}, TwistCase{-30, 30, 3}, TwistCase{-12, 125, 3, 5},
                                           TwistCase{-12, 125, -3, 5}, TwistCase{-60, 10, 3, 5}));

struct SwingCase {
    Vector3 axis;  // world axis of the push (Y: swing axis, Z: third axis)
    float swing1, swing2;
    float expected;
};

class CharacterJointSwing : public CharacterJointTest, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(CharacterJointSwing, LimitsEachSwingAxis) {
    const SwingCase c = GetParam();
    Physics::SetGravity(Vector3::Zero());
    Rigidbody* rod = nullptr;
    CharacterJoint* j = Rod(&rod);
    j->SetSwing1Limit(c.swing1);
    j->SetSwing2Limit(c.swing2);
    j->SetLowTwistLimit(-5);
    j->SetHighTwistLimit(5);
    rod->SetAngularDrag(1);
    StepFixed(1);
    // A spin about one axis: the rod swings out until that axis' limit turns it back.
    rod->AddTorque(c.axis * 8.0f, ForceMode::VelocityChange);
    float widest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        StepFixed(1);
        widest = std::max(widest, std::fabs(AngleAbout(rod, c.axis)));
    }
    EXPECT_GT(widest, c.expected - 2.0f);
    EXPECT_LT(widest, c.expected + 4.0f);
}

INSTANTIATE_TEST_SUITE_P(Axes, CharacterJointSwing,
                         ::testing::Values(SwingCase{{0, 1, 0}, 20, 60, 20}, SwingCase{{0, 0, 1}, 20, 60, 60},
                                           SwingCase{{0, 1, 0}, 45, 10, 45}, SwingCase{{0, 0, 1}, 45, 10, 10}));

// Narrowing a swing limit to the narrowest setting at run time locks that axis, and
// widening it again frees it, the twist limits kept throughout.
TEST_F(CharacterJointTest, SwingLimitsChangeBetweenFreeAndLockedAtRunTime) {
    Physics::SetGravity(Vector3::Zero());
    Rigidbody* rod = nullptr;
    CharacterJoint* j = Rod(&rod);
    j->SetSwing1Limit(40);
    j->SetSwing2Limit(10);
    j->SetLowTwistLimit(-5);
    j->SetHighTwistLimit(5);
    rod->SetAngularDrag(1);
    auto pushAboutY = [&] {
        for (int i = 0; i < 60; ++i) {
            rod->AddTorque({0, 20, 0}, ForceMode::Acceleration);
            StepFixed(1);
        }
        return AngleAbout(rod, {0, 1, 0});
    };
    EXPECT_NEAR(pushAboutY(), 40.0f, 4.0f);
    j->SetSwing1Limit(CharacterJoint::MinimumLimitRange);  // locked while loaded
    EXPECT_NEAR(pushAboutY(), 0.0f, 2.0f);
    EXPECT_TRUE(j->IsSimulated());
    j->SetSwing1Limit(30);
    EXPECT_NEAR(pushAboutY(), 30.0f, 4.0f);
    EXPECT_NEAR(j->transform()->TransformPoint({-0.5f, 0, 0}).Magnitude(), 0.0f, 0.02f);  // still on its anchor
}

TEST_F(CharacterJointTest, TwistLimitsChangeAtRunTime) {
    Physics::SetGravity(Vector3::Zero());
    Rigidbody* rod = nullptr;
    CharacterJoint* j = Rod(&rod);
    j->SetLowTwistLimit(-80);
    j->SetHighTwistLimit(80);
    StepFixed(1);
    for (int i = 0; i < 60; ++i) {
        rod->AddTorque({30, 0, 0}, ForceMode::Acceleration);
        StepFixed(1);
    }
    EXPECT_NEAR(AngleAbout(rod, {1, 0, 0}), 80.0f, 4.0f);
    j->SetHighTwistLimit(30);  // narrowed while loaded (a crouch override)
    for (int i = 0; i < 60; ++i) {
        rod->AddTorque({30, 0, 0}, ForceMode::Acceleration);
        StepFixed(1);
    }
    EXPECT_NEAR(AngleAbout(rod, {1, 0, 0}), 30.0f, 4.0f);
}

// A knee-like joint (swing held at the narrowest limit) under a heavy load hung past it:
// a light rod held out level from a static anchor carries a body ten times its mass at
// its far end. The swing axis stays locked instead of sagging out of its limit.
TEST_F(CharacterJointTest, NarrowestSwingLimitHoldsUnderAHeavyLoad) {
    Physics::SetGravity({0, -9.81f, 0});
    Rigidbody* rod = nullptr;
    CharacterJoint* j = Rod(&rod);
    j->SetSwing1Limit(CharacterJoint::MinimumLimitRange);
    j->SetSwing2Limit(CharacterJoint::MinimumLimitRange);
    j->SetLowTwistLimit(-5);
    j->SetHighTwistLimit(5);
    GameObject* load = CreateBox("Load", {1.25f, 0, 0}, {0.5f, 0.3f, 0.3f}, 10.0f);
    auto* hang = load->AddComponent<CharacterJoint>();
    hang->SetConnectedBody(rod);
    hang->SetAnchor({-0.25f, 0, 0});
    hang->SetSwing1Limit(5);
    hang->SetSwing2Limit(5);
    float worst = 0.0f;
    for (int i = 0; i < 150; ++i) {
        StepFixed(1);
        worst = std::max(worst, std::fabs(AngleAbout(rod, {0, 0, 1})));
    }
    EXPECT_LT(worst, CharacterJoint::MinimumLimitRange) << "the loaded rod sagged " << worst << " degrees";
}

TEST_F(CharacterJointTest, LimitsNarrowerThanFiveDegreesAreHeldAtFive) {
    Physics::SetGravity(Vector3::Zero());
    Rigidbody* rod = nullptr;
    CharacterJoint* j = Rod(&rod);
    j->SetLowTwistLimit(0);
    j->SetHighTwistLimit(0);
    j->SetSwing1Limit(0);
    LogCapture log;
    StepFixed(1);
    EXPECT_TRUE(log.Contains(LogType::Warning, "under 5 degrees"));
    EXPECT_EQ(j->HighTwistLimit(), 0.0f);  // the setting itself is kept
    for (int i = 0; i < 60; ++i) {
        rod->AddTorque({30, 0, 0}, ForceMode::Acceleration);
        StepFixed(1);
    }
    EXPECT_NEAR(AngleAbout(rod, {1, 0, 0}), 2.5f, 2.0f);
}

TEST_F(CharacterJointTest, BreaksWhenItsForceExceedsTheBreakForce) {
    Physics::SetGravity({0, -9.81f, 0});
    Rigidbody* rod = nullptr;
    CharacterJoint* j = HangingRod(&rod);
    auto* rec = rod->gameObject()->AddComponent<ReportRecorder>();
    j->SetBreakForce(30.0f);  // holds 1 kg (about 10 N) easily
    StepFixed(50);
    ASSERT_EQ(rec->Count("JointBreak"), 0);
    EXPECT_NEAR(j->CurrentForce().Magnitude(), 9.81f, 1.0f);
    const Ref<CharacterJoint> ref(j);
    j->SetBreakForce(1.0f);  // a loaded joint breaks on a following step
    StepFixed(1);
    ASSERT_EQ(rec->Count("JointBreak"), 1);
    EXPECT_NEAR(rec->First("JointBreak")->force, 9.81f, 1.0f);
    EXPECT_FALSE(ref) << "the broken joint is destroyed";
    const float y = rod->Position().y;
    StepFixed(20);
    EXPECT_LT(rod->Position().y, y - 0.5f);  // nothing holds the rod any more
}

TEST_F(CharacterJointTest, BreaksWhenItsTorqueExceedsTheBreakTorque) {
    Physics::SetGravity({0, -9.81f, 0});
    Rigidbody* rod = nullptr;
    CharacterJoint* j = Rod(&rod);
    j->SetSwing1Limit(5);
    j->SetSwing2Limit(5);
    auto* rec = rod->gameObject()->AddComponent<ReportRecorder>();
    // Held out level by its swing limit, the rod loads the joint with m g L/2 ≈ 4.9 N m.
    StepFixed(30);
    EXPECT_NEAR(j->CurrentTorque().Magnitude(), 4.9f, 1.0f);
    EXPECT_EQ(rec->Count("JointBreak"), 0);
    j->SetBreakTorque(2.0f);
    StepFixed(2);
    EXPECT_EQ(rec->Count("JointBreak"), 1);
}

TEST_F(CharacterJointTest, DestroyingTheJointRemovesTheConstraint) {
    Physics::SetGravity({0, -9.81f, 0});
    Rigidbody* rod = nullptr;
    CharacterJoint* j = Rod(&rod);
    StepFixed(10);
    GameObject::DestroyImmediate(j);
    StepFixed(30);
    EXPECT_LT(rod->Position().y, -1.0f);
}

TEST_F(CharacterJointTest, WithoutAConnectedBodyItHoldsToTheWorld) {
    Physics::SetGravity({0, -9.81f, 0});
    Rigidbody* rod = nullptr;
    CharacterJoint* j = Rod(&rod, true);
    j->SetSwing2Limit(150);
    float worst = 0.0f;
    for (int i = 0; i < 100; ++i) {
        StepFixed(1);
        worst = std::max(worst, rod->transform()->TransformPoint({-0.5f, 0, 0}).Magnitude());
    }
    EXPECT_LT(worst, 0.02f);
    EXPECT_NEAR(j->ConnectedAnchor().Magnitude(), 0.0f, 1e-5f);  // a world point
}

TEST_F(CharacterJointTest, JoinedBodiesCollideOnlyWhenAllowed) {
    Physics::SetGravity(Vector3::Zero());
    for (bool allowed : {false, true}) {
        SetUp();
        Physics::SetGravity(Vector3::Zero());
        // Two overlapping boxes joined: without collision they stay put, with it they push apart.
        Rigidbody* a = CreateBox("A", {0, 0, 0}, {1, 1, 1}, 1)->GetComponent<Rigidbody>();
        GameObject* bo = CreateBox("B", {0.5f, 0, 0}, {1, 1, 1}, 1);
        auto* j = bo->AddComponent<CharacterJoint>();
        j->SetConnectedBody(a);
        j->SetEnableCollision(allowed);
        StepFixed(20);
        const float gap = bo->transform()->Position().x - a->transform()->Position().x;
        if (allowed) EXPECT_GT(gap, 0.55f);
        else EXPECT_NEAR(gap, 0.5f, 0.01f);
        TearDown();
    }
    SetUp();
}

TEST_F(CharacterJointTest, AutoConfiguredConnectedAnchorMatchesTheAnchor) {
    Physics::SetGravity(Vector3::Zero());
    GameObject* parent = CreateBox("Parent", {1, 2, 3}, {1, 1, 1}, 1, Quaternion::Euler(0, 40, 10));
    GameObject* child = CreateBox("Child", {1.5f, 3, 3.2f}, {0.5f, 0.5f, 0.5f}, 1, Quaternion::Euler(20, 0, 0));
    auto* j = child->AddComponent<CharacterJoint>();
    j->SetConnectedBody(parent->GetComponent<Rigidbody>());
    j->SetAnchor({0, -0.25f, 0});
    StepFixed(1);
    const Vector3 fromOwn = child->transform()->TransformPoint(j->Anchor());
    const Vector3 fromConnected = parent->transform()->TransformPoint(j->ConnectedAnchor());
    EXPECT_LT(Vector3::Distance(fromOwn, fromConnected), 1e-3f);
    EXPECT_GT(j->ConnectedAnchor().Magnitude(), 0.5f);  // a real offset in the parent's frame
}

TEST_F(CharacterJointTest, WhenTheConnectedBodyGoesItHoldsToTheWorldWhereItIs) {
    Physics::SetGravity({0, -9.81f, 0});
    Rigidbody* rod = nullptr;
    CharacterJoint* j = HangingRod(&rod);
    Rigidbody* anchor = j->ConnectedBody();
    anchor->MovePosition({2, 1, 0});
    StepFixed(1);
    const Vector3 top = rod->transform()->TransformPoint({0, 0.5f, 0});
    GameObject::DestroyImmediate(anchor->gameObject());
    EXPECT_EQ(j->ConnectedBody(), nullptr);
    StepFixed(30);
    EXPECT_LT(Vector3::Distance(rod->transform()->TransformPoint({0, 0.5f, 0}), top), 0.02f);
}

TEST_F(CharacterJointTest, NeedsABodyOnItsObject) {
    GameObject* go = Make("NoBody", {0, 0, 0});
    LogCapture log;
    auto* j = go->AddComponent<CharacterJoint>();
    StepFixed(1);
    EXPECT_FALSE(j->IsSimulated());
    EXPECT_TRUE(log.Contains(LogType::Error, "needs a Rigidbody on the same object"));
}

TEST_F(CharacterJointTest, BadValuesAssert) {
    CharacterJoint* j = Rod();
    AssertCounter asserts;
    j->SetBreakForce(0.0f);
    j->SetBreakForce(std::nanf(""));
    j->SetAnchor({Mathf::Infinity, 0, 0});
    EXPECT_EQ(asserts.count, 3);
    EXPECT_TRUE(std::isinf(j->BreakForce()));
    j->SetBreakForce(Mathf::Infinity);  // allowed: never breaks
    EXPECT_EQ(asserts.count, 3);
}

}  // namespace
}  // namespace engine::test

// FixedJoint: locks the relative pose it starts with, follows a kinematic anchor,
// breaks by force, and attaches to the world without a connected body.
#include "PhysicsTestFixture.h"
#include "engine/physics/FixedJoint.h"

namespace engine::test {
namespace {

// Joins boxes with fixed joints, to another body or to the world, and measures how well the pose
// holds and when the joint gives way. The joint is configured before the first step, and the loads
// or kinematic moves are then applied once per step ahead of StepFixed. The break tests watch the
// joint through a Ref, since the raw pointer must not be used after the break.
class FixedJointTest : public PhysicsFixture {};

TEST_F(FixedJointTest, KeepsTheRelativePoseUnderGravityAndTorque) {
    Rigidbody* a = CreateBox("A", {0, 5, 0}, {1, 1, 1}, 2)->GetComponent<Rigidbody>();
    GameObject* bo = CreateBox("B", {1.2f, 5.3f, 0}, {0.5f, 0.5f, 0.5f}, 0.5f, Quaternion::Euler(0, 0, 25));
    auto* j = bo->AddComponent<FixedJoint>();
    j->SetConnectedBody(a);
    Rigidbody* b = bo->GetComponent<Rigidbody>();
    // The offset is taken into A's own frame, so it stays comparable while the pair falls and
    // turns. A starts unrotated, which makes the reference (1.2, 0.3, 0) with B turned 25 degrees
    // about Z.
    const Vector3 rel = Quaternion::Inverse(a->Rotation()) * (b->Position() - a->Position());
    const Quaternion relRot = Quaternion::Inverse(a->Rotation()) * b->Rotation();
    StepFixed(1);
    for (int i = 0; i < 50; ++i) {
        a->AddTorque({0, 3, 2}, ForceMode::Acceleration);
        StepFixed(1);
    }
    const Vector3 relNow = Quaternion::Inverse(a->Rotation()) * (b->Position() - a->Position());
    EXPECT_LT((relNow - rel).Magnitude(), 0.01f);
    EXPECT_LT(Quaternion::Angle(Quaternion::Inverse(a->Rotation()) * b->Rotation(), relRot), 1.0f);
    EXPECT_LT(a->Position().y, 4.0f);  // the pair fell together
}

TEST_F(FixedJointTest, FollowsAKinematicAnchorMovedEachStep) {
    Physics::SetGravity({0, -9.81f, 0});
    GameObject* anchorGo = Make("Anchor", {0, 1, 0});
    Rigidbody* anchor = AddBody(anchorGo, 1);
    anchor->SetKinematic(true);
    GameObject* foot = CreateBox("Foot", {0, 1.2f, 0}, {0.1f, 0.1f, 0.25f}, 1);
    auto* j = foot->AddComponent<FixedJoint>();
    j->SetConnectedBody(anchor);
    j->SetAutoConfigureConnectedAnchor(false);
    // With automatic configuration off, the anchor is given in the connected body's space: the
    // foot at 1.2 over the anchor at 1 yields (0, 0.2, 0). That offset is what keeps the foot at y
    // = 1.2 during the ride.
    j->SetConnectedAnchor(anchorGo->transform()->InverseTransformPoint(foot->transform()->Position()));
    StepFixed(1);
    for (int i = 1; i <= 100; ++i) {
        anchor->MovePosition({0.05f * i, 1, 0});  // 2.5 m/s
        StepFixed(1);
    }
    EXPECT_NEAR(foot->transform()->Position().x, 5.0f, 0.05f);
    EXPECT_NEAR(foot->transform()->Position().y, 1.2f, 0.02f);
}

TEST_F(FixedJointTest, BreaksByForceAndIsDestroyed) {
    Physics::SetGravity({0, -9.81f, 0});
    GameObject* go = CreateBox("Hung", {0, 3, 0}, {0.5f, 0.5f, 0.5f}, 2);
    auto* j = go->AddComponent<FixedJoint>();  // to the world
    auto* rec = go->AddComponent<ReportRecorder>();
    StepFixed(20);
    EXPECT_NEAR(go->transform()->Position().y, 3.0f, 0.01f);
    EXPECT_NEAR(j->CurrentForce().Magnitude(), 2 * 9.81f, 0.5f);
    const Ref<FixedJoint> ref(j);
    // The joint carries the weight, 2 * 9.81 = 19.62 N. It first holds without this limit so the
    // force can be read, then 10 N is too little and the joint breaks under the unchanged load.
    j->SetBreakForce(10.0f);
    StepFixed(2);
    EXPECT_EQ(rec->Count("JointBreak"), 1);
    EXPECT_NEAR(rec->First("JointBreak")->force, 2 * 9.81f, 0.5f);
    EXPECT_FALSE(ref);
    StepFixed(20);
    // Twenty steps of free fall cover about 0.8 m, so a released box is near 2.2 or lower.
    EXPECT_LT(go->transform()->Position().y, 2.5f);
}

TEST_F(FixedJointTest, ReferencesReadMissingWithinTheSameFrame) {
    // Breaks are delivered after the step's FixedUpdates; a component checking its joint in
    // the next physics step of the same frame already sees it gone.
    Physics::SetGravity({0, -9.81f, 0});
    GameObject* go = CreateBox("Hung", {0, 3, 0}, {0.5f, 0.5f, 0.5f}, 1);
    auto* j = go->AddComponent<FixedJoint>();
    // The weight of 9.81 N exceeds this limit from the beginning, so the joint breaks without a
    // further load.
    j->SetBreakForce(1.0f);
    const Ref<FixedJoint> ref(j);
    StepFixed(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<FixedJoint>(), nullptr);
}

}  // namespace
}  // namespace engine::test

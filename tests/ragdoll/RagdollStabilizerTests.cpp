/*
 * Checks the torque that turns ragdoll bones towards stored target rotations. The first tests call
 * the static functions alone: one picks a multiplier from a bone's name, the other computes an
 * angular acceleration as gain times the remaining rotation in radians minus damping times the
 * spin. The later tests build a small rider of real bodies, let one frame capture the bones below
 * the hips, then change targets or states and watch how the bodies turn. Targets have to be
 * changed after that frame, since the list is empty until then.
 */
#include "ragdoll/RagdollStabilizer.h"

#include <gtest/gtest.h>

#include "engine/core/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RiderWorld.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

struct MultiplierCase {
    const char* bone;
    float expected;
};

class RagdollStabilizerMultiplierTests : public ::testing::TestWithParam<MultiplierCase> {};

TEST_P(RagdollStabilizerMultiplierTests, ChoosesByName) {
    // Distinct lower and upper multipliers so that a wrong branch shows.
    EXPECT_FLOAT_EQ(RagdollStabilizer::TorqueMultiplierFor(GetParam().bone, 3.0f, 0.5f), GetParam().expected);
}

// Names are tried as Hips, then torso, then leg, and a name matching none gets the upper-body
// value. Spine_Leg therefore gives 5 and not 3, while Left_Hand and lower-case hips fall through
// to 0.5.
INSTANTIATE_TEST_SUITE_P(Table, RagdollStabilizerMultiplierTests,
                         ::testing::Values(MultiplierCase{"Hips", 10.0f}, MultiplierCase{"Spine_1", 5.0f},
                                           MultiplierCase{"Spine_3", 5.0f}, MultiplierCase{"Chest", 5.0f},
                                           MultiplierCase{"Head", 5.0f}, MultiplierCase{"Left_Thigh", 3.0f},
                                           MultiplierCase{"Right_Leg", 3.0f}, MultiplierCase{"Calf_L", 3.0f},
                                           MultiplierCase{"Left_Foot", 3.0f}, MultiplierCase{"Left_Arm", 0.5f},
                                           MultiplierCase{"Right_ForeArm", 0.5f}, MultiplierCase{"Left_Hand", 0.5f},
                                           // Torso wins over leg; "Hips" anywhere gives 10.
                                           MultiplierCase{"Spine_Leg", 5.0f}, MultiplierCase{"Leg_Hips", 10.0f},
                                           // Case-sensitive: "hips" is no torso bone.
                                           MultiplierCase{"hips", 0.5f}),
                         [](const auto& info) { return std::string(info.param.bone); });

TEST(RagdollStabilizerPoseTests, DrivesTheShortWayRound) {
    // 200 degrees away about up is driven as -160 degrees about the same axis.
    const Quaternion current = Quaternion::Identity();
    const Quaternion target = Quaternion::AngleAxis(200.0f, Vector3::Up());
    const Vector3 a = RagdollStabilizer::PoseAcceleration(target, current, Vector3::Zero(), 10.0f, 0.0f);
    // -160 degrees is -2.793 radians, times gain 10 gives about -27.9; the long way would give
    // +34.9. Damping is 0 so that the spring stands alone.
    const float expected = -160.0f * engine::Mathf::Deg2Rad * 10.0f;
    EXPECT_NEAR(a.y, expected, 1e-3f);
    EXPECT_NEAR(a.x, 0.0f, 1e-4f);
    EXPECT_NEAR(a.z, 0.0f, 1e-4f);
}

TEST(RagdollStabilizerPoseTests, SpringActsAlongTheWorldDeltaFromAnyStart) {
    // The bone sits at 30 degrees about X; its target is 30 degrees about X then 40 about Y
    // in world axes: the spring acts about world Y with 40 degrees.
    const Quaternion current = Quaternion::AngleAxis(30.0f, Vector3::Right());
    // Multiplying on the left turns in world axes. A delta taken in the bone's own axes would lean
    // by 30 degrees and leave a part on z.
    const Quaternion target = Quaternion::AngleAxis(40.0f, Vector3::Up()) * current;
    const Vector3 a = RagdollStabilizer::PoseAcceleration(target, current, Vector3::Zero(), 2.0f, 0.0f);
    EXPECT_NEAR(a.y, 40.0f * engine::Mathf::Deg2Rad * 2.0f, 1e-3f);
    EXPECT_NEAR(a.x, 0.0f, 1e-4f);
    EXPECT_NEAR(a.z, 0.0f, 1e-4f);
}

TEST(RagdollStabilizerPoseTests, TargetReachedOnlyDamps) {
    const Quaternion q = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    const Vector3 spin{1.0f, -2.0f, 0.5f};
    // The remaining rotation is zero, so even gain 200 adds nothing and damping 8 gives -8 times
    // the spin: -8, 16, -4. A zero rotation has no axis of its own and must not yield NaN.
    const Vector3 a = RagdollStabilizer::PoseAcceleration(q, q, spin, 200.0f, 8.0f);
    EXPECT_NEAR(a.x, -8.0f, 1e-3f);
    EXPECT_NEAR(a.y, 16.0f, 1e-3f);
    EXPECT_NEAR(a.z, -4.0f, 1e-3f);
}

TEST(RagdollStabilizerPoseTests, GainAndDampingScaleTogether) {
    // With the default gains the hips (multiplier 10) are driven with 2000 and 80.
    const Quaternion target = Quaternion::AngleAxis(10.0f, Vector3::Forward());
    const Vector3 spin{0.0f, 0.0f, 0.25f};
    const Vector3 a = RagdollStabilizer::PoseAcceleration(target, Quaternion::Identity(), spin, 200.0f * 10.0f,
                                                          8.0f * 10.0f);
    // 349.07 from the spring less 20 from damping, about 329.07; the spin is towards the target,
    // so damping works against the spring.
    EXPECT_NEAR(a.z, 10.0f * engine::Mathf::Deg2Rad * 2000.0f - 0.25f * 80.0f, 1e-2f);
}

// ---- on real bodies -------------------------------------------------------------------

class RagdollStabilizerBodyTests : public testsupport::RiderWorld {
protected:
    /// Hips with two children (one inactive), gravity off, and a stabiliser on the root.
    void Build(std::shared_ptr<const RagdollSettings> s) {
        // References are set after AddComponent, so they have to be complete before this scope
        // closes.
        engine::Scene::ConstructionScope build(*scene);
        root = scene->CreateGameObject("Rider");
        ragdoll = root->AddComponent<Ragdoll>();
        hips = Body("Hips", root->transform());
        arm = Body("Left_Arm", hips->transform());
        leg = Body("Left_Leg", hips->transform());
        spare = Body("Spine_Leg", leg->transform());
        spare->SetActive(false);
        stabilizer = root->AddComponent<RagdollStabilizer>();
        stabilizer->ragdoll = ragdoll;
        stabilizer->hipsRigidbody = hips->GetComponent<engine::Rigidbody>();
        stabilizer->ragdollSettings = s;
    }
    engine::GameObject* Body(const char* name, engine::Transform* parent) {
        engine::GameObject* g = scene->CreateGameObject(name, parent);
        auto* rb = g->AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        // With no drag, and no joint or collider either, a spin changes through the stabiliser
        // alone; the tests on missing torque depend on that.
        rb->SetAngularDrag(0.0f);
        return g;
    }
    engine::Rigidbody* Rb(engine::GameObject* g) { return g->GetComponent<engine::Rigidbody>(); }

    engine::GameObject *root = nullptr, *hips = nullptr, *arm = nullptr, *leg = nullptr, *spare = nullptr;
    Ragdoll* ragdoll = nullptr;
    RagdollStabilizer* stabilizer = nullptr;
};

TEST_F(RagdollStabilizerBodyTests, CapturesEveryBodyBelowTheHipsWithItsMultiplier) {
    auto s = std::make_shared<RagdollSettings>();
    s->lowerBodyTorqueMultiplier = 3.0f;
    s->upperBodyTorqueMultiplier = 0.5f;
    Build(s);
    Step(1);
    const auto& bones = stabilizer->BoneStates();
    ASSERT_EQ(bones.size(), 4u);  // inactive ones included, hierarchy order
    EXPECT_EQ(bones[0].rigidbody.Get(), Rb(hips));
    EXPECT_FLOAT_EQ(bones[0].torqueMultiplier, 10.0f);
    EXPECT_FLOAT_EQ(bones[1].torqueMultiplier, 0.5f);  // Left_Arm
    EXPECT_FLOAT_EQ(bones[2].torqueMultiplier, 3.0f);  // Left_Leg
    EXPECT_FLOAT_EQ(bones[3].torqueMultiplier, 5.0f);  // Spine_Leg: torso first
}

TEST_F(RagdollStabilizerBodyTests, DefaultsWithoutSettings) {
    Build(nullptr);
    Step(1);
    EXPECT_FLOAT_EQ(stabilizer->BoneStates()[1].torqueMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(stabilizer->BoneStates()[2].torqueMultiplier, 5.0f);
}

TEST_F(RagdollStabilizerBodyTests, TurnsABoneToItsTargetAndHoldsIt) {
    Build(nullptr);
    Step(1);
    const engine::Quaternion target = engine::Quaternion::AngleAxis(60.0f, Vector3::Forward());
    stabilizer->UpdateBoneTargetRotation("Arm", target);  // substring
    StepSeconds(3.0f);
    EXPECT_LT(engine::Quaternion::Angle(Rb(arm)->Rotation(), target), 1.0f);
    // Near the target and almost still: a bone swinging through would pass the angle check alone.
    EXPECT_LT(Rb(arm)->AngularVelocity().Magnitude(), 0.05f);
    // "arm" in lower case matches nothing.
    stabilizer->UpdateBoneTargetRotation("arm", engine::Quaternion::Identity());
    // Had the name matched, half a second would be enough to pull the bone visibly back from 60
    // degrees towards 0.
    StepSeconds(0.5f);
    EXPECT_LT(engine::Quaternion::Angle(Rb(arm)->Rotation(), target), 1.0f);
}

TEST_F(RagdollStabilizerBodyTests, RotateAllTargetsTurnsEveryTarget) {
    Build(nullptr);
    Step(1);
    const engine::Quaternion turn = engine::Quaternion::AngleAxis(20.0f, Vector3::Up());
    stabilizer->RotateAllTargets(turn);
    // The bodies were captured unrotated, so turning each target leaves just turn. initialRotation
    // is the target the spring pulls to, despite its name.
    for (const auto& b : stabilizer->BoneStates()) EXPECT_EQ(b.initialRotation, turn);
}

TEST_F(RagdollStabilizerBodyTests, RemovedDisabledOrDeadApplyNoTorque) {
    Build(nullptr);
    Step(1);
    Rb(arm)->SetAngularVelocity({0, 3, 0});
    stabilizer->RemoveBone(Rb(arm));
    // The entry stays in the list with an empty body, so the indices of the other bones do not
    // shift.
    EXPECT_EQ(stabilizer->BoneStates()[1].rigidbody.Get(), nullptr);
    Step(6);
    EXPECT_NEAR(Rb(arm)->AngularVelocity().y, 3.0f, 1e-3f);  // nothing brakes it

    Rb(leg)->SetAngularVelocity({0, 3, 0});
    stabilizer->SetEnabled(false);
    Step(6);
    EXPECT_NEAR(Rb(leg)->AngularVelocity().y, 3.0f, 1e-3f);

    // Enabled again and killed before the next step, so from here death is what keeps the torque
    // off.
    stabilizer->SetEnabled(true);
    ragdoll->OnDeath(nullptr, DeathCause::ForceKill);
    Step(6);
    EXPECT_NEAR(Rb(leg)->AngularVelocity().y, 3.0f, 1e-3f);
}

TEST_F(RagdollStabilizerBodyTests, WithoutHipsNothingIsCaptured) {
    Build(nullptr);
    // Cleared after Build and before the first frame, as the capture reads it then; without hips
    // there is no root to search from.
    stabilizer->hipsRigidbody = nullptr;
    Step(3);
    EXPECT_TRUE(stabilizer->BoneStates().empty());
}

}  // namespace

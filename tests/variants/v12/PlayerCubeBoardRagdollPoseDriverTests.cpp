/*
 * Drives the pose driver through a simulated board, finger and ragdoll, and checks which pose it
 * picks, which bone targets it sends and how it changes a joint's twist limits. The fixture builds
 * a three-bone rider and a board, wires the driver to both and to a settings object whose poses
 * can be told apart by their angles. Tests then move a finger, step the world and read the
 * driver's last results. Input takes effect through stepping, so a check has to follow a Step. The
 * last test skips that setup to look at a driver left without its references.
 */
#include "variants/v12/PlayerCubeBoardRagdollPoseDriver.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/CharacterJoint.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollStabilizer.h"
#include "variants/v12/PlayerCubeBoardController.h"
#include "../CubeBoardWorld.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector3;
using PlayerCubeBoardV12::JointTwistOverride;
using PlayerCubeBoardV12::PlayerCubeBoardController;
using PlayerCubeBoardV12::PlayerCubeBoardRagdollPoseDriver;
using Choice = CubeBoardRules::PoseChoice;

namespace {

class PlayerCubeBoardV12RagdollPoseDriverTests : public testsupport::CubeBoardWorld {
protected:
    // Call this first in a test that uses the members below, which stay null until it runs.
    // Passing false leaves out the ground, so the board is airborne from the start.
    void Build(bool withGround = true) {
        if (withGround) Ground();
        GameObject* rider = scene.CreateGameObject("Rider");
        rider->transform()->SetPosition({0, 0.4f, 0});
        ragdoll = rider->AddComponent<Ragdoll>();
        hips = Bone("Hips", rider);
        Rigidbody* thigh = Bone("Left_Thigh", hips->gameObject());
        // These limits, -20 to 70, are what a test expects back when the crouch override ends, so
        // they must differ from the override's own pair.
        kneeJoint = thigh->gameObject()->AddComponent<engine::CharacterJoint>();
        kneeJoint->SetConnectedBody(hips);
        kneeJoint->SetLowTwistLimit(-20.0f);
        kneeJoint->SetHighTwistLimit(70.0f);
        Bone("Left_Foot", thigh->gameObject());
        stabilizer = rider->AddComponent<RagdollStabilizer>();
        stabilizer->ragdoll = ragdoll;
        stabilizer->hipsRigidbody = hips;

        auto data = std::make_shared<RagdollPoseData>();
        // Each pose gets its own hips angle, so a target's angle tells which pose produced it: 1
        // is standing and 5 is jumping. The foot has an entry too, which lets a test show that it
        // is matched and yet not sent.
        auto pose = [](const std::string& name, float hipsX) {
            RagdollPoseData::Pose p;
            p.poseName = name;
            p.bones = {{"Hips", {hipsX, 0, 0}}, {"Left_Thigh", {hipsX, 0, 0}}, {"Left_Foot", {45, 0, 0}}};
            return p;
        };
        auto settings = std::make_shared<WobblejackSettings>();
        // Names come from the settings object rather than from literals, so the poses stay
        // findable if the default names change.
        data->poses = {pose(settings->standPoseName, 1), pose(settings->crouchPoseName, 2),
                       pose(settings->steerLeftPoseName, 3), pose(settings->steerRightPoseName, 4),
                       pose(settings->jumpPoseName, 5)};
        settings->poseData = data;
        // The local variable hides the member of the same name; without this-> the line would
        // assign the local to itself and leave the member empty.
        this->settings = settings;

        GameObject* boardObject = scene.CreateGameObject("Board");
        boardObject->transform()->SetPosition({0, 0.27f, 0});
        boardObject->AddComponent<Rigidbody>();
        boardObject->AddComponent<engine::BoxCollider>()->SetSize({0.56f, 0.1f, 1.1f});
        controller = boardObject->AddComponent<PlayerCubeBoardController>();
        controller->hoverTargetHeight = 0.3f;
        controller->hoverSpringStrength = 300.0f;
        controller->hoverDamping = 26.0f;
        controller->enableForwardHover = false;
        controller->enableForwardHorizontalHover = false;
        controller->enableAirSteering = true;
        driver = boardObject->AddComponent<PlayerCubeBoardRagdollPoseDriver>();
        driver->ragdoll = ragdoll;
        driver->stabilizer = stabilizer;
        driver->settings = settings;
        // The second entry is left at its defaults, so crouching also has to cope with an entry
        // that was never filled in.
        driver->crouchJointOverrides = {JointTwistOverride{kneeJoint, -5.0f, 5.0f}, JointTwistOverride{}};
        // Runs after all references are assigned, and gives the board time to settle before a test
        // touches the screen.
        Step(30);
    }
    Rigidbody* Bone(const std::string& name, GameObject* parent) {
        GameObject* go = scene.CreateGameObject(name, parent->transform());
        go->transform()->SetLocalPosition({0, -0.3f, 0});
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetKinematic(true);  // the pose targets are what is tested, not the bones' motion
        return rb;
    }

    Ragdoll* ragdoll = nullptr;
    Rigidbody* hips = nullptr;
    engine::CharacterJoint* kneeJoint = nullptr;
    RagdollStabilizer* stabilizer = nullptr;
    std::shared_ptr<WobblejackSettings> settings;
    PlayerCubeBoardController* controller = nullptr;
    PlayerCubeBoardRagdollPoseDriver* driver = nullptr;
};

TEST_F(PlayerCubeBoardV12RagdollPoseDriverTests, StandsWithTheFingerUpAndNeverSendsTheFeet) {
    Build();
    EXPECT_EQ(driver->LastChoice(), Choice::Stand);
    EXPECT_EQ(driver->LastSelectedPoseName(), settings->standPoseName);
    EXPECT_EQ(driver->BonesTotal(), 3);
    // All three bones find their pose entry, foot included, so the missing foot target below is a
    // deliberate exclusion and not a failed lookup.
    EXPECT_EQ(driver->BonesMatched(), 3);
    ASSERT_NE(driver->AppliedTarget("Hips"), nullptr);
    EXPECT_EQ(driver->AppliedTarget("Left_Foot"), nullptr);
    // Hips: the parent's world rotation times the pose angles.
    EXPECT_EQ(*driver->AppliedTarget("Hips"), Quaternion::Euler(1, 0, 0));
}

TEST_F(PlayerCubeBoardV12RagdollPoseDriverTests, ADownStrokeCrouchesAndNarrowsTheTwistLimitsUntilAnotherPose) {
    Build();
    Press({540, 900});
    Step();
    // Screen y falls by 20 here, which counts as the down stroke.
    MoveFinger({540, 880});
    Step(2);
    EXPECT_EQ(driver->LastChoice(), Choice::Crouch);
    EXPECT_EQ(kneeJoint->LowTwistLimit(), -5.0f);
    EXPECT_EQ(kneeJoint->HighTwistLimit(), 5.0f);
    EXPECT_TRUE(driver->IsCrouchOverrideActive());
    Step(10);  // staying crouched changes nothing
    EXPECT_EQ(kneeJoint->HighTwistLimit(), 5.0f);
    // A turn starts: the joint's own limits come back.
    MoveFinger({540 + 200, 880});
    Step(2);
    EXPECT_EQ(driver->LastChoice(), Choice::SteerRight);
    EXPECT_EQ(kneeJoint->LowTwistLimit(), -20.0f);
    EXPECT_EQ(kneeJoint->HighTwistLimit(), 70.0f);
    EXPECT_FALSE(driver->IsCrouchOverrideActive());
    // Switching the override off while crouched restores at once.
    MoveFinger({540 + 200, 860});
    MoveFinger({540, 860});
    Step();
    MoveFinger({540, 840});
    Step(2);
    // Stops here if the crouch did not happen, since the restore check below would then pass
    // without proving anything.
    ASSERT_EQ(driver->LastChoice(), Choice::Crouch);
    EXPECT_EQ(kneeJoint->HighTwistLimit(), 5.0f);
    driver->enableCrouchJointOverride = false;
    Step();
    EXPECT_EQ(kneeJoint->HighTwistLimit(), 70.0f);
}

TEST_F(PlayerCubeBoardV12RagdollPoseDriverTests, InTheAirTheJumpPoseWinsEvenWhileSteering) {
    Build(false);  // no ground: airborne
    Press({540, 900});
    Step();
    // This one move holds both a long sideways drag and the 20 px drop that crouches on the
    // ground, yet the jump pose must win.
    MoveFinger({1080, 880});
    Step(2);
    EXPECT_EQ(driver->LastChoice(), Choice::Jump);
    EXPECT_EQ(driver->LastSelectedPoseName(), settings->jumpPoseName);
}

TEST_F(PlayerCubeBoardV12RagdollPoseDriverTests, TargetsTurnWithTheBoardsHeading) {
    Build(false);
    driver->leanScale = 0.0f;  // no hip lean: the turn alone
    Press({540, 900});
    Step();
    MoveFinger({1080, 900});  // full steer; the heading turns in the air too here
    Step(20);
    Release();
    Step(3);
    const Vector3 f = controller->YawForward();
    // Heading in degrees about the up axis: forward (0, 0, 1) gives 0 and (1, 0, 0) gives 90,
    // matching the AngleAxis calls below.
    const float turned = std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
    // Without a real turn the comparisons below would hold even for a driver that ignores the
    // heading.
    ASSERT_GT(turned, 30.0f);
    // The jump pose (in the air) turned with the heading.
    const Quaternion expected = Quaternion::AngleAxis(turned, Vector3::Up()) * Quaternion::Euler(5, 0, 0);
    EXPECT_LT(Quaternion::Angle(*driver->AppliedTarget("Hips"), expected), 0.5f);
    EXPECT_LT(Quaternion::Angle(driver->BaseRotation(), Quaternion::AngleAxis(turned, Vector3::Up())), 0.1f);
}

TEST_F(PlayerCubeBoardV12RagdollPoseDriverTests, MissingReferencesWarnAndDriveNothing) {
    GameObject* boardObject = scene.CreateGameObject("Board");
    boardObject->AddComponent<PlayerCubeBoardController>();
    auto* d = boardObject->AddComponent<PlayerCubeBoardRagdollPoseDriver>();
    // Must exist before the step, because the warning is expected while stepping.
    engine::LogCapture log;
    Step();
    EXPECT_TRUE(log.Contains(engine::LogType::Warning,
                             "[PlayerCubeBoardRagdollPoseDriver] ragdoll / stabilizer / settings のいずれかが未設定です。"
                             "ポーズ駆動を行いません。"));
    EXPECT_EQ(d->LastSelectedPoseName(), "(none)");
}

}  // namespace

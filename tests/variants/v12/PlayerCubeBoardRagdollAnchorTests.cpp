/*
 * Checks how a rider's feet are held to a moving board by a kinematic anchor body, and what ends
 * that hold or kills the rider. The fixture builds a small rider and a board, and the tests step
 * physics while they hold the hips at a distance, destroy leg joints or stop the controller. Both
 * death delays are tested just before and just after they run out. The last test leaves pieces out
 * and reads the warnings.
 */
#include "variants/v12/PlayerCubeBoardRagdollAnchor.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/physics/CharacterJoint.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollPart.h"
#include "ragdoll/RagdollSettings.h"
#include "variants/v12/PlayerCubeBoardController.h"
#include "../CubeBoardWorld.h"

using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;
using PlayerCubeBoardV12::PlayerCubeBoardController;
using PlayerCubeBoardV12::PlayerCubeBoardRagdollAnchor;

namespace {

/// A rider of a few bodies: kinematic hips the test moves, two legs with joints and feet.
class PlayerCubeBoardV12RagdollAnchorTests : public testsupport::CubeBoardWorld {
protected:
    // Everything must exist before the closing steps, in which the anchor looks up the hips, legs
    // and feet by name. With legDeath off, a test of the hips cannot end through the broken-leg
    // rule.
    void Build(bool legDeath = false, const char* hipName = "Hips") {
        Ground();
        riderObject = scene.CreateGameObject("Rider");
        riderObject->transform()->SetPosition({0, 0.33f, 0});
        ragdoll = riderObject->AddComponent<Ragdoll>();
        // No waiting time, so that detection is armed within the two steps that end Build().
        ragdoll->deathDetectionDelay = 0.0f;
        auto settings = std::make_shared<RagdollSettings>();
        settings->bothFeetDetachDeathEnabled = legDeath;
        ragdoll->ragdollSettings = settings;
        hips = Body(hipName, riderObject, {0, 0.9f, 0});
        // Kinematic hips stay where HipsAway() puts them; gravity and the leg joints cannot pull
        // them off.
        hips->SetKinematic(true);
        hips->gameObject()->AddComponent<RagdollPart>();
        for (const char* side : {"Left", "Right"}) {
            const float x = side[0] == 'L' ? -0.1f : 0.1f;
            Rigidbody* thigh = Body(std::string(side) + "_Thigh", hips->gameObject(), {x, -0.3f, 0});
            thigh->SetUseGravity(false);
            auto* j = thigh->gameObject()->AddComponent<engine::CharacterJoint>();
            // The thigh's joint is the only one built per leg, since the foot is merely a child
            // object. That is why the leg joint counts are expected to be 1.
            j->SetConnectedBody(hips);
            legJoints.push_back(j);
            Rigidbody* foot = Body(std::string(side) + "_Foot", thigh->gameObject(), {0, -0.5f, 0});
            foot->SetUseGravity(false);
        }
        GameObject* boardObject = scene.CreateGameObject("Board");
        boardObject->SetLayer(8);
        boardObject->transform()->SetPosition({0, 0.27f, 0});
        boardObject->AddComponent<Rigidbody>();
        boardObject->AddComponent<engine::BoxCollider>()->SetSize({0.56f, 0.1f, 1.1f});
        controller = boardObject->AddComponent<PlayerCubeBoardController>();
        controller->hoverTargetHeight = 0.3f;
        controller->hoverSpringStrength = 300.0f;
        controller->hoverDamping = 26.0f;
        controller->enableForwardHover = false;
        controller->enableForwardHorizontalHover = false;
        anchor = boardObject->AddComponent<PlayerCubeBoardRagdollAnchor>();
        anchor->ragdoll = ragdoll;
        anchor->hipBoneName = hipName;
        Step(2);  // Start; detection armed
    }
    // local is relative to the parent, so offsets add up down the chain: 0.33 + 0.9 - 0.3 - 0.5
    // puts a foot at y = 0.43.
    Rigidbody* Body(const std::string& name, GameObject* parent, Vector3 local) {
        GameObject* go = scene.CreateGameObject(name, parent->transform());
        go->transform()->SetLocalPosition(local);
        go->SetLayer(9);
        auto* rb = go->AddComponent<Rigidbody>();
        go->AddComponent<engine::BoxCollider>()->SetSize({0.1f, 0.1f, 0.1f});
        return rb;
    }
    /// Holds the hips at a distance (m) from the board for n steps.
    void HipsAway(float distance, int steps) {
        for (int i = 0; i < steps; ++i) {
            // The board may move during a step, so the hips are placed anew from its current
            // position before each one.
            hips->SetPosition(controller->Body()->Position() + Vector3(distance, 0, 0));
            Step();
        }
    }

    GameObject* riderObject = nullptr;
    Ragdoll* ragdoll = nullptr;
    Rigidbody* hips = nullptr;
    // Filled in build order: index 0 is the left leg, index 1 the right.
    std::vector<engine::CharacterJoint*> legJoints;
    PlayerCubeBoardController* controller = nullptr;
    PlayerCubeBoardRagdollAnchor* anchor = nullptr;
};

TEST_F(PlayerCubeBoardV12RagdollAnchorTests, FixesBothFeetToAKinematicAnchorThatFollowsTheBoard) {
    Build();
    ASSERT_NE(anchor->AnchorBody(), nullptr);
    EXPECT_TRUE(anchor->AnchorBody()->IsKinematic());
    EXPECT_FALSE(anchor->AnchorBody()->UseGravity());
    EXPECT_EQ(anchor->AnchorBody()->gameObject()->Name(), "RagdollBoardAnchor");
    ASSERT_NE(anchor->LeftFootJoint(), nullptr);
    ASSERT_NE(anchor->RightFootJoint(), nullptr);
    EXPECT_EQ(anchor->LeftFootJoint()->ConnectedBody(), anchor->AnchorBody());
    // The cast gives the controller's address as the interface, which may differ from the address
    // of the whole object.
    EXPECT_EQ(ragdoll->GroundStateProvider(), static_cast<IGroundStateProvider*>(controller));
    // The rider never collides with its own board.
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(hips->GetComponent<engine::Collider>(), controller->Box()));
    // Without deceleration the board keeps close to 3 m/s, so 10 steps of 0.02 s carry it about
    // 0.6 m. The anchor has to be within 0.1 m of it and past 0.4 m, which one left at the start
    // would fail.
    controller->deceleration = 0.0f;
    controller->Body()->SetVelocity({0, 0, 3});
    Step(10);
    EXPECT_NEAR(anchor->AnchorBody()->Position().z, controller->Body()->Position().z, 0.1f);
    EXPECT_GT(anchor->AnchorBody()->Position().z, 0.4f);
}

TEST_F(PlayerCubeBoardV12RagdollAnchorTests, HipsAwayForTheWholeDelayKill) {
    Build();
    // 1 s of 0.02 s steps; the float sum of fifty steps may fall a hair short of 1.
    HipsAway(2.5f, 49);
    EXPECT_FALSE(ragdoll->IsDead());
    // Now 51 steps in all, 1.02 s, which is past the delay even with rounding.
    HipsAway(2.5f, 2);
    EXPECT_TRUE(ragdoll->IsDead());
    EXPECT_EQ(ragdoll->LastDeathCause(), DeathCause::DetachedFromBoard);
    // The death stops the board on the next step, which lets go of the feet.
    Step(2);
    EXPECT_FALSE(controller->IsControlEnabled());
    EXPECT_TRUE(anchor->Released());
    EXPECT_EQ(anchor->LeftFootJoint(), nullptr);
}

TEST_F(PlayerCubeBoardV12RagdollAnchorTests, HipsCloseEnoughOrBackForOneStepNeverKill) {
    Build();
    // Two seconds at 2.4 m do no harm, while 2.5 m killed in the test above, so the limit lies
    // between them.
    HipsAway(2.4f, 100);
    EXPECT_FALSE(ragdoll->IsDead());
    HipsAway(2.6f, 45);
    HipsAway(0.5f, 1);  // back in range: the timer starts again
    EXPECT_EQ(anchor->DetachTimer(), 0.0f);
    // Together with the 45 steps before the reset this makes 94 steps out of range, 1.88 s. The
    // rider lives only because the one step in range cleared the timer.
    HipsAway(2.6f, 49);
    EXPECT_FALSE(ragdoll->IsDead());
    HipsAway(2.6f, 2);
    EXPECT_TRUE(ragdoll->IsDead());
}

TEST_F(PlayerCubeBoardV12RagdollAnchorTests, BothLegsBrokenForTheDelayKill) {
    Build(true);
    EXPECT_EQ(anchor->LeftLegJointCount(), 1u);
    EXPECT_EQ(anchor->RightLegJointCount(), 1u);
    GameObject::DestroyImmediate(legJoints[0]);
    // 3 s with one broken leg, longer than the delay measured below. The time does not count
    // towards it, as the second break still needs its own full wait.
    Step(150);
    EXPECT_FALSE(ragdoll->IsDead());  // one leg only
    GameObject::DestroyImmediate(legJoints[1]);
    // 99 steps are 1.98 s and two more make 2.02 s, which brackets a delay of 2 s.
    Step(99);
    EXPECT_FALSE(ragdoll->IsDead());
    Step(2);
    EXPECT_TRUE(ragdoll->IsDead());
    EXPECT_EQ(ragdoll->LastDeathCause(), DeathCause::BothFeetDetach);
}

TEST_F(PlayerCubeBoardV12RagdollAnchorTests, AGoalKeepsTheFeetAndAnyOtherStopReleasesThem) {
    Build();
    // Must come before Stop(), so that the anchor already knows of the goal when it sees the
    // controller stopped. A stop without it lets go of the feet.
    anchor->NotifyGoal();
    controller->Stop();
    Step(2);
    EXPECT_FALSE(anchor->Released());
    EXPECT_NE(anchor->LeftFootJoint(), nullptr);
    // After the goal the ragdoll's detection is off: no timer runs.
    ragdoll->DeactivateDeathDetection();
    // 60 steps are 1.2 s, enough to kill at this distance if detection were still on.
    HipsAway(3.0f, 60);
    EXPECT_FALSE(ragdoll->IsDead());
    EXPECT_EQ(anchor->DetachTimer(), 0.0f);
}

TEST_F(PlayerCubeBoardV12RagdollAnchorTests, AKillZoneStopDropsTheRider) {
    Build();
    // Stops the controller directly, with neither death timer run out, so the release here follows
    // from the stop itself.
    controller->StopByDeath();
    Step();
    EXPECT_TRUE(anchor->Released());
    EXPECT_EQ(anchor->LeftFootJoint(), nullptr);
    EXPECT_EQ(anchor->RightFootJoint(), nullptr);
}

TEST_F(PlayerCubeBoardV12RagdollAnchorTests, MissingPiecesWarnAndLeaveTheRestWorking) {
    Ground();
    GameObject* boardObject = scene.CreateGameObject("Board");
    boardObject->AddComponent<Rigidbody>();
    boardObject->AddComponent<engine::BoxCollider>();
    boardObject->AddComponent<PlayerCubeBoardController>();
    auto* inert = boardObject->AddComponent<PlayerCubeBoardRagdollAnchor>();
    {
        // This capture ends with its block, and the one below starts after it, so the two boards'
        // warnings are read separately.
        engine::LogCapture log;
        Step();
        EXPECT_TRUE(log.Contains(engine::LogType::Warning,
                                 "[PlayerCubeBoardRagdollAnchor] ragdoll が未設定です。ラグドールは板に固定されません。"));
        // With no ragdoll there is nothing to hold, so not even the anchor body is made.
        EXPECT_EQ(inert->AnchorBody(), nullptr);
    }
    GameObject* rider = scene.CreateGameObject("Lonely");
    auto* r = rider->AddComponent<Ragdoll>();
    GameObject* other = scene.CreateGameObject("Board2");
    other->AddComponent<Rigidbody>();
    other->AddComponent<engine::BoxCollider>();
    other->AddComponent<PlayerCubeBoardController>();
    auto* a = other->AddComponent<PlayerCubeBoardRagdollAnchor>();
    // This rider has a ragdoll but no child objects, so the searches for both feet and the hips
    // come up empty.
    a->ragdoll = r;
    engine::LogCapture log;
    Step();
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "[PlayerCubeBoardRagdollAnchor] 左足 'Left_Foot' が見つかりませんでした。"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "[PlayerCubeBoardRagdollAnchor] 右足 'Right_Foot' が見つかりませんでした。"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning,
                             "[PlayerCubeBoardRagdollAnchor] 腰ボーン 'rigdummy_hips' が見つかりませんでした。"
                             "ボード切り離し死亡判定は無効になります。"));
    // The anchor body is made although no foot was found. Only the parts that need the missing
    // bones drop out.
    EXPECT_NE(a->AnchorBody(), nullptr);
    EXPECT_EQ(a->HipBone(), nullptr);
}

}  // namespace

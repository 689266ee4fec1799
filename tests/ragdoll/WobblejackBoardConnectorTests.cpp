/*
 * Builds a small jointed rider in code, hangs a board with the connector under its root, and
 * checks how the feet are joined to the board and when losing both legs kills. Each test calls
 * Build and then steps a frame before it looks at the connector; changes to the starting scene,
 * such as a second foot or a missing board body, go between the two. A broken leg is imitated by
 * destroying one of its character joints, after which game time is stepped and the connector's
 * timer or the ragdoll's death is read.
 */
#include "ragdoll/WobblejackBoardConnector.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "ragdoll/RiderWorld.h"

namespace {

using engine::Vector3;

class WobblejackBoardConnectorTests : public testsupport::RiderWorld {
protected:
    /// A floating rider: hips, two leg chains (the right one optional), a board below the
    /// root with the connector; parts on the thighs.
    void Build(bool bothFeetDeath, bool rightLeg = true) {
        // Filled in through the writable pointer before it is stored as const. This has to precede
        // the calls to Leg, which hand the same settings to the thigh parts.
        auto s = std::make_shared<RagdollSettings>();
        s->bothFeetDetachDeathEnabled = bothFeetDeath;
        settings = s;
        engine::Scene::ConstructionScope build(*scene);
        root = scene->CreateGameObject("Rider");
        root->transform()->SetPosition({0, 3, 0});
        ragdoll = root->AddComponent<Ragdoll>();
        ragdoll->ragdollSettings = settings;
        engine::GameObject* hips = Bone("Hips", root->transform(), {0, 1, 0}, nullptr);
        Leg("Left", hips, -0.15f);
        if (rightLeg) Leg("Right", hips, 0.15f);
        board = scene->CreateGameObject("Board", root->transform());
        // The shift and the 30 degree turn keep the board's space distinct from the root's, so an
        // anchor worked out in the wrong space would miss the foot.
        board->transform()->SetLocalPosition({0.05f, 0.0f, 0.0f});
        board->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 30, 0));
        auto* brb = board->AddComponent<engine::Rigidbody>();
        brb->SetUseGravity(false);
        connector = board->AddComponent<WobblejackBoardConnector>();
    }
    // Without jointTo the bone gets a body but no character joint, as for the hips. A jointTo
    // object must already have its Rigidbody, so chains are built from the hips down.
    engine::GameObject* Bone(const std::string& name, engine::Transform* parent, const Vector3& local,
                             engine::GameObject* jointTo) {
        engine::GameObject* g = scene->CreateGameObject(name, parent);
        g->transform()->SetLocalPosition(local);
        g->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        if (jointTo) g->AddComponent<engine::CharacterJoint>()->SetConnectedBody(jointTo->GetComponent<engine::Rigidbody>());
        return g;
    }
    // Gives three character joints per side: thigh to hips, leg to thigh, foot to leg. The foot
    // ends 0.1 above the root's height (1 - 0.1 - 0.4 - 0.4), close over the board.
    void Leg(const std::string& side, engine::GameObject* hips, float x) {
        engine::GameObject* thigh = Bone(side + "_Thigh", hips->transform(), {x, -0.1f, 0}, hips);
        thigh->AddComponent<RagdollPart>()->ragdollSettings = settings;
        engine::GameObject* leg = Bone(side + "_Leg", thigh->transform(), {0, -0.4f, 0}, thigh);
        Bone(side + "_Foot", leg->transform(), {0, -0.4f, 0.05f}, leg);
    }
    // Returns the joint that ties the named bone to the one above it, not the fixed joint a foot
    // also has to the board. The name must exist, as the search result is used unchecked.
    engine::CharacterJoint* JointOf(const std::string& name) {
        return root->transform()->FindDeep(name)->gameObject()->GetComponent<engine::CharacterJoint>();
    }

    std::shared_ptr<const RagdollSettings> settings;
    engine::GameObject *root = nullptr, *board = nullptr;
    Ragdoll* ragdoll = nullptr;
    WobblejackBoardConnector* connector = nullptr;
};

TEST_F(WobblejackBoardConnectorTests, LocksEachFootToTheBoardWhereItStands) {
    Build(false);
    Step(1);
    ASSERT_TRUE(connector->IsConnected());
    for (engine::FixedJoint* j : {connector->LeftFootJoint(), connector->RightFootJoint()}) {
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->ConnectedBody(), board->GetComponent<engine::Rigidbody>());
        EXPECT_EQ(j->Anchor(), Vector3::Zero());
        EXPECT_FALSE(j->AutoConfigureConnectedAnchor());
        const Vector3 footWorld = j->transform()->Position();
        // The connected anchor is in the board's space; taken back to the world it must land on
        // the foot's origin, which is where the zero anchor lies.
        EXPECT_LT(Vector3::Distance(board->transform()->TransformPoint(j->ConnectedAnchor()), footWorld), 1e-4f);
    }
    EXPECT_EQ(connector->LeftFootJoint()->Name(), "Left_Foot");
    // Off by default: no leg joints are collected.
    EXPECT_TRUE(connector->LeftLegJoints().empty());
}

TEST_F(WobblejackBoardConnectorTests, TheLaterOfTwoFeetOfOneNameIsJoined) {
    Build(false);
    {
        engine::Scene::ConstructionScope build(*scene);
        // Added after the rider's own left foot and placed directly under the root, so the parent
        // alone tells which of the two was joined.
        Bone("Left_Foot", root->transform(), {0, 0.2f, 0}, nullptr);
    }
    Step(1);
    EXPECT_EQ(connector->LeftFootJoint()->transform()->Parent(), root->transform());
}

TEST_F(WobblejackBoardConnectorTests, ReleasesTheFeetOfADeadRider) {
    Build(false);
    Step(1);
    ragdoll->OnDeath(nullptr, DeathCause::ForceKill);
    // The death is reported between frames, so the connector gets frames in which to let go.
    Step(2);
    EXPECT_FALSE(connector->IsConnected());
    EXPECT_EQ(connector->LeftFootJoint(), nullptr);
    EXPECT_EQ(connector->RightFootJoint(), nullptr);
}

TEST_F(WobblejackBoardConnectorTests, BothLegsBrokenForTheDelayKills) {
    Build(true);
    Step(1);
    ASSERT_EQ(connector->LeftLegJoints().size(), 3u);
    ASSERT_EQ(connector->RightLegJoints().size(), 3u);
    EXPECT_EQ(connector->DeathNotifyPart()->Name(), "Left_Thigh");
    StepSeconds(1.1f);  // armed
    engine::GameObject::DestroyImmediate(JointOf("Left_Leg"));
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(connector->BothLegsDetachTimer(), 0.0f);  // one leg is not enough
    // The two legs are broken at different bones, a shin and a foot: one lost joint anywhere in a
    // chain counts as that leg being detached.
    engine::GameObject::DestroyImmediate(JointOf("Right_Foot"));
    // Alive after 1.9 s and dead after 2.1 s brackets the delay, counted from the second break and
    // not from the first.
    StepSeconds(1.9f);
    EXPECT_FALSE(ragdoll->IsDead());
    StepSeconds(0.2f);
    EXPECT_TRUE(ragdoll->IsDead());
    EXPECT_EQ(ragdoll->LastDeathCause(), DeathCause::BothFeetDetach);
}

TEST_F(WobblejackBoardConnectorTests, TimerHoldsUntilArmed) {
    Build(true);
    Step(1);
    engine::GameObject::DestroyImmediate(JointOf("Left_Thigh"));
    engine::GameObject::DestroyImmediate(JointOf("Right_Thigh"));
    // Both legs are already broken here, but the time before arming must not count. After 0.8 s
    // the timer is still zero; at about 1.2 s it has begun to run.
    StepSeconds(0.8f);
    EXPECT_FLOAT_EQ(connector->BothLegsDetachTimer(), 0.0f);
    StepSeconds(0.4f);  // armed at 1 s
    EXPECT_GT(connector->BothLegsDetachTimer(), 0.0f);
    StepSeconds(2.0f);
    EXPECT_EQ(ragdoll->LastDeathCause(), DeathCause::BothFeetDetach);
}

TEST_F(WobblejackBoardConnectorTests, ARiderWithOneLegNeverDiesThisWay) {
    Build(true, false);
    Step(1);
    EXPECT_TRUE(connector->RightLegJoints().empty());
    StepSeconds(1.1f);
    engine::GameObject::DestroyImmediate(JointOf("Left_Leg"));
    // Longer than the delay that kills in the tests above, so a missing leg, with its empty joint
    // list, would show up as a death if it counted as broken.
    StepSeconds(3.0f);
    EXPECT_FALSE(ragdoll->IsDead());
}

TEST_F(WobblejackBoardConnectorTests, WithoutABoardBodyNothingHappens) {
    Build(false);
    // Removed before the first frame, so the connector never runs with a body to join the feet to.
    engine::GameObject::DestroyImmediate(board->GetComponent<engine::Rigidbody>());
    Step(1);
    EXPECT_FALSE(connector->IsConnected());
}

}  // namespace

// The shipped rider, "CharacterWobblejack", on flat ground: standing, crouching and the
// ways it dies, all through real physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Mathf.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/RunReport.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "common/CameraManager.h"
#include "common/CameraShaker.h"
#include "ragdoll/CollisionHitCubeDeathDetector.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollPoseData.h"
#include "ragdoll/RagdollStabilizer.h"
#include "ragdoll/RiderPoser.h"
#include "ragdoll/RiderWorld.h"
#include "ragdoll/WobblejackBoardConnector.h"
#include "ragdoll/WobblejackSettings.h"

namespace {

using engine::Vector3;

/// Applies a pose of the library every physics step, before the stabiliser runs, as the
/// skater controller does.
class PoseDriver : public engine::Behaviour {
public:
    std::unique_ptr<testsupport::RiderPoser> poser;
    const RagdollPoseData::Pose* pose = nullptr;
    float lean = 0.0f;  ///< degrees added to the hips about the settings' lean axis
    int ExecutionOrder() const override { return -100; }
    void FixedUpdate() override { poser->Apply(pose, lean); }
};

class CharacterWobblejackTests : public testsupport::RiderWorld {
protected:
    void SetUp() override {
        RiderWorld::SetUp();
        settings = engine::Resources::Load<WobblejackSettings>("WobblejackSettings");
        ASSERT_TRUE(settings && settings->poseData);
    }
    /// The rider on flat ground, driven by the named pose (none: the targets it was built with).
    void Spawn(const std::string& poseName = {}, const Vector3& at = {}, const Vector3& euler = {}) {
        Ground();
        rider = Rider(at, euler);
        ASSERT_NE(rider, nullptr);
        ragdoll = rider->GetComponent<Ragdoll>();
        hips = Bone("Hips");
        ankles.clear();
        for (const char* side : {"Left_Foot", "Right_Foot"}) {
            engine::Rigidbody* foot = Bone(side);
            auto* j = foot->GetComponent<engine::CharacterJoint>();
            const engine::Quaternion rest =
                engine::Quaternion::Inverse(j->ConnectedBody()->transform()->Rotation()) * foot->transform()->Rotation();
            ankles.push_back({engine::Ref<engine::CharacterJoint>(j), rest});
        }
        if (!poseName.empty()) {
            driver = rider->AddComponent<PoseDriver>();
            driver->poser = std::make_unique<testsupport::RiderPoser>(*rider);
            Pose(poseName);
        }
    }
    void Pose(const std::string& name) {
        driver->pose = settings->poseData->FindPose(name);
        ASSERT_NE(driver->pose, nullptr) << name;
    }
    engine::Rigidbody* Bone(const std::string& name) const {
        engine::Transform* t = rider->transform()->FindDeep(name);
        return t ? t->gameObject()->GetComponent<engine::Rigidbody>() : nullptr;
    }
    /// Largest bone angular speed while running 60 Hz frames for seconds.
    float LargestSpin(float seconds) {
        float w = 0.0f;
        for (int i = 0; i < static_cast<int>(seconds / FrameSeconds + 0.5f); ++i) {
            Step(1);
            for (auto* rb : rider->GetComponentsInChildren<engine::Rigidbody>())
                w = std::max(w, rb->AngularVelocity().Magnitude());
        }
        return w;
    }
    float HipsTilt() const { return Vector3::Angle(hips->transform()->Up(), Vector3::Up()); }
    /// Largest distance of a foot from the place on the board it was locked to.
    float FootSlip() const {
        auto* c = rider->GetComponentInChildren<WobblejackBoardConnector>();
        float worst = 0.0f;
        for (engine::FixedJoint* j : {c->LeftFootJoint(), c->RightFootJoint()}) {
            if (!j) return 1e9f;
            const Vector3 locked = j->ConnectedBody()->transform()->TransformPoint(j->ConnectedAnchor());
            worst = std::max(worst, Vector3::Distance(locked, j->transform()->Position()));
        }
        return worst;
    }

    /// Largest angle (degrees) by which an ankle is bent past its twist range or swing cone,
    /// measured from the rest pose in the foot's frame about the joint's axis (x in the rider).
    float AnkleOverLimit() const {
        float worst = 0.0f;
        for (const Ankle& a : ankles) {
            if (!a.joint) continue;  // broken off
            const engine::Rigidbody* foot = a.joint->GetComponent<engine::Rigidbody>();
            const engine::Quaternion now =
                engine::Quaternion::Inverse(a.joint->ConnectedBody()->transform()->Rotation()) * foot->transform()->Rotation();
            engine::Quaternion d = engine::Quaternion::Inverse(a.rest) * now;
            if (d.w < 0.0f) d = {-d.x, -d.y, -d.z, -d.w};
            // Twist about x, then the swing left over.
            const float twist = 2.0f * std::atan2(d.x, d.w) * engine::Mathf::Rad2Deg;
            const float h = std::sqrt(d.x * d.x + d.w * d.w);
            const engine::Quaternion swing = d * engine::Quaternion{-d.x / h, 0, 0, d.w / h};
            const float swingAngle = 2.0f * std::acos(std::min(1.0f, std::fabs(swing.w))) * engine::Mathf::Rad2Deg;
            const float swingLimit = std::min(a.joint->Swing1Limit(), a.joint->Swing2Limit());
            worst = std::max({worst, twist - a.joint->HighTwistLimit(), a.joint->LowTwistLimit() - twist,
                              swingAngle - swingLimit});
        }
        return worst;
    }
    struct Ankle {
        engine::Ref<engine::CharacterJoint> joint;
        engine::Quaternion rest;  ///< the foot's rotation in the leg's frame when built
    };
    std::vector<Ankle> ankles;

    std::shared_ptr<const WobblejackSettings> settings;
    engine::GameObject* rider = nullptr;
    Ragdoll* ragdoll = nullptr;
    engine::Rigidbody* hips = nullptr;
    PoseDriver* driver = nullptr;
};

TEST_F(CharacterWobblejackTests, PoseLibraryHoldsTheSixPosesTheSettingsName) {
    for (const std::string* name : {&settings->standPoseName, &settings->crouchPoseName, &settings->steerLeftPoseName,
                                    &settings->steerRightPoseName, &settings->jumpPoseName, &settings->idlePoseName})
        EXPECT_NE(settings->poseData->FindPose(*name), nullptr) << *name;
}

TEST_F(CharacterWobblejackTests, BodyFollowsTheSegmentTables) {
    Spawn();
    float total = 0.0f, lightest = 1e9f;
    for (auto* rb : rider->GetComponentsInChildren<engine::Rigidbody>()) {
        if (rb->Name() == "Board") continue;
        total += rb->Mass();
        lightest = std::min(lightest, rb->Mass());
    }
    EXPECT_NEAR(total, 60.0f + 2 * 0.75f, 0.5f);  // with the shoes
    // Neighbours stay within 1:10 (the board to the feet included).
    for (auto* j : rider->GetComponentsInChildren<engine::CharacterJoint>()) {
        const float a = j->GetComponent<engine::Rigidbody>()->Mass(), b = j->ConnectedBody()->Mass();
        EXPECT_LE(std::max(a, b) / std::min(a, b), 10.0f) << j->Name();
    }
    EXPECT_LE(Bone("Board")->Mass() / Bone("Left_Foot")->Mass(), 10.0f);
    // About 1.7 m tall: the top of the head over the deck.
    engine::Transform* head = rider->transform()->FindDeep("Head");
    EXPECT_NEAR(head->Position().y + 0.26f, 1.70f + 0.115f, 0.08f);
}

TEST_F(CharacterWobblejackTests, StandsOnTheBoardForThirtySeconds) {
    Spawn(settings->standPoseName);
    LargestSpin(1.0f);
    float tilt = 0.0f, slip = 0.0f;
    float spin = 0.0f;
    for (int s = 0; s < 29; ++s) {
        spin = std::max(spin, LargestSpin(1.0f));
        tilt = std::max(tilt, HipsTilt());
        slip = std::max(slip, FootSlip());
    }
    RecordProperty("largestSpinAfterOneSecond", std::to_string(spin));
    RecordProperty("largestHipsTilt", std::to_string(tilt));
    EXPECT_FALSE(ragdoll->IsDead());
    EXPECT_LT(tilt, 10.0f);
    EXPECT_LT(slip, 0.05f);  // the feet stay where they were locked on the board
    EXPECT_GT(hips->Position().y, 0.8f);
    EXPECT_LT(spin, 0.5f) << "jitter: no bone may still spin once the body has settled";
}

// Under the body's weight the ankles stay within their limits standing, and landing a
// drop with the board bends them only a little past (the knees used to buckle sideways
// on such landings and force the feet 50-70 degrees out of their limits).
TEST_F(CharacterWobblejackTests, AnklesHoldTheirLimitsStandingAndLandingDrops) {
    struct Drop {
        float height;  // m, the board's wheels above the ground
        float allowed;  // degrees past the ankle's limits
    };
    for (const Drop d : {Drop{0.0f, 0.5f}, Drop{0.5f, 10.0f}, Drop{1.0f, 30.0f}, Drop{1.5f, 30.0f},
                         Drop{2.0f, 30.0f}}) {
        Spawn(settings->standPoseName, {0, d.height, 0});
        float worst = 0.0f;
        for (int i = 0; i < static_cast<int>(3.0f / FrameSeconds); ++i) {
            Step(1);
            worst = std::max(worst, AnkleOverLimit());
        }
        RecordProperty("ankleOverLimitDrop" + std::to_string(static_cast<int>(d.height * 100)) + "cm",
                       std::to_string(worst));
        EXPECT_LT(worst, d.allowed) << "drop from " << d.height << " m";
        EXPECT_FALSE(ragdoll->IsDead()) << "drop from " << d.height << " m";
        engine::GameObject::DestroyImmediate(rider);
        rider = nullptr;
    }
}

TEST_F(CharacterWobblejackTests, CrouchLowersTheHipsAndTheRiderStillStands) {
    Spawn(settings->standPoseName);
    LargestSpin(3.0f);
    const float standing = hips->Position().y;
    Pose(settings->crouchPoseName);
    LargestSpin(3.0f);
    const float crouched = hips->Position().y;
    RecordProperty("hipsDrop", std::to_string(standing - crouched));
    EXPECT_GE(standing - crouched, 0.15f);
    EXPECT_FALSE(ragdoll->IsDead());
    EXPECT_LT(HipsTilt(), 45.0f);
    EXPECT_LT(FootSlip(), 0.05f);
    Pose(settings->standPoseName);
    LargestSpin(3.0f);
    EXPECT_NEAR(hips->Position().y, standing, 0.06f);  // and stands up again
}

/// Spawn upside down with the head 3 m above the ground.
constexpr float kHeadHeight = 3.0f;

TEST_F(CharacterWobblejackTests, EveryPoseOfTheLibraryKeepsTheRiderOnItsBoard) {
    Spawn(settings->standPoseName);
    LargestSpin(2.0f);
    for (const std::string* name : {&settings->steerLeftPoseName, &settings->steerRightPoseName,
                                    &settings->jumpPoseName, &settings->idlePoseName, &settings->crouchPoseName,
                                    &settings->standPoseName}) {
        Pose(*name);
        LargestSpin(2.0f);
        EXPECT_FALSE(ragdoll->IsDead()) << *name;
        EXPECT_LT(HipsTilt(), 45.0f) << *name;
        EXPECT_LT(FootSlip(), 0.05f) << *name;
    }
}

TEST_F(CharacterWobblejackTests, HeadFirstDropDiesByImpactOnceArmed) {
    Ground();
    auto tpl = engine::Resources::LoadTemplate("CharacterWobblejack");
    rider = engine::Instantiate(*tpl, Vector3{}, engine::Quaternion::Euler(180, 0, 0));
    const float headBelowRoot = -rider->transform()->FindDeep("Head")->Position().y;
    rider->transform()->SetPosition({0, kHeadHeight + headBelowRoot, 0});
    ragdoll = rider->GetComponent<Ragdoll>();
    ragdoll->deathDetectionDelay = 0.0f;  // armed from the first frame
    float impact = 0.0f;
    engine::EventSubscription<RagdollPart*, float, float> watch(
        RagdollPart::OnDeathBoneImpact, [&](RagdollPart* p, float i, float) {
            if (p->Name() == "Head") impact = std::max(impact, i);
        });
    StepSeconds(1.5f);
    EXPECT_TRUE(ragdoll->IsDead());
    EXPECT_EQ(ragdoll->LastDeathCause(), DeathCause::ImpulseDeathBone);
    RecordProperty("headImpulse", std::to_string(impact));
}

TEST_F(CharacterWobblejackTests, HeadFirstDropBeforeArmingDoesNotKill) {
    Ground();
    auto tpl = engine::Resources::LoadTemplate("CharacterWobblejack");
    rider = engine::Instantiate(*tpl, Vector3{}, engine::Quaternion::Euler(180, 0, 0));
    const float headBelowRoot = -rider->transform()->FindDeep("Head")->Position().y;
    rider->transform()->SetPosition({0, kHeadHeight + headBelowRoot, 0});
    ragdoll = rider->GetComponent<Ragdoll>();
    int headHits = 0;
    engine::EventSubscription<RagdollPart*, float, float> watch(
        RagdollPart::OnDeathBoneImpact, [&](RagdollPart* p, float i, float) {
            if (p->Name() == "Head" && i >= 5.0f) ++headHits;
        });
    // The head lands at about 0.8 s, before the 1 s arming.
    while (engine::Time::TimeSinceStart() < 0.98f) {
        Step(1);
        ASSERT_FALSE(ragdoll->IsDead()) << "at " << engine::Time::TimeSinceStart();
    }
    EXPECT_GT(headHits, 0);
}

TEST_F(CharacterWobblejackTests, DeathBoneTouchingAWallDiesByContact) {
    Spawn(settings->standPoseName);
    StepSeconds(1.2f);
    // A slab that the chest leans into softly.
    engine::GameObject* wall = scene->CreateGameObject("Wall");
    wall->SetLayer(Layer("Obstacle"));
    const Vector3 chest = Bone("Spine_3")->Position();
    wall->transform()->SetPosition(chest + Vector3{0.16f, 0, 0});
    wall->AddComponent<engine::BoxCollider>()->SetSize({0.1f, 0.3f, 0.3f});
    StepSeconds(0.5f);
    EXPECT_TRUE(ragdoll->IsDead());
    EXPECT_TRUE(ragdoll->LastDeathCause() == DeathCause::Contact ||
                ragdoll->LastDeathCause() == DeathCause::HitCube)
        << static_cast<int>(ragdoll->LastDeathCause());
}

/// Counts the contacts of the body it sits on with one other object.
class TouchCounter : public engine::Behaviour {
public:
    engine::GameObject* other = nullptr;
    int touches = 0;
    void OnCollisionEnter(const engine::Collision& c) override { Count(c); }
    void OnCollisionStay(const engine::Collision& c) override { Count(c); }

private:
    void Count(const engine::Collision& c) {
        if (c.gameObject == other) ++touches;
    }
};

// Hands and forearms swing out as the rider leans and catch the road now and then; that
// touch must not end the run the way a touch of the back or head does.
TEST_F(CharacterWobblejackTests, HandsAndForearmsTouchingTheGroundAreNoCrash) {
    Spawn(settings->standPoseName);
    StepSeconds(1.2f);
    ASSERT_TRUE(ragdoll->IsDeathDetectionActive());
    engine::RunReport::Enable();  // the death event names the bone
    std::vector<TouchCounter*> counters;
    // Bone and the point along it (local, m) where the block presses: the middle of the
    // palm, the middle of the forearm (clear of the elbow and the upper arm).
    const std::pair<const char*, float> limbs[] = {
        {"Left_Hand", -0.08f}, {"Right_Hand", -0.08f}, {"Left_ForeArm", -0.14f}, {"Right_ForeArm", -0.14f}};
    for (const auto& [bone, along] : limbs) {
        // A block of road pressed softly against the bone from outside.
        engine::Rigidbody* limb = Bone(bone);
        ASSERT_NE(limb, nullptr) << bone;
        const Vector3 at = limb->transform()->TransformPoint({0.0f, along, 0.0f});
        engine::GameObject* kerb = scene->CreateGameObject(std::string("Kerb") + bone);
        kerb->SetLayer(Layer("Ground"));
        const Vector3 out = Vector3(at.x - hips->Position().x, 0, at.z - hips->Position().z);
        kerb->transform()->SetPosition(at + out.Normalized() * 0.07f);
        kerb->AddComponent<engine::BoxCollider>()->SetSize({0.1f, 0.1f, 0.1f});
        auto* counter = limb->gameObject()->AddComponent<TouchCounter>();
        counter->other = kerb;
        counters.push_back(counter);
    }
    StepSeconds(0.5f);
    for (TouchCounter* c : counters) EXPECT_GT(c->touches, 0) << c->Name() << " never reached its block";
    std::string death;
    for (const auto& e : engine::RunReport::Events())
        if (e["event"] == "death") death = e.dump();
    EXPECT_FALSE(ragdoll->IsDead()) << death;
    engine::RunReport::Reset();
}

// The upper arm still feels a hard knock: it breaks off at the shoulder.
TEST_F(CharacterWobblejackTests, HardKnockOnTheUpperArmBreaksItOff) {
    Spawn(settings->standPoseName);
    StepSeconds(1.2f);
    engine::Transform* arm = rider->transform()->FindDeep("Left_Arm");
    ASSERT_NE(arm, nullptr);
    auto* part = arm->gameObject()->GetComponent<RagdollPart>();
    ASSERT_NE(part, nullptr) << "the upper arm carries a part";
    engine::GameObject* post = scene->CreateGameObject("Post");
    post->SetLayer(Layer("Obstacle"));
    post->transform()->SetPosition({50.0f, 50.0f, 50.0f});
    part->OnCollisionEnter(Contact(post, {-4.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}));
    StepSeconds(0.3f);
    EXPECT_EQ(arm->gameObject()->GetComponent<engine::CharacterJoint>(), nullptr) << "the shoulder joint broke";
}

TEST_F(CharacterWobblejackTests, BrokenNeckDiesByPartBreak) {
    Spawn(settings->standPoseName);
    StepSeconds(1.2f);
    auto* neck = rider->transform()->FindDeep("Head")->gameObject()->GetComponent<engine::CharacterJoint>();
    ASSERT_NE(neck, nullptr);
    neck->SetBreakForce(1.0f);  // the head's weight alone now breaks it
    StepSeconds(0.3f);
    EXPECT_TRUE(ragdoll->IsDead());
    EXPECT_EQ(ragdoll->LastDeathCause(), DeathCause::PartBreak);
    EXPECT_EQ(rider->transform()->FindDeep("Head"), nullptr);  // the head came off
}

TEST_F(CharacterWobblejackTests, ObstacleInTheHeadCubeDiesByHitCube) {
    Spawn(settings->standPoseName);
    StepSeconds(1.2f);
    auto* cube = rider->GetComponentInChildren<CollisionHitCubeDeathDetector>();
    ASSERT_NE(cube, nullptr);
    // A small death cube placed inside the head's cube at the front, clear of the head.
    engine::GameObject* ball = scene->CreateGameObject("Ball");
    ball->SetLayer(Layer("CollisionHitCube"));  // a level's death cube
    ball->transform()->SetPosition(cube->transform()->TransformPoint({0.0f, 0.2f, 0.125f}));
    ball->AddComponent<engine::BoxCollider>()->SetSize({0.02f, 0.02f, 0.02f});
    Step(3);
    EXPECT_TRUE(ragdoll->IsDead());
    EXPECT_EQ(ragdoll->LastDeathCause(), DeathCause::HitCube);
}

TEST_F(CharacterWobblejackTests, BothLegsBrokenForTheDelayDieWhenEnabled) {
    auto s = std::make_shared<RagdollSettings>(*engine::Resources::Load<RagdollSettings>("RagdollSettings"));
    s->bothFeetDetachDeathEnabled = true;
    // The legless body falls onto the ground; other deaths are switched off to see this one.
    s->contactDeathEnabled = false;
    s->impulseDeathEnabled = false;
    Ground();
    auto tpl = engine::Resources::LoadTemplate("CharacterWobblejack");
    rider = engine::Instantiate(*tpl, Vector3{}, engine::Quaternion::Identity());
    ragdoll = rider->GetComponent<Ragdoll>();
    ragdoll->ragdollSettings = s;  // before the first frame, as an asset override would
    for (auto* part : rider->GetComponentsInChildren<RagdollPart>()) part->ragdollSettings = s;
    StepSeconds(1.2f);
    auto* connector = rider->GetComponentInChildren<WobblejackBoardConnector>();
    ASSERT_FALSE(connector->LeftLegJoints().empty());
    for (const char* knee : {"Left_Leg", "Right_Leg"})
        rider->transform()->FindDeep(knee)->gameObject()->GetComponent<engine::CharacterJoint>()->SetBreakForce(1.0f);
    StepSeconds(1.5f);
    EXPECT_FALSE(ragdoll->IsDead() && ragdoll->LastDeathCause() == DeathCause::BothFeetDetach);
    StepSeconds(1.0f);
    EXPECT_TRUE(ragdoll->IsDead());
    EXPECT_EQ(ragdoll->LastDeathCause(), DeathCause::BothFeetDetach);
}

TEST_F(CharacterWobblejackTests, DeathThrowsThePartsRecoloursAndShakesTheCamera) {
    Spawn(settings->standPoseName);
    engine::GameObject* cam = scene->CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({6, 1.5f, 0});
    cam->AddComponent<engine::Camera>();
    auto* shaker = cam->AddComponent<CameraShaker>();
    scene->CreateGameObject("Cameras")->AddComponent<CameraManager>();
    StepSeconds(1.2f);
    const float restGap = Vector3::Distance(Bone("Head")->Position(), Bone("Spine_3")->Position());
    ragdoll->OnDeath(rider->transform()->FindDeep("Head")->gameObject()->GetComponent<RagdollPart>(),
                     DeathCause::ForceKill);
    EXPECT_EQ(shaker->ActiveShakeCount(), 1);
    EXPECT_GT(shaker->AccumulatedMagnitude(), 0.1f);  // about 6 m away: 0.8 x 0.2
    const auto death = ragdoll->Settings()->ragdollDeathMaterial;
    ASSERT_TRUE(death);
    for (auto* r : rider->GetComponentsInChildren<engine::MeshRenderer>())
        for (const auto& m : r->SharedMaterials()) EXPECT_EQ(m.get(), death.get()) << r->Name();
    // Sparks where it died, beside the body.
    bool sparks = false;
    for (engine::Transform* t : scene->Roots()) sparks |= t->gameObject()->Name() == "RagdollDeathSpark";
    EXPECT_TRUE(sparks);
    StepSeconds(0.5f);
    EXPECT_TRUE(rider->GetComponentsInChildren<engine::CharacterJoint>().empty());
    // The parts fly apart and the feet let go of the board.
    auto* connector = rider->GetComponentInChildren<WobblejackBoardConnector>();
    EXPECT_FALSE(connector->IsConnected());
    EXPECT_GT(Vector3::Distance(Bone("Head")->Position(), Bone("Spine_3")->Position()), restGap + 0.08f);
}

}  // namespace

namespace {

class RagdollTestSceneTests : public testsupport::RiderWorld {};

TEST_F(RagdollTestSceneTests, SeveralRidersStandOnFlatGround) {
    auto tpl = engine::Resources::LoadTemplate("RagdollTestScene");
    ASSERT_TRUE(tpl);
    engine::GameObject* root = engine::Instantiate(*tpl, nullptr, scene.get());
    auto settings = engine::Resources::Load<WobblejackSettings>("WobblejackSettings");
    std::vector<Ragdoll*> riders = root->GetComponentsInChildren<Ragdoll>();
    ASSERT_GE(riders.size(), 3u);
    for (Ragdoll* r : riders) {
        auto* d = r->gameObject()->AddComponent<PoseDriver>();
        d->poser = std::make_unique<testsupport::RiderPoser>(*r->gameObject());
        d->pose = settings->poseData->FindPose(settings->standPoseName);
    }
    EXPECT_NE(CameraManager::Instance(), nullptr);
    EXPECT_NE(CameraManager::Instance()->Current(), nullptr);
    StepSeconds(5.0f);
    for (Ragdoll* r : riders) {
        EXPECT_FALSE(r->IsDead()) << r->Name();
        engine::Transform* hips = r->transform()->FindDeep("Hips");
        EXPECT_GT(hips->Position().y, 0.8f) << r->Name();
    }
}

}  // namespace

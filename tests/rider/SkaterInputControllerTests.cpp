#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsTestFixture.h"
#include "game/GameInput.h"
#include "ragdoll/Ragdoll.h"
#include "ragdoll/RagdollPoseData.h"
#include "ragdoll/RagdollStabilizer.h"
#include "ragdoll/RecoveryTriggerSphere.h"
#include "ragdoll/WobblejackSettings.h"
#include "rider/SkaterInputController.h"
#include "services/SystemService.h"

using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kW = 1000;
constexpr int kH = 2000;

/// A pose library with the default pose names, each bone entry tagging its pose by its x angle.
std::shared_ptr<RagdollPoseData> MakePoses(bool withStand = true) {
    auto data = std::make_shared<RagdollPoseData>();
    auto add = [&](const std::string& name, float x) {
        RagdollPoseData::Pose p;
        p.poseName = name;
        p.bones.push_back({"Hips", Vector3(x, 0, 0)});
        p.bones.push_back({"Left_Foot", Vector3(99, 0, 0)});  // feet are never posed
        data->poses.push_back(p);
    };
    if (withStand) add("スケート立ち", 1);
    add("しゃがみスタンス", 2);
    add("左方向に向かう姿勢", 3);
    add("右方向に向かう姿勢", 4);
    add("Jump", 5);
    add("Idle", 6);
    return data;
}

/// A minimal rider on flat, frictionless ground: a board body under the rider root, a
/// kinematic hips body held by the stabiliser, and the controller driving them. The
/// world steps itself after each round of FixedUpdates.
class SkaterInputControllerTest : public engine::test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        GameInput::ResetOnPlayModeEnter();
        input = std::make_shared<engine::InputState>();
        input->FeedScreenSize(kW, kH);
        previousInput = engine::Input::SetCurrent(input);
        settings = std::make_shared<WobblejackSettings>();
        settings->poseData = MakePoses();
        settings->enableBoardLeveling = false;
        appSettings = std::make_shared<AppSettings>();
        CreateGround(0.0f, 0.0f);
    }
    void TearDown() override {
        engine::Input::SetCurrent(previousInput);
        GameInput::ResetOnPlayModeEnter();
        PhysicsFixture::TearDown();
    }

    /// Builds the rider; the first frame runs the set-up.
    void Build(const Vector3& at = Vector3::Zero()) {
        root = Make("Rider", at);
        ragdoll = root->AddComponent<::Ragdoll>();
        stabilizer = root->AddComponent<RagdollStabilizer>();
        hips = scene->CreateGameObject("Hips", root->transform());
        hips->transform()->SetLocalPosition(Vector3(0, 1, 0));
        hipsBody = hips->AddComponent<Rigidbody>();
        hipsBody->SetKinematic(true);
        board = scene->CreateGameObject("Board", root->transform());
        board->SetLayer(engine::LayerMask::NameToLayer("WobblejackBoard"));
        auto* box = board->AddComponent<engine::BoxCollider>();
        box->SetSize(Vector3(0.2f, 0.12f, 0.8f));
        box->SetCenter(Vector3(0, 0.06f, 0));
        box->SetFriction(0.0f);
        boardBody = board->AddComponent<Rigidbody>();
        boardBody->SetMass(3.0f);
        boardBody->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        stabilizer->ragdoll = ragdoll;
        stabilizer->hipsRigidbody = hipsBody;
        controller = root->AddComponent<SkaterInputController>();
        controller->ragdoll = ragdoll;
        controller->stabilizer = stabilizer;
        controller->boardRigidbody = boardBody;
        controller->settings = settings;
        controller->appSettings = appSettings;
        controller->debugApp = std::make_shared<DebugApp>();
        Frame();
    }

    /// One frame: input applied, Update (the pointer), then one physics step.
    void Frame() {
        scene->Update();
        StepFixed(1);
        input->BeginFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Touch(Vector2 p) {
        finger = p;
        input->FeedTouchDown(0, p);
        Frame();
    }
    void Move(Vector2 p) {
        finger = p;
        input->FeedTouchMove(0, p);
        Frame();
    }
    void Lift() {
        input->FeedTouchUp(0, finger);
        Frame();
    }
    /// Target the stabiliser holds for the hips (its x angle tags the pose).
    float HipsTargetTag() const {
        for (const auto& b : stabilizer->BoneStates())
            if (b.rigidbody.Get() == hipsBody) return b.initialRotation.EulerAngles().x;
        return -1.0f;
    }

    std::shared_ptr<engine::InputState> input, previousInput;
    std::shared_ptr<WobblejackSettings> settings;
    std::shared_ptr<AppSettings> appSettings;
    engine::GameObject *root = nullptr, *hips = nullptr, *board = nullptr;
    ::Ragdoll* ragdoll = nullptr;
    RagdollStabilizer* stabilizer = nullptr;
    Rigidbody *hipsBody = nullptr, *boardBody = nullptr;
    SkaterInputController* controller = nullptr;
    Vector2 finger;
};

}  // namespace

// ---- set-up ----

TEST_F(SkaterInputControllerTest, SetUpCachesPosesAndBonesFreesTheBodiesAndStands) {
    Build();
    EXPECT_NE(controller->PoseFor(SkaterPose::Stand), nullptr);
    EXPECT_NE(controller->PoseFor(SkaterPose::Idle), nullptr);
    EXPECT_GE(controller->CachedBoneCount(), 3);  // Rider, Hips, Board
    EXPECT_EQ(boardBody->Constraints(), engine::RigidbodyConstraints::None);
    EXPECT_NEAR(HipsTargetTag(), 1.0f, 1e-3f);  // the stand pose, unturned
}

TEST_F(SkaterInputControllerTest, MissingSettingsAndPosesAreReported) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"no settings", [this] { settings.reset(); }, "[SkaterInputController] settings が未設定です。"},
        {"no pose data", [this] { settings->poseData.reset(); },
         "[SkaterInputController] settings.poseData が未設定です。"},
        {"no stand pose", [this] { settings->poseData = MakePoses(false); },
         "[SkaterInputController] ポーズ 'スケート立ち' が見つかりません。"},
    };
    for (const Case& c : cases) {
        settings = std::make_shared<WobblejackSettings>();
        settings->poseData = MakePoses();
        c.spoil();
        engine::LogCapture log;
        Build(Vector3(0, 0, 10.0f * static_cast<float>(&c - cases)));
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, c.message)) << c.name;
        // Missing steer and idle poses are not reported.
        EXPECT_EQ(log.Count(engine::LogType::Warning), 1) << c.name;
    }
}

TEST_F(SkaterInputControllerTest, WithoutSettingsNothingRuns) {
    settings.reset();
    Build();
    Touch(Vector2(500, 1000));
    Move(Vector2(500, 500));
    EXPECT_FALSE(controller->IsPointerDown());
    Frames(20);
    EXPECT_LT(boardBody->Velocity().Magnitude(), 1e-3f);
}

// ---- the finger ----

TEST_F(SkaterInputControllerTest, DragIsMeasuredFromTheTouchDownPointBeyondTheDeadZone) {
    Build();
    Touch(Vector2(500, 1000));
    EXPECT_TRUE(controller->IsPointerDown());
    Move(Vector2(520, 1000));  // 20 px: inside the 30 px dead zone
    EXPECT_EQ(controller->DragDelta(), Vector2::Zero());
    Move(Vector2(630, 1000));  // 130 px: 100 px beyond it, of a 1000 px width
    EXPECT_NEAR(controller->DragDelta().x, 0.1f, 1e-5f);
    EXPECT_EQ(controller->DragDelta().y, 0.0f);
    Move(Vector2(500, 770));  // 230 px down: 200 px of a 2000 px height
    EXPECT_NEAR(controller->DragDelta().y, -0.1f, 1e-5f);
    EXPECT_EQ(controller->DragDelta().x, 0.0f);
    Lift();
    EXPECT_FALSE(controller->IsPointerDown());
    EXPECT_EQ(controller->DragDelta(), Vector2::Zero());
}

TEST_F(SkaterInputControllerTest, DeathAutoPlayAndTheDebugMenuOverrideTheFinger) {
    Build();
    Touch(Vector2(500, 1000));
    Move(Vector2(800, 1000));
    controller->OnDebugMenuOpened();
    EXPECT_FALSE(controller->IsPointerDown());
    EXPECT_EQ(controller->DragDelta(), Vector2::Zero());

    // Automatic play holds the finger still.
    auto* hubObject = scene->CreateGameObject("SystemService");
    auto* hub = hubObject->AddComponent<Ovelto::HyperCasual::SystemService>();
    hub->SetIsAutoPlay(true);
    // The hub is found at set-up, so a new rider sees it.
    Build(Vector3(0, 0, 20));
    EXPECT_TRUE(controller->IsPointerDown());
    EXPECT_EQ(controller->DragDelta(), Vector2::Zero());

    // A dead rider lets go.
    hub->SetIsAutoPlay(false);
    ragdoll->OnDeath(nullptr, DeathCause::ForceKill);
    Frame();
    EXPECT_FALSE(controller->IsPointerDown());
}

TEST_F(SkaterInputControllerTest, TheHubsDebugMenuOpeningLiftsTheFingerUntilTheRiderIsGone) {
    auto* hub = scene->CreateGameObject("SystemService")->AddComponent<Ovelto::HyperCasual::SystemService>();
    Build();  // set-up subscribes to the hub found in the scene
    EXPECT_TRUE(hub->OnDebugMenuOpened.HasSubscribers());
    Touch(Vector2(500, 1000));
    Move(Vector2(800, 1000));
    ASSERT_TRUE(controller->IsPointerDown());
    hub->OnDebugMenuOpened.Invoke();
    EXPECT_FALSE(controller->IsPointerDown());
    EXPECT_EQ(controller->DragDelta(), Vector2::Zero());

    engine::GameObject::DestroyImmediate(root);
    EXPECT_FALSE(hub->OnDebugMenuOpened.HasSubscribers());
    hub->OnDebugMenuOpened.Invoke();  // nothing left to call
}

// ---- poses ----

TEST_F(SkaterInputControllerTest, PoseFollowsTheDrag) {
    Build();
    struct Case {
        Vector2 to;
        SkaterPose pose;
        float tag;
    };
    const Case cases[] = {
        {Vector2(500, 1000), SkaterPose::Stand, 1},
        {Vector2(500, 700), SkaterPose::Crouch, 2},     // 0.135 down
        {Vector2(300, 1000), SkaterPose::SteerLeft, 3},  // 0.17 left
        {Vector2(700, 1000), SkaterPose::SteerRight, 4},
        {Vector2(500, 1300), SkaterPose::Jump, 5},  // 0.135 up
    };
    Touch(Vector2(500, 1000));
    for (const Case& c : cases) {
        Move(c.to);
        Frame();  // the drag read in one frame is used by the next physics step
        EXPECT_EQ(controller->CurrentPose(), c.pose) << SkaterPoseName(c.pose);
        // The hips lean with the drag: lean goes on top of the pose's own x angle.
        EXPECT_NEAR(engine::Mathf::DeltaAngle(HipsTargetTag(), c.tag + controller->CurrentLeanAngle()), 0.0f, 0.05f)
            << SkaterPoseName(c.pose);
    }
}

// ---- pushes ----

TEST_F(SkaterInputControllerTest, CrouchPushesForwardUntilTheTopSpeed) {
    settings->maxBoardSpeed = 2.0f;
    settings->enableBoardAngleAssist = false;
    Build();
    Touch(Vector2(500, 1000));
    Move(Vector2(500, 600));  // crouch
    EXPECT_TRUE(controller->IsCrouching());
    Frames(10);
    // 8 m/s² on a frictionless floor: 0.2 s of push is about 1.6 m/s forward.
    const Vector3 v = boardBody->Velocity();
    EXPECT_NEAR(v.z, 8.0f * 0.02f * 10.0f, 0.25f);
    EXPECT_NEAR(v.x, 0.0f, 0.05f);
    Frames(50);
    // The push stops at the top speed: at most one step's push beyond it.
    EXPECT_LT(boardBody->Velocity().Magnitude(), 2.0f + 8.0f * 0.02f + 0.01f);
    EXPECT_GT(boardBody->Velocity().Magnitude(), 1.9f);
}

TEST_F(SkaterInputControllerTest, ConstantForwardForceAndAutoPlayRideWithoutInput) {
    settings->enableConstantForwardForce = true;
    auto* hub = scene->CreateGameObject("SystemService")->AddComponent<Ovelto::HyperCasual::SystemService>();
    hub->SetIsAutoPlay(true);
    Build();
    Frames(50);  // one second
    EXPECT_NEAR(boardBody->Velocity().z, 5.0f, 0.3f);
    EXPECT_EQ(controller->CurrentPose(), SkaterPose::Stand);
}

TEST_F(SkaterInputControllerTest, SlidingSteerPushesSideways) {
    settings->enableBoardAngleAssist = false;
    Build();
    boardBody->SetVelocity(Vector3(0, 0, 7.5f));  // half the top speed: speed factor 0.5
    Frame();
    Touch(Vector2(500, 1000));
    Move(Vector2(730, 1000));  // 0.2 right
    Frames(10);
    // side × 0.2 × 50 × 0.5 = 5 m/s² to the right, minus the lean brake along forward.
    EXPECT_GT(boardBody->Velocity().x, 0.5f);
    EXPECT_GT(controller->LateralBrakeForceApplied(), 0.0f);
    EXPECT_LT(boardBody->Velocity().z, 7.5f);
}

TEST_F(SkaterInputControllerTest, TurningSteerTurnsBodyAndMomentum) {
    settings->steeringMode = true;
    settings->steeringTorque = 90.0f;  // degrees per second per unit drag
    settings->enableBoardAngleAssist = false;
    settings->lateralForwardBrakeForce = 0.0f;
    Build();
    boardBody->SetVelocity(Vector3(0, 0, 5.0f));
    Touch(Vector2(500, 1000));
    Move(Vector2(1000, 1000));  // 0.47 right
    Frames(49);
    float angle;
    Vector3 axis;
    controller->AccumulatedYaw().ToAngleAxis(angle, axis);
    EXPECT_GT(angle, 10.0f);
    EXPECT_GT(axis.y, 0.99f);
    // The velocity turned with the rider, toward +X, without losing speed.
    const Vector3 v = boardBody->Velocity();
    EXPECT_GT(v.x, 0.5f);
    EXPECT_NEAR(v.Magnitude(), 5.0f, 0.2f);
}

TEST_F(SkaterInputControllerTest, GroundedRiderNeverRollsBackwards) {
    Build();
    Frame();
    ASSERT_TRUE(controller->IsGrounded());
    boardBody->SetVelocity(Vector3(1.0f, 0, -3.0f));
    Frame();
    EXPECT_GE(boardBody->Velocity().z, -1e-3f);
    EXPECT_NEAR(boardBody->Velocity().x, 1.0f, 0.05f);
}

// ---- jumps ----

TEST_F(SkaterInputControllerTest, DragDownThenUpJumps) {
    Build();
    Frame();
    Touch(Vector2(500, 1000));
    Move(Vector2(500, 700));  // crouch
    Frame();
    EXPECT_TRUE(controller->IsCrouching());
    Move(Vector2(500, 1300));  // up out of the crouch
    Frame();
    // The jump is a velocity change of 5 m/s upward.
    EXPECT_GT(boardBody->Velocity().y, 4.0f);
    Frames(10);
    EXPECT_FALSE(controller->IsGrounded());
}

TEST_F(SkaterInputControllerTest, NoJumpForceArmsNoJump) {
    settings->swipeJumpForce = 0.0f;
    Build();
    Touch(Vector2(500, 1000));
    Move(Vector2(500, 700));
    Move(Vector2(500, 1300));
    Frame();
    EXPECT_FALSE(controller->IsJumpPending());
    EXPECT_LT(boardBody->Velocity().y, 0.5f);
    EXPECT_EQ(controller->CurrentPose(), SkaterPose::Jump);  // the pose still shows
}

TEST_F(SkaterInputControllerTest, ADelayedJumpDueInTheAirIsDropped) {
    settings->swipeJumpDelayFrames = 5;
    Build();
    Touch(Vector2(500, 1000));
    Move(Vector2(500, 700));
    Move(Vector2(500, 1300));
    EXPECT_TRUE(controller->IsJumpPending());
    // Thrown into the air while the jump waits.
    boardBody->SetVelocity(Vector3(0, 6.0f, 0));
    Frames(8);
    EXPECT_FALSE(controller->IsJumpPending());
    EXPECT_LT(boardBody->Velocity().y, 6.0f);  // only gravity since
}

// ---- death ----

TEST_F(SkaterInputControllerTest, DeathBrakesTheBoardToRest) {
    Build();
    boardBody->SetVelocity(Vector3(0, 0, 5.0f));
    ragdoll->OnDeath(nullptr, DeathCause::ForceKill);
    Frames(10);
    // 10 m/s² for 0.2 s.
    EXPECT_NEAR(boardBody->Velocity().z, 3.0f, 0.2f);
    Frames(40);
    EXPECT_LT(boardBody->Velocity().SqrMagnitude(), 0.01f);
}

// ---- falls ----

TEST_F(SkaterInputControllerTest, TiltedHipsCountAsFallenAndAMatchingSwipeRightsThem) {
    // Hips lying forward along the board: the righting axis is -side, so a swipe to the
    // left (sign -1) matches it and one to the right does nothing.
    struct Case {
        float toX;
        int impulses;
    };
    const Case cases[] = {{100.0f, 1}, {900.0f, 0}};
    for (const Case& c : cases) {
        Build(Vector3(0, 0, 30.0f * static_cast<float>(&c - cases)));
        hipsBody->SetRotation(Quaternion::AngleAxis(70.0f, Vector3::Right()));
        Frame();
        ASSERT_TRUE(controller->IsFallen());
        Touch(Vector2(500, 1000));
        Move(Vector2(c.toX, 1000));  // 0.37 of the width beyond the dead zone
        Frame();
        EXPECT_EQ(controller->RecoverTriggerCount(), c.impulses) << c.toX;
        // Holding past the threshold does not repeat it.
        Frames(5);
        EXPECT_EQ(controller->RecoverTriggerCount(), c.impulses) << c.toX;
        Lift();
    }
}

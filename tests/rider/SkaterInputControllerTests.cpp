#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsTestFixture.h"
#include "engine/render/DebugDraw.h"
#include "common/GameInput.h"
#include "ragdoll/GroundPenetrationDetector.h"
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
        ground = CreateGround(0.0f, 0.0f);
    }
    void TearDown() override {
        engine::Input::SetCurrent(previousInput);
        GameInput::ResetOnPlayModeEnter();
        PhysicsFixture::TearDown();
    }

    /// Builds the rider; the first frame runs the set-up. addBones may add bones to the body
    /// before the controller caches them.
    void Build(const Vector3& at = Vector3::Zero(), const std::function<void()>& addBones = {}) {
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
        if (addBones) addBones();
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
    engine::GameObject* ground = nullptr;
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

TEST_F(SkaterInputControllerTest, ThePanelsPadLightsTheArrowsTheDragPointsTo) {
    using Pad = SkaterInputController::DragPadArrows;
    const struct {
        Vector2 drag;
        Pad lit;
    } cases[] = {
        {{0.0f, 0.0f}, {}},
        {{-0.2f, 0.0f}, {.left = true}},
        {{0.2f, 0.0f}, {.right = true}},
        {{0.0f, 0.1f}, {.up = true}},
        {{0.0f, -0.1f}, {.down = true}},
        {{0.15f, -0.05f}, {.down = true, .right = true}},  // leaning right while crouching
        {{-0.01f, 0.3f}, {.up = true, .left = true}},
    };
    for (const auto& c : cases) {
        const Pad got = SkaterInputController::PadArrowsFor(c.drag);
        EXPECT_EQ(got, c.lit) << "drag " << c.drag.x << ", " << c.drag.y << ": up " << got.up << " down " << got.down
                              << " left " << got.left << " right " << got.right;
    }
}

TEST_F(SkaterInputControllerTest, TheDevelopmentArrowsFollowTheGizmoSwitchesAlone) {
    Build();
    auto arrowLines = [] {
        int blue = 0, lightBlue = 0;
        for (const auto& l : engine::DebugDraw::Lines()) {
            if (l.color == engine::Color(0.0f, 0.0f, 1.0f, 1.0f)) ++blue;
            if (l.color == engine::Color(0.5f, 0.8f, 1.0f, 1.0f)) ++lightBlue;
        }
        return std::pair<int, int>(blue, lightBlue);
    };
    // The debug panel is off: the push direction and the board's axis are drawn all the same.
    ASSERT_FALSE(controller->debugApp->showSkaterInputDebugUI);
    engine::DebugDraw::Clear();
    Frame();
    EXPECT_EQ(arrowLines(), std::pair(3, 3)) << "a shaft and two head strokes each";
    // Switched off in the settings: nothing, whatever the panel shows.
    settings->showForwardGizmo = false;
    settings->showBoardForwardGizmo = false;
    settings->showSlopeNormalGizmo = false;
    auto panelOn = std::make_shared<DebugApp>();
    panelOn->showSkaterInputDebugUI = true;
    controller->debugApp = panelOn;
    engine::DebugDraw::Clear();
    Frame();
    EXPECT_EQ(arrowLines(), std::pair(0, 0));
    EXPECT_TRUE(engine::DebugDraw::Lines().empty());
    engine::DebugDraw::Clear();
}

TEST_F(SkaterInputControllerTest, FingerStateTable) {
    // One hub for all cases; automatic play is switched on only where a case asks for it.
    auto* hub = scene->CreateGameObject("SystemService")->AddComponent<Ovelto::HyperCasual::SystemService>();
    struct Case {
        const char* name;
        std::function<void()> act;  // runs on a freshly built rider
        bool down;
        Vector2 drag;
    };
    const Case cases[] = {
        {"a press starts the drag from the touch-down point",
         [this] {
             Touch(Vector2(500, 1000));
             Move(Vector2(630, 1000));
         },
         true, Vector2(0.1f, 0.0f)},
        {"a release lets go and zeroes the drag",
         [this] {
             Touch(Vector2(500, 1000));
             Move(Vector2(630, 1000));
             Lift();
         },
         false, Vector2::Zero()},
        {"a press and release within one frame leave the finger up",
         [this] {
             input->FeedTouchDown(0, Vector2(500, 1000));
             input->FeedTouchUp(0, Vector2(500, 1000));
             Frame();
         },
         false, Vector2::Zero()},
        {"moving without a press does nothing",
         [this] {
             input->FeedMouseMove(Vector2(900, 1000));
             Frame();
         },
         false, Vector2::Zero()},
        {"blocked game input hides the press",
         [this] {
             GameInput::SetBlockGameInput(true);
             Touch(Vector2(500, 1000));
             Move(Vector2(800, 1000));
             GameInput::SetBlockGameInput(false);
         },
         false, Vector2::Zero()},
        {"the opening debug menu lets go, and the finger stays up until the next press",
         [this] {
             Touch(Vector2(500, 1000));
             Move(Vector2(800, 1000));
             controller->OnDebugMenuOpened();
             Move(Vector2(900, 1000));
         },
         false, Vector2::Zero()},
        {"a dead rider lets go",
         [this] {
             Touch(Vector2(500, 1000));
             Move(Vector2(800, 1000));
             ragdoll->OnDeath(nullptr, DeathCause::ForceKill);
             Frame();
         },
         false, Vector2::Zero()},
        {"automatic play holds the finger down and still",
         [this, hub] {
             hub->SetIsAutoPlay(true);
             Touch(Vector2(500, 1000));
             Move(Vector2(800, 700));
         },
         true, Vector2::Zero()},
    };
    for (const Case& c : cases) {
        Build(Vector3(0, 0, 20.0f * static_cast<float>(&c - cases)));
        c.act();
        EXPECT_EQ(controller->IsPointerDown(), c.down) << c.name;
        EXPECT_NEAR(controller->DragDelta().x, c.drag.x, 1e-5f) << c.name;
        EXPECT_NEAR(controller->DragDelta().y, c.drag.y, 1e-5f) << c.name;
        hub->SetIsAutoPlay(false);
        if (controller->IsPointerDown()) Lift();
    }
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

// ---- the forces, wired to the bodies ----

TEST_F(SkaterInputControllerTest, AtTheTopSpeedNoCrouchPushOrTurnActsButTheLeanBrakeDoes) {
    settings->maxBoardSpeed = 5.0f;
    settings->steeringMode = true;  // turning: its effect (the yaw) is easy to read
    settings->steeringTorque = 90.0f;
    struct Case {
        const char* name;
        float speed;
        Vector2 to;  // finger from (500, 1000)
        bool pushesOrTurns;
    };
    const Case cases[] = {
        {"crouching below the top speed pushes", 4.5f, Vector2(500, 600), true},
        {"crouching at the top speed does not", 5.0f, Vector2(500, 600), false},
        {"leaning below the top speed turns", 4.5f, Vector2(800, 1000), true},
        {"leaning at the top speed does not turn", 5.0f, Vector2(800, 1000), false},
    };
    for (const Case& c : cases) {
        Build(Vector3(0, 0, 10.0f * static_cast<float>(&c - cases)));
        Touch(Vector2(500, 1000));
        float lastZ = 0.0f;
        for (int i = 0; i < 5; ++i) {
            // Held at the test speed along the board's own forward axis, the drag from the first step on.
            boardBody->SetVelocity(boardBody->Rotation() * Vector3::Forward() * c.speed);
            if (i == 0) input->FeedTouchMove(0, finger = c.to);
            Frame();
            lastZ = Vector3::Dot(boardBody->Velocity(), boardBody->Rotation() * Vector3::Forward());
        }
        const bool turned = Quaternion::Angle(controller->AccumulatedYaw(), Quaternion::Identity()) > 0.01f;
        if (c.to.y < 1000) {
            // 8 m/s² for one step is 0.16 m/s.
            EXPECT_EQ(lastZ > c.speed + 0.1f, c.pushesOrTurns) << c.name << ": " << lastZ;
        } else {
            EXPECT_EQ(turned, c.pushesOrTurns) << c.name;
            // The lean brake and the lean assist act at any speed.
            EXPECT_GT(controller->LateralBrakeForceApplied(), 0.0f) << c.name;
            EXPECT_GT(controller->BoardAngleAssistValue(), 0.0f) << c.name;
        }
        Lift();
    }
}

TEST_F(SkaterInputControllerTest, IdleBrakeSlowsTheLiftedFingerDownToTheLimit) {
    settings->enableIdleSpeedLimit = true;  // limit 5 m/s, brake 10 m/s²
    Build();
    boardBody->SetVelocity(Vector3(0, 0, 8.0f));
    Frames(10);
    EXPECT_TRUE(controller->IsIdleBraking());
    EXPECT_EQ(controller->CurrentPose(), SkaterPose::Idle);
    EXPECT_NEAR(boardBody->Velocity().z, 6.0f, 0.25f);
    Frames(40);
    // Down to the limit, not to a stop.
    EXPECT_FALSE(controller->IsIdleBraking());
    EXPECT_NEAR(boardBody->Velocity().z, 5.0f, 0.25f);
    EXPECT_EQ(controller->CurrentPose(), SkaterPose::Stand);
    // With the finger down nothing brakes.
    boardBody->SetVelocity(Vector3(0, 0, 8.0f));
    Touch(Vector2(500, 1000));
    Frames(10);
    EXPECT_FALSE(controller->IsIdleBraking());
    EXPECT_GT(boardBody->Velocity().z, 7.5f);
}

TEST_F(SkaterInputControllerTest, ExtraGravityActsOnlyInTheAir) {
    struct Case {
        const char* name;
        float multiplier;
        float height;  // of the rider above the ground
        float expectedVy;
    };
    const float t = 10 * 0.02f;
    const Case cases[] = {
        {"in the air at twice gravity", 2.0f, 5.0f, -2.0f * 9.81f * t},
        {"in the air at plain gravity", 1.0f, 5.0f, -9.81f * t},
        {"on the ground nothing pulls it down", 2.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        settings->gravityMultiplier = c.multiplier;
        Build(Vector3(10.0f * static_cast<float>(&c - cases), c.height, 0));
        boardBody->SetVelocity(Vector3::Zero());
        Frames(10);
        EXPECT_NEAR(boardBody->Velocity().y, c.expectedVy, 0.25f) << c.name;
    }
}

TEST_F(SkaterInputControllerTest, KeyboardDebugPushesAlongTheRiderAxes) {
    settings->enableKeyboardDebug = true;
    settings->enableBoardAngleAssist = false;
    struct Case {
        engine::KeyCode key;
        Vector3 direction;
    };
    const Case cases[] = {{engine::KeyCode::W, Vector3::Forward()}, {engine::KeyCode::D, Vector3::Right()}};
    for (const Case& c : cases) {
        Build(Vector3(10.0f * static_cast<float>(&c - cases), 0, 0));
        input->FeedKey(c.key, true);
        Frames(11);  // the key read in one frame pushes from the next step on
        input->FeedKey(c.key, false);
        // 10 m/s² for ten steps.
        EXPECT_NEAR(Vector3::Dot(boardBody->Velocity(), c.direction), 2.0f, 0.25f);
        Frame();
    }
    // Switched off, the keys do nothing.
    settings->enableKeyboardDebug = false;
    Build(Vector3(-20, 0, 0));
    input->FeedKey(engine::KeyCode::W, true);
    Frames(11);
    input->FeedKey(engine::KeyCode::W, false);
    EXPECT_LT(boardBody->Velocity().Magnitude(), 0.05f);
}

TEST_F(SkaterInputControllerTest, KneesInTheGroundSwitchTheBoardThroughAndBack) {
    Build();
    engine::GameObject* knee = scene->CreateGameObject("Right_Knee", root->transform());
    auto* detector = knee->AddComponent<GroundPenetrationDetector>();
    auto* boardBox = board->GetComponent<engine::BoxCollider>();
    controller->_rightKneePenetrationDetector = detector;
    controller->_penetrationRecoveryColliders = {boardBox};
    engine::Collider* groundBox = ground->GetComponent<engine::BoxCollider>();

    detector->OnTriggerEnter(groundBox);
    Frames(7);  // 0.14 s of contact: not yet
    EXPECT_TRUE(boardBody->DetectCollisions());
    Frame();  // 0.16 s: the recovery starts, the body rises
    EXPECT_FALSE(boardBody->DetectCollisions());
    EXPECT_FALSE(boardBox->Enabled());
    EXPECT_GE(boardBody->Velocity().y, 2.0f - 9.81f * 0.02f - 1e-3f);
    Frames(50);  // contact goes on: collisions stay off
    EXPECT_FALSE(boardBody->DetectCollisions());
    detector->OnTriggerExit(groundBox);
    Frames(14);
    EXPECT_FALSE(boardBody->DetectCollisions());
    Frames(2);  // 0.3 s without contact: back on, then the cooldown
    EXPECT_TRUE(boardBody->DetectCollisions());
    EXPECT_TRUE(boardBox->Enabled());
    EXPECT_GT(controller->Penetration().cooldownTimer, 0.0f);
    // During the cooldown a new contact starts nothing.
    detector->OnTriggerEnter(groundBox);
    Frames(20);
    EXPECT_TRUE(boardBody->DetectCollisions());
}

TEST_F(SkaterInputControllerTest, CounterLeanLiftsTheRecoveryBoneInsteadOfAssisting) {
    // The hips lean toward +side (right); a drag to the left leans against them.
    struct Case {
        const char* name;
        float toX;
        bool assistEnabled;
        bool lifted;
    };
    const Case cases[] = {
        {"dragging against the hips lifts the bone", 200.0f, true, true},
        {"dragging with the hips assists the lean", 800.0f, true, false},
        {"with the recovery assist off nothing lifts", 200.0f, false, false},
    };
    for (const Case& c : cases) {
        settings->enableRecoveryAssist = c.assistEnabled;
        Rigidbody* spineBody = nullptr;
        Build(Vector3(10.0f * static_cast<float>(&c - cases), 0, 0), [&] {
            engine::GameObject* spine = scene->CreateGameObject("Spine_3", hips->transform());
            spine->transform()->SetPosition(root->transform()->Position() + Vector3(0, 3, 0));
            spineBody = spine->AddComponent<Rigidbody>();
        });
        const Quaternion lean = Quaternion::AngleAxis(-20.0f, Vector3::Forward());  // up toward +X
        hipsBody->SetRotation(lean);
        Frame();
        Touch(Vector2(500, 1000));
        Move(Vector2(c.toX, 1000));
        spineBody->SetVelocity(Vector3::Zero());
        for (int i = 0; i < 10; ++i) {
            hipsBody->SetRotation(lean);
            Frame();
        }
        // Lifted: 15 m/s² up against gravity; otherwise free fall.
        const float t = 10 * 0.02f;
        const float expected = c.lifted ? (15.0f - 9.81f) * t : -9.81f * t;
        EXPECT_NEAR(spineBody->Velocity().y, expected, 0.25f) << c.name;
        if (!c.lifted && c.assistEnabled) {
            EXPECT_GT(controller->BoardAngleAssistValue(), 0.0f) << c.name;
        }
        Lift();
    }
}

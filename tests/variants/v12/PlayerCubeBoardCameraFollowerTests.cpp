/*
 * Checks the camera that changes its view with the state of play. The first tests use no scene:
 * they call the state choice, the airborne timer and the per-state values directly with made-up
 * numbers. The scene tests then step frames with a real target and check where the camera is
 * placed, how it moves and when it stops. State choice depends on the current state as well as on
 * the situation, so speed and tilt have separate limits for entering and leaving.
 */
#include "variants/v12/PlayerCubeBoardCameraFollower.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "variants/v12/PlayerCubeBoardController.h"
#include "../CubeBoardWorld.h"

using engine::GameObject;
using engine::Vector3;
using PlayerCubeBoardV12::CameraState;
using PlayerCubeBoardV12::PlayerCubeBoardCameraFollower;
using PlayerCubeBoardV12::PlayerCubeBoardCameraSettings;
using Situation = PlayerCubeBoardCameraFollower::Situation;

namespace {

// A plain moment of play from which the cases below change one or two things. The timer of 10 s
// puts it well past the start view.
Situation Playing(float speed = 5.0f) {
    Situation s;
    s.stateTimer = 10.0f;
    s.dt = 0.02f;
    s.horizSpeed = speed;
    return s;
}

// Several rows meet more than one rule at once, so the table fixes the order of the rules as well
// as their limits.
TEST(PlayerCubeBoardV12CameraFollower, StateChoiceFirstMatchWins) {
    const PlayerCubeBoardCameraSettings settings;
    struct Case {
        const char* what;
        Situation in;
        CameraState current;
        CameraState expected;
        bool airborneStable = false;
    };
    Situation noController = Playing();
    noController.hasController = false;
    Situation dead = Playing();
    dead.controlEnabled = false;
    // Control has ended and the finger is up, yet the row expects Gameplay: reaching the goal must
    // win over both the death view and the idle view.
    Situation goal = Playing(13.0f);
    goal.controlEnabled = false;
    goal.isGoal = true;
    goal.pointerDown = false;
    Situation early = Playing();
    early.stateTimer = 1.9f;
    // At 20 m/s this would also qualify for high speed, so it shows that a lifted finger is looked
    // at first.
    Situation idle = Playing(20.0f);
    idle.pointerDown = false;
    // 25 degrees lies between the limits for leaving and entering the banked turn, so the same
    // input appears in two rows with different current states and results.
    Situation tilt25 = Playing();
    tilt25.tiltDegrees = 25.0f;
    Situation tilt30 = Playing();
    tilt30.tiltDegrees = 30.0f;
    Situation tilt19 = Playing();
    tilt19.tiltDegrees = 19.0f;
    const Case cases[] = {
        {"without a controller the state stays", noController, CameraState::Jump, CameraState::Jump},
        {"control ended outside the goal", dead, CameraState::HighSpeed, CameraState::Death},
        {"at the goal the follow goes on", goal, CameraState::Gameplay, CameraState::Gameplay},
        {"the start lasts its duration", early, CameraState::Start, CameraState::Start},
        {"stable airborne", Playing(), CameraState::Gameplay, CameraState::Jump, true},
        {"finger up", idle, CameraState::HighSpeed, CameraState::Idle},
        {"13 m/s stays in play", Playing(13.0f), CameraState::Gameplay, CameraState::Gameplay},
        {"14 m/s enters high speed", Playing(14.0f), CameraState::Gameplay, CameraState::HighSpeed},
        {"high speed holds down to 12 m/s", Playing(12.0f), CameraState::HighSpeed, CameraState::HighSpeed},
        {"high speed ends under 12 m/s", Playing(11.9f), CameraState::HighSpeed, CameraState::Gameplay},
        {"25 degrees enter nothing", tilt25, CameraState::Gameplay, CameraState::Gameplay},
        {"30 degrees enter the banked turn", tilt30, CameraState::Gameplay, CameraState::BankTurn},
        {"25 degrees hold it", tilt25, CameraState::BankTurn, CameraState::BankTurn},
        {"19 degrees end it", tilt19, CameraState::BankTurn, CameraState::Gameplay},
    };
    for (const Case& c : cases) {
        PlayerCubeBoardCameraFollower::Airborne air;
        air.stable = c.airborneStable;
        Situation in = c.in;
        if (c.airborneStable) in.grounded = false;
        // The false switches the debug override off; the Gameplay after it is then not used.
        EXPECT_EQ(PlayerCubeBoardCameraFollower::ChooseState(settings, in, c.current, false, CameraState::Gameplay, air),
                  c.expected)
            << c.what;
    }
    // The debug override beats everything.
    PlayerCubeBoardCameraFollower::Airborne air;
    // The same dead situation gives Death in the table, so Idle can only come from the override.
    EXPECT_EQ(PlayerCubeBoardCameraFollower::ChooseState(settings, dead, CameraState::Gameplay, true, CameraState::Idle, air),
              CameraState::Idle);
}

TEST(PlayerCubeBoardV12CameraFollower, ShortHopsAndTouchDownsDoNotChangeTheCamera) {
    PlayerCubeBoardCameraFollower::Airborne air;
    // 0.08 s airborne: still the ground view; past 0.1 s: jump.
    for (int i = 0; i < 4; ++i) air.Update(false, 0.02f, 0.1f, 0.05f);
    EXPECT_FALSE(air.stable);
    // This brings the time in the air to 0.105 s. A step of 0.02 would land right on the 0.1
    // limit, where float rounding would decide.
    air.Update(false, 0.025f, 0.1f, 0.05f);
    EXPECT_TRUE(air.stable);
    // A 0.04 s touch-down keeps it; past 0.05 s it ends.
    air.Update(true, 0.02f, 0.1f, 0.05f);
    air.Update(true, 0.02f, 0.1f, 0.05f);
    EXPECT_TRUE(air.stable);
    // The ground time is now 0.02 + 0.02 + 0.015 = 0.055 s, just past the limit of 0.05.
    air.Update(true, 0.015f, 0.1f, 0.05f);
    EXPECT_FALSE(air.stable);
    // Airborne again resets the ground clock.
    air.Update(false, 0.02f, 0.1f, 0.05f);
    EXPECT_EQ(air.groundedEnterTimer, 0.0f);
}

TEST(PlayerCubeBoardV12CameraFollower, DeathKeepsTheCurrentOffsetAndNoSideSwing) {
    PlayerCubeBoardCameraSettings s;
    // All four values differ from what a reset would give, so it shows which ones Death keeps. The
    // offset and the height bias stay, the side offset of 2 goes to 0, and the smoothing time of
    // 0.1 gives way to the one in the settings.
    PlayerCubeBoardCameraFollower::StateValues current{{1, 2, -3}, 0.7f, 2.0f, 0.1f};
    const auto death = PlayerCubeBoardCameraFollower::ValuesFor(s, CameraState::Death, current);
    EXPECT_EQ(death.offset, Vector3(1, 2, -3));
    EXPECT_EQ(death.heightBias, 0.7f);
    EXPECT_EQ(death.sideOffset, 0.0f);
    EXPECT_EQ(death.sideSmoothTime, s.lookAtSideOffsetSmoothTime);
    const auto bank = PlayerCubeBoardCameraFollower::ValuesFor(s, CameraState::BankTurn, current);
    EXPECT_EQ(bank.offset, s.offset);
    EXPECT_EQ(bank.sideOffset, s.bankTurnLookAtSideOffset);
}

class PlayerCubeBoardV12CameraFollowerScene : public testsupport::CubeBoardWorld {
protected:
    // The camera starts far from any follow position, so one step shows whether it was placed at
    // once or is still travelling. Pass false for useStart to skip the start view and begin from
    // this scene position.
    PlayerCubeBoardCameraFollower* Camera(engine::Transform* target, bool useStart = true) {
        GameObject* go = scene.CreateGameObject("Cam");
        go->transform()->SetPosition({0, 20, -50});
        auto* f = go->AddComponent<PlayerCubeBoardCameraFollower>();
        auto s = std::make_shared<PlayerCubeBoardCameraSettings>();
        s->useStartState = useStart;
        f->settings = s;
        f->target = target;
        return f;
    }
};

TEST_F(PlayerCubeBoardV12CameraFollowerScene, StartPlacesTheCameraBehindTheBoard) {
    GameObject* board = scene.CreateGameObject("Board");
    board->transform()->SetPosition({5, 1, 5});
    PlayerCubeBoardCameraFollower* f = Camera(board->transform());
    Step();
    EXPECT_EQ(f->CurrentState(), CameraState::Start);  // no controller: the state stays
    const Vector3 p = f->transform()->Position();
    // Seen from the board at (5, 1, 5), the camera belongs 5 m up and 10 m behind, with no
    // sideways shift.
    EXPECT_NEAR(p.x, 5.0f, 0.01f);
    EXPECT_NEAR(p.y, 6.0f, 0.05f);
    EXPECT_NEAR(p.z, -5.0f, 0.05f);
}

TEST_F(PlayerCubeBoardV12CameraFollowerScene, WithoutTheStartStateTheCameraMovesFromItsScenePosition) {
    GameObject* board = scene.CreateGameObject("Board");
    PlayerCubeBoardCameraFollower* f = Camera(board->transform(), false);
    Step();
    const Vector3 p = f->transform()->Position();
    // The follow position is about 45 m from the starting point. After one step the camera must be
    // within 2 m of where it began.
    EXPECT_GT(Vector3::Distance(p, {0, 4, -8}), 5.0f);  // on its way, not placed
    EXPECT_LT(Vector3::Distance(p, {0, 20, -50}), 2.0f);
}

TEST_F(PlayerCubeBoardV12CameraFollowerScene, AnOvertakingBoardPullsTheCameraBackWithoutAForwardSwing) {
    GameObject* board = scene.CreateGameObject("Board");
    PlayerCubeBoardCameraFollower* f = Camera(board->transform(), false);
    f->transform()->SetPosition({0, 4, -8});
    // A few frames let the follower take up its position before the board is moved.
    Step(5);
    // The board jumps 20 m back past the camera: the camera is now ahead along the heading.
    board->transform()->SetPosition({0, 0, -30});
    Step();
    const Vector3 local = f->transform()->Position() - board->transform()->Position();
    // The camera was near z = -8 and the board is now at -30, so it is about 22 m ahead. It must
    // be at -38 in this same frame rather than glide there.
    EXPECT_NEAR(local.z, -8.0f, 0.01f);
    // A forward speed left in the smoothing would carry the camera ahead again in the next frames.
    EXPECT_LE(f->PositionDampVelocity().z, 0.0f);
}

TEST_F(PlayerCubeBoardV12CameraFollowerScene, MissingSettingsWarnOnceAndStop) {
    GameObject* board = scene.CreateGameObject("Board");
    // Built by hand because the Camera helper assigns settings, and because the warning must carry
    // this object's name.
    GameObject* go = scene.CreateGameObject("CubeCam");
    auto* f = go->AddComponent<PlayerCubeBoardCameraFollower>();
    f->target = board->transform();
    engine::LogCapture log;
    Step(3);
    // Three frames run without settings, so a warning repeated each frame would be counted three
    // times.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning,
                             "[PlayerCubeBoardCameraFollower] settings（PlayerCubeBoardCameraSettings）が未設定のため追従を停止します。"
                             "'CubeCam' に共通設定アセットを割り当ててください"));
    EXPECT_FALSE(f->Initialized());
}

TEST_F(PlayerCubeBoardV12CameraFollowerScene, ControlEndedOutsideTheGoalHoldsTheCamera) {
    Ground();
    GameObject* go = scene.CreateGameObject("Board");
    go->transform()->SetPosition({0, 0.27f, 0});
    go->AddComponent<engine::Rigidbody>();
    go->AddComponent<engine::BoxCollider>()->SetSize({0.56f, 0.1f, 1.1f});
    auto* c = go->AddComponent<PlayerCubeBoardV12::PlayerCubeBoardController>();
    c->hoverTargetHeight = 0.3f;
    c->hoverSpringStrength = 300.0f;
    c->hoverDamping = 26.0f;
    // Without the start view the state can change from the first frames, and with no finger down
    // it reaches Idle.
    PlayerCubeBoardCameraFollower* f = Camera(go->transform(), false);
    Step(10);
    EXPECT_EQ(f->CurrentState(), CameraState::Idle);
    c->Stop();
    Step();
    EXPECT_EQ(f->CurrentState(), CameraState::Death);
    // Taken after the step that entered Death, since the camera may still move up to then.
    const Vector3 held = f->transform()->Position();
    // The push gives the camera something to follow, so a position that stays exactly equal for 20
    // frames shows a real hold.
    c->Body()->SetVelocity({0, 0, 5});
    Step(20);
    EXPECT_EQ(f->transform()->Position(), held);
}

}  // namespace

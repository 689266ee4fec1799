/*
 * Checks the demo helper's two jobs: its goal button ends the board's control as a goal, and it
 * steps the physics itself when automatic simulation is off. The second test therefore turns
 * automatic simulation off first, which leaves the helper as the one thing that can make the body
 * fall.
 */
#include "variants/PlayerCubeBoardDemoSimulator.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "variants/PlayerCubeBoardController.h"
#include "CubeBoardWorld.h"

using engine::GameObject;

namespace {

class PlayerCubeBoardDemoSimulatorTests : public testsupport::CubeBoardWorld {};

TEST_F(PlayerCubeBoardDemoSimulatorTests, TheDemoGoalButtonEndsControlAsAGoal) {
    GameObject* go = scene.CreateGameObject("Demo");
    auto* demo = go->AddComponent<PlayerCubeBoardDemoSimulator>();
    {
        // The capture covers just the press made before a controller is assigned.
        engine::LogCapture log;
        demo->OnGoalButton();
        EXPECT_TRUE(log.Contains(engine::LogType::Warning,
                                 "[PlayerCubeBoardDemoSimulator] playerCubeBoardController が未設定です。"));
    }
    GameObject* board = scene.CreateGameObject("Board");
    auto* c = board->AddComponent<PlayerCubeBoardController>();
    demo->playerCubeBoardController = c;
    int stops = 0;
    c->Stopped.Add([&] { ++stops; });
    demo->OnGoalButton();
    // A second press must not raise Stopped again.
    demo->OnGoalButton();
    EXPECT_TRUE(c->IsGoal());
    EXPECT_FALSE(c->IsControlEnabled());
    EXPECT_EQ(stops, 1);
}

TEST_F(PlayerCubeBoardDemoSimulatorTests, TheDemoSimulatorStepsOnlyAScriptSteppedWorld) {
    engine::Physics::SetAutoSimulation(false);
    GameObject* go = scene.CreateGameObject("Demo");
    auto* demo = go->AddComponent<PlayerCubeBoardDemoSimulator>();
    GameObject* ball = scene.CreateGameObject("Falling");
    ball->transform()->SetPosition({0, 10, 0});
    auto* rb = ball->AddComponent<engine::Rigidbody>();
    Step(10);
    // Free fall over 0.2 s is about 0.2 m, so the body should be near 9.8.
    EXPECT_LT(rb->Position().y, 9.9f);
    demo->enableSimulate = false;
    const float y = rb->Position().y;
    Step(10);
    // No step runs now, so the height must be identical.
    EXPECT_EQ(rb->Position().y, y);
}

}  // namespace

/*
 * Checks that physics auto simulation is on only while a SampleSceneBootstrap exists, using a
 * falling body as the witness.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameFlowWorld.h"
#include "game/SampleSceneBootstrap.h"

namespace {
class SampleSceneBootstrapTest : public testsupport::GameFlowWorld {
protected:
    void TearDown() override {
        // The simulation mode is static, so it is reset here, where a failed assertion cannot skip
        // it.
        engine::Physics::ResetToProjectSettings();
        GameFlowWorld::TearDown();
    }
};
}  // namespace

TEST_F(SampleSceneBootstrapTest, PhysicsStepsItselfWhileTheBootstrapExists) {
    engine::GameObject* ball = Create("Ball");
    auto* body = ball->AddComponent<engine::Rigidbody>();
    Step(30);
    EXPECT_EQ(body->Position().y, 0.0f);  // stepped by the game only: nothing moved

    engine::GameObject* bootstrap = Create("Bootstrap");
    bootstrap->AddComponent<SampleSceneBootstrap>();
    EXPECT_TRUE(engine::Physics::AutoSimulation());
    Step(30);
    EXPECT_LT(body->Position().y, -0.5f);  // half a second of free fall

    engine::GameObject::Destroy(bootstrap);
    Step();
    EXPECT_FALSE(engine::Physics::AutoSimulation());
    // Sampled after the flag has cleared, so the exact comparison below covers only frames without
    // the bootstrap.
    const float y = body->Position().y;
    Step(30);
    EXPECT_EQ(body->Position().y, y);
}

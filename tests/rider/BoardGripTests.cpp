// The skateboard's wheels (BoardGrip) on real physics: a board sliding across its heading
// stops sliding while it keeps rolling along it, a board yawing against its motion is
// held on its line, and nothing grips in the air.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsTestFixture.h"
#include "rider/BoardGrip.h"

using engine::Vector3;

namespace {

class BoardGripTest : public engine::test::PhysicsFixture {
protected:
    /// A deck-sized board resting on a low-friction floor (or up in the air), with wheels.
    engine::Rigidbody* Board(float height = 0.06f) {
        // A frictionless floor: what the board keeps or loses is the grip's doing.
        CreateGround(0.0f, 0.0f);
        engine::GameObject* go = CreateBox("Board", Vector3(0.0f, height, 0.0f), Vector3(0.21f, 0.11f, 0.8f), 3.5f);
        go->GetComponent<engine::BoxCollider>()->SetFriction(0.0f);
        go->SetLayer(8);  // not the floor's layer, so its ground ray never meets the board itself
        go->AddComponent<BoardGrip>()->groundLayers = 1 << 0;
        return go->GetComponent<engine::Rigidbody>();
    }
};

}  // namespace

TEST_F(BoardGripTest, ASidewaysSlideStopsWhileTheRollAlongTheBoardGoesOn) {
    engine::Rigidbody* board = Board();
    StepFixed(5);
    board->SetVelocity(Vector3(3.0f, 0.0f, 8.0f));  // 3 m/s across the board, 8 along it
    StepFixed(25);                                  // half a second
    EXPECT_TRUE(board->GetComponent<BoardGrip>()->IsGripping());
    EXPECT_LT(std::fabs(board->Velocity().x), 0.05f);
    EXPECT_GT(board->Velocity().z, 7.0f);
}

TEST_F(BoardGripTest, AYawAgainstTheMotionIsHeldOnTheLine) {
    engine::Rigidbody* board = Board();
    StepFixed(5);
    board->SetVelocity(Vector3(0.0f, 0.0f, 8.0f));
    board->SetAngularVelocity(Vector3(0.0f, 6.0f, 0.0f));  // fishtailing
    StepFixed(10);
    EXPECT_LT(std::fabs(board->AngularVelocity().y), 0.3f);
    // The heading stayed near the motion (unheld, the spin would have turned it 69 degrees).
    const Vector3 f = board->transform()->Forward();
    EXPECT_LT(Vector3::Angle(Vector3(f.x, 0.0f, f.z), Vector3::Forward()), 12.0f);
}

TEST_F(BoardGripTest, NothingGripsInTheAir) {
    engine::Rigidbody* board = Board(3.0f);
    board->SetVelocity(Vector3(3.0f, 0.0f, 8.0f));
    StepFixed(10);
    EXPECT_FALSE(board->GetComponent<BoardGrip>()->IsGripping());
    EXPECT_NEAR(board->Velocity().x, 3.0f, 0.05f);
}

// With no living rider the wheels leave a board at rest alone: pushing away the last
// millimetres of slip would wake it every step, and it and a dead body on it would never sleep.
TEST_F(BoardGripTest, ABoardAtRestWithNoRiderFallsAsleep) {
    engine::Rigidbody* board = Board();
    StepFixed(5);
    board->SetVelocity(Vector3(0.004f, 0.0f, 0.0f));  // a slip under restSlip
    StepFixed(5);
    EXPECT_NEAR(board->Velocity().x, 0.004f, 0.001f);  // left alone
    StepFixed(90);                                     // the 1 s a body must stay slow, and some
    EXPECT_TRUE(board->IsSleeping());
}

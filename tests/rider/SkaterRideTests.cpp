// Rides of the shipped content in process: the game scene with a level, the real rider
// and its settings, the finger driven by the test.
#include <gtest/gtest.h>

#include "game/GameInput.h"
#include "rider/RideWorld.h"
#include "services/SystemService.h"

namespace {

class SkaterRide : public testsupport::RideWorld {};

}  // namespace

TEST_F(SkaterRide, AutomaticPlayRidesForwardWithoutInput) {
    BuildGame("Level0");
    auto* hub = scene.FindObjectOfType<Ovelto::HyperCasual::SystemService>();
    ASSERT_NE(hub, nullptr);
    hub->SetIsAutoPlay(true);
    GameInput::SetAutoPlay(true);
    ASSERT_NE(Rider(), nullptr);
    const float startZ = Board()->Position().z;
    Ride(4.0f);
    EXPECT_TRUE(Rider()->IsPointerDown());
    EXPECT_EQ(Rider()->DragDelta(), engine::Vector2::Zero());
    // The constant push alone carries the rider down the course.
    EXPECT_GT(Board()->Position().z - startZ, 15.0f);
    EXPECT_GT(Rider()->SmoothedSpeed(), 3.0f);
}
